// Taking the saves service's address apart.
#include <algorithm>
#include <cctype>

#include "services/CloudTransport.h"

namespace dogbed {

// Splits an address into an origin (scheme and host, with any port) and a path prefix, checking
// each part on the way. The first check that fails ends the work: the reason goes to error, if
// given, and an empty address comes back, which the caller tests for.
CloudAddress CloudAddress::Parse(const std::string& url, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = "'" + url + "' " + why;
        return CloudAddress{};
    };
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return refuse("is not an http:// or https:// address");
    std::string name = url.substr(0, scheme);
    // "HTTPS" is accepted too; the origin is built from this lower-case form.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "http" && name != "https") return refuse("is not an http:// or https:// address");
    if (url.find_first_of("?#") != std::string::npos) return refuse("has a query or a fragment");
    const size_t hostStart = scheme + 3;
    const size_t slash = url.find('/', hostStart);
    const std::string host =
        url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (host.empty() || host.find('@') != std::string::npos) return refuse("names no host");
    if (!std::all_of(host.begin(), host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        }))
        return refuse("has a host name with characters a host name cannot have");
    CloudAddress address;
    address.origin = name + "://" + host;
    // The prefix never ends in a slash, so a path starting with one can follow it: "/saves//"
    // becomes "/saves", and "/" becomes empty.
    address.prefix = slash == std::string::npos ? "" : url.substr(slash);
    while (!address.prefix.empty() && address.prefix.back() == '/') address.prefix.pop_back();
    if (address.prefix.find_first_of(" \t\r\n") != std::string::npos)
        return refuse("has a space in its path");
    return address;
}

}  // namespace dogbed
