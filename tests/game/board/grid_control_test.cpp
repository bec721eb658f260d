// The board: building from grid strings, tiles and geometry, cell queries, the win, bad level data.
#include <gtest/gtest.h>

#include <set>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "engine/Random.h"
#include "game/ads/AdControl.h"
#include "game/board/GridControl.h"
#include "game/camera/CameraControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Runs the board in a headless engine on level files the fixture writes to a temporary folder, so
// every grid string a test meets is in this code. The fixture puts the board, its pieces, input,
// adverts and game state on one controller object, fills in named sprites and templates, then
// steps one frame so start-up is over before a test begins. Tests load a level by set and index,
// read the cells, objects and log it leaves, and often unload it and step again before counting
// what remains. The UI is replaced by one that only counts how often a win starts.
class RecordingUI : public UIControl {
  public:
    int startWins = 0;
    // Does not call the base method, so a win leaves a count here and none of the real screen's
    // work runs.
    void StartWin() override { ++startWins; }
};

// The name lands in the sprite's texture field, which is what the tests compare to tell which
// sprite was chosen.
SpriteRef NamedSprite(const std::string& name) {
    return std::make_shared<Sprite>(Sprite{name});
}

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A grid string is columns, rows, then the indices of blocked cells, counted row by row
        // from the top left: "3,2,4" is three columns by two rows with the middle of the lower row
        // blocked.
        WriteGrids(0, {std::string("4,4"), std::string("3,2,4"), std::string("4,6"), std::string("4,4,5,5"),
                       std::string("4,4,0,15")});
        // Only index 0 ("5,5") and index 8 ("5,4") are good levels here; the other nine each break
        // the format in their own way. Tests refer to these strings by index, so insert new ones
        // at the end, and mind the total of 11 that the log checks expect.
        WriteGrids(
            1, {std::string("5,5"), std::nullopt, std::string("4"), std::string("4,x"), std::string("1,4"),
                std::string("4,4,16"), std::string("4,4,-1"), std::string("2000,2000"), std::string("5,4"),
                std::string(" 4,4"), std::string("4,4,")});
        ASSERT_TRUE(Files::WriteAtomic(assets.path() / "grids2.dat", std::string_view("not a stream")));
        // No pieces: the board is under test here.
        for (int set : {0, 1}) {
            // Eleven empty piece sets match the longer grid list, so every level index of either
            // set has its pieces entry.
            ASSERT_TRUE(Files::WriteAtomic(assets.path() / ("blocks" + std::to_string(set) + ".dat"),
                                           ObjectStream::WriteBlockList(BlockList(11, PieceSet{}))));
        }
        // The components are only created here. Their sprites, templates and file names are
        // assigned below, before the first step runs Start.
        engine.Build([&] {
            GameObject& cameraObject = engine.CreateObject("Main Camera");
            cameraObject.tag = "MainCamera";
            camera = &cameraObject.AddComponent<Camera>();
            cameraControl = &cameraObject.AddComponent<CameraControl>();
            GameObject& controller = engine.CreateObject("GameController");
            game = &controller.AddComponent<GameControl>();
            grid = &controller.AddComponent<GridControl>();
            loader = &controller.AddComponent<BlockLoader>();
            input = &controller.AddComponent<InputControl>();
            ads = &controller.AddComponent<AdControl>();
            ui = &engine.CreateObject("UI").AddComponent<RecordingUI>();
            floor = &engine.CreateObject("Floor");
            floor->AddComponent<SpriteRenderer>();
            // Starts hidden, so a test that finds the floor active knows that loading a level
            // switched it on.
            floor->SetActive(false);
        });
        for (size_t t = 0; t < 16; ++t)
            grid->gridBackgroundSprite[t] = NamedSprite("tile" + std::to_string(t));
        grid->bedSprites = {NamedSprite("bed0"), NamedSprite("bed1"), NamedSprite("bed2")};
        grid->floorSprites = {NamedSprite("floor0"), NamedSprite("floor1")};
        grid->shadowSprite = NamedSprite("shadow");
        grid->floor = floor;
        grid->gridText = {"grids0.dat", "grids1.dat", "grids2.dat"};
        loader->blockText = {"blocks0.dat", "blocks1.dat", "blocks2.dat"};
        auto holder = [](const char* name) {
            return Template{name, [](GameObject& root) { root.AddComponent<SpriteRenderer>(); }};
        };
        grid->spaceHolders = {holder("Bone"), holder("Ball"), holder("Slipper")};
        // The tag is how the dressing test finds the flair, since the test has no pointer to it.
        auto flair = [](const char* name) {
            return Template{name, [](GameObject& root) { root.tag = "Flair"; }};
        };
        // Four has two variants while six and eight have one each with other names, so a 4 x 4 bed
        // that drew from the wrong list would show up by name.
        grid->flairFour = {flair("FlairA"), flair("FlairB")};
        grid->flairSix = {flair("FlairC")};
        grid->flairEight = {flair("FlairD")};
        backend.Step();  // Start: the board finds the camera
    }

    void WriteGrids(int set, const GridList& list) {
        ASSERT_TRUE(Files::WriteAtomic(assets.path() / ("grids" + std::to_string(set) + ".dat"),
                                       ObjectStream::WriteGridList(list)));
    }
    // Gives the number in each cell's sprite name ("tile15" gives 15), or -1 for a cell without a
    // renderer, which is how a blocked cell appears.
    std::vector<int> Tiles() const {
        std::vector<int> tiles;
        for (GameObject* cell : grid->gridObjects) {
            auto* renderer = cell->GetComponent<SpriteRenderer>();
            tiles.push_back(renderer ? std::stoi(renderer->sprite->texture.substr(4)) : -1);
        }
        return tiles;
    }
    // Skips objects already marked for destruction, so the count is of what will remain.
    size_t LiveObjects() const {
        size_t live = 0;
        for (const auto& object : engine.objects()) live += object->destroying() ? 0 : 1;
        return live;
    }

    // Must stay declared above the backend: members are built in declaration order and the
    // backend's initialiser asks for this path. Destruction runs in reverse, so the backend goes
    // before the folder.
    TempFolder assets;
    static HeadlessOptions WithAssets(const std::filesystem::path& root) {
        HeadlessOptions options;
        options.assetsRoot = root;
        return options;
    }
    HeadlessBackend backend{WithAssets(assets.path())};
    Engine& engine = backend.engine();
    Camera* camera = nullptr;
    CameraControl* cameraControl = nullptr;
    GameControl* game = nullptr;
    GridControl* grid = nullptr;
    BlockLoader* loader = nullptr;
    InputControl* input = nullptr;
    AdControl* ads = nullptr;
    RecordingUI* ui = nullptr;
    GameObject* floor = nullptr;
};

