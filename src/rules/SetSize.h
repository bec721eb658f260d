// How many levels a size set holds: the game's progress, its level selection, the editor's shuffle and
// sort and the level tools all count to the same number.
#pragma once

#include <cstdint>

namespace dogbed {

inline constexpr int32_t kLevelsPerSet = 300;

}  // namespace dogbed
