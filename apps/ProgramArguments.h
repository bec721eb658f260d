// Command-line helpers shared by the programs.
#pragma once

#include <charconv>
#include <string_view>

namespace dogbed {

// "WxH" as a picture or window size, each side 1 to 8192.
inline bool ParseSize(std::string_view text, int* w, int* h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, *w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), *h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && *w > 0 && *h > 0 && *w <= 8192 && *h <= 8192;
}

}  // namespace dogbed