TEST_F(BoardTest, TilesShowWhichSidesOfACellAreClosed) {
    ASSERT_TRUE(grid->LoadLevel(0, 0));  // 4,4
    EXPECT_EQ(Tiles(), (std::vector<int>{2, 7, 7, 6, 3, 15, 15, 11, 3, 15, 15, 11, 13, 14, 14, 10}));
    EXPECT_TRUE(grid->spaceObjs.empty());
    grid->UnloadLevel();
    backend.Step();
    ASSERT_TRUE(grid->LoadLevel(0, 1));  // 3,2,4
    // Cell 4 is blocked and has no tile, and the cells around it have their sides towards it
    // closed as if it were the bed's edge.
    EXPECT_EQ(Tiles(), (std::vector<int>{2, 9, 6, 4, -1, 4}));
    ASSERT_EQ(grid->spaceObjs.size(), 1u);
    EXPECT_EQ(grid->spaceObjs[0]->transform().position(), grid->gridPosition(4));
    // A blocked cell counts as occupied from the start, so no piece can claim it and a full bed
    // needs only the others.
    EXPECT_EQ(grid->cells.Occupancy(), (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(BoardTest, TheBedIsCentredAndDrawnAroundItsCells) {
    LogCapture log;
    grid->floorMargin = 3.5f;
    ASSERT_TRUE(grid->LoadLevel(0, 2));  // 4,6
    // The origin is the bed's top left corner, at minus half the columns and plus half the rows.
    // Cell 23 is row 5, column 3, so its centre is (-2 + 3.5, 3 - 5.5) = (1.5, -2.5).
    EXPECT_EQ(grid->cells.origin(), glm::vec3(-2, 3, 0));
    EXPECT_EQ(grid->gridPosition(0), glm::vec3(-1.5f, 2.5f, 0));
    EXPECT_EQ(grid->gridPosition(23), glm::vec3(1.5f, -2.5f, 0));
    EXPECT_FLOAT_EQ(grid->gridBottom(), -3.0f);
    EXPECT_EQ(grid->gridObjects[5]->name, "GridBlock5");
    EXPECT_EQ(grid->gridObjects[5]->transform().position(), grid->gridPosition(5));

    struct Part {
        GameObject* object;
        glm::vec3 position;
        glm::vec4 color;
        int order;
    };
    GameObject* bed = grid->bed;
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->name, "DogBed");
    // The three parts share one size, the 4 x 6 cells plus 0.58 each way, and differ in offset,
    // colour and order: shadow 0, edge 1, bed 2, with the tiles at 3 above them.
    for (const Part& part : {Part{bed, {0, 0, 0}, {1, 1, 1, 1}, 2},
                             Part{bed->FindChild("BedEdge"), {0, -0.2f, 0}, {0.64f, 0.45f, 0.45f, 1}, 1},
                             Part{bed->FindChild("BedShadow"), {0.1f, -0.35f, 0}, {1, 1, 1, 0.55f}, 0}}) {
        ASSERT_NE(part.object, nullptr);
        auto* renderer = part.object->GetComponent<SpriteRenderer>();
        EXPECT_EQ(part.object->transform().position(), part.position) << part.object->name;
        EXPECT_EQ(renderer->drawMode, DrawMode::Tiled);
        EXPECT_EQ(renderer->drawnSize(), glm::vec2(4.58f, 6.58f));
        EXPECT_EQ(renderer->color, part.color) << part.object->name;
        EXPECT_EQ(renderer->sortingLayerName, "Bed");
        EXPECT_EQ(renderer->sortingOrder, part.order) << part.object->name;
    }
    EXPECT_EQ(bed->FindChild("BedShadow")->GetComponent<SpriteRenderer>()->sprite->texture, "shadow");
    auto* tile = grid->gridObjects[0]->GetComponent<SpriteRenderer>();
    EXPECT_EQ(tile->color, glm::vec4(1, 1, 1, 0.75f));
    EXPECT_EQ(tile->sortingOrder, 3);
    EXPECT_TRUE(floor->activeSelf());
    EXPECT_FLOAT_EQ(floor->transform().localScale.x, 6 + 3.5f);  // a one-unit rug sized past the bed
    EXPECT_TRUE(input->canTouch);
    EXPECT_TRUE(log.Contains("World0"));  // the tray was laid out after the bed
}

// The bed's dressing (floor, bed, flair, space holders) is drawn from the shared generator: a seed gives
// the same board again, and across seeds every variant turns up.
TEST_F(BoardTest, TheBedsDressingIsRandomAndASeedRepeatsIt) {
    auto dressing = [&](uint64_t seed) {
        // Seeding comes right before the rebuild so that all draws for the board start from the
        // same state. No frame is stepped after the unload, so finding exactly one flair also
        // shows that the previous board's flair is no longer found.
        Random::Seed(seed);
        grid->UnloadLevel();
        EXPECT_TRUE(grid->LoadLevel(0, 4));  // 4,4,0,15: two space holders
        auto flairs = engine.FindGameObjectsWithTag("Flair");
        EXPECT_EQ(flairs.size(), 1u);
        // The slots are floor, bed, flair, then the holders on cells 0 and 15. A failed EXPECT
        // does not stop the lambda, hence the guard against an empty flair list.
        return std::vector<std::string>{floor->GetComponent<SpriteRenderer>()->sprite->texture,
                                        grid->bed->GetComponent<SpriteRenderer>()->sprite->texture,
                                        flairs.empty() ? "" : flairs[0]->name, grid->spaceObjs[0]->name,
                                        grid->spaceObjs[1]->name};
    };
    std::vector<std::set<std::string>> seen(5);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        std::vector<std::string> board = dressing(seed);
        // The second call builds the board anew from the same seed, over the one just made.
        EXPECT_EQ(dressing(seed), board) << "seed " << seed;
        for (size_t k = 0; k < board.size(); ++k) seen[k].insert(board[k]);
    }
    EXPECT_EQ(seen[0], (std::set<std::string>{"floor0", "floor1"}));
    EXPECT_EQ(seen[1], (std::set<std::string>{"bed0", "bed1", "bed2"}));
    EXPECT_EQ(seen[2], (std::set<std::string>{"FlairA", "FlairB"}));
    for (size_t k : {3u, 4u}) EXPECT_EQ(seen[k], (std::set<std::string>{"Bone", "Ball", "Slipper"}));
}

TEST_F(BoardTest, UnloadingTakesEverythingDownAndPassesOverEmptySlots) {
    size_t before = LiveObjects();
    grid->UnloadLevel();  // nothing was ever built
    EXPECT_FALSE(floor->activeSelf());
    ASSERT_TRUE(grid->LoadLevel(0, 3));  // 4,4,5,5: cell 5 listed twice
    EXPECT_EQ(grid->spaceObjs.size(), 2u);
    // The repeated cell keeps its slot in the list but gets no object, so unloading has to step
    // over a null.
    EXPECT_EQ(grid->spaceObjs[1], nullptr);
    EXPECT_EQ(grid->cells.OccupiedCount(), 1);
    grid->UnloadLevel();
    // The step lets the destruction finish before the objects are counted.
    backend.Step();
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_FALSE(floor->activeSelf());
}

TEST_F(BoardTest, TheGameControllerBuildsTheChosenLevel) {
    LogCapture log;
    // The level comes first and the size number second: size 3 leads to set 1, whose level 0 is
    // "5,5". It is not level 3 of set 0, which would be a 4 x 4 bed.
    game->SetLevel(0, 3);
    game->LoadLevel();
    EXPECT_EQ(grid->cells.columns(), 5);
    EXPECT_EQ(grid->cells.rows(), 5);
    // Eleven is the number of grid strings written for set 1.
    EXPECT_TRUE(log.Contains("GridList 11"));
    EXPECT_TRUE(log.Contains(backend.dataFolder().string() + "/dataGrids1.dat"));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);  // five rows on a 9:16 screen
}

