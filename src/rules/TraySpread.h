// TraySpread: the tray given the free height of the screen. A portrait screen taller than 9:16 shows more
// below the bed than a 9:16 one of the same width; the row layout's tray is spread over that height (its
// rows further apart, its dogs larger where the width allows), by as much as the screen is taller, so a 9:16
// screen keeps the rows as they are and a slightly taller one differs from them only slightly. A tray whose
// rows leave the dogs touching is packed afresh with clear gaps between them and round them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "rules/TraySpace.h"

namespace dogbed {

// A resting dog is never drawn larger than a held one, so that picking it up never shrinks it.
inline constexpr float kMostTrayScale = 0.9f;
// The clear space a player sees between two dogs and between a dog and the room's rim (the screen's sides,
// the bed, the bottom band) when the tray is packed afresh.
inline constexpr float kDogGap = 0.25f;
inline constexpr float kRimGap = 0.2f;

struct TrayLayoutResult {
    std::vector<glm::vec3> positions;
    float scale = 0;
};

// How much taller than a 9:16 one of the same width a portrait view is, below the bed: the height the
// camera adds there (it grows the view evenly above and below). 0 for 9:16 and anything wider.
float ExtraHeightBelow(float viewHalfWidth, float viewHalfHeight);

// The smallest clear space of a tray: between two dogs, and between a dog and the room's rim (the view's
// sides, the bed and the view's bottom), each cell a square of side `scale`.
struct TrayClearance {
    float betweenDogs = 1e9f;
    float toRim = 1e9f;
};
TrayClearance ClearanceOf(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
                          std::span<const glm::vec3> positions, float scale);

// The row layout's tray (`places` at kTrayScale, `rows` the row of each dog) spread for `extraHeight`: row
// r moves down by (r + 1) times a step, and the whole tray grows about its top middle where the width
// leaves room, up to kMostTrayScale; together they spend of the free space below the tray at most a few
// times `extraHeight`, and never the bottom band. With no extra height, the places as they are.
TrayLayoutResult SpreadRows(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
                            std::span<const glm::vec3> places, std::span<const int32_t> rows,
                            float extraHeight);

// The dogs packed below the bed with kDogGap between any two and kRimGap from the rim, at the largest
// scale (up to kMostTrayScale) that fits: each dog in turn goes as high as it fits, then as far left; the
// tray is then centred in the room. None when even the smallest scale tried does not fit.
std::optional<TrayLayoutResult> PackWithGaps(const TrayRoom& room,
                                             std::span<const std::vector<glm::vec3>> offsets);

}  // namespace dogbed
