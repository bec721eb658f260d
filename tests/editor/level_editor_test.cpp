// Tests of the level editor: its grid, the dogs on it, the capture, the set's files, the copies, and
// that no failed or refused change leaves the files or the lists out of step.
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "editor/LevelCreator.h"
#include "editor/LevelFiles.h"
#include "editor/LevelFolder.h"
#include "game/pieces/BlockControl.h"
#include "rules/LevelCheck.h"
#include "rules/LevelTransforms.h"
#include "rules/PieceKinds.h"
#include "storage/Files.h"
#include "storage/Log.h"
#include "support/BrowserSkips.h"
#include "support/KillTable.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

namespace fs = std::filesystem;

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

// The editor without art: LevelCreator on a grid from the test's own text asset, and one bare dog of each
// kind parked well away from the grid.
class EditorTest : public ::testing::Test {
  protected:
    void WriteSet(const GridList& grids, const BlockList& blocks, int32_t set = 1) {
        ASSERT_TRUE(WriteLevelSet(levels.path(), set, grids, blocks).ok());
    }
    // `count` levels of `pieces` single dogs each, on distinct grid strings.
    void WriteSimpleSet(size_t count, size_t pieces = 1) {
        GridList grids;
        BlockList blocks;
        for (size_t i = 0; i < count; ++i) {
            grids.push_back("5,5," + std::to_string(i % 25));
            blocks.push_back(PieceSet(pieces, Block{0, 0.5f, -0.5f, 0}));
        }
        WriteSet(grids, blocks);
    }
    // A level of the medium set's size that the level check passes: a one-cell dog in the grid's first cell
    // and a two-cell one in the last two, the rest of the 5 x 5 board blocked.
    void DropAShippableLevel() {
        Drop(0, creator->cells.Centre(0));
        Drop(1, creator->cells.Centre(23));
    }
    void Build(const std::string& gridLine = "5,5", glm::vec3 step = {1.0f, -1.0f, 0.0f}, int32_t set = 1) {
        std::ofstream(assets.path() / "grid.txt") << gridLine << "\n";
        HeadlessOptions options;
        options.assetsRoot = assets.path();
        backend.reset();  // one engine at a time
        backend = std::make_unique<HeadlessBackend>(options);
        Engine& engine = backend->engine();
        engine.Build([&] {
            creator = &engine.CreateObject("Editor").AddComponent<LevelCreator>();
            creator->blockSize = step;
            creator->lType = set;
            creator->levelFolder = levels.path();
            creator->levelData = {"grid.txt"};
            for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
                GameObject& object = engine.CreateObject("Dog" + std::to_string(kind));
                auto& dog = object.AddComponent<BlockControl>();
                dog.blockPositions = PieceCellOffsets(kind, 0);
                dog.blockType = kind;
                dog.grid = creator;
                dog.blockOrigin = {20.0f + 8.0f * static_cast<float>(kind), 20.0f, 0.0f};
                object.transform().localPosition = dog.blockOrigin;
                creator->blockObjs.push_back(&object);
            }
        });
        backend->Step();
    }
    BlockControl& dog(int32_t kind) { return *creator->Dog(static_cast<size_t>(kind)); }
    // Drops a dog with its reference point at `at`, as a finger lifting there would.
    void Drop(int32_t kind, glm::vec3 at) {
        dog(kind).transform().SetPosition(at);
        dog(kind).PlaceBlock();
    }
    void Key(const std::string& name) {
        backend->input().KeyDown(name);
        backend->Step();
    }
    GridList FileGrids(const std::string& name = GridFileName(1)) {
        Result<GridList> grids = ReadGridFile(levels.path() / name);
        EXPECT_TRUE(grids) << name;
        return grids.value_or(GridList{});
    }
    BlockList FileBlocks(const std::string& name = BlockFileName(1)) {
        Result<BlockList> blocks = ReadBlockFile(levels.path() / name);
        EXPECT_TRUE(blocks) << name;
        return blocks.value_or(BlockList{});
    }
    // The names in the level folder.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(levels.path())) names.insert(entry.path().filename());
        return names;
    }
    size_t Occupied() const { return static_cast<size_t>(creator->cells.OccupiedCount()); }

    LogCapture log;
    TempFolder assets{"dogbed-editor-assets"};
    TempFolder levels{"dogbed-editor-levels"};
    std::unique_ptr<HeadlessBackend> backend;
    LevelCreator* creator = nullptr;
};

