// TraySpace: the cell-by-cell tests of a resting dog against the room and the other dogs, the nearest
// free spot and the packing of a whole tray.
#include "rules/TraySpace.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace dogbed {
namespace {

// Touching is fine; reaching in by more than this is not.
constexpr float kSlack = 1e-4f;
// The nearest-spot search looks this far on a grid of this step.
constexpr float kSearchStep = 0.25f;
constexpr int kSearchReach = 64;  // steps each way: 16 units
// The packing leaves this much clear between dogs.
constexpr float kPackGap = 0.2f;
// Rows beside the bed: the clear space between two dogs of a row and between two rows, and the least
// margin inside a room.
constexpr float kRowGap = 0.3f;
constexpr float kRoomMargin = 0.15f;

bool BoxesOverlap(const TrayBox& a, const TrayBox& b, float gap) {
    return a.left < b.right + gap - kSlack && b.left < a.right + gap - kSlack &&
           a.bottom < b.top + gap - kSlack && b.bottom < a.top + gap - kSlack;
}

TrayBox CellBox(const TrayDog& dog, const glm::vec3& offset) {
    const float half = 0.5f * dog.scale;
    const glm::vec3 c = dog.position + dog.scale * offset;
    return {c.x - half, c.x + half, c.y - half, c.y + half};
}

TrayBox Bounds(const TrayDog& dog) {
    if (dog.offsets.empty()) return {dog.position.x, dog.position.x, dog.position.y, dog.position.y};
    TrayBox box{1e9f, -1e9f, 1e9f, -1e9f};
    for (const glm::vec3& offset : dog.offsets) {
        TrayBox cell = CellBox(dog, offset);
        box = {std::min(box.left, cell.left), std::max(box.right, cell.right),
               std::min(box.bottom, cell.bottom), std::max(box.top, cell.top)};
    }
    return box;
}

// Grid steps round the origin, nearest first (ties in a fixed order), built once.
const std::vector<glm::ivec2>& StepsByDistance() {
    static const std::vector<glm::ivec2> steps = [] {
        std::vector<glm::ivec2> out;
        for (int y = -kSearchReach; y <= kSearchReach; ++y) {
            for (int x = -kSearchReach; x <= kSearchReach; ++x) out.push_back({x, y});
        }
        std::stable_sort(out.begin(), out.end(), [](glm::ivec2 a, glm::ivec2 b) {
            return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
        });
        return out;
    }();
    return steps;
}

// One dog of a row beside the bed: which dog, and its box at tray scale about its reference point.
struct RowDog {
    size_t index;
    TrayBox box;
};

struct Row {
    std::vector<RowDog> dogs;
    float width = 0, height = 0;
};

float Width(const TrayBox& box) {
    return box.right - box.left;
}

float Height(const TrayBox& box) {
    return box.top - box.bottom;
}

// Fills rows left to right, a new row when the next dog would pass the room's width; none when a dog is
// wider than the room.
std::optional<std::vector<Row>> FillRows(const std::vector<RowDog>& dogs, float roomWidth) {
    std::vector<Row> rows;
    for (const RowDog& dog : dogs) {
        const float w = Width(dog.box);
        if (w > roomWidth) return std::nullopt;
        if (rows.empty() || rows.back().width + kRowGap + w > roomWidth) rows.emplace_back();
        Row& row = rows.back();
        row.width += (row.dogs.empty() ? 0.0f : kRowGap) + w;
        row.height = std::max(row.height, Height(dog.box));
        row.dogs.push_back(dog);
    }
    return rows;
}

// The rows of one room, centred in it, each dog centred on its row's height. False when they do not fit.
bool PlaceRows(const TrayBox& room, const std::vector<RowDog>& dogs, std::vector<glm::vec3>& positions) {
    const TrayBox inner{room.left + kRoomMargin, room.right - kRoomMargin, room.bottom + kRoomMargin,
                        room.top - kRoomMargin};
    if (dogs.empty()) return true;
    std::optional<std::vector<Row>> rows = FillRows(dogs, Width(inner));
    if (!rows) return false;
    float total = 0;
    for (const Row& row : *rows) total += row.height;
    total += kRowGap * static_cast<float>(rows->size() - 1);
    if (total > Height(inner)) return false;
    float top = 0.5f * (inner.top + inner.bottom) + 0.5f * total;
    const float middle = 0.5f * (inner.left + inner.right);
    for (const Row& row : *rows) {
        const float rowMiddle = top - 0.5f * row.height;
        float left = middle - 0.5f * row.width;
        for (const RowDog& dog : row.dogs) {
            // The reference point sits where the dog's box lands with its middle on the row's middle.
            positions[dog.index] = {left - dog.box.left, rowMiddle - 0.5f * (dog.box.top + dog.box.bottom),
                                    0.0f};
            left += Width(dog.box) + kRowGap;
        }
        top -= row.height + kRowGap;
    }
    return true;
}

}  // namespace

TrayBox DogBounds(const TrayDog& dog) {
    return Bounds(dog);
}

