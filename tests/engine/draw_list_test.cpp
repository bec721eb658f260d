// The drawing list's comparison of two frames: what changed, what moved above what, and nothing at all.
#include <gtest/gtest.h>

#include "engine/DrawList.h"

namespace dogbed {
namespace {

// Compares pairs of hand-made drawing lists and checks which screen areas come back as changed.
// Fill makes a plain rectangle whose red value tells otherwise equal pictures apart, ListOf puts
// such commands into a list in drawing order, and Covers looks for an expected rectangle in the
// result. The last test feeds rectangles straight to MergeRects, without any lists.
DrawCommand Fill(int x, int y, int w, int h, uint8_t red = 255) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.color = Rgba8{red, 0, 0, 255};
    c.target = c.bounds = PixelRect{x, y, w, h};
    return c;
}

DrawList ListOf(std::initializer_list<DrawCommand> commands) {
    DrawList list;
    for (const DrawCommand& c : commands) list.Add(c);
    return list;
}

// The rectangle has to lie wholly inside a single area; one that is covered by two areas together
// gives false.
bool Covers(const std::vector<PixelRect>& areas, PixelRect r) {
    for (const PixelRect& a : areas) {
        if (Intersection(a, r) == r) return true;
    }
    return false;
}

const PixelRect kScreen{0, 0, 1000, 1000};

// The two lists are built separately from equal values, so commands have to be compared by
// content, not by identity.
TEST(DrawListTest, AnUnchangedFrameHasNothingToDraw) {
    DrawList a = ListOf({Fill(0, 0, 1000, 1000), Fill(10, 10, 50, 50)});
    DrawList b = ListOf({Fill(0, 0, 1000, 1000), Fill(10, 10, 50, 50)});
    EXPECT_TRUE(DrawList::Changes(a, b, kScreen).empty());
}

TEST(DrawListTest, AMovedOrRecolouredPictureMarksWhereItWasAndWhereItIs) {
    DrawList before = ListOf({Fill(0, 0, 1000, 1000), Fill(10, 10, 50, 50), Fill(700, 700, 20, 20)});
    DrawList moved = ListOf({Fill(0, 0, 1000, 1000), Fill(400, 10, 50, 50), Fill(700, 700, 20, 20)});
    std::vector<PixelRect> areas = DrawList::Changes(before, moved, kScreen);
    EXPECT_TRUE(Covers(areas, {10, 10, 50, 50}));
    EXPECT_TRUE(Covers(areas, {400, 10, 50, 50}));
    // The square that stayed put must not be swept in. The two marked squares come to 5,000 of
    // 1,000,000 pixels, far from a whole-frame redraw.
    EXPECT_FALSE(Covers(areas, {700, 700, 20, 20}));
    DrawList recoloured = ListOf({Fill(0, 0, 1000, 1000), Fill(10, 10, 50, 50, 9), Fill(700, 700, 20, 20)});
    EXPECT_TRUE(Covers(DrawList::Changes(before, recoloured, kScreen), {10, 10, 50, 50}));
    // Off the screen's edge: only what is on it.
    DrawList gone = ListOf({Fill(0, 0, 1000, 1000), Fill(10, 10, 50, 50)});
    // The square at 700 is in the first list and missing from the second, so the place it left has
    // to be marked.
    EXPECT_TRUE(Covers(DrawList::Changes(moved, gone, kScreen), {700, 700, 20, 20}));
}

// Both lists hold the same two pictures in opposite order. They overlap from 50 to 100 on both
// axes, so the order alone changes what is seen there.
TEST(DrawListTest, APictureNowOverAnotherMarksItsArea) {
    DrawList before = ListOf({Fill(0, 0, 100, 100, 1), Fill(50, 50, 100, 100, 2)});
    DrawList after = ListOf({Fill(50, 50, 100, 100, 2), Fill(0, 0, 100, 100, 1)});
    EXPECT_TRUE(Covers(DrawList::Changes(before, after, kScreen), {0, 0, 100, 100}));
}

// The recoloured picture covers 810,000 of 1,000,000 pixels, 81 percent. The result is the screen
// itself, larger than the picture that changed.
TEST(DrawListTest, ChangesOverMostOfTheScreenAreOneWholeFrame) {
    DrawList before = ListOf({Fill(0, 0, 900, 900, 1)});
    DrawList after = ListOf({Fill(0, 0, 900, 900, 2)});
    std::vector<PixelRect> areas = DrawList::Changes(before, after, kScreen);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], kScreen);
}

TEST(DrawListTest, MergedAreasDoNotOverlapAndAreFew) {
    std::vector<PixelRect> rects;
    // Scatters 40 small squares with a fixed pattern, so that each run merges the same input. The
    // two added after the loop overlap each other between 20 and 40 on both axes.
    for (int i = 0; i < 40; ++i) rects.push_back(PixelRect{(i * 97) % 900, (i * 61) % 900, 30, 30});
    rects.push_back(PixelRect{0, 0, 40, 40});
    rects.push_back(PixelRect{20, 20, 40, 40});
    std::vector<PixelRect> merged = MergeRects(rects);
    EXPECT_LE(merged.size(), 8u);
    for (size_t i = 0; i < merged.size(); ++i) {
        for (size_t j = i + 1; j < merged.size(); ++j) EXPECT_FALSE(Intersects(merged[i], merged[j]));
    }
    // Merging may enlarge an area but not lose or split an input: each one must fit inside a
    // single merged area.
    for (const PixelRect& r : rects) EXPECT_TRUE(Covers(merged, r));
}

}  // namespace
}  // namespace dogbed
