// BoardGeometry: the grid string of a level and where its cells lie in the world.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "base/Result.h"

namespace dogbed {

// The bed is drawn this much larger than its cells, so its cushion rim shows around them, and its edge
// this far below it; the tray keeps clear of both.
inline constexpr float kBedMargin = 0.58f;
inline constexpr float kBedEdgeDrop = 0.2f;

// A level's board as its grid string gives it: columns, rows, then blocked cell indices in the order
// written (a cell listed twice stays listed twice; it blocks the cell once).
struct GridString {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<int32_t> blocked;

    int32_t cellCount() const { return columns * rows; }
    friend bool operator==(const GridString&, const GridString&) = default;
};

// Reads "columns,rows,blocked...". Every field must be a decimal 32-bit integer, the board at least
// 2 x 2 and at most 10,000 cells, every blocked index a cell of the board; anything else is an error
// (Damaged) saying which field is wrong; the message quotes the grid string.
Result<GridString> ParseGridString(std::string_view text);
std::string FormatGridString(const GridString& grid);

// The board's corner from which cells are laid out, chosen so that the grid is centred on the world
// origin. With the game's step (1, -1, 0) row 0 is the top row.
glm::vec3 GridOrigin(int32_t columns, int32_t rows, glm::vec3 blockSize);

// The centre of the cell in row `row` and column `column`.
glm::vec3 CellCentre(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t row, int32_t column);

// The line between the bed and the tray below it.
float GridBottom(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t rows);

// The tile of free cell `cell` in column `column` of a columns x rows grid: which of its four sides are
// closed, by the grid's edge or a blocked neighbour (`blocked`, one entry per cell).
int32_t CellTile(const std::vector<bool>& blocked, int32_t columns, int32_t rows, int32_t cell,
                 int32_t column);

}  // namespace dogbed