// Odd but readable level data loads, and the log says what is odd about it: bytes after the stream, and a
// level whose dogs cannot cover its bed (here: none at all), with its set and index.
TEST_F(BoardTest, ALevelSetWithJunkAfterItOrALevelThatCannotBeWonStillLoads) {
    // Replaces set 0 before anything has loaded it; a set is decoded once and then kept, so a
    // later rewrite would go unnoticed. Level 1 blocks cell 3 and has no pieces, so cell 0 is the
    // first one left bare.
    Bytes bytes = ObjectStream::WriteGridList({std::string("4,4"), std::string("4,4,3")});
    bytes.insert(bytes.end(), 10, 0xee);
    ASSERT_TRUE(Files::WriteAtomic(assets.path() / "grids0.dat", bytes));
    LogCapture log;
    EXPECT_TRUE(grid->LoadLevel(0, 1));
    EXPECT_TRUE(log.Contains("level set asset \"grids0.dat\": 10 bytes after its end are ignored"));
    EXPECT_TRUE(log.Contains("level 1 of size set 0 does not fit: cell 0 is left bare"));
}

TEST_F(BoardTest, BadLevelDataIsReportedAndLeavesNothingBehind) {
    struct Case {
        int set, level;
        const char* reason;
    };
    size_t before = LiveObjects();
    // Indices 11 and -1 lie just outside the valid 0 to 10, cell 16 just past the last cell of a 4
    // x 4 bed, and set 4 past the three file names. Level 8 is left out because it is good.
    for (const Case& c : {Case{2, 0, "does not decode"}, Case{1, 11, "has 11 levels"},
                          Case{1, -1, "has 11 levels"}, Case{1, 1, "no grid string"},
                          Case{1, 2, "grid string \"4\""}, Case{1, 3, "\"4,x\""}, Case{1, 4, "\"1,4\""},
                          Case{1, 5, "\"4,4,16\""}, Case{1, 6, "\"4,4,-1\""}, Case{1, 7, "\"2000,2000\""},
                          Case{1, 9, "\" 4,4\""}, Case{1, 10, "\"4,4,\""}, Case{4, 0, "no such size set"}}) {
        LogCapture log;
        EXPECT_FALSE(grid->LoadLevel(c.set, c.level)) << c.reason;
        std::string expected =
            "cannot load level " + std::to_string(c.level) + " of size set " + std::to_string(c.set);
        // One failed load must give exactly one report; the capture is new for each case, so
        // earlier cases do not add to the count.
        EXPECT_EQ(log.Count(expected), 1u) << c.reason;
        EXPECT_TRUE(log.Contains(c.reason)) << (log.lines().empty() ? "" : log.lines().back());
        backend.Step();
        EXPECT_EQ(LiveObjects(), before) << c.reason;
    }
    // The asset that cannot be read at all.
    grid->gridText[0] = "missing.dat";
    LogCapture log;
    // Set 0 has not been loaded in this test, so the new file name is really read.
    EXPECT_FALSE(grid->LoadLevel(0, 0));
    EXPECT_TRUE(log.Contains("\"missing.dat\" does not exist"));
    EXPECT_TRUE(grid->LoadLevel(1, 8));  // and a good level still loads after all that
}