TEST_F(EditorTest, AFirstOpeningCreatesEmptyFilesAndLogsEveryStep) {
    Build();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Here", "0", "0", "Started", "Most Dogs 0 0", "0", "0"}));
    for (const std::string& name : {GridFileName(1), SortedGridFileName(1)})
        EXPECT_TRUE(FileGrids(name).empty());
    for (const std::string& name : {BlockFileName(1), SortedBlockFileName(1)})
        EXPECT_TRUE(FileBlocks(name).empty());
}

TEST_F(EditorTest, TheEditorGridIsLaidOutLikeTheBoard) {
    Build("6,6");
    ASSERT_EQ(creator->gridObjects.size(), 36u);
    EXPECT_EQ(creator->cells.origin(), glm::vec3(-3, 3, 0));
    EXPECT_EQ(creator->cells.Centre(0), glm::vec3(-2.5f, 2.5f, 0));
    EXPECT_EQ(creator->cells.Centre(35), glm::vec3(2.5f, -2.5f, 0));
    for (size_t i = 0; i < 36; ++i) {
        EXPECT_EQ(creator->gridObjects[i]->name, "GridBlock" + std::to_string(i));
        EXPECT_NE(creator->gridObjects[i]->GetComponent<SpriteRenderer>(), nullptr);
    }
    Build("4,4,0,5");
    for (size_t i = 0; i < 16; ++i) {
        const bool blocked = i == 0 || i == 5;
        EXPECT_EQ(creator->cells.HolderOf(static_cast<int32_t>(i)) == BedCells::kBlocked, blocked) << i;
        EXPECT_EQ(creator->gridObjects[i]->GetComponent<SpriteRenderer>() == nullptr, blocked) << i;
    }
    // A bad line stops the opening there.
    log.Clear();
    Build("4,x");
    EXPECT_TRUE(log.Contains("cannot build the editor grid"));
    EXPECT_FALSE(log.Contains("Started"));
}

TEST_F(EditorTest, NearestFreeCellSkipsATakenNearestCellAndNoQueryMarks) {
    Build("4,4");
    const glm::vec3 nearCell5 = creator->cells.Centre(5) + glm::vec3(0.1f, 0.0f, 0.0f);
    EXPECT_EQ(creator->checkBlock(nearCell5), 5);
    EXPECT_EQ(Occupied(), 0u);
    creator->PlaceBlock(5);
    // The nearest cell 5 is taken: cell 4 was the nearest so far when it was met, free and 0.6 away.
    EXPECT_EQ(creator->checkBlock(creator->cells.Centre(5) + glm::vec3(-0.4f, 0.0f, 0.0f)), 4);
    // From cell 5's centre every free cell that was the nearest so far lies beyond 0.7.
    EXPECT_EQ(creator->checkBlock(creator->cells.Centre(5)), -1);
    EXPECT_EQ(creator->checkBlockExact(creator->cells.Centre(6)), 6);
    EXPECT_EQ(creator->checkBlockExact(creator->cells.Centre(5)), -1);
    EXPECT_EQ(Occupied(), 1u);
}

TEST_F(EditorTest, DogsSnapAllOrNothingOntoTheEditorGrid) {
    Build("5,5");
    // A 2 x 3 dog with its reference point near cell 0's centre snaps there and takes its six cells.
    Drop(8, creator->cells.Centre(0) + glm::vec3(0.2f, -0.1f, 0.0f));
    EXPECT_TRUE(dog(8).blockPlaced);
    EXPECT_EQ(dog(8).transform().position(), creator->cells.Centre(0));
    EXPECT_EQ(Occupied(), 6u);
    // A bar hanging off the right edge: nothing is taken and it goes back to its place.
    Drop(4, creator->cells.Centre(12));
    EXPECT_FALSE(dog(4).blockPlaced);
    EXPECT_EQ(dog(4).transform().position(), dog(4).blockOrigin);
    EXPECT_EQ(Occupied(), 6u);
    // A preview changes nothing; picking the placed dog up frees its cells at once.
    dog(1).transform().SetPosition(creator->cells.Centre(20));
    dog(1).HoverCheck();
    EXPECT_EQ(Occupied(), 6u);
    dog(8).PickupBlock();
    EXPECT_EQ(Occupied(), 0u);
}

