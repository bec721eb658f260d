// Reading a float with the C library's strtof, which glibc and Android's bionic both round correctly.
#include "base/ParseFloat.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace dogbed {

std::optional<float> ParseFloat(std::string_view text) {
    // Only what a decimal number is written with: strtof would also take blanks, hex digits, "inf", "nan".
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return std::nullopt;
    // strtof reads the decimal point of the C library's locale; the game never sets one, so it is '.'.
    const std::string digits(text);
    char* end = nullptr;
    const float value = std::strtof(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace dogbed
