// BoardGeometry: grid string parsing and cell positions.
#include "board/BoardGeometry.h"

#include <charconv>

namespace dogbed {
namespace {

// Most cells a board may have: 100 x 100 passes, 101 x 100 (10100) is refused, so a cell index
// always fits in 32 bits.
constexpr int32_t kMaxCells = 10000;

// Takes the whole field or throws. `from_chars` skips no blanks and takes no plus sign, so " 5"
// and "+5" fail, "5x" stops short of the end, and a number beyond 32 bits sets `ec`.
int32_t ParseField(std::string_view field, size_t index, std::string_view text) {
    int32_t value = 0;
    const char* begin = field.data();
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (field.empty() || ec != std::errc() || ptr != end) {
        throw GridStringError("grid string \"" + std::string(text) + "\": field " +
                              std::to_string(index + 1) + " (\"" + std::string(field) +
                              "\") is not a 32-bit decimal integer");
    }
    return value;
}

}  // namespace

GridString ParseGridString(std::string_view text) {
    std::vector<int32_t> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // An empty field is refused too, so "4,,3" and a trailing comma both throw.
        fields.push_back(ParseField(field, fields.size(), text));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 2) {
        throw GridStringError("grid string \"" + std::string(text) + "\" has no rows field");
    }
    GridString grid{fields[0], fields[1], std::vector<int32_t>(fields.begin() + 2, fields.end())};
    // Widened before the multiplication, since two 32-bit fields could overflow the product.
    if (grid.columns < 2 || grid.rows < 2 || int64_t{grid.columns} * grid.rows > kMaxCells) {
        throw GridStringError("grid string \"" + std::string(text) + "\": a board of " +
                              std::to_string(grid.columns) + " x " + std::to_string(grid.rows) +
                              " cells is not allowed");
    }
    // Order and repeats are not checked: a cell listed twice passes.
    for (int32_t cell : grid.blocked) {
        if (cell < 0 || cell >= grid.cellCount()) {
            throw GridStringError("grid string \"" + std::string(text) + "\": blocked cell " +
                                  std::to_string(cell) + " is outside the board");
        }
    }
    return grid;
}

// The inverse of ParseGridString, in plain form: "04,4,03" parsed and formatted gives "4,4,3".
std::string FormatGridString(const GridString& grid) {
    std::string text = std::to_string(grid.columns) + "," + std::to_string(grid.rows);
    for (int32_t cell : grid.blocked) text.append(",").append(std::to_string(cell));
    return text;
}

// The corner that puts the board's middle at zero: 4 x 4 cells of size (1, -1) give (-2, 2).
glm::vec3 GridOrigin(int32_t columns, int32_t rows, glm::vec3 blockSize) {
    return {blockSize.x * static_cast<float>(columns) * -0.5f, blockSize.y * static_cast<float>(rows) * -0.5f,
            0.0f};
}

// With a negative blockSize.y the rows run downwards: from origin (-2, 2), row 1, column 0 is
// centred at (-1.5, 0.5).
glm::vec3 CellCentre(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t row, int32_t column) {
    return {gridOrigin.x + blockSize.x * static_cast<float>(column) + blockSize.x * 0.5f,
            gridOrigin.y + blockSize.y * static_cast<float>(row) + blockSize.y * 0.5f, gridOrigin.z + 0.0f};
}

// Four rows of height -1 below an origin at y = 2 end at -2.
float GridBottom(glm::vec3 gridOrigin, glm::vec3 blockSize, int32_t rows) {
    return gridOrigin.y + blockSize.y * static_cast<float>(rows);
}

}  // namespace dogbed