TEST_F(EditorTest, TheCaptureIsReadFromTheCornerOfCellZero) {
    struct Case {
        int32_t column;
        const char* grid;
    };
    for (const Case& c : {Case{0, "3,2"}, Case{1, "3,2,0,3"}}) {
        for (const auto& entry : std::filesystem::directory_iterator(levels.path()))
            std::filesystem::remove(entry.path());
        Build("10,10");
        Drop(8, creator->cells.Centre(c.column));
        ASSERT_TRUE(dog(8).blockPlaced);
        std::optional<LevelCreator::Capture> capture = creator->CaptureGrid();
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->grid, c.grid);
        // A 3 x 2 board is no level of the medium set (nor is the shifted one whole): S refuses it, says
        // why, and leaves the dog on the grid and the files as they were.
        log.Clear();
        Key("S");
        EXPECT_TRUE(creator->gridList.empty());
        EXPECT_TRUE(FileGrids().empty());
        EXPECT_TRUE(dog(8).blockPlaced);
        EXPECT_EQ(creator->notice, "S refused: the board is 3 x 2, not the set's 5 x 5");
        EXPECT_TRUE(log.Contains("S refused: the board is 3 x 2"));
    }
    EXPECT_TRUE(log.Contains("S refused: record 0, ")) << "the shifted capture loses the dog's last column";
}

// A level the check passes is saved and the dogs go home; nothing on the grid is said on screen; Escape
// quits.
TEST_F(EditorTest, SSavesALevelTheCheckPassesAndSaysSo) {
    Build();
    Key("S");
    EXPECT_EQ(creator->notice, "S: nothing on the grid to capture");
    DropAShippableLevel();
    Key("S");
    ASSERT_EQ(creator->gridList.size(), 1u);
    EXPECT_EQ(creator->gridList[0], "5,5,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22");
    EXPECT_EQ(FileGrids(), creator->gridList);
    EXPECT_EQ(FileBlocks(), creator->blockList);
    EXPECT_EQ(creator->notice, "");
    EXPECT_EQ(dog(0).transform().position(), dog(0).blockOrigin);
    EXPECT_EQ(Occupied(), 0u);
    Key("Escape");
    EXPECT_TRUE(backend->engine().quitRequested());
}

TEST_F(EditorTest, CapturedDogsAreListedInKindOrderFromTheGridCorner) {
    Build("10,10", {1.0f, 1.0f, 0.0f});
    ASSERT_EQ(creator->cells.origin(), glm::vec3(-5, -5, 0));
    Drop(0, {-1.5f, 0.5f, 0.0f});
    Drop(12, creator->cells.Centre(60));
    Drop(3, creator->cells.Centre(0) + glm::vec3(0.0f, 1.0f, 0.0f));
    Drop(7, creator->cells.Centre(6));
    std::optional<LevelCreator::Capture> capture = creator->CaptureGrid();
    ASSERT_TRUE(capture);
    const PieceSet& set = capture->pieces;
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0], (Block{0, 3.5f, 5.5f, 0}));
    EXPECT_EQ(set[1]->type, 3);
    EXPECT_EQ(set[2]->type, 7);
    EXPECT_EQ(set[3]->type, 12);
    EXPECT_EQ(PieceListingLine(PieceSet{set[1], set[2], set[3]}), "B,3,7,12");
    EXPECT_EQ(PieceListingLine(std::nullopt), "B");
}

