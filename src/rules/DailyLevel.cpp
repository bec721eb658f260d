// DailyLevel: candidates from the generator until one is unique, hard enough and has a tray that fits.
#include "rules/DailyLevel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "rules/Generator.h"
#include "rules/Grader.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

constexpr int32_t kHardSet = 2;
// Far beyond what any day needs (a few boards on average, a few dozen at worst in the first years).
constexpr int32_t kMaxBoards = 100000;

// ------------------------------------------------------------------------- the tray in whole numbers
//
// Lengths are in 1/200 of a unit: every place the tray layout gives is a multiple of 0.25, the tray scale
// is 0.85, a cell at tray scale is 0.85 wide, the bed's edge lies at 3.29, so every edge is a whole number.

constexpr int32_t kUnit = 200;
constexpr int32_t kQuarter = kUnit / 4;
constexpr int32_t kTrayScaleNum = 85;  // kTrayScale = 85 / 100
constexpr int32_t kHalfTrayCell = kUnit * kTrayScaleNum / 200;

// The hard set's tray start (TrayStartFor(2)) and its steps.
constexpr int32_t kStartX = -5 * kUnit;
constexpr int32_t kStartRowY = -7 * kUnit / 2;
constexpr int32_t kRowLimit = 9 * kUnit / 2;
constexpr int32_t kRowStep = 7 * kQuarter;
constexpr int32_t kBannerLift = 3 * kQuarter;

// The 6 x 6 bed, 0.58 larger than its cells, its edge 0.2 lower.
constexpr int32_t kBedHalf = 329 * kUnit / 100;
constexpr int32_t kBedBottom = -kBedHalf - kUnit / 5;

// What the camera shows of a 6-row board on each screen of TrayScreens (FitCamera, BannerPos), rounded
// so that a strict comparison of a whole number against the bound gives the same answer as against the
// exact value: `x > bound` uses the value rounded down, `x < bound` the value rounded up.
struct ScreenBounds {
    int32_t left;        // rounded up: a cell edge left of it lies outside the view
    int32_t right;       // rounded down
    int32_t top;         // rounded down
    int32_t band;        // rounded up: the top of the bottom band the tray keeps clear
    int32_t bannerLine;  // rounded up: a piece placed below it is lifted
};
constexpr std::array<ScreenBounds, 3> kScreenBounds{{
    {-1000, 1000, 1377, -2011, -1911},  // 9:16: half width 5, top 6.8889, band -10.0556
    // 9:19.5: half width 5, top 8.8333, band -12. The banner line is -11.5 to a hair either way; a piece
    // placed right on it reaches into the 3:4 screen's band however it is lifted, so the tray fails anyway.
    {-1000, 1000, 1766, -2400, -2300},
    {-1187, 1187, 1183, -1844, -1744},  // 3:4: half width 5.9375, top 5.9167, band -9.2209
}};

struct Box {
    int32_t left, right, bottom, top;
};

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Whether any cell of one piece overlaps any cell of the other.
bool Overlap(const std::vector<Box>& a, const std::vector<Box>& b) {
    return std::any_of(a.begin(), a.end(), [&](const Box& x) {
        return std::any_of(b.begin(), b.end(), [&](const Box& y) { return Overlap(x, y); });
    });
}

// The cells of every piece at tray scale, laid out as TrayCursor lays them out and recentred.
std::vector<std::vector<Box>> TrayBoxes(std::span<const Block> pieces, int32_t bannerLine) {
    std::vector<std::vector<glm::ivec2>> cells;
    std::vector<glm::ivec2> places;
    int32_t cursor = kStartX, rowY = kStartRowY;
    int32_t spanMin = INT32_MAX, spanMax = INT32_MIN;
    for (const Block& b : pieces) {
        const std::vector<glm::ivec2>& offsets = cells.emplace_back(PieceCells(b.type, b.rotation));
        int32_t left = 0, right = 0, top = 0;
        for (const glm::ivec2& o : offsets) {
            left = std::min(left, o.x);
            right = std::max(right, o.x);
            top = std::max(top, o.y);
        }
        int32_t x = cursor + (2 * -left + 1) * kUnit / 2;
        if (x + right * kUnit > kRowLimit) {
            rowY -= kRowStep;
            x = kStartX + (2 * -left + 1) * kUnit / 2;
        }
        int32_t y = rowY - (2 * top + 1) * kUnit / 2;
        if (y < bannerLine) y += kBannerLift;
        spanMin = std::min(spanMin, x + left * kUnit);
        spanMax = std::max(spanMax, x + right * kUnit);
        cursor = x + right * kUnit + kUnit / 2;
        places.push_back({x, y});
    }
    // Both span ends are multiples of a half, so the shift is a whole number of quarters.
    const int32_t shift = pieces.empty() ? 0 : -(spanMin + spanMax) / 2;
    std::vector<std::vector<Box>> boxes(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (const glm::ivec2& o : cells[i]) {
            const int32_t cx = places[i].x + shift + o.x * kUnit * kTrayScaleNum / 100;
            const int32_t cy = places[i].y + o.y * kUnit * kTrayScaleNum / 100;
            boxes[i].push_back(
                {cx - kHalfTrayCell, cx + kHalfTrayCell, cy - kHalfTrayCell, cy + kHalfTrayCell});
        }
    }
    return boxes;
}

