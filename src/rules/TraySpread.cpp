// TraySpread: the row layout spread over a tall screen's extra height, and the packing with gaps.
#include "rules/TraySpread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "rules/TrayLayout.h"

namespace dogbed {
namespace {

// The width over the height of the 9:16 portrait screen the row layout is made for.
constexpr float kNineSixteen = 9.0f / 16.0f;
// Of the extra height, how much the rows may spread over (spending the free space below them as well, so
// the bottom of a tall screen does not stay empty), and how much the dogs grow per unit of it.
constexpr float kSpreadPerExtra = 3.0f;
constexpr float kGrowthPerExtra = 0.05f;
// The dogs grow by at most half of what the spread may spend; each row moves at most this much further.
constexpr float kGrowthShare = 0.5f;
constexpr float kMostRowSpread = 2.0f;
// Touching is fine; reaching in by more than this is not.
constexpr float kSlack = 1e-4f;
// The packing's scales, largest first, and the steps by which a dog looks for its height.
constexpr float kPackScales[] = {kMostTrayScale, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f};
constexpr float kHeightStep = 0.05f;
// A packed tray is stretched downwards over the free height, its dogs' tops moving apart by at most this
// factor.
constexpr float kMostStretch = 1.6f;

TrayBox CellAt(glm::vec3 position, glm::vec3 offset, float scale) {
    const glm::vec3 c = position + scale * offset;
    return {c.x - 0.5f * scale, c.x + 0.5f * scale, c.y - 0.5f * scale, c.y + 0.5f * scale};
}

// The clear space between two boxes: how far apart they are along the axis on which they are apart most
// (negative when they overlap).
float Apart(const TrayBox& a, const TrayBox& b) {
    return std::max({b.left - a.right, a.left - b.right, b.bottom - a.top, a.bottom - b.top});
}

TrayBox Union(const TrayBox& a, const TrayBox& b) {
    return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.bottom, b.bottom),
            std::max(a.top, b.top)};
}

TrayBox TrayBounds(std::span<const std::vector<glm::vec3>> offsets, std::span<const glm::vec3> positions,
                   float scale) {
    TrayBox box{1e9f, -1e9f, 1e9f, -1e9f};
    for (size_t i = 0; i < offsets.size(); ++i)
        box = Union(box, DogBounds(TrayDog{offsets[i], positions[i], scale}));
    return box;
}

// Every dog wholly in the room and on no other.
bool Fits(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
          std::span<const glm::vec3> positions, float scale) {
    for (size_t i = 0; i < offsets.size(); ++i) {
        const TrayDog dog{offsets[i], positions[i], scale};
        if (!InRoom(room, dog)) return false;
        for (size_t j = i + 1; j < offsets.size(); ++j) {
            if (DogsOverlap(dog, TrayDog{offsets[j], positions[j], scale}, 0.0f)) return false;
        }
    }
    return true;
}

// Where the room below the bed is, less the rim gap all round.
TrayBox PackingBox(const TrayRoom& room) {
    return {room.view.left + kRimGap, room.view.right - kRimGap, room.view.bottom + kRimGap,
            std::min(room.view.top, room.bed.bottom) - kRimGap};
}

// The leftmost x at or after `from` (up to `to`) that lies in none of the open intervals, or none.
std::optional<float> LeftmostFree(std::vector<std::pair<float, float>>& blocked, float from, float to) {
    std::sort(blocked.begin(), blocked.end());
    float x = from;
    for (const auto& [start, end] : blocked) {
        if (start + kSlack >= x) break;  // sorted by start: no later interval reaches back over x
        if (end - kSlack > x) x = end;
    }
    if (x > to + kSlack) return std::nullopt;
    return x;
}