TEST_F(EditorTest, OpeningLogsTheLargestSetAndWritesTheSortedFiles) {
    GridList grids;
    BlockList blocks;
    for (size_t count : {3, 1, 0, 12, 2}) {
        grids.push_back("5,5," + std::to_string(count));
        blocks.push_back(PieceSet(count, Block{0, 0.5f, -0.5f, 0}));
    }
    WriteSet(grids, blocks);
    Build();
    EXPECT_TRUE(log.Contains("Most Dogs 3 12"));
    EXPECT_EQ(FileGrids(SortedGridFileName(1)), (GridList{grids[1], grids[2], grids[4], grids[0]}));
    EXPECT_EQ(FileBlocks(SortedBlockFileName(1)), (BlockList{blocks[1], blocks[2], blocks[4], blocks[0]}));
    EXPECT_EQ(creator->gridList, grids);  // the lists in memory keep their order

    // Of equal sets the first wins.
    WriteSet({"5,5", "5,5", "5,5"}, {PieceSet(7), PieceSet(9), PieceSet(9)});
    Build();
    EXPECT_TRUE(log.Contains("Most Dogs 1 9"));

    // More grid strings than piece sets still sort (the strings past the last set are no levels of it);
    // fewer do not, and the sorted files are left as they were.
    WriteSet({grids[0], grids[1], grids[2], "5,5,9"}, {blocks[0], blocks[1], blocks[2]});
    Build();
    EXPECT_EQ(FileGrids(SortedGridFileName(1)), (GridList{grids[1], grids[2], grids[0]}));
    EXPECT_EQ(FileBlocks(SortedBlockFileName(1)), (BlockList{blocks[1], blocks[2], blocks[0]}));
    WriteSet({grids[0]}, {blocks[0], blocks[1]});
    Build();
    EXPECT_EQ(FileGrids(SortedGridFileName(1)), (GridList{grids[1], grids[2], grids[0]}));
}

TEST_F(EditorTest, MirrorThenTurnGrowTheSetByAHundredEachWithLevelsThatStillSolve) {
    std::optional<GridList> shippedGrids = ReadGridFile(kShipped / GridFileName(1)).get();
    std::optional<BlockList> shippedBlocks = ReadBlockFile(kShipped / BlockFileName(1)).get();
    ASSERT_TRUE(shippedGrids && shippedBlocks);
    shippedGrids->resize(100);
    shippedBlocks->resize(100);
    WriteSet(*shippedGrids, *shippedBlocks);
    Build();
    // The dogs are turned to measure them, and turned back: each keeps the turn it is drawn in.
    for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
        for (int32_t turn = 0; turn < kind % 4; ++turn) dog(kind).RotateBlock();
    }
    Key("M");
    EXPECT_EQ(creator->gridList.size(), 200u);
    Key("Q");
    ASSERT_EQ(creator->gridList.size(), 300u);
    ASSERT_EQ(creator->blockList.size(), 300u);
    EXPECT_EQ(FileGrids(), creator->gridList);
    EXPECT_EQ(FileBlocks(), creator->blockList);
    for (int32_t kind = 0; kind < kPieceKindCount; ++kind)
        EXPECT_EQ(dog(kind).blockPositions, PieceCellOffsets(kind, kind % 4)) << kind;
    std::vector<std::string> unreadable;
    std::vector<Level> set = ReadLevelSet(levels.path(), 1, unreadable);
    ASSERT_EQ(set.size(), 300u);
    for (size_t i = 0; i < 100; ++i) {
        // The editor's dogs measure the same extents as the kinds' tables.
        EXPECT_EQ(FormatGridString(set[100 + i].grid), FormatGridString(MirroredLevel(1, set[i]).grid));
        EXPECT_EQ(set[100 + i].pieces, MirroredLevel(1, set[i]).pieces) << i;
        EXPECT_EQ(set[200 + i].pieces, QuarterTurnedLevel(1, set[100 + i]).pieces) << i;
        for (size_t copy : {100 + i, 200 + i}) EXPECT_TRUE(CoverProblems(set[copy]).empty()) << copy;
    }
    EXPECT_TRUE(log.Contains(*shippedGrids->at(0)));
    EXPECT_TRUE(log.Contains("nr"));
}

TEST_F(EditorTest, TrimmingWritesTheFirstHundredAndKeepsTheSetInMemory) {
    WriteSimpleSet(300);
    Build();
    Key("D");
    EXPECT_EQ(FileGrids().size(), 100u);
    EXPECT_EQ(FileBlocks().size(), 100u);
    EXPECT_EQ(creator->gridList.size(), 300u);
    DropAShippableLevel();
    Key("S");
    EXPECT_EQ(FileGrids().size(), 301u);
    EXPECT_EQ(FileBlocks().size(), 301u);
}

