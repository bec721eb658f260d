// Reading a 32-bit float from text: the same digits give the same bits with every standard library.
#pragma once

#include <optional>
#include <string_view>

namespace dogbed {

// The float nearest to the decimal number that is the whole text (rounded once, never through a double);
// nothing for other text, or for a number beyond the float range.
// Why not std::from_chars: the libc++ of the Android NDK has no floating-point overloads (before LLVM 20).
std::optional<float> ParseFloat(std::string_view text);

}  // namespace dogbed
