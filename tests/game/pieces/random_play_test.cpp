// Random play on shipped levels: whatever touches, fingers and turns come, the bed's occupancy is always
// exactly the blocked cells plus the cells of the dogs lying in it.
#include <gtest/gtest.h>

#include <random>

#include "rules/BoardGeometry.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

class RandomPlay : public testing::PlayFixture, public ::testing::WithParamInterface<int> {
  protected:
    // What the occupancy must be: blocked cells, and every cell that a placed dog covers.
    std::vector<bool> ExpectedOccupancy(const GridString& grid) {
        std::vector<bool> expected(static_cast<size_t>(grid.cellCount()), false);
        for (int32_t cell : grid.blocked) expected[static_cast<size_t>(cell)] = true;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            BlockControl& dog = piece(i);
            if (!dog.blockPlaced) continue;
            EXPECT_EQ(dog.gridIndex.size(), dog.blockPositions.size());
            for (size_t k = 0; k < dog.gridIndex.size(); ++k) {
                int32_t cell = dog.gridIndex[k];
                EXPECT_GE(cell, 0);
                if (cell < 0) continue;
                EXPECT_FALSE(expected[static_cast<size_t>(cell)]) << "cell " << cell << " claimed twice";
                expected[static_cast<size_t>(cell)] = true;
                // The dog's cell really lies on that cell's centre.
                glm::vec3 gap = position(i) + dog.blockPositions[k] - scene.grid->gridPosition(cell);
                EXPECT_LT(glm::dot(gap, gap), 1e-8f);
            }
        }
        return expected;
    }
};

TEST_P(RandomPlay, TheOccupancyAlwaysMatchesTheDogsInTheBed) {
    std::mt19937 rng(static_cast<uint32_t>(GetParam()));
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    std::uniform_real_distribution<float> x(-5.0f, 5.0f), y(-9.0f, 4.0f), unit(0.0f, 1.0f);
    for (int round = 0; round < 10; ++round) {
        int set = static_cast<int>(rng() % 3);
        int level = static_cast<int>(rng() % 300);
        ASSERT_TRUE(Load(set, level));
        GridString grid = ParseGridString(*scene.grid->gridList[static_cast<size_t>(level)]).value();
        // Half the time a finger starts on a dog, so dogs really get carried about.
        for (int gesture = 0; gesture < 40 && !scene.grid->levelWon; ++gesture) {
            glm::vec2 from(x(rng), y(rng));
            if (unit(rng) < 0.5f) {
                size_t i = rng() % scene.loader->blockObjs.size();
                from =
                    glm::vec2(position(i) + piece(i).blockPositions[0] * piece(i).transform().localScale.x);
            }
            glm::vec2 to(x(rng) * 0.6f, y(rng) * 0.5f);
            Down(0, from);
            int steps = 1 + static_cast<int>(rng() % 20);
            for (int s = 0; s < steps; ++s) {
                Move(0, from + (to - from) * (static_cast<float>(s + 1) / static_cast<float>(steps)));
                if (unit(rng) < 0.05f) input().KeyDown("R");
                if (unit(rng) < 0.05f) Down(1, glm::vec2(x(rng), y(rng)));
                if (unit(rng) < 0.05f) Up(1);
                Frames(1);
                ASSERT_EQ(occupancy(), ExpectedOccupancy(grid)) << "set " << set << " level " << level;
            }
            Up(0);
            Up(1);
            Frames(1 + static_cast<int>(rng() % 25));
            ASSERT_EQ(occupancy(), ExpectedOccupancy(grid)) << "set " << set << " level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Range(1, 9));

}  // namespace
}  // namespace dogbed