TEST_F(EditorTest, TheShuffleMovesBothListsTogether) {
    // Level i's grid string names its piece's xPos, so a pair split by the shuffle shows.
    GridList grids;
    BlockList blocks;
    for (int i = 0; i < 300; ++i) {
        grids.push_back(std::to_string(i));
        blocks.push_back(PieceSet{Block{0, static_cast<float>(i), -0.5f, 0}});
    }
    WriteSet(grids, blocks);
    Build();
    Key("Space");
    EXPECT_NE(creator->gridList, grids);
    EXPECT_EQ(FileGrids(), creator->gridList);
    EXPECT_EQ(FileBlocks(), creator->blockList);
    for (size_t i = 0; i < 300; ++i)
        EXPECT_EQ(std::to_string(static_cast<int>((*creator->blockList[i])[0]->xPos)), *creator->gridList[i]);
}

TEST_F(EditorTest, KeysOnTooFewLevelsChangeNothingAndSayWhyOnce) {
    struct Case {
        const char* key;
        const char* why;
    };
    for (const Case& c :
         {Case{"M", "M: mirroring needs 100 levels"}, Case{"Q", "Q: turning needs 100 levels"},
          Case{"Space", "Space: the shuffle needs 300 levels"}, Case{"D", "D: trimming needs 100 levels"},
          Case{"T", "T: the listing needs 100"}, Case{"S", "S: no cell of the editor grid is covered"}}) {
        WriteSimpleSet(50);
        Build();
        const std::optional<Bytes> grids =
            Files::Read(levels.path() / GridFileName(1), ReadLimit::kLevelSet).get();
        const std::optional<Bytes> blocks =
            Files::Read(levels.path() / BlockFileName(1), ReadLimit::kLevelSet).get();
        log.Clear();
        Key(c.key);
        EXPECT_EQ(log.lines().size(), 1u) << c.key;
        EXPECT_EQ(log.Count(c.why), 1u) << c.key;
        EXPECT_EQ(creator->gridList.size(), 50u) << c.key;
        EXPECT_EQ(creator->blockList.size(), 50u) << c.key;
        EXPECT_EQ(Files::Read(levels.path() / GridFileName(1), ReadLimit::kLevelSet).get(), grids) << c.key;
        EXPECT_EQ(Files::Read(levels.path() / BlockFileName(1), ReadLimit::kLevelSet).get(), blocks) << c.key;
        EXPECT_FALSE(Files::Exists(levels.path() / PieceListingFileName(1))) << c.key;
    }
}

// Levels appended to lists of different lengths would land at different positions: the editor says the
// files disagree, refuses every key that changes the set until T has cut both to one length, and then
// appends at one position in both.
TEST_F(EditorTest, ASetWhoseFilesDisagreeIsRefusedUntilTTrimsIt) {
    WriteSet({"5,5", "5,5,1", "5,5,2"}, BlockList(2, PieceSet{Block{0, 0.5f, -0.5f, 0}}));
    Build();
    EXPECT_TRUE(log.Contains("the set's files disagree: 3 grid strings and 2 piece sets"));
    EXPECT_NE(creator->notice.find("disagree"), std::string::npos) << "said on screen";
    const std::optional<Bytes> grids = ReadFile(levels.path() / GridFileName(1));
    const std::optional<Bytes> blocks = ReadFile(levels.path() / BlockFileName(1));
    for (const std::string key : {"S", "M", "Q", "D", "Space"}) {
        Drop(0, creator->cells.Centre(0));
        log.Clear();
        Key(key);
        EXPECT_EQ(log.Count(key + ": the set's files disagree"), 1u) << key;
        EXPECT_EQ(ReadFile(levels.path() / GridFileName(1)), grids) << key;
        EXPECT_EQ(ReadFile(levels.path() / BlockFileName(1)), blocks) << key;
        EXPECT_EQ(creator->gridList.size(), 3u) << key;
        dog(0).ResetBlock();
    }
    Key("T");
    EXPECT_TRUE(log.Contains("T: the set now has 2 levels; dropped the grid strings of levels 2 to 2"));
    EXPECT_EQ(FileGrids(), (GridList{"5,5", "5,5,1"}));
    EXPECT_EQ(FileBlocks().size(), 2u);
    DropAShippableLevel();
    Key("S");
    ASSERT_EQ(FileGrids().size(), 3u);
    ASSERT_EQ(FileBlocks().size(), 3u);
    EXPECT_EQ(FileGrids()[2], creator->gridList[2]);
    EXPECT_TRUE(creator->notice.empty());
}