bool FitsScreen(std::span<const Block> pieces, const ScreenBounds& screen) {
    const Box bed{-kBedHalf, kBedHalf, kBedBottom, kBedHalf};
    const std::vector<std::vector<Box>> boxes = TrayBoxes(pieces, screen.bannerLine);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const Box& r : boxes[i]) {
            if (r.left < screen.left || r.right > screen.right || r.top > screen.top) return false;
            if (r.bottom < screen.band || Overlap(r, bed)) return false;
        }
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i], boxes[j])) return false;
    }
    return true;
}

// The lowest cell edge of the tray on the first screen: the shallower tray is the tidier one.
int32_t TrayBottom(std::span<const Block> pieces) {
    int32_t bottom = 0;
    for (const std::vector<Box>& piece : TrayBoxes(pieces, kScreenBounds[0].bannerLine)) {
        for (const Box& r : piece) bottom = std::min(bottom, r.bottom);
    }
    return bottom;
}

// The orders tried, as FindTrayOrder tries them: as tiled, tallest first, shortest first, then shuffles;
// the shallowest fitting tray among the first ones wins, else the first fitting shuffle.
std::optional<std::vector<Block>> FittingTray(const std::vector<Block>& pieces, LevelRandom& random) {
    auto height = [](const Block& b) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (const glm::ivec2& c : PieceCells(b.type, b.rotation)) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
        return hi - lo;
    };
    auto shuffled = [&] {
        std::vector<Block> order = pieces;
        for (size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[random.Below(static_cast<uint32_t>(i))]);
        return order;
    };
    std::vector<std::vector<Block>> orders = {pieces};
    std::vector<Block> tallFirst = pieces;
    std::stable_sort(tallFirst.begin(), tallFirst.end(),
                     [&](const Block& a, const Block& b) { return height(a) > height(b); });
    orders.push_back(tallFirst);
    orders.emplace_back(tallFirst.rbegin(), tallFirst.rend());
    constexpr int kShuffled = 24;
    constexpr int kMoreShuffled = 400;
    for (int k = 0; k < kShuffled; ++k) orders.push_back(shuffled());
    std::optional<std::vector<Block>> best;
    int32_t bestBottom = 0;
    for (std::vector<Block>& order : orders) {
        if (!DailyTrayFits(order)) continue;
        const int32_t bottom = TrayBottom(order);
        if (!best || bottom > bestBottom) {
            bestBottom = bottom;
            best = std::move(order);
        }
    }
    for (int k = 0; !best && k < kMoreShuffled; ++k) {
        std::vector<Block> order = shuffled();
        if (DailyTrayFits(order)) best = std::move(order);
    }
    return best;
}

}  // namespace

int64_t DailyNumber(const CivilDate& date) {
    return DaysFromCivil(date) - DaysFromCivil(kFirstDailyDate);
}

bool DailyTrayFits(std::span<const Block> pieces) {
    for (const Block& b : pieces) {
        if (!IsPieceKind(b.type)) return false;
    }
    return std::all_of(kScreenBounds.begin(), kScreenBounds.end(),
                       [&](const ScreenBounds& screen) { return FitsScreen(pieces, screen); });
}

Level MakeDailyLevel(const CivilDate& date) {
    // A day before the first one wraps to a large seed: still one level per date.
    LevelRandom random(static_cast<uint64_t>(DailyNumber(date)));
    GenerationReport report;
    Level level;
    while (report.boards < kMaxBoards) {
        if (!RandomLevel(kHardSet, random, level, report)) continue;
        const auto pieces = static_cast<int32_t>(level.pieces.size());
        if (pieces < kDailyMinPieces || pieces > kDailyMaxPieces) continue;
        if (CountSolutions(level, 2) != 1 || RuleTier(level) < 1) continue;
        if (std::optional<std::vector<Block>> tray = FittingTray(level.pieces, random)) {
            level.pieces = std::move(*tray);
            return level;
        }
    }
    throw std::runtime_error("no daily level for " + FormatDate(date) + " within " +
                             std::to_string(kMaxBoards) + " boards");
}

}  // namespace dogbed
