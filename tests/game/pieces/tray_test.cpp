// The tray as a player meets it: turned dogs, dogs dropped on one another, resets, and screens of every
// shape; a dog in the bed turned in place or sent home; a symmetric dog solving its place in another turn.
#include <gtest/gtest.h>

#include <sstream>

#include "editor/LevelFolder.h"
#include "engine/Shake.h"
#include "rules/BoardGeometry.h"
#include "rules/CameraFit.h"
#include "rules/DailyLevel.h"
#include "rules/PieceKinds.h"
#include "rules/TrayLayout.h"
#include "rules/TraySpread.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

using testing::PlayFixture;

struct Box {
    float left, right, bottom, top;
};

// What a player sees wrong with the dogs at rest, worked out from the cells and the camera alone: two
// dogs drawn over each other, a dog cut by the screen's edge or lying on the bed. With `atPlaces`, the
// same of every dog put at its tray place as it is turned now, where a reset sends it.
std::string RestingProblems(BlockLoader& loader, Camera& camera, GridControl& grid, bool atPlaces = false) {
    const glm::vec3 low = camera.ScreenToWorldPoint({0.0f, 0.0f, 0.0f});
    const glm::vec3 high = camera.ScreenToWorldPoint(
        {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()), 0.0f});
    const glm::vec3 corner = grid.cells.origin();
    const Box bed{corner.x, corner.x + static_cast<float>(grid.cells.columns()),
                  corner.y - static_cast<float>(grid.cells.rows()), corner.y};
    auto cells = [&](size_t i) {
        std::vector<Box> out;
        BlockControl& dog = *loader.Piece(i);
        const float s = atPlaces ? dog.smallSize : dog.transform().localScale.x;
        const glm::vec3 at = atPlaces ? dog.blockOrigin : dog.transform().position();
        for (const glm::vec3& o : dog.blockPositions) {
            glm::vec3 c = at + s * o;
            out.push_back({c.x - s / 2, c.x + s / 2, c.y - s / 2, c.y + s / 2});
        }
        return out;
    };
    auto overlap = [](const Box& a, const Box& b) {
        constexpr float e = 1e-3f;
        return a.left < b.right - e && b.left < a.right - e && a.bottom < b.top - e && b.bottom < a.top - e;
    };
    std::ostringstream problems;
    const size_t n = loader.blockObjs.size();
    for (size_t i = 0; i < n; ++i) {
        if (!atPlaces && !loader.Piece(i)->resting()) continue;
        for (const Box& c : cells(i)) {
            if (c.left < low.x - 1e-3f || c.right > high.x + 1e-3f || c.bottom < low.y - 1e-3f ||
                c.top > high.y + 1e-3f)
                problems << "dog " << i << " is cut by the screen's edge; ";
            if (overlap(c, bed)) problems << "dog " << i << " lies on the bed; ";
        }
        for (size_t j = i + 1; j < n; ++j) {
            if (!atPlaces && !loader.Piece(j)->resting()) continue;
            for (const Box& a : cells(i)) {
                for (const Box& b : cells(j)) {
                    if (overlap(a, b)) problems << "dogs " << i << " and " << j << " overlap; ";
                }
            }
        }
    }
    return problems.str();
}

struct Screen {
    int width, height;
};

class TrayOnScreen : public PlayFixture, public ::testing::WithParamInterface<Screen> {
  protected:
    std::string Problems() { return RestingProblems(*scene.loader, *scene.camera, *scene.grid); }
    std::string PlaceProblems() { return RestingProblems(*scene.loader, *scene.camera, *scene.grid, true); }
};