// A set the game could not read back (its list over the 4 MiB read limit) is not written.
TEST_F(EditorTest, ASetLargerThanTheGameReadsIsNotWritten) {
    WriteSimpleSet(3);
    const std::optional<Bytes> grids = ReadFile(levels.path() / GridFileName(1));
    const GridList huge(ReadLimit::kLevelSet / 100, std::string(100, '1'));
    Status written = WriteLevelSet(levels.path(), 1, huge, BlockList(huge.size(), PieceSet{}));
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("more than the 4194304"), std::string::npos)
        << written.error().message;
    EXPECT_EQ(ReadFile(levels.path() / GridFileName(1)), grids);
    EXPECT_EQ(Entries(), (std::set<std::string>{GridFileName(1), BlockFileName(1)}));
}

TEST_F(EditorTest, AFailedWriteLeavesTheFilesTheListsAndTheDogsAsTheyWere) {
    // A folder in the way of the piece set list: the grid list must not be replaced alone, nor made alone
    // where there was none before.
    for (const bool gridFileBefore : {true, false}) {
        WriteSimpleSet(3);
        Build();
        const fs::path gridFile = levels.path() / GridFileName(1);
        if (!gridFileBefore) fs::remove(gridFile);
        const std::optional<Bytes> grids = ReadFile(gridFile);
        fs::remove(levels.path() / BlockFileName(1));
        fs::create_directories(levels.path() / BlockFileName(1) / "in-use");
        DropAShippableLevel();
        log.Clear();
        Key("S");
        EXPECT_TRUE(log.Contains("files are unchanged")) << gridFileBefore;
        EXPECT_FALSE(creator->notice.empty()) << "said on screen too";
        EXPECT_EQ(ReadFile(gridFile), grids) << gridFileBefore;
        EXPECT_EQ(creator->gridList.size(), 3u) << gridFileBefore;
        EXPECT_EQ(creator->blockList.size(), 3u) << gridFileBefore;
        EXPECT_TRUE(dog(0).blockPlaced) << gridFileBefore;
        std::set<std::string> expected{BlockFileName(1), SortedGridFileName(1), SortedBlockFileName(1)};
        if (gridFileBefore) expected.insert(GridFileName(1));
        EXPECT_EQ(Entries(), expected) << "nothing staged is left behind";
        fs::remove_all(levels.path() / BlockFileName(1));
    }
}

// A rename that fails once the pair's journal is in place leaves a set that stands: the editor says the set
// is saved and finished at its next start, goes on with the new lists, and its next start completes them.
TEST_F(EditorTest, ARenameFailingAfterTheCommitIsSaidAsFinishedAtTheNextStart) {
    WriteSimpleSet(3);
    Build();
    Files::SetCallHook([](FileCall call, const std::string& name) {
        return call == FileCall::Rename && name == BlockFileName(1) ? EIO : 0;
    });
    DropAShippableLevel();
    log.Clear();
    Key("S");
    Files::SetCallHook(nullptr);
    EXPECT_NE(creator->notice.find("saved; the editor's next start finishes writing them"), std::string::npos)
        << creator->notice;
    EXPECT_FALSE(log.Contains("unchanged"));
    EXPECT_EQ(creator->blockList.size(), 4u);
    EXPECT_FALSE(dog(0).blockPlaced) << "the dogs leave the grid as after any save";
    Build();
    EXPECT_EQ(FileBlocks(BlockFileName(1)).size(), 4u);
    EXPECT_EQ(FileGrids(GridFileName(1)).size(), 4u);
    EXPECT_FALSE(fs::exists(levels.path() / (GridFileName(1) + ".journal")));
}

TEST_F(EditorTest, ADamagedFileOpensNothingAndLeavesBothListsEmpty) {
    WriteSimpleSet(3);
    std::ofstream(levels.path() / BlockFileName(1)) << "not a stream";
    Build();
    EXPECT_TRUE(log.Contains("the level editor cannot open the set"));
    EXPECT_FALSE(log.Contains("Started"));
    EXPECT_TRUE(creator->gridList.empty());
    EXPECT_TRUE(creator->blockList.empty());
}

