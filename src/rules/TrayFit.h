// TrayFit: whether a level's tray, laid out as the game lays it out, fits the screens we ship for.
#pragma once

#include "rules/TrayLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/Block.h"
#include "rules/BoardGeometry.h"

namespace dogbed {

struct ScreenShape {
    const char* name;
    int32_t width;
    int32_t height;
};

// The screens every level must fit: 9:16, 9:19.5 and 3:4, in pixels.
std::span<const ScreenShape> TrayScreens();

// What is wrong with the tray of these records in this order, on every screen of TrayScreens: a piece
// outside the view, in the bottom band the tray keeps clear, over the bed, or overlapping another piece
// (all at tray scale). Empty when the tray fits. `sizeSet` picks the tray's start as the game does.
std::vector<std::string> TrayProblems(const GridString& grid, std::span<const Block> pieces, int32_t sizeSet);

// An order of the records (indices into `pieces`) whose tray fits, preferring the shallowest tray, or no
// value when none of the orders tried fits. Deterministic for the same records.
std::optional<std::vector<int32_t>> FindTrayOrder(const GridString& grid, std::span<const Block> pieces,
                                                  int32_t sizeSet);

}  // namespace dogbed