// The searches themselves are the bed's cells' own (tests/rules/bed_cells_test.cpp); the board's one-cell
// queries claim what they find.
TEST_F(BoardTest, TheNearestFreeCellWithinReachIsClaimed) {
    ASSERT_TRUE(grid->LoadLevel(0, 0));
    glm::vec3 centre = grid->gridPosition(5);
    EXPECT_EQ(grid->checkBlock(centre), 5);
    EXPECT_FALSE(grid->cells.IsFree(5));
    // Cell 5 is the closest but already taken, and cell 6, one unit from it, is 0.9 from this
    // point, so nothing is claimed.
    EXPECT_EQ(grid->checkBlock(centre + glm::vec3(0.1f, 0, 0)), -1);  // neighbours are 0.9 away: out of reach
    grid->ClearBlock(5);
    EXPECT_TRUE(grid->cells.IsFree(5));
    EXPECT_EQ(grid->cells.OccupiedCount(), 0);
}

TEST_F(BoardTest, ExactCellsMustBeHitWithinAHundredThousandth) {
    ASSERT_TRUE(grid->LoadLevel(0, 0));
    glm::vec3 centre = grid->gridPosition(6);
    // The miss by 2e-5 must claim nothing, or the closer try on the next line would find the cell
    // occupied.
    EXPECT_EQ(grid->checkBlockExact(centre + glm::vec3(2e-5f, 0, 0)), -1);
    EXPECT_EQ(grid->checkBlockExact(centre + glm::vec3(1e-6f, 0, 0)), 6);
    EXPECT_EQ(grid->checkBlockExact(centre), -1);  // now occupied
    EXPECT_EQ(grid->cells.OccupiedCount(), 1);
}