TEST_F(EditorTest, AStoredTurnOutsideZeroToThreeIsMirroredAsTheGameShowsIt) {
    GridList grids(100, "5,5");
    BlockList blocks(100, PieceSet{Block{5, 0.5f, -0.5f, 7}});
    WriteSet(grids, blocks);
    Build();
    Key("M");
    ASSERT_EQ(creator->blockList.size(), 200u);
    EXPECT_EQ(*(*creator->blockList[100])[0], MirroredBlock({5, 0.5f, -0.5f, 3}, 5.0f));
    Key("Q");
    ASSERT_EQ(creator->blockList.size(), 300u);
}

}  // namespace
}  // namespace dogbed

namespace dogbed {
namespace {

// The editor's pair writes killed at every step: the next start shows the old pair or the new one, never
// a mix, and nothing staged is left.
TEST(LevelSetKillTest, AKillAtAnyStepOfAPairWriteLeavesTheOldPairOrTheNewOneAtTheNextStart) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a writer to kill");
    struct Case {
        const char* what;
        std::string grids, blocks;
        bool before;  // an old pair is there
    };
    const GridList oldGrids{"5,5", "5,5,1"}, newGrids{"5,5", "5,5,1", "5,5,2"};
    const BlockList oldBlocks(2, PieceSet{Block{0, 0.5f, -0.5f, 0}}),
        newBlocks(3, PieceSet{Block{1, 1.5f, -0.5f, 1}});
    for (const Case& c : {Case{"the set's pair", GridFileName(1), BlockFileName(1), true},
                          Case{"a first set", GridFileName(1), BlockFileName(1), false},
                          Case{"the sorted pair", SortedGridFileName(1), SortedBlockFileName(1), true}}) {
        TempFolder levels("dogbed-kill-levels", KillTableFolder());
        const fs::path gridFile = levels.path() / c.grids, blockFile = levels.path() / c.blocks;
        auto reset = [&] {
            for (const auto& entry : fs::directory_iterator(levels.path())) fs::remove_all(entry.path());
            if (c.before) {
                ASSERT_TRUE(WriteListPair(gridFile, oldGrids, blockFile, oldBlocks));
            }
        };
        reset();
        int step = 0;
        for (; DiesAtStep(step, [&] { (void)WriteListPair(gridFile, newGrids, blockFile, newBlocks); });
             ++step) {
            // The game reads the level folder as assets and never finishes a write: it too sees one pair.
            const Assets game(levels.path());
            const Result<Bytes> gameGridBytes = game.Read(c.grids, 1 << 20);
            const Result<Bytes> gameBlockBytes = game.Read(c.blocks, 1 << 20);
            const Result<GridList> gameGrids = gameGridBytes ? ObjectStream::ReadGridList(*gameGridBytes)
                                                             : Result<GridList>(gameGridBytes.error());
            const Result<BlockList> gameBlocks = gameBlockBytes ? ObjectStream::ReadBlockList(*gameBlockBytes)
                                                                : Result<BlockList>(gameBlockBytes.error());
            const bool gameSeesNew =
                gameGrids && gameBlocks && *gameGrids == newGrids && *gameBlocks == newBlocks;
            const bool gameSeesOld =
                c.before ? gameGrids && gameBlocks && *gameGrids == oldGrids && *gameBlocks == oldBlocks
                         : !gameGrids && !gameBlocks;
            EXPECT_TRUE(gameSeesNew || gameSeesOld) << c.what << ", the game after a kill at step " << step;
            FinishLevelFolder(levels.path());  // the next start
            const std::set<std::string> files{c.grids, c.blocks};
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(levels.path()))
                names.insert(entry.path().filename());
            const std::optional<GridList> grids = ReadGridFile(gridFile).get();
            const std::optional<BlockList> blocks = ReadBlockFile(blockFile).get();
            const bool isNew = grids == newGrids && blocks == newBlocks;
            const bool isOld = c.before ? grids == oldGrids && blocks == oldBlocks : names.empty();
            EXPECT_TRUE(isNew || isOld) << c.what << ", killed at step " << step;
            if (isNew || c.before) {
                EXPECT_EQ(names, files) << c.what << ", killed at step " << step;
            }
            reset();
        }
        EXPECT_GE(step, 8) << c.what << ": the write has fewer steps than it should";
    }
}

}  // namespace
}  // namespace dogbed
