// BoardGeometry: grid string parsing and cell positions.
#include "rules/BoardGeometry.h"

#include <array>
#include <optional>


#include "base/ParseInteger.h"

namespace dogbed {
namespace {

constexpr int32_t kMaxCells = 10000;

// `why` follows the closing quote directly, so callers begin it with their own space or colon.
Error BadGridString(std::string_view text, const std::string& why) {
    return Damaged("grid string \"" + std::string(text) + "\"" + why);
}

}  // namespace

Result<GridString> ParseGridString(std::string_view text) {
    std::vector<int32_t> fields;
    size_t start = 0;
    // Runs once per field, including an empty one after a trailing comma. There start equals the
    // text's length, which substr still accepts.
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::optional<int32_t> value = ParseInteger<int32_t>(field);
        if (!value)
            return BadGridString(text, ": field " + std::to_string(fields.size() + 1) + " (\"" +
                                           std::string(field) + "\") is not a 32-bit decimal integer");
        fields.push_back(*value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 2) return BadGridString(text, " has no rows field");
    // The size check above makes fields[1] and begin() + 2 valid. "4,5,7" gives 4 columns, 5 rows
    // and blocked cell 7.
    GridString grid{fields[0], fields[1], std::vector<int32_t>(fields.begin() + 2, fields.end())};
    // The product is taken in 64 bits because 65536 x 65536 would overflow 32. Once this passes,
    // cellCount() below cannot overflow.
    if (grid.columns < 2 || grid.rows < 2 || int64_t{grid.columns} * grid.rows > kMaxCells) {
        return BadGridString(text, ": a board of " + std::to_string(grid.columns) + " x " +
                                       std::to_string(grid.rows) + " cells is not allowed");
    }
    for (int32_t cell : grid.blocked) {
        if (cell < 0 || cell >= grid.cellCount())
            return BadGridString(text, ": blocked cell " + std::to_string(cell) + " is outside the board");
    }
    return grid;
}

// Writes the blocked cells in their stored order, repeats included, so parsing the text of a
// parsed grid gives an equal grid.
std::string FormatGridString(const GridString& grid) {
    std::string text = std::to_string(grid.columns) + "," + std::to_string(grid.rows);
    for (int32_t cell : grid.blocked) text.append(",").append(std::to_string(cell));
    return text;
}

// Half the grid's extent, negated: 4 columns by 5 rows with step (1, -1, 0) start at (-2, 2.5, 0).
glm::vec3 GridOrigin(int32_t columns, int32_t rows, glm::vec3 blockSize) {
    return {blockSize.x * static_cast<float>(columns) * -0.5f, blockSize.y * static_cast<float>(rows) * -0.5f,
            0.0f};
}

// The half step moves from the cell's corner to its middle: from origin (-2, 2.5, 0), row 0,
// column 0 is centred at (-1.5, 2, 0). The step's z is not used.
glm::vec3 CellCentre(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t row, int32_t column) {
    return {gridOrigin.x + blockSize.x * static_cast<float>(column) + blockSize.x * 0.5f,
            gridOrigin.y + blockSize.y * static_cast<float>(row) + blockSize.y * 0.5f, gridOrigin.z + 0.0f};
}

float GridBottom(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t rows) {
    return gridOrigin.y + blockSize.y * static_cast<float>(rows);
}

// `column` must be the cell's own column, cell % columns; only the row is worked out here.
int32_t CellTile(const std::vector<bool>& blocked, int32_t columns, int32_t rows, int32_t cell,
                 int32_t column) {
    // An index outside `blocked` counts as open, so a short vector is never read past its end.
    auto isBlocked = [&](int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(blocked.size()) &&
               blocked[static_cast<size_t>(index)];
    };
    int32_t row = columns > 0 ? cell / columns : 0;
    // The edge is tested first because in column 0 cell - 1 is the last cell of the row above, not
    // a neighbour. The right side has the same wrap.
    bool left = column == 0 || isBlocked(cell - 1);
    bool right = column == columns - 1 || isBlocked(cell + 1);
    bool previous = row == 0 || isBlocked(cell - columns);
    bool next = row == rows - 1 || isBlocked(cell + columns);
    // The tile for each combination of closed sides, indexed by left 8, right 4, previous row 2, next row 1.
    static constexpr std::array<int32_t, 16> kTileByClosedSides = {15, 14, 7, 9, 11, 10, 6,  1,
                                                                   3,  13, 2, 8, 5,  4,  12, 0};
    // The top left cell of an open 3 x 3 grid has left and previous closed: 8 + 2 = 10, which
    // picks tile 2. Its middle cell has none closed and gets tile 15.
    int bits = (left ? 8 : 0) | (right ? 4 : 0) | (previous ? 2 : 0) | (next ? 1 : 0);
    return kTileByClosedSides[static_cast<size_t>(bits)];
}

}  // namespace dogbed
