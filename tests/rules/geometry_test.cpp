// Tests of the pure board, camera and tray geometry that the game and the level tools share.
#include <gtest/gtest.h>

#include "rules/BoardGeometry.h"
#include "rules/CameraFit.h"
#include "rules/PieceKinds.h"
#include "rules/TrayLayout.h"

namespace dogbed {
namespace {

const glm::vec3 kStep(1.0f, -1.0f, 0.0f);

TEST(BoardGeometry, CellsAreCentredOnTheWorldOriginWithRowZeroOnTop) {
    const glm::vec3 origin = GridOrigin(4, 6, kStep);
    EXPECT_EQ(origin, glm::vec3(-2, 3, 0));
    EXPECT_EQ(CellCentre(origin, kStep, 0, 0), glm::vec3(-1.5f, 2.5f, 0));
    EXPECT_EQ(CellCentre(origin, kStep, 5, 3), glm::vec3(1.5f, -2.5f, 0));
    EXPECT_EQ(GridBottom(GridOrigin(6, 6, kStep), kStep, 6), -3.0f);
}

TEST(BoardGeometry, GridStringsRoundTripAndBadOnesSayWhy) {
    EXPECT_EQ(ParseGridString("3,2,4").get(), (GridString{3, 2, {4}}));
    EXPECT_EQ(ParseGridString("4,4").get(), (GridString{4, 4, {}}));
    EXPECT_EQ(ParseGridString("4,4,5,5")->blocked.size(), 2u);  // listed twice, blocks once
    EXPECT_EQ(FormatGridString({4, 4, {3, 12, 15}}), "4,4,3,12,15");
    for (const char* bad : {"", "4", "4,", "4,4,", "4,a", "4, 4", "4,4,16", "4,4,-1", "1,4", "99999999999,2",
                            "200,200", "+4,4"}) {
        Result<GridString> grid = ParseGridString(bad);
        ASSERT_FALSE(grid) << bad;
        EXPECT_EQ(grid.error().kind, ErrorKind::Damaged) << bad;
    }
}

TEST(CameraFit, ViewWidthFollowsRowsAndScreenShape) {
    struct Case {
        int rows, width, height;
        float size;
    };
    for (const Case& c :
         {Case{6, 1080, 1920, 8.8889f}, Case{6, 1080, 2340, 10.8333f}, Case{6, 1536, 2048, 7.9167f},
          Case{5, 1080, 1920, 8.0f}, Case{4, 1080, 1920, 7.1111f}, Case{7, 1080, 1920, 7.1111f}}) {
        const CameraFit fit = FitCamera(c.rows, c.width, c.height, 0.5f);
        EXPECT_NEAR(fit.view.orthographicSize, c.size, 1e-3f) << c.rows << " " << c.width << "x" << c.height;
        EXPECT_EQ(fit.view.position, glm::vec3(0, -2, -10));
        EXPECT_FLOAT_EQ(fit.smallSize, fit.view.orthographicSize * 0.5f);
    }
    const CameraView view = FitCamera(6, 1080, 1920, 1.0f).view;
    EXPECT_NEAR(ScreenToWorldX(view, 1080, 1920, 1080.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(ScreenToWorldY(view, 1920, 0.0f), -2.0f - 8.8889f, 1e-3f);
    EXPECT_NEAR(BannerPos(view, 1920), -2.0f - 8.8889f + 90.0f / 1920.0f * 2.0f * 8.8889f, 1e-3f);
}

TEST(CameraFit, TestModeCoversTheBottomStripThenWidensTheView) {
    const CameraView view = FitCamera(6, 1080, 1920, 1.0f).view;
    const TestModeFraming framing = FrameTestMode(view, 1080, 1920);
    EXPECT_NEAR(framing.bannerScale.x, -10.0f, 1e-4f);
    EXPECT_NEAR(framing.bannerScale.y, 180.0f / 1920.0f * 2.0f * view.orthographicSize, 1e-4f);
    EXPECT_NEAR(framing.bannerPosition.y, ScreenToWorldY(view, 1920, 90.0f), 1e-4f);
    EXPECT_FLOAT_EQ(framing.view.position.y, -1.25f);
    EXPECT_FLOAT_EQ(framing.view.orthographicSize, view.orthographicSize + 0.5f);
}

std::vector<glm::vec3> Bar(int length) {
    std::vector<glm::vec3> cells;
    for (int i = 0; i < length; ++i) cells.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    return cells;
}

TEST(TrayLayout, PacksRowsEdgeToEdgeAndWrapsStrictlyPastTheLimit) {
    const float noBanner = -100.0f;
    // The first easy piece, a single cell, lands at (-3.5, -3.0).
    TrayCursor first(0, noBanner);
    EXPECT_EQ(first.Place(Bar(1)), glm::vec3(-3.5f, -3.0f, 0));

    // A 4-bar and a 4-bar fill the easy row exactly: the second's right centre is on the limit 3.5.
    const std::vector<std::vector<glm::vec3>> exact = {Bar(4), Bar(4), Bar(1)};
    const TrayPlacement fits = LayoutTray(exact, 0, noBanner);
    EXPECT_EQ(fits.positions[1], glm::vec3(0.5f, -3.0f, 0));
    EXPECT_EQ(fits.positions[2], glm::vec3(-3.5f, -4.75f, 0));  // the next piece wraps, 1.75 lower
    EXPECT_FLOAT_EQ(fits.recenterOffset, 0.0f);

    // A piece wider than the row starts a new row even after nothing, and overhangs.
    const std::vector<std::vector<glm::vec3>> wide = {Bar(9)};
    EXPECT_EQ(LayoutTray(wide, 0, noBanner).positions[0], glm::vec3(-3.5f, -4.75f, 0));

    // The top cell's top edge touches the row line; pieces left of their reference point shift right.
    const std::vector<std::vector<glm::vec3>> tall = {{{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}}};
    const TrayPlacement shifted = LayoutTray(tall, 1, noBanner);
    EXPECT_EQ(shifted.positions[0], glm::vec3(-3.0f, -4.5f, 0));
    EXPECT_FLOAT_EQ(shifted.recenterOffset, 3.5f);
    EXPECT_EQ(shifted.Final()[0], glm::vec3(0.5f, -4.5f, 0));
}

TEST(TrayLayout, PiecesBelowTheBannerLineRiseAndTheRowLineStays) {
    // With the banner at -3.7 the banner line is -3.2.
    const std::vector<std::vector<glm::vec3>> pieces = {Bar(1), {{0, 0, 0}, {0, 1, 0}}, Bar(1)};
    const TrayPlacement p = LayoutTray(pieces, 0, -3.7f);
    EXPECT_EQ(p.positions[0].y, -3.0f);          // at -3.0, above the line: stays
    EXPECT_EQ(p.positions[1].y, -4.0f + 0.75f);  // at -4.0, below: raised
    EXPECT_EQ(p.positions[2].y, -3.0f);
}

TEST(TrayLayout, UnknownSizeSetsUseTheFallbackStart) {
    const TrayStart s = TrayStartFor(7);
    EXPECT_EQ(s.x0, -3.15f);
    EXPECT_EQ(s.rowY, -4.95f);
    EXPECT_EQ(s.rowLimit, 2.65f);
    EXPECT_FLOAT_EQ(LayoutTray({}, 0, 0.0f).recenterOffset, 0.0f);
}

}  // namespace
}  // namespace dogbed
