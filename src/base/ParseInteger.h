// Reading a whole number from text, for the level strings, the tools' arguments and script lines.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace dogbed {

// The integer that is the whole text in decimal (a leading minus for signed types only); nothing for
// other text (empty, a plus sign, spaces, anything after the digits) or a number that T cannot hold.
template <std::integral T>
std::optional<T> ParseInteger(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace dogbed
