// LevelTransforms: the cell labels, grid string mappings and piece arithmetic of the editor's copies.
#include "rules/LevelTransforms.h"

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>

#include "base/ParseInteger.h"
#include "rules/BoardGeometry.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// Copies levels by way of cell labels centred on the board, so a mirror or quarter turn of blocked
// cells is just a sign change or a swap of coordinates. Grid strings go cell to label to image to
// cell, while pieces are moved by arithmetic on their positions and rotations. The two whole-level
// functions join both paths, and they agree only if the level's board has the side that lType
// gives. Labels are whole numbers, so this tolerance cannot match two cells.
constexpr float kSameLabelSquared = 1e-10f;

// The labels along one side of the set's board; symmetric about 0, the even sides skip 0.
std::span<const float> SideLabels(int32_t lType) {
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array<float, 4> kFour = {-2, -1, 1, 2};
    static constexpr std::array<float, 5> kFive = {-2, -1, 0, 1, 2};
    static constexpr std::array<float, 6> kSix = {-3, -2, -1, 1, 2, 3};
    switch (lType) {
        case 0:
            return kFour;
        case 1:
            return kFive;
        case 2:
            return kSix;
        default:
            return {};
    }
}

int32_t ParseField(std::string_view field, std::string_view grid) {
    std::optional<int32_t> value = ParseInteger<int32_t>(field);
    if (!value) {
        throw std::invalid_argument("grid string \"" + std::string(grid) + "\": \"" + std::string(field) +
                                    "\" is not a 32-bit decimal integer");
    }
    return *value;
}

template <class Image>
std::string MapGridString(int32_t lType, std::string_view grid, Image image) {
    std::vector<std::string_view> fields;
    // Splits at each comma and keeps empty fields; an empty string still yields one field, which
    // the size check below rejects.
    for (size_t start = 0;;) {
        size_t comma = grid.find(',', start);
        fields.push_back(grid.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 2)
        throw std::invalid_argument("grid string \"" + std::string(grid) + "\" has no columns and rows");
    std::string out =
        std::to_string(ParseField(fields[0], grid)) + "," + std::to_string(ParseField(fields[1], grid));
    for (size_t i = 2; i < fields.size(); ++i) {
        // A cell off the board gets the label (0, 0, 0), which both maps leave in place: it comes
        // out as 12 on the 5 x 5 board but as -1 on the even ones, which have no label 0.
        const glm::vec3 label = CellLabel(lType, ParseField(fields[i], grid));
        out += "," + std::to_string(CellOfLabel(lType, image(label)));
    }
    return out;
}

}  // namespace

int32_t SetBoardSide(int32_t lType) {
    return static_cast<int32_t>(SideLabels(lType).size());
}

glm::vec3 CellLabel(int32_t lType, int32_t cell) {
    const std::span<const float> c = SideLabels(lType);
    const auto n = static_cast<int32_t>(c.size());
    if (n == 0 || cell < 0 || cell >= n * n) return glm::vec3(0.0f);
    return {c[static_cast<size_t>(cell % n)], -c[static_cast<size_t>(cell / n)], 0.0f};
}

int32_t CellOfLabel(int32_t lType, glm::vec3 label) {
    const int32_t n = SetBoardSide(lType);
    for (int32_t cell = 0; cell < n * n; ++cell) {
        const glm::vec3 gap = CellLabel(lType, cell) - label;
        if (glm::dot(gap, gap) < kSameLabelSquared) return cell;
    }
    return -1;
}

std::string MirrorGridString(int32_t lType, std::string_view grid) {
    return MapGridString(lType, grid, [](glm::vec3 p) { return glm::vec3(-p.x, p.y, p.z); });
}

// On the 4 x 4 board cell 1 has the label (-1, 2), which goes to (2, 1), the label of cell 7.
std::string QuarterTurnGridString(int32_t lType, std::string_view grid) {
    return MapGridString(lType, grid, [](glm::vec3 p) { return glm::vec3(p.y, -p.x, p.z); });
}

Block MirroredBlock(const Block& block, float left, float right, float gridWidth) {
    Block mirrored = block;
    // Looked up with the original kind, before the next line may replace it.
    mirrored.rotation = MirrorRotation(block.type, block.rotation);
    // MirrorPartner returns 0 for a kind without a partner, so such a kind stays as it is.
    if (MirrorPartner(block.type) > 0) mirrored.type = MirrorPartner(block.type);
    // Kind 1 at rotation 0 with xPos 0.5, left 0, right 1 and width 5 gets 3.5: cells at 0.5 and
    // 1.5 land on 4.5 and 3.5.
    mirrored.xPos = gridWidth - block.xPos - left - right;
    return mirrored;
}

Block MirroredBlock(const Block& block, float gridWidth) {
    Block turned = block;
    // MirrorRotation returns values outside 0 to 3 unchanged, so the rotation is brought into
    // range first.
    turned.rotation = NormalizedRotation(block.rotation);
    const float left = LeftPos(PieceCellOffsets(turned.type, turned.rotation));
    const float right = RightPos(PieceCellOffsets(turned.type, MirrorRotation(turned.type, turned.rotation)));
    return MirroredBlock(turned, left, right, gridWidth);
}

Block QuarterTurnedBlock(const Block& block, glm::vec3 gridOrigin) {
    const float x = gridOrigin.x + block.xPos, y = gridOrigin.y + block.yPos;
    // With origin (-2.5, 2.5), the position (0.5, -0.5) is world (-2, 2), turns to (2, 2) and is
    // stored as (4.5, -0.5).
    return {block.type, y - gridOrigin.x, -x - gridOrigin.y, block.rotation + 1 > 3 ? 0 : block.rotation + 1};
}

namespace {

Level MapLevel(const Level& level, const std::string& grid, auto mapPiece) {
    Level out{ParseGridString(grid).value(), {}};  // a board we wrote ourselves
    for (const Block& b : level.pieces) out.pieces.push_back(mapPiece(b));
    return out;
}

}  // namespace

Level MirroredLevel(int32_t lType, const Level& level) {
    const float width = static_cast<float>(SetBoardSide(lType));
    return MapLevel(level, MirrorGridString(lType, FormatGridString(level.grid)),
                    [width](const Block& b) { return MirroredBlock(b, width); });
}

Level QuarterTurnedLevel(int32_t lType, const Level& level) {
    const int32_t n = SetBoardSide(lType);
    // The turn is about the world origin, so the grid must be laid out around it for the pieces to
    // stay on the board.
    const glm::vec3 origin = GridOrigin(n, n, {1.0f, -1.0f, 0.0f});
    return MapLevel(level, QuarterTurnGridString(lType, FormatGridString(level.grid)),
                    [origin](const Block& b) { return QuarterTurnedBlock(b, origin); });
}

}  // namespace dogbed
