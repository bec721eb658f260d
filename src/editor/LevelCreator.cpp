// LevelCreator: the editor grid, the capture, the set's files and the copies.
#include "editor/LevelCreator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "editor/LevelFiles.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "game/pieces/BlockControl.h"
#include "rules/BoardGeometry.h"
#include "rules/LevelCheck.h"
#include "rules/LevelTransforms.h"
#include "rules/PieceKinds.h"
#include "rules/SetSize.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// M mirrors levels 0 to 99, Q turns the last 100, D keeps the first 100 and T lists the first 100.
constexpr size_t kCopyCount = 100;
// Space swaps 300 times among the first 300 levels; the sort by piece count takes at most 300 levels.
constexpr int32_t kShuffleSwaps = 300;
// The two limits share one value but work in opposite directions: the shuffle needs at least this
// many levels, while the sort takes at most this many.
constexpr auto kShuffledLevels = static_cast<size_t>(kLevelsPerSet);
constexpr auto kSortedLevels = static_cast<size_t>(kLevelsPerSet);
// Upper end of the sort's passes; a level with 11 or more pieces is taken by no pass and so is not
// in the sorted files.
constexpr size_t kSortedMaxPieces = 10;

// to_chars gives the shortest text that reads back as the same float, so 0.5 is logged as "0.5"
// where to_string would give "0.500000"; to_string is the fallback when the conversion fails.
std::string Number(float v) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}

