// CloudTransport: how the cloud client's requests reach the saves service, without ever holding up a frame.
// A request is handed over and answered later: on the desktop by a worker thread of its own (cpp-httplib),
// in the browser by the page's fetch. The client collects the answers on the main thread with
// TakeAnswers(), once per frame; nothing here calls back into the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dogbed {

struct CloudRequest {
    std::string method;  // GET, POST, PUT, DELETE
    std::string path;    // below the service's address, e.g. "/v1/saves/SAVE_DATA"
    std::string token;   // sent as "Authorization: Bearer TOKEN" when not empty
    std::string body;    // JSON, sent when not empty
};

struct CloudAnswer {
    uint64_t id = 0;
    int status = 0;     // the HTTP status; 0 when the service did not answer at all
    std::string body;   // the answer's body
    std::string error;  // why there is no answer (status 0), for the log
};

// The service's address taken apart: "http://127.0.0.1:8787/game" is the origin "http://127.0.0.1:8787" and
// the path prefix "/game".
struct CloudAddress {
    std::string origin;
    std::string prefix;
    // Empty with the reason in `error` when `url` is not an http or https address (a query or fragment in it
    // is refused too).
    static CloudAddress Parse(const std::string& url, std::string* error);
    bool empty() const { return origin.empty(); }
    std::string url() const { return origin + prefix; }
};

class CloudTransport {
  public:
    virtual ~CloudTransport() = default;
    // Hands the request over; its answer comes from TakeAnswers() under the id returned.
    virtual uint64_t Send(CloudRequest request) = 0;
    // The answers that have arrived since the last call, in the order they arrived.
    virtual std::vector<CloudAnswer> TakeAnswers() = 0;
    // Requests handed over and not answered yet.
    virtual size_t inFlight() const = 0;
};

// The transport this build has for the address; null when it has none (the arm64 and Android builds).
std::unique_ptr<CloudTransport> MakeCloudTransport(const CloudAddress& address);

}  // namespace dogbed
