// Tests for DogArt: the drawn body covers exactly its cells, the head and tail ends, the sprite frame and
// pivot.
#include "art/DogArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <set>
#include <stdexcept>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

std::vector<DogCell> KindCells(int kind) {
    std::vector<DogCell> cells;
    for (const glm::ivec2& c : PieceKindCells(kind)) cells.push_back({c.x, c.y});
    return cells;
}

bool InCells(const std::set<std::pair<int, int>>& cells, float x, float y) {
    return cells.count({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}) != 0;
}

bool InsidePolygon(const std::vector<DogPoint>& poly, DogPoint p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const DogPoint a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

TEST(DogArtTest, BodyOutlineCoversExactlyTheCellsOfEveryKind) {
    // The outline plus half its stroke must stay inside the cells, so dogs lying side by side never overlap.
    const float keepIn = DogArt::kBodyMargin - DogArt::kStrokeWidth / 2 - 1e-3f;
    ASSERT_GT(keepIn, 0.0f);
    for (int kind = 0; kind < kPieceKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto cells = KindCells(kind);
        std::set<std::pair<int, int>> set;
        for (DogCell c : cells) set.insert({c.x, c.y});
        const DogArt art(cells, kind);
        const auto outline = art.BodyOutline();
        ASSERT_EQ(outline.size(), 1u) << "one shape, no separate pieces or holes";
        for (DogPoint p : outline[0])
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
                ASSERT_TRUE(InCells(set, p.x + keepIn * std::cos(a), p.y + keepIn * std::sin(a)))
                    << "outline point " << p.x << "," << p.y;
            }
        for (DogCell c : cells) {
            EXPECT_TRUE(InsidePolygon(outline[0], {static_cast<float>(c.x), static_cast<float>(c.y)}));
            // Where two cells meet, the body runs across the shared edge: no seam between cells.
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}})
                if (set.count({c.x + dx, c.y + dy}))
                    for (float along : {-0.4f, 0.0f, 0.4f}) {
                        const DogPoint edge{c.x + 0.5f * dx + along * dy, c.y + 0.5f * dy + along * dx};
                        EXPECT_TRUE(InsidePolygon(outline[0], edge)) << "seam at " << edge.x << "," << edge.y;
                    }
        }
    }
}

TEST(DogArtTest, HeadAndTailSitOnDifferentEndsFacingOutOfTheBody) {
    for (int kind = 1; kind < kPieceKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto cells = KindCells(kind);
        const std::set<DogCell> set(cells.begin(), cells.end());
        const DogEnds ends = DogArt::ChooseEnds(cells);
        EXPECT_TRUE(set.count(ends.head) && set.count(ends.tail));
        EXPECT_FALSE(ends.head == ends.tail);
        for (auto [cell, facing] : {std::pair{ends.head, ends.headFacing}, {ends.tail, ends.tailFacing}}) {
            EXPECT_EQ(std::abs(facing.x) + std::abs(facing.y), 1);
            EXPECT_FALSE(set.count({cell.x + facing.x, cell.y + facing.y})) << "faces into its own body";
        }
        // The choice depends on the cells, not on their order.
        std::vector<DogCell> reversed(cells.rbegin(), cells.rend());
        const DogEnds again = DogArt::ChooseEnds(reversed);
        EXPECT_TRUE(again.head == ends.head && again.tail == ends.tail);
    }
    // A straight dog looks right with its tail on the left; a plus-shaped one looks up, tail down.
    const DogEnds straight = DogArt::ChooseEnds(KindCells(4));
    EXPECT_TRUE(straight.head == (DogCell{3, 0}) && straight.tail == (DogCell{0, 0}));
    const DogEnds plus = DogArt::ChooseEnds(KindCells(13));
    EXPECT_TRUE(plus.head == (DogCell{0, 1}) && plus.tail == (DogCell{0, -1}));
    const DogArt puppy(KindCells(0), 0);
    EXPECT_TRUE(puppy.IsPuppy());
}

TEST(DogArtTest, EverySpriteSharesOneFrameWithThePivotOnTheReferencePoint) {
    const std::regex forbidden("<(text|use|image|filter|mask|clipPath|pattern)\\b");
    for (int kind = 0; kind < kPieceKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto cells = KindCells(kind);
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (DogCell c : cells) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        const DogArt art(cells, kind);
        for (DogSprite which :
             {DogSprite::Body, DogSprite::Hint, DogSprite::Highlight, DogSprite::Shadow, DogSprite::Edge}) {
            const DogSvg s = art.Sprite(which);
            const float pad = DogArt::kFramePadding;
            EXPECT_FLOAT_EQ(s.widthUnits, maxX - minX + 1 + 2 * pad);
            EXPECT_FLOAT_EQ(s.heightUnits, maxY - minY + 1 + 2 * pad);
            EXPECT_EQ(s.widthPx, static_cast<int>(s.widthUnits * DogArt::kPixelsPerUnit));
            // The reference point's distance from the image's left and top edges.
            EXPECT_NEAR(s.pivotX * s.widthUnits, 0.5f + pad - minX, 1e-5f);
            EXPECT_NEAR(s.pivotY * s.heightUnits, 0.5f + pad + maxY, 1e-5f);
            // What nanosvg cannot draw, or broken numbers, would leave holes in the game's sprites.
            EXPECT_EQ(s.svg.rfind("<svg ", 0), 0u);
            EXPECT_NE(s.svg.find("</svg>"), std::string::npos);
            EXPECT_FALSE(std::regex_search(s.svg, forbidden));
            EXPECT_EQ(s.svg.find("nan"), std::string::npos);
            EXPECT_EQ(s.svg.find("inf"), std::string::npos);
        }
    }
}

TEST(DogArtTest, RejectsCellsThatDoNotMakeOneDog) {
    EXPECT_THROW(DogArt({}, 1), std::invalid_argument);
    EXPECT_THROW(DogArt({{0, 0}, {2, 0}}, 1), std::invalid_argument);
    EXPECT_THROW(DogArt({{0, 0}, {1, 1}}, 1), std::invalid_argument);  // touching corners only
    const DogArt doubled({{0, 0}, {1, 0}, {1, 0}}, 1);
    EXPECT_EQ(doubled.Cells().size(), 2u);
    // Any kind index gets a coat.
    EXPECT_EQ(DogArt({{0, 0}}, -1).Coat(), DogArt::CoatCount() - 1);
}

}  // namespace
}  // namespace dogbed
