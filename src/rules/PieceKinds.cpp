// PieceKinds: the cell lists of the 23 kinds and the arithmetic on them.
#include "rules/PieceKinds.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dogbed {
namespace {

using Cells = std::vector<glm::ivec2>;

// The kinds that are not their own mirror image: each centrally symmetric shape and the kind that is its
// reflection. The reflections' cells and the editor's mirror partners both come from this table.
struct MirrorPair {
    int32_t shape;
    int32_t reflection;
};
constexpr std::array<MirrorPair, 5> kMirrorPairs{{{6, 16}, {9, 17}, {10, 21}, {12, 18}, {20, 22}}};

// A kind that is not its own mirror image is defined by its partner: the reflection about the vertical
// line through the middle of the partner's bounding box. The editor's mirror only lands such a piece
// on the reflected cells when the partners are built this way.
Cells ReflectedInBox(const Cells& cells) {
    int minX = cells[0].x, maxX = cells[0].x;
    for (const glm::ivec2& c : cells) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
    }
    Cells out;
    for (const glm::ivec2& c : cells) out.push_back({minX + maxX - c.x, c.y});
    return out;
}

std::array<Cells, kPieceKindCount> BuildKinds() {
    std::array<Cells, kPieceKindCount> k;
    // Shapes symmetric about a vertical and a horizontal axis.
    k[0] = {{0, 0}};
    k[1] = {{0, 0}, {1, 0}};
    k[2] = {{0, 0}, {1, 0}, {2, 0}};
    k[3] = {{0, 0}, {1, 0}, {0, -1}, {1, -1}};
    k[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    k[8] = {{0, 0}, {1, 0}, {2, 0}, {0, -1}, {1, -1}, {2, -1}};
    k[13] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    k[14] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // Symmetric about the diagonal y = x through the reference point.
    k[5] = {{0, 0}, {1, 0}, {0, 1}};
    k[7] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    // Symmetric about the horizontal line through the reference point.
    k[11] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}};
    k[15] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {2, 0}};
    // Symmetric about the vertical line through the reference point.
    k[19] = {{0, 0}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    // Centrally symmetric shapes that are not their own mirror image; their partners are their reflections.
    k[6] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
    k[9] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}};
    k[10] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}};
    k[12] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}};
    k[20] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}};
    for (const MirrorPair& pair : kMirrorPairs)
        k[static_cast<size_t>(pair.reflection)] = ReflectedInBox(k[static_cast<size_t>(pair.shape)]);
    return k;
}

const std::array<Cells, kPieceKindCount>& Kinds() {
    static const std::array<Cells, kPieceKindCount> kinds = BuildKinds();
    return kinds;
}

}  // namespace

bool IsPieceKind(int32_t type) {
    return type >= 0 && type < kPieceKindCount;
}

std::span<const glm::ivec2> PieceKindCells(int32_t type) {
    if (!IsPieceKind(type)) throw std::out_of_range("unknown piece kind " + std::to_string(type));
    return Kinds()[static_cast<size_t>(type)];
}

int32_t NormalizedRotation(int32_t rotation) {
    return rotation <= 0 ? 0 : rotation % 4;
}

std::vector<glm::ivec2> PieceCells(int32_t type, int32_t rotation) {
    std::span<const glm::ivec2> base = PieceKindCells(type);
    std::vector<glm::ivec2> cells(base.begin(), base.end());
    for (int32_t turn = 0; turn < NormalizedRotation(rotation); ++turn) {
        for (glm::ivec2& c : cells) c = QuarterTurn(c);
    }
    return cells;
}

std::span<const glm::ivec2> TurnedCells(int32_t type, int32_t rotation) {
    static const std::array<std::array<Cells, 4>, kPieceKindCount> table = [] {
        std::array<std::array<Cells, 4>, kPieceKindCount> t;
        for (int32_t k = 0; k < kPieceKindCount; ++k) {
            for (int32_t r = 0; r < 4; ++r)
                t[static_cast<size_t>(k)][static_cast<size_t>(r)] = PieceCells(k, r);
        }
        return t;
    }();
    if (!IsPieceKind(type)) throw std::out_of_range("unknown piece kind " + std::to_string(type));
    return table[static_cast<size_t>(type)][static_cast<size_t>(NormalizedRotation(rotation))];
}

std::vector<glm::vec3> PieceCellOffsets(int32_t type, int32_t rotation) {
    std::vector<glm::vec3> offsets;
    for (const glm::ivec2& c : PieceCells(type, rotation)) {
        offsets.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y), 0.0f);
    }
    return offsets;
}

float LeftPos(std::span<const glm::vec3> offsets) {
    float left = 0;
    for (const glm::vec3& o : offsets) left = std::min(left, o.x);
    return left;
}

float RightPos(std::span<const glm::vec3> offsets) {
    float right = 0;
    for (const glm::vec3& o : offsets) right = std::max(right, o.x);
    return right;
}

glm::vec3 TopPos(std::span<const glm::vec3> offsets) {
    glm::vec3 top(0.0f);
    for (const glm::vec3& o : offsets) {
        if (o.y > top.y) top = o;
    }
    return top;
}

glm::vec3 BottomPos(std::span<const glm::vec3> offsets) {
    glm::vec3 bottom(0.0f);
    for (const glm::vec3& o : offsets) {
        if (o.y < bottom.y) bottom = o;
    }
    return bottom;
}

int32_t MirrorPartner(int32_t type) {
    for (const MirrorPair& pair : kMirrorPairs) {
        if (type == pair.shape) return pair.reflection;
        if (type == pair.reflection) return pair.shape;
    }
    return 0;
}

int32_t MirrorRotation(int32_t type, int32_t rotation) {
    static constexpr std::array<int32_t, 4> kDiagonal = {3, 2, 1, 0};
    static constexpr std::array<int32_t, 4> kHorizontal = {2, 1, 0, 3};
    static constexpr std::array<int32_t, 4> kVertical = {0, 3, 2, 1};
    if (rotation < 0 || rotation > 3) return rotation;
    switch (type) {
        case 5:
        case 7:
            return kDiagonal[static_cast<size_t>(rotation)];
        case 11:
        case 15:
            return kHorizontal[static_cast<size_t>(rotation)];
        case 19:
            return kVertical[static_cast<size_t>(rotation)];
        default:
            return rotation;
    }
}

}  // namespace dogbed
