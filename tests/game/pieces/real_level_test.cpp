// A shipped level played to the end by scripted touches: every dog dragged from the tray to its place.
#include <gtest/gtest.h>

#include "storage/Log.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

class ShippedLevelPlay : public testing::PlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevelPlay, EveryPieceDraggedHomeWinsTheLevel) {
    int set = GetParam();
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    scene.game->levelData = {0, 10, 0, 0, 0};
    ASSERT_TRUE(Load(set, 0));
    size_t count = scene.loader->blockObjs.size();
    ASSERT_GE(count, 2u);
    LogCapture log;
    for (size_t i = 0; i < count; ++i) {
        glm::vec3 home = scene.loader->SolutionPoint(i);
        DragPieceTo(i, {home.x, home.y});
        ASSERT_TRUE(piece(i).blockPlaced) << "piece " << i << " of set " << set;
        EXPECT_EQ(position(i), home);
    }
    EXPECT_TRUE(scene.grid->levelWon);
    ASSERT_TRUE(backend->RunUntil([&] { return log.Contains("Win"); }, 5.0f));
    EXPECT_EQ(scene.game->levelData[static_cast<size_t>(set + 2)], 1);
}

INSTANTIATE_TEST_SUITE_P(FirstLevelOfEachSet, ShippedLevelPlay, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace dogbed