// Each dog in `order` as high as it fits in `box`, then as far left, kDogGap clear of those before it.
std::optional<std::vector<glm::vec3>> PackInOrder(const TrayBox& box,
                                                  std::span<const std::vector<glm::vec3>> offsets,
                                                  std::span<const size_t> order, float scale) {
    std::vector<glm::vec3> positions(offsets.size(), glm::vec3(0.0f));
    std::vector<TrayBox> placed;
    std::vector<std::pair<float, float>> blocked;
    for (size_t i : order) {
        const TrayBox own = DogBounds(TrayDog{offsets[i], glm::vec3(0.0f), scale});
        const float fromX = box.left - own.left, toX = box.right - own.right;
        bool done = false;
        for (float top = box.top; !done && top - (own.top - own.bottom) >= box.bottom - kSlack;
             top -= kHeightStep) {
            const float y = top - own.top;
            blocked.clear();
            for (const glm::vec3& offset : offsets[i]) {
                const TrayBox cell = CellAt(glm::vec3(0.0f, y, 0.0f), offset, scale);
                for (const TrayBox& other : placed) {
                    if (cell.bottom < other.top + kDogGap - kSlack &&
                        other.bottom < cell.top + kDogGap - kSlack)
                        blocked.emplace_back(other.left - kDogGap - cell.right,
                                             other.right + kDogGap - cell.left);
                }
            }
            if (std::optional<float> x = LeftmostFree(blocked, fromX, toX)) {
                positions[i] = {*x, y, 0.0f};
                done = true;
            }
        }
        if (!done) return std::nullopt;
        for (const glm::vec3& offset : offsets[i]) placed.push_back(CellAt(positions[i], offset, scale));
    }
    return positions;
}

// Every dog of the packed tray, which lies from the top of the box down, moved down in proportion to how
// far its top lies below the box's: as far as the dogs stay in the box and kDogGap apart.
void Stretch(const TrayBox& box, std::span<const std::vector<glm::vec3>> offsets,
             std::vector<glm::vec3>& positions, float scale) {
    std::vector<float> depth;
    for (size_t i = 0; i < offsets.size(); ++i)
        depth.push_back(box.top - DogBounds(TrayDog{offsets[i], positions[i], scale}).top);
    auto stretched = [&](float factor) {
        std::vector<glm::vec3> out = positions;
        for (size_t i = 0; i < out.size(); ++i) out[i].y -= (factor - 1.0f) * depth[i];
        return out;
    };
    auto clear = [&](const std::vector<glm::vec3>& tried) {
        if (TrayBounds(offsets, tried, scale).bottom < box.bottom - kSlack) return false;
        const TrayRoom open{{-1e9f, 1e9f, -1e9f, 1e9f}, {0.0f, 0.0f, 1e9f, 1e9f}};
        return ClearanceOf(open, offsets, tried, scale).betweenDogs >= kDogGap - kSlack;
    };
    // The largest factor found by halving: a dog hooked over another's foot may stop the stretch early.
    float low = 1.0f, high = kMostStretch;
    for (int step = 0; step < 12; ++step) {
        const float middle = 0.5f * (low + high);
        (clear(stretched(middle)) ? low : high) = middle;
    }
    positions = stretched(low);
}

// The packed tray moved to the middle of the box.
void Centre(const TrayBox& box, std::span<const std::vector<glm::vec3>> offsets,
            std::vector<glm::vec3>& positions, float scale) {
    const TrayBox tray = TrayBounds(offsets, positions, scale);
    const glm::vec3 shift(0.5f * (box.left + box.right - tray.left - tray.right),
                          0.5f * (box.bottom + box.top - tray.bottom - tray.top), 0.0f);
    for (glm::vec3& p : positions) p += shift;
}

}  // namespace

float ExtraHeightBelow(float viewHalfWidth, float viewHalfHeight) {
    return std::max(0.0f, viewHalfHeight - viewHalfWidth / kNineSixteen);
}

TrayClearance ClearanceOf(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
                          std::span<const glm::vec3> positions, float scale) {
    TrayClearance clearance;
    for (size_t i = 0; i < offsets.size(); ++i) {
        for (const glm::vec3& offset : offsets[i]) {
            const TrayBox cell = CellAt(positions[i], offset, scale);
            clearance.toRim =
                std::min({clearance.toRim, cell.left - room.view.left, room.view.right - cell.right,
                          cell.bottom - room.view.bottom, Apart(cell, room.bed)});
            for (size_t j = i + 1; j < offsets.size(); ++j) {
                for (const glm::vec3& other : offsets[j])
                    clearance.betweenDogs =
                        std::min(clearance.betweenDogs, Apart(cell, CellAt(positions[j], other, scale)));
            }
        }
    }
    return clearance;
}

