// TrayFit: the tray checked cell by cell at tray scale, through the game's own layout and camera fit.
#include "rules/TrayFit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "rules/BoardGeometry.h"
#include "rules/CameraFit.h"
#include "rules/PieceKinds.h"
#include "rules/TrayLayout.h"

namespace dogbed {
namespace {

// Lays a level's pieces out for each screen shape, turns their cells into squares and reports the
// squares that leave the view, enter the bottom band, or meet the bed or another piece.
// TrayProblems does this for one order; FindTrayOrder feeds it candidate orders and ranks the ones
// that pass by how low they hang. Both get their squares from TrayCells, so checking and ranking
// see the same layout. The first entry of the screen list is also the one used for ranking, so
// moving it can change which order wins.
constexpr ScreenShape kScreens[] = {{"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"3:4", 1536, 2048}};

// Touching is fine; overlapping by more than this is not.
constexpr float kSlack = 1e-4f;

struct Rect {
    float left, right, bottom, top;
};

// Two boxes overlap when they cut into each other by more than the slack on both axes. Squares
// spanning 0 to 0.85 and 0.85 to 1.7 share an edge, and 0.85 < 0.85 - 0.0001 is false, so they
// pass.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - kSlack &&
           b.bottom < a.top - kSlack;
}

std::vector<std::vector<Rect>> TrayCells(const GridString& grid, std::span<const Block> pieces,
                                         int32_t sizeSet, const ScreenShape& screen) {
    const CameraView view = FitCamera(grid.rows, screen.width, screen.height, 1.0f).view;
    std::vector<std::vector<glm::vec3>> offsets;
    // The layout packs at full size, so the offsets go in unscaled; the tray scale is applied only
    // when the squares are built.
    for (const Block& b : pieces) offsets.push_back(PieceCellOffsets(b.type, b.rotation));
    const std::vector<glm::vec3> places =
        LayoutTray(offsets, sizeSet, BannerPos(view, screen.height)).Final();
    std::vector<std::vector<Rect>> cells(pieces.size());
    const float half = 0.5f * kTrayScale;
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (const glm::vec3& o : offsets[i]) {
            // Scaling the offset as well as the square keeps a piece's own cells touching. With
            // the piece at x = 1, a cell at offset 1 has its centre at 1.85 and spans 1.425 to
            // 2.275.
            const glm::vec3 c = places[i] + kTrayScale * o;
            cells[i].push_back({c.x - half, c.x + half, c.y - half, c.y + half});
        }
    }
    return cells;
}

std::string PieceName(std::span<const Block> pieces, size_t i) {
    return "piece " + std::to_string(i) + " (kind " + std::to_string(pieces[i].type) + ")";
}

// The lowest cell edge of the tray, capped at 0, which is also the result for an empty tray. A
// smaller value means a deeper tray.
float TrayBottom(const std::vector<std::vector<Rect>>& cells) {
    float bottom = 0;
    for (const auto& piece : cells) {
        for (const Rect& r : piece) bottom = std::min(bottom, r.bottom);
    }
    return bottom;
}

// A small deterministic generator, so that the orders tried never depend on the library's.
uint64_t NextRandom(uint64_t& state) {
    // Only this fixed step changes the state; the mixing below works on a copy. Unsigned overflow
    // wraps, which the sequence relies on.
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::span<const ScreenShape> TrayScreens() {
    return kScreens;
}

std::vector<std::string> TrayProblems(const GridString& grid, std::span<const Block> pieces,
                                      int32_t sizeSet) {
    std::vector<std::string> problems;
    for (const Block& b : pieces) {
        // Stops before any layout, because looking up the cells of an unknown kind throws.
        if (!IsPieceKind(b.type)) return {"no such piece kind " + std::to_string(b.type)};
    }
    // The bed is centred on the origin and grows by half the margin on each side; only its lower
    // edge drops further.
    const Rect bed{-0.5f * (static_cast<float>(grid.columns) + kBedMargin),
                   0.5f * (static_cast<float>(grid.columns) + kBedMargin),
                   -0.5f * (static_cast<float>(grid.rows) + kBedMargin) - kBedEdgeDrop,
                   0.5f * (static_cast<float>(grid.rows) + kBedMargin)};
    for (const ScreenShape& screen : kScreens) {
        const CameraView view = FitCamera(grid.rows, screen.width, screen.height, 1.0f).view;
        // The orthographic size is half the view's height, so the aspect ratio gives half the
        // width: a size of 10 at 1080 by 1920 gives 5.625.
        const float halfWidth =
            view.orthographicSize * static_cast<float>(screen.width) / static_cast<float>(screen.height);
        const float band = BannerPos(view, screen.height);
        const float top = view.position.y + view.orthographicSize;
        const std::string where = std::string(screen.name) + " screen: ";
        const std::vector<std::vector<Rect>> cells = TrayCells(grid, pieces, sizeSet, screen);
        for (size_t i = 0; i < cells.size(); ++i) {
            // Collected over all cells, so a piece yields at most one message of each sort per
            // screen.
            bool outside = false, low = false, overBed = false;
            for (const Rect& r : cells[i]) {
                // The lower edge of the view is not tested here; the band check below covers that
                // direction.
                outside |= r.left < view.position.x - halfWidth - kSlack ||
                           r.right > view.position.x + halfWidth + kSlack || r.top > top + kSlack;
                low |= r.bottom < band - kSlack;
                overBed |= Overlap(r, bed);
            }
            if (outside) problems.push_back(where + PieceName(pieces, i) + " lies outside the view");
            if (low) problems.push_back(where + PieceName(pieces, i) + " reaches into the bottom band");
            if (overBed) problems.push_back(where + PieceName(pieces, i) + " lies over the bed");
            // Starting at i + 1 reports each pair once and never compares a piece with itself.
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const bool hit = std::any_of(cells[i].begin(), cells[i].end(), [&](const Rect& a) {
                    return std::any_of(cells[j].begin(), cells[j].end(),
                                       [&](const Rect& b) { return Overlap(a, b); });
                });
                if (hit)
                    problems.push_back(where + PieceName(pieces, i) + " overlaps " + PieceName(pieces, j));
            }
        }
    }
    return problems;
}

// Entry k of the result is the index of the record to put in tray place k. Without pieces the
// result is an empty order, not a missing value.
std::optional<std::vector<int32_t>> FindTrayOrder(const GridString& grid, std::span<const Block> pieces,
                                                  int32_t sizeSet) {
    std::vector<int32_t> identity(pieces.size());
    std::iota(identity.begin(), identity.end(), 0);
    auto height = [&](int32_t i) {
        const std::vector<glm::ivec2> cells =
            PieceCells(pieces[static_cast<size_t>(i)].type, pieces[static_cast<size_t>(i)].rotation);
        auto [lo, hi] = std::minmax_element(cells.begin(), cells.end(),
                                            [](glm::ivec2 a, glm::ivec2 b) { return a.y < b.y; });
        // Measured between cell centres, so a flat piece counts as 0 and a piece two cells high as
        // 1.
        return hi->y - lo->y;
    };
    std::vector<std::vector<int32_t>> orders = {identity};
    std::vector<int32_t> tallFirst = identity;
    // A stable sort keeps pieces of equal height in their given order, so the candidate does not
    // depend on the library.
    std::stable_sort(tallFirst.begin(), tallFirst.end(),
                     [&](int32_t a, int32_t b) { return height(a) > height(b); });
    orders.push_back(tallFirst);
    orders.emplace_back(tallFirst.rbegin(), tallFirst.rend());
    uint64_t state = pieces.size();
    // Seeds the shuffles from the count, kinds and turns in record order. A single piece of kind 5
    // with turn 2 gives 1 * 31 + 22 = 53.
    for (const Block& b : pieces) state = state * 31 + static_cast<uint64_t>(b.type * 4 + b.rotation);
    constexpr int kShuffled = 24;
    constexpr int kMoreShuffled = 400;
    auto shuffled = [&]() {
        std::vector<int32_t> order = identity;
        // Swaps each place, from the last down, with one at or before it. The state is shared by
        // reference, so each call continues the sequence and gives a fresh draw.
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[NextRandom(state) % i]);
        return order;
    };
    for (int k = 0; k < kShuffled; ++k) orders.push_back(shuffled());

    auto arranged = [&](const std::vector<int32_t>& order) {
        std::vector<Block> out;
        for (int32_t i : order) out.push_back(pieces[static_cast<size_t>(i)]);
        return out;
    };
    std::optional<std::vector<int32_t>> best;
    float bestBottom = 0;
    for (const std::vector<int32_t>& order : orders) {
        const std::vector<Block> tray = arranged(order);
        if (!TrayProblems(grid, tray, sizeSet).empty()) continue;
        const float bottom = TrayBottom(TrayCells(grid, tray, sizeSet, kScreens[0]));
        // Greater is shallower: -6.2 beats -7.1. The strict comparison keeps the earlier candidate
        // on a tie, so the given order wins over an equally deep shuffle.
        if (!best || bottom > bestBottom) {
            best = order;
            bestBottom = bottom;
        }
    }
    // Runs only when all 27 candidates above failed, and takes the first order that fits without
    // ranking it.
    for (int k = 0; !best && k < kMoreShuffled; ++k) {
        std::vector<int32_t> order = shuffled();
        if (TrayProblems(grid, arranged(order), sizeSet).empty()) best = std::move(order);
    }
    return best;
}

}  // namespace dogbed