glm::vec3 KeptInside(const TrayBox& box, const TrayDog& dog) {
    const TrayBox bounds = Bounds(dog);
    // The shift along one axis that brings [low, high] into [boxLow, boxHigh], the high end first so that
    // the low one wins where the dog is too large (its top then stays in: see below for y).
    auto shift = [](float low, float high, float boxLow, float boxHigh) {
        float by = 0.0f;
        if (high + by > boxHigh) by = boxHigh - high;
        if (low + by < boxLow) by = boxLow - low;
        return by;
    };
    glm::vec3 position = dog.position;
    position.x += shift(bounds.left, bounds.right, box.left, box.right);
    // For y the top counts: flipped, so that a dog too tall keeps its top edge on the box's.
    position.y -= shift(-bounds.top, -bounds.bottom, -box.top, -box.bottom);
    return position;
}

bool DogsOverlap(const TrayDog& a, const TrayDog& b, float gap) {
    if (!BoxesOverlap(Bounds(a), Bounds(b), gap)) return false;
    for (const glm::vec3& p : a.offsets) {
        for (const glm::vec3& q : b.offsets) {
            if (BoxesOverlap(CellBox(a, p), CellBox(b, q), gap)) return true;
        }
    }
    return false;
}

bool InRoom(const TrayRoom& room, const TrayDog& dog) {
    for (const glm::vec3& offset : dog.offsets) {
        TrayBox cell = CellBox(dog, offset);
        if (cell.left < room.view.left - kSlack || cell.right > room.view.right + kSlack ||
            cell.bottom < room.view.bottom - kSlack || cell.top > room.view.top + kSlack)
            return false;
        if (BoxesOverlap(cell, room.bed, 0.0f)) return false;
    }
    return true;
}

bool FreeAt(const TrayRoom& room, const TrayDog& dog, std::span<const TrayDog> others, float gap) {
    if (!InRoom(room, dog)) return false;
    return std::none_of(others.begin(), others.end(),
                        [&](const TrayDog& other) { return DogsOverlap(dog, other, gap); });
}

std::optional<glm::vec3> NearestFreeSpot(const TrayRoom& room, const TrayDog& dog,
                                         std::span<const TrayDog> others, float gap) {
    TrayDog moved = dog;
    for (glm::ivec2 step : StepsByDistance()) {
        moved.position = dog.position + glm::vec3(glm::vec2(step) * kSearchStep, 0.0f);
        if (FreeAt(room, moved, others, gap)) return moved.position;
    }
    return std::nullopt;
}

std::optional<std::vector<glm::vec3>> PackTray(const TrayRoom& room,
                                               std::span<const std::vector<glm::vec3>> offsets, float scale) {
    // Home is the middle of the room below the bed: the tray gathers round it and spills to the sides.
    // (Beside the bed in a landscape view: the middle of the view's height, the spots either side of it.)
    const float roomTop = room.besideBed ? room.view.top : std::min(room.bed.bottom, room.view.top);
    const glm::vec3 home((room.view.left + room.view.right) / 2.0f, (roomTop + room.view.bottom) / 2.0f,
                         0.0f);
    std::vector<TrayDog> placed;
    std::vector<glm::vec3> positions;
    for (const std::vector<glm::vec3>& cells : offsets) {
        TrayDog dog{cells, home, scale};
        const TrayBox box = Bounds(dog);
        dog.position += home - glm::vec3((box.left + box.right) / 2.0f, (box.bottom + box.top) / 2.0f, 0.0f);
        std::optional<glm::vec3> spot = NearestFreeSpot(room, dog, placed, kPackGap);
        if (!spot) return std::nullopt;
        dog.position = *spot;
        placed.push_back(dog);
        positions.push_back(*spot);
    }
    return positions;
}

std::optional<std::vector<glm::vec3>> RowsBesideBed(const TrayRoom& room,
                                                    std::span<const std::vector<glm::vec3>> offsets,
                                                    float scale) {
    size_t cells = 0;
    for (const std::vector<glm::vec3>& dog : offsets) cells += dog.size();
    // The dogs keep their order: the first ones, about half of the cells, lie on the left.
    std::vector<RowDog> left, right;
    size_t leftCells = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const RowDog dog{i, Bounds(TrayDog{offsets[i], glm::vec3(0.0f), scale})};
        // A dog goes left while the left keeps at most half of the cells with at least half of its own.
        if (2 * leftCells + offsets[i].size() <= cells && right.empty()) {
            left.push_back(dog);
            leftCells += offsets[i].size();
        } else {
            right.push_back(dog);
        }
    }
    std::vector<glm::vec3> positions(offsets.size(), glm::vec3(0.0f));
    const TrayBox leftRoom{room.view.left, room.bed.left, room.view.bottom, room.view.top};
    const TrayBox rightRoom{room.bed.right, room.view.right, room.view.bottom, room.view.top};
    if (!PlaceRows(leftRoom, left, positions) || !PlaceRows(rightRoom, right, positions)) return std::nullopt;
    return positions;
}

}  // namespace dogbed