// The largest shipped levels of each set, every dog turned in the tray in turn by a tap and by the turn key,
// twice over, then a reset: after each step every dog rests clear of the others, on screen and off the bed.
TEST_P(TrayOnScreen, TurnedDogsNeverPileUpOrLeaveTheScreen) {
    screenSize = {GetParam().width, GetParam().height};
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    for (int set : {0, 2}) {
        for (int level : {0, 299}) {
            ASSERT_TRUE(Load(set, level));
            SCOPED_TRACE("set " + std::to_string(set) + " level " + std::to_string(level));
            EXPECT_EQ(Problems(), "") << "as laid out";
            const size_t n = scene.loader->blockObjs.size();
            auto othersStayPut = [&](size_t turned, const std::vector<glm::vec3>& before) {
                for (size_t j = 0; j < n; ++j) {
                    if (j != turned) {
                        EXPECT_EQ(position(j), before[j]) << "dog " << j << " moved";
                    }
                }
            };
            for (int round = 0; round < 2; ++round) {
                for (size_t i = 0; i < n; ++i) {
                    std::vector<glm::vec3> before;
                    for (size_t j = 0; j < n; ++j) before.push_back(position(j));
                    Tap(i);
                    Turn();
                    ASSERT_FALSE(piece(i).blockHeld);
                    EXPECT_EQ(Problems(), "") << "after turning dog " << i;
                    // A turned dog that no longer fits its place takes a free one of its own: the others stay
                    // where they are, places and all.
                    EXPECT_EQ(PlaceProblems(), "") << "the places after turning dog " << i;
                    othersStayPut(i, before);
                }
            }
            scene.loader->ResetBlocks();
            EXPECT_EQ(Problems(), "") << "after the reset";
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(position(i), piece(i).blockOrigin) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TrayOnScreen,
                         ::testing::Values(Screen{1080, 1920}, Screen{1080, 2340}, Screen{1536, 2048},
                                           Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A landscape window gives the bed the height: on a 16:9 screen or wider its cells take 60 % of it or more,
// its rim and its flair (the bunting or the pillows and hearts) lie in the view above the bottom band, and
// the tray lies beside it, every dog left or right of the flair (it may lie on the rug), on screen and clear
// of the others, each cell drawn at least 72 pixels wide on a 1920 x 1080 screen.
class LandscapeTray : public TrayOnScreen {};

TEST_P(LandscapeTray, TheBedTakesTheHeightAndTheTrayLiesBesideIt) {
    screenSize = {GetParam().width, GetParam().height};
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    for (int set : {0, 2}) {
        for (int level : {0, 150, 299}) {
            ASSERT_TRUE(Load(set, level));
            SCOPED_TRACE("set " + std::to_string(set) + " level " + std::to_string(level));
            Camera& camera = *scene.camera;
            const glm::vec3 low = camera.ScreenToWorldPoint({0.0f, 90.0f, 0.0f});  // above the band
            const glm::vec3 high = camera.ScreenToWorldPoint(
                {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()), 0.0f});
            const float pixelsPerUnit =
                static_cast<float>(camera.pixelHeight()) / (2.0f * camera.orthographicSize);
            const float rows = static_cast<float>(scene.grid->cells.rows());
            if (screenSize.x * 9 >= screenSize.y * 16) {
                EXPECT_GE(rows * pixelsPerUnit, 0.6f * static_cast<float>(screenSize.y))
                    << "the bed's height";
            }
            EXPECT_GE(scene.grid->cells.origin().y - rows - 0.5f * kBedMargin - kBedEdgeDrop, low.y)
                << "the rim";
            std::vector<GameObject*> flair = engine().FindGameObjectsWithTag("Flair");
            ASSERT_EQ(flair.size(), 1u);
            const SpriteRenderer& drawing = *flair[0]->GetComponent<SpriteRenderer>();
            const glm::vec2 half =
                0.5f * drawing.sprite->worldSize() * glm::vec2(flair[0]->transform().localScale);
            const glm::vec3 at = flair[0]->transform().position();
            EXPECT_GE(at.x - half.x, low.x);
            EXPECT_LE(at.x + half.x, high.x);
            const float reach =
                std::min(std::abs(at.x) + half.x,
                         0.5f * static_cast<float>(scene.grid->cells.columns()) + kFlairReach);
            EXPECT_EQ(Problems(), "");
            size_t left = 0, right = 0;
            for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
                const float s = piece(i).transform().localScale.x;
                if (screenSize == glm::ivec2(1920, 1080)) {
                    EXPECT_GE(s * pixelsPerUnit, 72.0f) << i;
                }
                float nearest = 1e9f;
                for (const glm::vec3& o : piece(i).blockPositions)
                    nearest = std::min(nearest, std::abs(position(i).x + s * o.x) - 0.5f * s);
                EXPECT_GE(nearest, reach - 1e-3f) << "dog " << i << " lies on the bed's flair";
                (position(i).x < 0.0f ? left : right) += 1;
            }
            EXPECT_GT(left, 0u);
            EXPECT_GT(right, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wide, LandscapeTray,
                         ::testing::Values(Screen{1920, 1080}, Screen{2520, 1080}, Screen{1440, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The tray measured as a player sees it on a portrait screen: the clear space between two resting dogs, and
// between a dog and the rim of the tray's room (the screen's sides, the bed with its rim, the bottom band),
// worked out from the camera and the bed alone; the dogs' smallest scale and how low the tray reaches.
struct TrayLook {
    float betweenDogs = 1e9f, toRim = 1e9f, smallest = 1e9f, lowest = 1e9f;
};

TrayLook LookOfTray(BlockLoader& loader, Camera& camera, GridControl& grid) {
    const glm::vec3 low = camera.ScreenToWorldPoint({0.0f, 90.0f, 0.0f});
    const glm::vec3 high = camera.ScreenToWorldPoint(
        {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()), 0.0f});
    const glm::vec3 corner = grid.cells.origin();
    const Box bed{corner.x - 0.5f * kBedMargin,
                  corner.x + static_cast<float>(grid.cells.columns()) + 0.5f * kBedMargin,
                  corner.y - static_cast<float>(grid.cells.rows()) - 0.5f * kBedMargin - kBedEdgeDrop,
                  corner.y + 0.5f * kBedMargin};
    auto apart = [](const Box& a, const Box& b) {
        return std::max({b.left - a.right, a.left - b.right, b.bottom - a.top, a.bottom - b.top});
    };
    std::vector<std::vector<Box>> cells;
    TrayLook look;
    for (size_t i = 0; i < loader.blockObjs.size(); ++i) {
        const BlockControl& dog = *loader.Piece(i);
        const float s = dog.transform().localScale.x;
        look.smallest = std::min(look.smallest, s);
        std::vector<Box>& own = cells.emplace_back();
        for (const glm::vec3& o : dog.blockPositions) {
            const glm::vec3 c = dog.transform().position() + s * o;
            own.push_back({c.x - s / 2, c.x + s / 2, c.y - s / 2, c.y + s / 2});
            look.toRim = std::min({look.toRim, own.back().left - low.x, high.x - own.back().right,
                                   own.back().bottom - low.y, apart(own.back(), bed)});
            look.lowest = std::min(look.lowest, own.back().bottom);
        }
        for (size_t j = 0; j < i; ++j) {
            for (const Box& a : own) {
                for (const Box& b : cells[j]) look.betweenDogs = std::min(look.betweenDogs, apart(a, b));
            }
        }
    }
    return look;
}

// Of each size set, the level whose tray has the most dogs (the first of equals) and the one with the most
// rows.
std::vector<std::pair<int, int>> LargestTrays() {
    std::vector<std::pair<int, int>> out;
    for (int set : {0, 1, 2}) {
        std::vector<std::string> problems;
        const std::vector<Level> levels =
            ReadLevelSet(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels", set, problems);
        size_t most = 0, deepest = 0;
        int mostAt = 0, deepestAt = 0;
        for (size_t l = 0; l < levels.size(); ++l) {
            std::vector<std::vector<glm::vec3>> offsets;
            for (const Block& b : levels[l].pieces) offsets.push_back(PieceCellOffsets(b.type, b.rotation));
            const std::vector<int32_t> rows = LayoutTray(offsets, set, -100.0f).rows;
            const size_t rowCount = rows.empty() ? 0 : static_cast<size_t>(rows.back()) + 1;
            if (levels[l].pieces.size() > most) most = levels[l].pieces.size(), mostAt = static_cast<int>(l);
            if (rowCount > deepest) deepest = rowCount, deepestAt = static_cast<int>(l);
        }
        out.emplace_back(set, mostAt);
        if (deepestAt != mostAt) out.emplace_back(set, deepestAt);
    }
    return out;
}

class TrayForTheHeight : public TrayOnScreen {
  protected:
    TrayLook Look() { return LookOfTray(*scene.loader, *scene.camera, *scene.grid); }
    std::vector<glm::vec3> Places() {
        std::vector<glm::vec3> out;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) out.push_back(piece(i).blockOrigin);
        return out;
    }
    // The places the row layout alone gives the dogs as they lie now, on this screen.
    std::vector<glm::vec3> RowPlaces(int set) {
        std::vector<std::vector<glm::vec3>> offsets;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i)
            offsets.push_back(piece(i).blockPositions);
        const float band = scene.camera->ScreenToWorldPoint({0.0f, 90.0f, 0.0f}).y;
        return LayoutTray(offsets, set, band).Final();
    }
};

// The largest trays of the three sets keep the row layout's places exactly on a 9:16 screen. On a taller
// one the rows spread over the height the screen adds, the dogs no smaller and no two nearer than before,
// none past the rim; a screen a hair taller than 9:16 moves them a hair, not a jump.
TEST_P(TrayForTheHeight, ATallerScreenSpreadsTheRowsOverItsExtraHeight) {
    const glm::ivec2 tall{GetParam().width, GetParam().height};
    const glm::ivec2 nineSixteen{tall.x, tall.x * 16 / 9};
    screenSize = nineSixteen;
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    const std::vector<std::pair<int, int>> largest = LargestTrays();
    ASSERT_GE(largest.size(), 3u);
    for (const auto& [set, level] : largest) {
        SCOPED_TRACE("set " + std::to_string(set) + " level " + std::to_string(level));
        backend->Resize(nineSixteen.x, nineSixteen.y);
        ASSERT_TRUE(Load(set, level));
        const std::vector<glm::vec3> rows = Places();
        EXPECT_EQ(rows, RowPlaces(set));
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(piece(i).smallSize, kTrayScale) << i;
        const TrayLook before = Look();

        backend->Resize(nineSixteen.x, nineSixteen.y + 1);
        Frames(1);
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_LT(glm::distance(position(i), rows[i]), 0.02f) << i;

        backend->Resize(tall.x, tall.y);
        Frames(1);
        const TrayLook after = Look();
        EXPECT_EQ(Problems(), "");
        EXPECT_GE(after.toRim, -1e-3f);
        EXPECT_GE(after.betweenDogs, before.betweenDogs - 1e-3f);
        EXPECT_GE(after.smallest, kTrayScale);
        // The height the taller screen adds below the bed, over the 9:16 one of its width.
        const float halfHeight = scene.camera->orthographicSize;
        const float extra = halfHeight - halfHeight * scene.camera->aspect() * 16.0f / 9.0f;
        EXPECT_LT(after.lowest, before.lowest - 0.5f * extra)
            << "the tray keeps to the top of the free height";
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_LE(position(i).y, rows[i].y + 1e-4f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(TallPhones, TrayForTheHeight,
                         ::testing::Values(Screen{1080, 2400}, Screen{1170, 2532}, Screen{720, 1480},
                                           Screen{1080, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The daily puzzle's tray, whose rows would leave its seven to ten dogs touching one another and the rim,
// lies with clear space between any two and round them all, its dogs at least three quarters of their size
// in the bed, on phones of every height and on a tablet; two weeks of days.
class DailyTray : public TrayForTheHeight {};

TEST_P(DailyTray, EveryDogHasRoomRoundIt) {
    screenSize = {GetParam().width, GetParam().height};
    BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    for (int day = 0; day < 14; ++day) {
        const CivilDate date = CivilFromDays(DaysFromCivil({2027, 1, 1}) + day);
        SCOPED_TRACE(FormatDate(date));
        const Level daily = MakeDailyLevel(date);
        scene.grid->UnloadLevel();
        ASSERT_TRUE(scene.grid->LoadLevel(daily.grid, PieceSet(daily.pieces.begin(), daily.pieces.end()), 2));
        Frames(1);
        const TrayLook look = Look();
        EXPECT_GE(look.betweenDogs, kDogGap - 1e-3f);
        EXPECT_GE(look.toRim, kRimGap - 1e-3f);
        EXPECT_GE(look.smallest, 0.75f);
        if (day > 0) continue;
        // Turned by a tap, a dog of the packed tray keeps the packing's room from the others and the rim,
        // and the others stay where they lie.
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            std::vector<glm::vec3> before;
            for (size_t j = 0; j < scene.loader->blockObjs.size(); ++j) before.push_back(position(j));
            Tap(i);
            EXPECT_EQ(Problems(), "") << "after turning dog " << i;
            const TrayLook turned = Look();
            EXPECT_GE(turned.betweenDogs, kDogGap - 1e-3f) << "after turning dog " << i;
            EXPECT_GE(turned.toRim, kRimGap - 1e-3f) << "after turning dog " << i;
            for (size_t j = 0; j < before.size(); ++j) {
                if (j != i) {
                    EXPECT_EQ(position(j), before[j]) << "dog " << j << " moved";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DailyTray,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1080, 2400},
                                           Screen{390, 844}, Screen{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

Block B(int type, float x, float y, int rotation = 0) {
    return Block{type, x, y, rotation};
}

// A 2 x 2 bed (grid origin (-1, 1)) filled by two 1 x 2 dogs, one per row, and a 3 x 2 bed filled by a
// 1 x 2 dog lying across the top row's right and a 2 x 2 square.
class TrayPlayTest : public PlayFixture {
  protected:
    void SetUp() override {
        WriteLevels({std::string("2,2")}, {PieceSet{B(1, 0.5f, -0.5f), B(1, 0.5f, -1.5f)}});
        BuildScene();
    }
};

TEST_F(TrayPlayTest, ADogTurnedInTheBedStaysWhenItFitsAndElseShakes) {
    ASSERT_TRUE(Load(0, 0));
    DragPieceTo(0, {-0.5f, 0.5f});  // top row
    ASSERT_TRUE(piece(0).blockPlaced);
    // Turned upright about its first cell it takes the left column: the bed's cell below is free.
    Turn();
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(position(0), glm::vec3(-0.5f, 0.5f, 0));
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, false, true, false}));
    // The shadow and the edge turned with it.
    EXPECT_EQ(piece(0).blockTemp->transform().rotation(), piece(0).transform().rotation());
    // Turned again it would reach left of the bed: it stays as it lies and shakes, drawn aside only.
    const glm::quat upright = piece(0).transform().rotation();
    input().KeyDown("R");
    Frames(5);
    ASSERT_NE(piece(0).GetComponent<Shake>(), nullptr);
    EXPECT_TRUE(piece(0).GetComponent<Shake>()->shaking());
    EXPECT_NE(piece(0).GetComponent<SpriteRenderer>()->drawOffset.x, 0.0f);
    EXPECT_FALSE(scene.input->rotating());
    Frames(25);
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(piece(0).rotation, 1);
    EXPECT_EQ(piece(0).transform().rotation(), upright);
    EXPECT_EQ(position(0), glm::vec3(-0.5f, 0.5f, 0));
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(piece(0).GetComponent<SpriteRenderer>()->drawOffset.x, 0.0f);
}

TEST_F(TrayPlayTest, ADogLetGoDuringItsTurnIsDroppedNotLeftHanging) {
    ASSERT_TRUE(Load(0, 0));
    Down(0, glm::vec2(position(0)));
    Frames(1);
    Move(0, glm::vec2(-0.5f, 0.5f) - glm::vec2(0.0f, 1.75f - piece(0).bottomPos().y));
    Frames(40);
    input().KeyDown("R");
    Frames(5);
    Up(0);  // the finger lifts while the dog turns
    Frames(25);
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_TRUE(piece(0).blockPlaced);  // upright over the left column, where it fits
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(TrayPlayTest, TheDogDrawsOverItsGlowWhileItTurns) {
    ASSERT_TRUE(Load(0, 0));
    Tap(0);
    input().KeyDown("R");
    Frames(5);
    ASSERT_TRUE(scene.input->rotating());
    auto* dog = piece(0).GetComponent<SpriteRenderer>();
    auto* glow = piece(0).highlight->GetComponent<SpriteRenderer>();
    EXPECT_TRUE(piece(0).highlight->activeSelf());
    EXPECT_EQ(dog->sortingLayerName, glow->sortingLayerName);
    EXPECT_GT(dog->sortingOrder, glow->sortingOrder);
    // Half way the shadow faces as the dog does.
    EXPECT_EQ(piece(0).blockTemp->transform().rotation(), piece(0).transform().rotation());
    Frames(20);
    EXPECT_EQ(dog->sortingLayerName, "Dogs");
    EXPECT_FALSE(piece(0).highlight->activeSelf());
}

TEST_F(TrayPlayTest, ADogDroppedOnAnotherMovesToTheNearestFreeSpot) {
    ASSERT_TRUE(Load(0, 0));
    glm::vec3 other = position(1);
    DragPieceTo(0, {other.x, other.y});
    EXPECT_FALSE(piece(0).blockPlaced);
    EXPECT_EQ(position(1), other);  // the dog lying there stays
    EXPECT_EQ(RestingProblems(*scene.loader, *scene.camera, *scene.grid), "");
    EXPECT_LT(glm::distance(position(0), other), 2.5f);  // near where it was let go, not sent home
}

// Two 1 x 2 dogs on a 2 x 2 bed. A 1 x 2 dog is the same shape after a half turn, so it can cover its
// cells from its other end; the second dog can cover the first one's cells too, which leaves the first
// unsolved.
TEST_F(TrayPlayTest, ADogOnItsOwnCellsIsSolvedAndAnotherOfItsShapeThereIsNot) {
    scene.game->levelData = {0, 10, 0, 0, 0};
    ASSERT_TRUE(Load(0, 0));  // the tutorial hand points at dog 0
    ASSERT_EQ(scene.loader->tutorialIndex, 0);
    Tap(0);
    Tap(0);
    ASSERT_EQ(piece(0).rotation, 2);
    // Reference point on the right cell: the dog lies over its solution's two cells, turned the other way.
    DragPieceTo(0, {0.5f, 0.5f});
    ASSERT_TRUE(piece(0).blockPlaced);
    ASSERT_EQ(occupancy(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(scene.loader->SolutionCovered(0));
    EXPECT_FALSE(scene.loader->hintObjs[0]->activeSelf());  // its outline is covered
    EXPECT_EQ(scene.loader->tutorialIndex, 1);              // the hand moved on
    // Another dog of the same shape on dog 0's place does not make dog 0 solved: of the two equal dogs the
    // first in the list is hinted, and then the second.
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    ASSERT_TRUE(Load(0, 0));
    DragPieceTo(1, {-0.5f, 0.5f});  // dog 1 on dog 0's place
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[0]);
    EXPECT_FALSE(scene.loader->hintUsed[1]);
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[1]);
}

}  // namespace
}  // namespace dogbed