// Empty lines inside the text are kept, because LoadLevel picks a level by its line index.
// "a\r\n\nb" gives "a", "" and "b"; a final newline adds no extra line, and a last line without
// one still counts.
std::vector<std::string> SplitLines(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (b != '\r') {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A missing piece set counts as 0 pieces, the same as an empty one, so the log and the sort need
// no check of their own.
size_t PieceCount(const std::optional<PieceSet>& set) {
    return set ? set->size() : 0;
}

// A level of the lists as the checker takes it; the reason when an entry is missing or unreadable.
Result<Level> LevelAt(const GridList& grids, const BlockList& blocks, size_t i) {
    if (i >= grids.size() || !grids[i] || i >= blocks.size() || !blocks[i])
        return Damaged("the grid string or the piece set is missing");
    Result<GridString> grid = ParseGridString(*grids[i]);
    if (!grid) return grid.error();
    Level level{std::move(*grid), {}};
    // The checker's level holds plain blocks, so one missing piece makes the whole level
    // unreadable; dropping it silently would let the check judge a different level from the one
    // stored.
    for (const std::optional<Block>& b : *blocks[i]) {
        if (!b) return Damaged("a piece of its set is missing");
        level.pieces.push_back(*b);
    }
    return level;
}

}  // namespace

void LevelCreator::Awake() {
    Instance = this;
}

void LevelCreator::OnDestroy() {
    // A second creator may have awoken since and taken Instance over; clearing it regardless would
    // cut that one off.
    if (Instance == this) Instance = nullptr;
}

// The opening sequence: a failed step skips the steps after it; the keys work regardless.
void LevelCreator::Start() {
    if (!LoadData()) return;
    if (!LoadLevel(0, 0)) return;
    Log::Info("Started");
    LogMostDogs();
    ResortDifficulty();
}

void LevelCreator::Update() {
    const Input& input = engine().input();
    // T is the one editing key that works on lists of different lengths, since it is the way out
    // of that state: it writes the listing when they agree and trims them when they don't.
    if (input.GetKeyDown("T")) {
        if (SetAgrees())
            CreateTxtFiles();
        else
            TrimToAgree();
    }
    // Levels appended to lists of different lengths would land at different positions in each.
    if (input.GetKeyDown("M") && SetAgrees("M")) GenerateMirrorImage();
    if (input.GetKeyDown("Q") && SetAgrees("Q")) GenerateRotatedLevels();
    if (input.GetKeyDown("S") && SetAgrees("S")) GenerateGrid();
    if (input.GetKeyDown("Space") && SetAgrees("Space")) ResortLevelData();
    if (input.GetKeyDown("D") && SetAgrees("D")) DeleteLevelData();
    // The editor's window closes with Escape, as a desktop tool's does.
    if (input.GetKeyDown("Escape")) engine().RequestQuit();
}

std::string LevelCreator::Disagreement() const {
    return "the set's files disagree: " + std::to_string(gridList.size()) + " grid strings and " +
           std::to_string(blockList.size()) + " piece sets";
}

// Without a key this is a silent test, as T and LoadData use it. With a key, 120 grid strings
// against 118 piece sets refuse that key and tell the author that T would trim both to 118.
bool LevelCreator::SetAgrees(const char* key) {
    if (gridList.size() == blockList.size()) return true;
    if (key) {
        Refuse(std::string(key) + ": " + Disagreement() + "; nothing changed (T trims both to " +
               std::to_string(std::min(gridList.size(), blockList.size())) + " levels)");
    }
    return false;
}

void LevelCreator::Refuse(const std::string& why) {
    Log::Warning(why);
    notice = why;
}

void LevelCreator::TrimToAgree() {
    const size_t n = std::min(gridList.size(), blockList.size());
    // Which list is longer, and by how much, has to be read before Commit, which replaces both
    // lists with ones of equal length.
    const bool gridsLonger = gridList.size() > n;
    const size_t longer = std::max(gridList.size(), blockList.size());
    GridList grids(gridList.begin(), gridList.begin() + static_cast<std::ptrdiff_t>(n));
    BlockList blocks(blockList.begin(), blockList.begin() + static_cast<std::ptrdiff_t>(n));
    // Passing n, the new length, as the first added level means no level is checked again, as
    // trimming adds none.
    if (!Commit(std::move(grids), std::move(blocks), n)) return;
    // Set after Commit, which clears the notice on a clean save. With 120 grid strings and 118
    // piece sets it reports 118 levels left and the grid strings of levels 118 to 119 dropped.
    notice = "T: the set now has " + std::to_string(n) + " levels; dropped the " +
             (gridsLonger ? "grid strings" : "piece sets") + " of levels " + std::to_string(n) + " to " +
             std::to_string(longer - 1);
    Log::Warning(notice);
}

// Null stands for every way a kind can lack a dog: an index past the list, an empty slot or an
// object without a BlockControl. Callers must test the result before using it.
BlockControl* LevelCreator::Dog(size_t kind) const {
    if (kind >= blockObjs.size() || !blockObjs[kind]) return nullptr;
    return blockObjs[kind]->GetComponent<BlockControl>();
}

void LevelCreator::LogMostDogs() const {
    size_t best = 0, bestCount = 0;
    for (size_t i = 0; i < blockList.size(); ++i) {
        // The strict comparison lets the lowest level number win a tie; with no levels, or only
        // empty ones, the log reads 0 and 0.
        if (PieceCount(blockList[i]) > bestCount) {
            best = i;
            bestCount = PieceCount(blockList[i]);
        }
    }
    Log::Info("Most Dogs " + std::to_string(best) + " " + std::to_string(bestCount));
}

void LevelCreator::LogCounts() const {
    Log::Info(std::to_string(blockList.size()));
    Log::Info(std::to_string(gridList.size()));
}

// ---------------------------------------------------------------------------------------------------
// The editor grid.

bool LevelCreator::LoadLevel(int32_t world, int32_t level) {
    auto fail = [&](const std::string& reason) {
        Log::Error("cannot build the editor grid from line " + std::to_string(level) + " of editor grid " +
                   std::to_string(world) + ": " + reason);
        return false;
    };
    // Every check that can fail comes before cells is assigned, so a bad asset, line or grid
    // string leaves the present grid as it was.
    if (world < 0 || world >= static_cast<int32_t>(levelData.size())) return fail("there is no such asset");
    Result<Bytes> text = engine().assets().Read(levelData[static_cast<size_t>(world)], ReadLimit::kLevelText);
    if (!text) return fail(text.error().About(levelData[static_cast<size_t>(world)]).message);
    std::vector<std::string> lines = SplitLines(*text);
    if (level < 0 || level >= static_cast<int32_t>(lines.size()))
        return fail("the asset has " + std::to_string(lines.size()) + " lines");
    // A level is one line of the asset, counted from 0, so the line's position in the file is its
    // number.
    Result<GridString> parsed = ParseGridString(lines[static_cast<size_t>(level)]);
    if (!parsed) return fail(parsed.error().message);
    const GridString& grid = *parsed;

    cells = BedCells(grid, blockSize);
    // The objects of an earlier grid stay until UnloadLevel, as cell objects do on the board.
    gridObjects.reserve(gridObjects.size() + static_cast<size_t>(cells.count()));
    const std::vector<bool> occupied = cells.Occupancy();  // blockType's rule, read once for every cell
    // Follows the column of cell i by counting: on a grid 6 cells wide it runs 0 to 5 and is back
    // at 0 for cell 6, the first of the next row.
    int32_t column = 0;
    for (int32_t i = 0; i < cells.count(); ++i) {
        int32_t tile = CellTile(occupied, cells.columns(), cells.rows(), i, column);
        GameObject& cell = engine().CreateObject("GridBlock" + std::to_string(i));
        // A cell that isn't free still gets its object, without a sprite, so each cell number has
        // an object and the gaps in the bed stay undrawn.
        if (cells.IsFree(i)) {
            auto& renderer = cell.AddComponent<SpriteRenderer>();
            renderer.sprite = gridBackgroundSprite[static_cast<size_t>(tile)];
        }
        cell.transform().localPosition = cells.Centre(i);
        gridObjects.push_back(&cell);
        column = column + 1 == cells.columns() ? 0 : column + 1;
    }
    return true;
}

void LevelCreator::UnloadLevel() {
    for (GameObject* cell : gridObjects) {
        if (cell) engine().Destroy(*cell);
    }
    // The pointers are dropped together with the objects they point to; a second unload would
    // otherwise destroy them again.
    gridObjects.clear();
    for (size_t kind = 0; kind < blockObjs.size(); ++kind) {
        if (BlockControl* dog = Dog(kind)) dog->ResetBlock();
    }
}

// Works out the occupancy afresh on each call, so the answer follows the cells as they stand now.
// A loop over the whole grid should take the occupancy once, as LoadLevel does.
int32_t LevelCreator::blockType(int32_t blockNum, int32_t cCounter) const {
    return CellTile(cells.Occupancy(), cells.columns(), cells.rows(), blockNum, cCounter);
}

float LevelCreator::gridBottom() const {
    // lowest() is the most negative finite float; min() would be the smallest positive one and
    // would put the bottom just above zero.
    return std::numeric_limits<float>::lowest();
}

// ---------------------------------------------------------------------------------------------------
// The capture (key S).

std::optional<LevelCreator::Capture> LevelCreator::CaptureGrid() {
    // The bounds start inside out so that the first covered cell replaces them all; this holds as
    // long as cell centres lie between -100 and 100.
    float maxX = -100.0f, minX = 100.0f, maxY = -100.0f, minY = 100.0f;
    bool marked = false;
    const std::vector<bool> occupied = cells.Occupancy();
    for (int32_t i = 0; i < cells.count(); ++i) {
        if (!occupied[static_cast<size_t>(i)]) continue;
        marked = true;
        const glm::vec3 centre = cells.Centre(i);
        maxX = std::max(maxX, centre.x);
        minX = std::min(minX, centre.x);
        maxY = std::max(maxY, centre.y);
        minY = std::min(minY, centre.y);
    }
    // Without this stop the untouched bounds would go on into the width and height below.
    if (!marked) {
        Log::Warning("S: no cell of the editor grid is covered, so there is no level to capture");
        return std::nullopt;
    }
    // Centres one unit apart span one less than the number of cells: 0.5 to 3.5 is a distance of
    // 3, hence 4 columns.
    const int32_t width = static_cast<int32_t>(maxX - minX) + 1;
    const int32_t height = static_cast<int32_t>(maxY - minY) + 1;
    const int32_t columns = cells.columns();
    // Keeps the walk below inside the occupancy list. With cells two units wide, 4 covered columns
    // have centres 6 apart and would count as 7, more than the grid has, so the capture is
    // refused.
    if (width > columns || height > cells.rows()) {
        Log::Warning("S: the capture counts cells only on a grid of one-unit steps; nothing captured");
        return std::nullopt;
    }
    // The level's rectangle is read from the corner of cell 0: levels are built against that corner.
    bList.clear();
    // i numbers the cells of the level's rectangle, p those of the editor grid, and j is the
    // column. For a level 4 wide on a grid 6 wide, i = 4 arrives with j = 4 and p = 4; j goes back
    // to 0 and p skips 2 cells to 6, the start of the second row.
    for (int32_t i = 0, j = 0, p = 0; i < width * height; ++i, ++j, ++p) {
        if (j == width) {
            j = 0;
            p += columns - width;
        }
        // Cells left uncovered inside the rectangle become the blocked cells of the new level. A 2
        // by 2 rectangle with its last cell uncovered gives the grid string "2,2,3".
        if (!occupied[static_cast<size_t>(p)]) bList.push_back(i);
    }
    Capture capture;
    capture.grid = std::to_string(width) + "," + std::to_string(height);
    for (int32_t cell : bList) capture.grid += "," + std::to_string(cell);
    capture.pieces = CreateDogListing(&capture.placed);
    return capture;
}

// The placed dogs in kind order, each at its place measured from the grid's corner.
PieceSet LevelCreator::CreateDogListing(std::vector<BlockControl*>* placed) const {
    PieceSet pieces;
    for (size_t kind = 0; kind < blockObjs.size(); ++kind) {
        BlockControl* dog = Dog(kind);
        if (!dog || !dog->blockPlaced) continue;
        const glm::vec3 at = dog->transform().position();
        // Subtracting the grid's origin makes the stored place independent of where the editor
        // grid lies in the scene.
        pieces.push_back(
            Block{dog->blockType, at.x - cells.origin().x, at.y - cells.origin().y, dog->rotation});
        placed->push_back(dog);
    }
    return pieces;
}

void LevelCreator::GenerateGrid() {
    std::optional<Capture> capture = CaptureGrid();
    if (!capture) {
        notice = "S: nothing on the grid to capture";  // the capture logged why
        return;
    }
    // The new level goes onto copies first, so a refused or unsaved capture has nothing to undo in
    // gridList and blockList.
    GridList grids = gridList;
    BlockList blocks = blockList;
    grids.push_back(capture->grid);
    blocks.push_back(capture->pieces);
    // A level the game could not ship is refused, the dogs left on the grid to mend it.
    const size_t added = gridList.size();
    // The check runs on the copies before anything is written. The first problem goes to the
    // screen through the notice, the others to the log alone.
    if (std::vector<std::string> problems = ProblemsOf(grids, blocks, added); !problems.empty()) {
        Refuse("S refused: " + problems.front());
        for (size_t i = 1; i < problems.size(); ++i) Log::Warning("S refused: " + problems[i]);
        return;
    }
    // The dogs stay on the grid when the set cannot be saved, so the author can try again.
    if (!Commit(std::move(grids), std::move(blocks), added)) return;
    // Reached only once the new set stands in memory, so the dogs leave the grid when their level
    // can no longer be lost with them.
    for (BlockControl* dog : capture->placed) dog->ResetBlock();
}

// ---------------------------------------------------------------------------------------------------
// The set's files.

// What a failed write of the set's files did, in the words the author reads: nothing at all, or the new
// set committed and finished at the editor's (or levelkit's) next start.
std::string LevelCreator::WriteOutcome(const Error& error, const char* what) {
    if (error.kind == ErrorKind::Unfinished)
        return std::string(what) + " saved; the editor's next start finishes writing them: " + error.message;
    return std::string(what) + " unchanged: " + error.message;
}

// The one place where a changed set replaces the lists in memory. The order is write, then swap,
// then check: a failed write returns false with the old lists untouched. The lists come by value
// so that callers can move their working copies in.
bool LevelCreator::Commit(GridList grids, BlockList blocks, size_t firstAdded) {
    if (Status written = WriteLevelSet(levelFolder, lType, grids, blocks); !written) {
        notice = WriteOutcome(written.error(), "The set's files are");
        Log::Error(notice);
        // Committed: the new set is what stands, and the editor goes on with it.
        if (written.error().kind != ErrorKind::Unfinished) return false;
    } else {
        notice.clear();
    }
    gridList = std::move(grids);
    blockList = std::move(blocks);
    LogCounts();
    // Checks after the swap because CheckAddedLevels reads the lists in memory; a firstAdded equal
    // to their length checks nothing.
    CheckAddedLevels(firstAdded);
    return true;
}

bool LevelCreator::SaveFiles() {
    // The arguments copy the lists, so Commit can move them back into the same members. The length
    // as first added level skips the check, as nothing is new.
    return Commit(gridList, blockList, gridList.size());
}

bool LevelCreator::LoadData() {
    // A save cut short by a crash is finished (or was never begun) before anything is read.
    FinishLevelFolder(levelFolder);
    // Both lists are read before either is taken, so a damaged file leaves both empty and in step.
    Result<GridList> grids = GridList{};
    const std::filesystem::path gridFile = FileOf(GridFileName(lType));
    // A size set without a file yet begins as an empty list, and its file is created now, so a
    // folder that can't be written shows up on opening and not at the first save.
    if (Files::Exists(gridFile)) {
        grids = ReadGridFile(gridFile);
    } else {
        Log::Info("Here");
        if (Status made = Files::WriteAtomic(gridFile, ObjectStream::WriteGridList(gridList)); !made)
            grids = made.error().About(gridFile.string());
    }
    if (!grids) {
        Log::Error("the level editor cannot open the set: " + grids.error().message);
        return false;
    }
    Result<BlockList> blocks = BlockList{};
    const std::filesystem::path blockFile = FileOf(BlockFileName(lType));
    if (Files::Exists(blockFile)) {
        blocks = ReadBlockFile(blockFile);
    } else if (Status made = Files::WriteAtomic(blockFile, ObjectStream::WriteBlockList(blockList)); !made) {
        blocks = made.error().About(blockFile.string());
    }
    if (!blocks) {
        Log::Error("the level editor cannot open the set: " + blocks.error().message);
        return false;
    }
    // Both results are good here, so neither list is replaced unless the other is too.
    gridList = std::move(*grids);
    blockList = std::move(*blocks);
    // Lists of different lengths are still loaded and count as a success: T needs them in memory
    // to trim them.
    if (!SetAgrees()) {
        Refuse(Disagreement() + ": S, M, Q, D and Space are off until they agree; T trims both to " +
               std::to_string(std::min(gridList.size(), blockList.size())) + " levels");
    }
    LogCounts();
    return true;
}

void LevelCreator::CreateTxtFiles() {
    // The loop below indexes the first 100 piece sets unchecked, so a shorter set has to stop
    // here.
    if (blockList.size() < kCopyCount) {
        Log::Warning("T: the listing needs 100 piece sets, the set has " + std::to_string(blockList.size()) +
                     "; nothing written");
        return;
    }
    // The listing is built whole and written in one step, with one line per level; a level without
    // a piece set still gets its line, so line and level numbers stay in step.
    std::string text;
    for (size_t i = 0; i < kCopyCount; ++i) text += PieceListingLine(blockList[i]) + "\n";
    if (Status written = Files::WriteAtomic(FileOf(PieceListingFileName(lType)), text); !written)
        Log::Error("T: the listing is unchanged: " +
                   written.error().About(PieceListingFileName(lType)).message);
}

void LevelCreator::ResortLevelData() {
    if (gridList.size() < kShuffledLevels || blockList.size() < kShuffledLevels) {
        Log::Warning("Space: the shuffle needs 300 levels, the set has " + std::to_string(gridList.size()) +
                     " grid strings and " + std::to_string(blockList.size()) +
                     " piece sets; nothing changed");
        return;
    }
    // The swaps are made on copies, so a save that fails leaves the order in memory matching the
    // files.
    GridList grids = gridList;
    BlockList blocks = blockList;
    for (int32_t swap = 0; swap < kShuffleSwaps; ++swap) {
        const auto a = static_cast<size_t>(Random::Range(0, static_cast<int>(kShuffledLevels)));
        const auto b = static_cast<size_t>(Random::Range(0, static_cast<int>(kShuffledLevels)));
        // Both lists swap the same two positions, so entry i of each still belongs to one level;
        // drawing a position twice changes nothing.
        std::swap(blocks[a], blocks[b]);
        std::swap(grids[a], grids[b]);
    }
    Commit(std::move(grids), std::move(blocks), gridList.size());  // nothing is added
}

// Calls WriteLevelSet directly and not Commit, so the cut applies to the files while gridList and
// blockList keep their full length in memory.
void LevelCreator::DeleteLevelData() {
    if (gridList.size() < kCopyCount || blockList.size() < kCopyCount) {
        Log::Warning("D: trimming needs 100 levels, the set has " + std::to_string(gridList.size()) +
                     " grid strings and " + std::to_string(blockList.size()) +
                     " piece sets; nothing written");
        return;
    }
    const GridList grids(gridList.begin(), gridList.begin() + kCopyCount);
    const BlockList blocks(blockList.begin(), blockList.begin() + kCopyCount);
    if (Status written = WriteLevelSet(levelFolder, lType, grids, blocks); !written) {
        notice = "D: " + WriteOutcome(written.error(), "the set's files are");
        Log::Error(notice);
    }
}

// Writes the levels by rising piece count to the sorted files and leaves the set's own lists as
// they are.
void LevelCreator::ResortDifficulty() {
    // Grid strings past the last piece set are not levels of the sort and are passed over.
    if (blockList.size() > kSortedLevels || gridList.size() < blockList.size()) {
        Log::Warning(
            "the sort by piece count takes at most 300 piece sets, each with its grid string; the set has " +
            std::to_string(blockList.size()) + " piece sets and " + std::to_string(gridList.size()) +
            " grid strings; the sorted files are not written");
        return;
    }
    std::vector<bool> taken(blockList.size(), false);
    GridList grids;
    BlockList blocks;
    // Pass k takes the levels not yet taken that have at most k pieces, in their present order.
    // Piece counts 3, 1, 3, 0 give levels 1 and 3 in the first pass and 0 and 2 in the third;
    // empty levels thus share the first pass with those of one piece.
    for (size_t k = 1; k <= kSortedMaxPieces; ++k) {
        for (size_t i = 0; i < blockList.size(); ++i) {
            if (taken[i] || PieceCount(blockList[i]) > k) continue;
            taken[i] = true;
            grids.push_back(gridList[i]);
            blocks.push_back(blockList[i]);
        }
    }
    if (Status written = WriteListPair(FileOf(SortedGridFileName(lType)), grids,
                                       FileOf(SortedBlockFileName(lType)), blocks);
        !written) {
        Log::Error(WriteOutcome(written.error(), "the sorted files are"));
        // An unfinished write is already committed, so it goes on to log the counts like a clean
        // one.
        if (written.error().kind != ErrorKind::Unfinished) return;
    }
    LogCounts();
}

// Every change appends levels that the game will load: each is checked as levelkit checks a shipped
// level, and what is wrong with it is logged. It is kept all the same, as the author may be mid-work.
void LevelCreator::CheckAddedLevels(size_t first) const {
    for (size_t i = first; i < gridList.size(); ++i) {
        const std::string name = "level " + std::to_string(i) + ": ";
        for (const std::string& problem : ProblemsOf(gridList, blockList, i)) Log::Warning(name + problem);
    }
}

// Takes the lists as arguments so that GenerateGrid can test its copies before saving and
// CheckAddedLevels the lists in memory afterwards. An empty result means that the check found
// nothing.
std::vector<std::string> LevelCreator::ProblemsOf(const GridList& grids, const BlockList& blocks,
                                                  size_t i) const {
    Result<Level> level = LevelAt(grids, blocks, i);
    if (!level) return {level.error().message};
    try {
        std::vector<std::string> problems = LevelProblems(lType, *level);
        // A board of another size is reported before anything else: say too whether it is covered.
        if (SizeSetOfBoard(level->grid) != lType) {
            std::vector<std::string> cover = CoverProblems(*level);
            problems.insert(problems.end(), cover.begin(), cover.end());
        }
        return problems;
    } catch (const std::exception& e) {
        return {e.what()};
    }
}

// ---------------------------------------------------------------------------------------------------
// The copies (keys M and Q).

glm::vec3 LevelCreator::convertovector(int32_t bpx) const {
    return CellLabel(lType, bpx);
}

int32_t LevelCreator::convertToInt(glm::vec3 newPos) const {
    return CellOfLabel(lType, newPos);
}

int32_t LevelCreator::typeMirrow(int32_t tm) {
    return MirrorPartner(tm);
}

// The copies mix positions measured in units with the set's own cell numbers, so the editor grid
// must be the set's square with steps of exactly one unit. The sign of blockSize.y doesn't matter;
// the default -1 passes.
bool LevelCreator::IsSetSquare(const char* operation) const {
    const int32_t n = SetBoardSide(lType);
    const int32_t columns = cells.columns(), rows = cells.rows();
    if (n > 0 && columns == n && rows == n && blockSize.x == 1.0f && std::abs(blockSize.y) == 1.0f)
        return true;
    Log::Warning(std::string(operation) + ": the copies need an editor grid of the set's " +
                 std::to_string(n) + " x " + std::to_string(n) + " cells, not " + std::to_string(columns) +
                 " x " + std::to_string(rows) + "; nothing changed");
    return false;
}

void LevelCreator::TurnDogTo(BlockControl& dog, int32_t rotation) {
    // Stops after four turns, so a rotation that the dog never reaches can't keep the loop
    // running.
    for (int turns = 0; turns < 4 && dog.rotation != rotation; ++turns) dog.RotateBlock();
}

// Appends a mirrored copy of levels 0 to 99. The grid strings go first and the piece sets second,
// in the same order, so with lists of equal length both halves of a copy land at one index: in a
// set of 300, level 7 is copied to 307.
void LevelCreator::GenerateMirrorImage() {
    if (gridList.size() < kCopyCount || blockList.size() < kCopyCount) {
        Log::Warning("M: mirroring needs 100 levels, the set has " + std::to_string(gridList.size()) +
                     " grid strings and " + std::to_string(blockList.size()) +
                     " piece sets; nothing changed");
        return;
    }
    if (!IsSetSquare("M")) return;
    const float width = blockSize.x * static_cast<float>(cells.columns());
    GridList grids = gridList;
    BlockList blocks = blockList;
    // The log lines are held back until every level has been worked out, so a refused run logs its
    // reason and no half list of copies.
    std::vector<std::string> lines;
    // The dogs are turned to measure them and turned back afterwards, so each still looks as it lies.
    std::vector<int32_t> turnedFrom;
    // One entry per kind, with 0 for a missing dog, so that the index stays the kind when the dogs
    // are turned back.
    for (size_t kind = 0; kind < blockObjs.size(); ++kind)
        turnedFrom.push_back(Dog(kind) ? Dog(kind)->rotation : 0);
    auto restoreDogs = [&] {
        for (size_t kind = 0; kind < blockObjs.size(); ++kind) {
            if (BlockControl* dog = Dog(kind)) TurnDogTo(*dog, turnedFrom[kind]);
        }
    };
    try {
        for (size_t i = 0; i < kCopyCount; ++i) {
            if (!gridList[i])
                throw std::invalid_argument("level " + std::to_string(i) + " has no grid string");
            const std::string mirrored = MirrorGridString(lType, *gridList[i]);
            lines.push_back(*gridList[i]);
            lines.push_back(mirrored);
            grids.push_back(mirrored);
        }
        for (size_t i = 0; i < kCopyCount; ++i) {
            if (!blockList[i])
                throw std::invalid_argument("level " + std::to_string(i) + " has no piece set");
            PieceSet set;
            for (const std::optional<Block>& p : *blockList[i]) {
                // The sign is tested before the cast because a negative kind would become a huge
                // index. A missing piece, a negative kind and a kind without a dog all end in the
                // same refusal.
                BlockControl* dog = p && p->type >= 0 ? Dog(static_cast<size_t>(p->type)) : nullptr;
                if (!dog)
                    throw std::invalid_argument("level " + std::to_string(i) +
                                                " has a piece of no known kind");
                // A turn outside 0 to 3 is taken as the game shows it.
                Block block = *p;
                block.rotation = NormalizedRotation(p->rotation);
                // Turning and measuring alternate on purpose: LeftPos is read while the dog has
                // the piece's own rotation, RightPos once it has the mirrored one. Reading both
                // after the same turn would measure the wrong shape.
                TurnDogTo(*dog, block.rotation);
                const float left = dog->LeftPos();
                TurnDogTo(*dog, MirrorRotation(block.type, block.rotation));
                const float right = dog->RightPos();
                const Block mirrored = MirroredBlock(block, left, right, width);
                lines.push_back("nr" + std::to_string(mirrored.rotation) + " np" + Number(mirrored.xPos));
                // Logs the piece as stored, with its rotation before normalising, so the line can
                // be matched to the entry in the file.
                lines.push_back(std::to_string(p->type) + " or" + std::to_string(p->rotation) + " op" +
                                Number(p->xPos));
                set.push_back(mirrored);
            }
            blocks.push_back(std::move(set));
        }
    } catch (const std::invalid_argument& e) {
        // The dogs are turned back on this way out as well; the copied lists are simply dropped,
        // so the set is unchanged.
        restoreDogs();
        Log::Warning(std::string("M: ") + e.what() + "; nothing changed");
        return;
    }
    restoreDogs();
    for (const std::string& line : lines) Log::Info(line);
    Commit(std::move(grids), std::move(blocks), gridList.size());
}

// Appends a quarter-turned copy of the last 100 levels: with 300 levels, 200 to 299 are turned
// into 300 to 399. A second press turns those copies again, giving half turns of the first source
// levels.
void LevelCreator::GenerateRotatedLevels() {
    const size_t n = gridList.size();
    // Every source level needs its piece set, so blockList must reach at least as far as gridList.
    if (n < kCopyCount || blockList.size() < n) {
        Log::Warning("Q: turning needs 100 levels with a piece set each, the set has " + std::to_string(n) +
                     " grid strings and " + std::to_string(blockList.size()) +
                     " piece sets; nothing changed");
        return;
    }
    if (!IsSetSquare("Q")) return;
    GridList grids = gridList;
    BlockList blocks = blockList;
    std::vector<std::string> lines;
    try {
        for (size_t i = n - kCopyCount; i < n; ++i) {
            if (!gridList[i])
                throw std::invalid_argument("level " + std::to_string(i) + " has no grid string");
            const std::string turned = QuarterTurnGridString(lType, *gridList[i]);
            lines.push_back(*gridList[i]);
            lines.push_back(turned);
            grids.push_back(turned);
        }
        for (size_t i = n - kCopyCount; i < n; ++i) {
            if (!blockList[i])
                throw std::invalid_argument("level " + std::to_string(i) + " has no piece set");
            PieceSet set;
            for (const std::optional<Block>& p : *blockList[i]) {
                if (!p) throw std::invalid_argument("level " + std::to_string(i) + " has a missing piece");
                Block block = *p;
                block.rotation = NormalizedRotation(p->rotation);
                // The turn is worked out from the block and the grid's origin alone; no dog is
                // turned to measure it, so there is nothing to restore when this run is refused.
                set.push_back(QuarterTurnedBlock(block, cells.origin()));
            }
            blocks.push_back(std::move(set));
        }
    } catch (const std::invalid_argument& e) {
        Log::Warning(std::string("Q: ") + e.what() + "; nothing changed");
        return;
    }
    for (const std::string& line : lines) Log::Info(line);
    Commit(std::move(grids), std::move(blocks), n);
}

}  // namespace dogbed
