// Base64 (RFC 4648, with padding), the form the saves service carries a saved game's bytes and cover in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dogbed {

std::string EncodeBase64(std::span<const uint8_t> bytes);
// None when the text is not base64 (a wrong character, a wrong length, padding in the middle).
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

}  // namespace dogbed