TrayLayoutResult SpreadRows(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
                            std::span<const glm::vec3> places, std::span<const int32_t> rows,
                            float extraHeight) {
    TrayLayoutResult asLaidOut{std::vector<glm::vec3>(places.begin(), places.end()), kTrayScale};
    if (extraHeight <= 0.0f || offsets.empty()) return asLaidOut;
    const TrayBox tray = TrayBounds(offsets, places, kTrayScale);
    const float height = tray.top - tray.bottom;
    const float middle = 0.5f * (room.view.left + room.view.right);
    const float reach = std::max(tray.right - middle, middle - tray.left);
    // What the spread may spend of the free space below: three times as much as the screen is taller.
    const float budget =
        std::clamp(std::min(kSpreadPerExtra * extraHeight, tray.bottom - (room.view.bottom + kRimGap)), 0.0f,
                   kSpreadPerExtra * extraHeight);
    float growth = std::min({1.0f + kGrowthPerExtra * extraHeight, kMostTrayScale / kTrayScale,
                             (0.5f * (room.view.right - room.view.left) - kRimGap) / reach});
    growth = std::clamp(growth, 1.0f, 1.0f + kGrowthShare * budget / height);
    const int32_t rowCount = rows.empty() ? 1 : *std::max_element(rows.begin(), rows.end()) + 1;
    const float step =
        std::min(kMostRowSpread, (budget - (growth - 1.0f) * height) / static_cast<float>(rowCount + 1));
    auto spread = [&](float grow, float rowStep) {
        TrayLayoutResult out{{}, kTrayScale * grow};
        for (size_t i = 0; i < places.size(); ++i) {
            const float row = i < rows.size() ? static_cast<float>(rows[i]) : 0.0f;
            out.positions.push_back({middle + grow * (places[i].x - middle),
                                     tray.top - grow * (tray.top - places[i].y) - (row + 1.0f) * rowStep,
                                     places[i].z});
        }
        return out;
    };
    // Rows of dogs that hook round one another might come nearer when moved apart: then they move apart
    // less (by halves, down to none), and failing even that the rows stay as they are.
    const float nearest = ClearanceOf(room, offsets, places, kTrayScale).betweenDogs;
    auto good = [&](const TrayLayoutResult& out) {
        return Fits(room, offsets, out.positions, out.scale) &&
               ClearanceOf(room, offsets, out.positions, out.scale).betweenDogs >= nearest - kSlack;
    };
    for (float tried = step; tried > 0.01f * step; tried *= 0.5f) {
        if (TrayLayoutResult out = spread(growth, tried); good(out)) return out;
    }
    if (TrayLayoutResult out = spread(growth, 0.0f); good(out)) return out;
    return asLaidOut;
}

std::optional<TrayLayoutResult> PackWithGaps(const TrayRoom& room,
                                             std::span<const std::vector<glm::vec3>> offsets) {
    const TrayBox box = PackingBox(room);
    std::vector<size_t> asListed(offsets.size());
    std::iota(asListed.begin(), asListed.end(), size_t{0});
    // The larger dogs first pack tighter; the dogs' own order is tried first.
    std::vector<size_t> largestFirst = asListed;
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](size_t a, size_t b) { return offsets[a].size() > offsets[b].size(); });
    for (float scale : kPackScales) {
        std::optional<std::vector<glm::vec3>> best;
        float bestBottom = 0.0f;
        for (std::span<const size_t> order :
             {std::span<const size_t>(asListed), std::span<const size_t>(largestFirst)}) {
            std::optional<std::vector<glm::vec3>> packed = PackInOrder(box, offsets, order, scale);
            if (!packed) continue;
            const float bottom = TrayBounds(offsets, *packed, scale).bottom;
            if (!best || bottom > bestBottom + kSlack) {
                best = std::move(packed);
                bestBottom = bottom;
            }
        }
        if (best) {
            Stretch(box, offsets, *best, scale);
            Centre(box, offsets, *best, scale);
            return TrayLayoutResult{std::move(*best), scale};
        }
    }
    return std::nullopt;
}

}  // namespace dogbed