TEST_F(BoardTest, AFullBedStartsTheWinOnce) {
    ASSERT_TRUE(grid->LoadLevel(0, 4));  // 4 x 4 with two blocked cells
    std::vector<int32_t> free;
    for (int32_t i = 0; i < 16; ++i) {
        if (grid->cells.IsFree(i)) free.push_back(i);
    }
    // Sixteen cells less the blocked 0 and 15.
    ASSERT_EQ(free.size(), 14u);
    for (size_t i = 0; i < 13; ++i) grid->PlaceBlock(free[i]);
    grid->CheckGrid();
    EXPECT_FALSE(grid->levelWon);

    ads->testMode = true;  // never a win in the layout check mode
    // The bed is now full, so only the test mode holds the win back; the same bed wins below once
    // the mode is off.
    grid->PlaceBlock(free[13]);
    grid->CheckGrid();
    EXPECT_FALSE(grid->levelWon);

    ads->testMode = false;
    // Set by hand so that the win has a held piece to let go of.
    input->objectSelected = true;
    grid->CheckGrid();
    EXPECT_TRUE(grid->levelWon);
    EXPECT_FALSE(input->canTouch);
    EXPECT_FALSE(input->objectSelected);
    EXPECT_TRUE(cameraControl->zooming);
    EXPECT_TRUE(loader->gameWon);
    EXPECT_EQ(ui->startWins, 1);
    // Neither a direct call nor another check of the still full bed may start the win a second
    // time.
    grid->WinLevel();
    grid->CheckGrid();
    EXPECT_EQ(ui->startWins, 1);

    LogCapture log;
    game->levelData = {0, 10, 0, 0, 0};
    // Level 0 of size 2 is the one being finished, and entry 2 of the progress is that size's
    // count, so it goes from 0 to 1. Entry 1 holds the hint points.
    game->SetLevel(0, 2);
    grid->FinishWin();
    EXPECT_TRUE(log.Contains("Win"));
    EXPECT_EQ(game->levelData[2], 1);
}

}  // namespace
}  // namespace dogbed
