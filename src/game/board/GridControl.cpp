// GridControl: building and taking down the board, cell queries and the start of the win.
#include "game/board/GridControl.h"

#include "codec/ObjectStream.h"
#include "engine/Random.h"
#include "game/ads/AdControl.h"
#include "game/camera/CameraControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "rules/PieceFit.h"
#include "rules/TwistTurns.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Turns a parsed grid string into scene objects and cell occupancy, and carries the board from
// loading to the win. Both LoadLevel overloads go through BuildLevel, which sets up cells first,
// because the bed, the tiles and the camera fit read their counts from it, and then hands over to
// the piece loader. Occupancy is kept in cells, which the dogs reach through bedCells(); CheckGrid
// reads it and starts the win. UnloadLevel takes the objects down, and also clears up when the
// pieces fail to load.
template <class T>
const T* PickRandom(const std::vector<T>& choices) {
    // An empty list gives null, which callers take as leaving that decoration or sprite out.
    if (choices.empty()) return nullptr;
    // Relies on Range leaving out its upper end. The pointer leads into the caller's vector, so it
    // holds only while that vector is unchanged.
    return &choices[static_cast<size_t>(Random::Range(0, static_cast<int>(choices.size())))];
}

}  // namespace

void GridControl::Awake() {
    Instance = this;
}

void GridControl::Start() {
    if (Camera* main = Camera::main()) cam = &main->gameObject();
}

// Also every frame: a screen size set without the engine's resize (a test's own) is caught up with there.
void GridControl::Update() {
    FitIfScreenChanged();
}

void GridControl::FitIfScreenChanged() {
    const Screen& screen = engine().screen();
    // Without a bed there is nothing to lay out. FitToScreen records the new size, so one change
    // of screen causes one refit.
    if (bed && (screen.width != laidOutWidth_ || screen.height != laidOutHeight_)) FitToScreen();
}

void GridControl::FitToScreen() {
    laidOutWidth_ = engine().screen().width;
    laidOutHeight_ = engine().screen().height;
    if (cam) {
        // The camera goes first: KeepHeldDogUnderTouch turns the touch into a world position
        // through the camera, so with the old view the held dog would land in the wrong place.
        if (auto* camera = cam->GetComponent<CameraControl>())
            camera->RefitCam(cells.rows(), cells.columns());
    }
    if (auto* loader = GetComponent<BlockLoader>()) loader->LayOutTrayAgain();
    if (auto* input = GetComponent<InputControl>()) input->KeepHeldDogUnderTouch();
}

void GridControl::OnDestroy() {
    // A newer GridControl may already have put itself here in its Awake; its pointer must survive
    // this one's end.
    if (Instance == this) Instance = nullptr;
}

Result<GridString> GridControl::ReadLevel(int32_t world, int32_t level) {
    auto fail = [&](const std::string& reason) -> Result<GridString> {
        Log::Error("cannot load level " + std::to_string(level) + " of size set " + std::to_string(world) +
                   ": " + reason);
        return Damaged(reason);
    };
    // gridText has four entries, so 0 to 3 pass, while -1 or 4 is refused before it is used as an
    // index.
    if (world < 0 || world >= static_cast<int32_t>(gridText.size())) return fail("there is no such size set");
    const std::string& path = gridText[static_cast<size_t>(world)];
    if (Status taken = decodedGrids_.CopyInto(engine().assets(), path, "grid list", "grid list", gridList,
                                              gridListFrom_);
        !taken)
        return fail(taken.error().message);
    Log::Info("GridList " + std::to_string(gridList.size()));
    if (level < 0 || level >= static_cast<int32_t>(gridList.size()))
        return fail("the grid list has " + std::to_string(gridList.size()) + " levels");
    // An index inside the list can still have no string, so this is checked apart from the range.
    const std::optional<std::string_view> entry = gridList.at(static_cast<size_t>(level));
    if (!entry) return fail("the level has no grid string");
    Result<GridString> grid = ParseGridString(*entry);
    if (!grid) return fail(grid.error().message);  // it quotes the grid string
    return grid;
}

bool GridControl::LoadLevel(int32_t world, int32_t level) {
    Log::Info((engine().dataFolder() / ("dataGrids" + std::to_string(world) + ".dat")).string());
    Result<GridString> grid = ReadLevel(world, level);
    if (!grid) return false;
    // The look set only picks the flair inside BuildLevel; the pieces are still loaded under the
    // level's own world.
    if (!BuildLevel(*grid, LookSetOf(world, *grid),
                    [&](BlockLoader& loader) { return loader.LoadBlocks(world, level, &*grid); }))
        return false;
    // FitProblem needs the loader's tempList, so the check waits until BuildLevel has run the
    // piece loading.
    WarnIfUnfit(*grid, "level " + std::to_string(level) + " of size set " + std::to_string(world));
    return true;
}

bool GridControl::LoadLevel(const GridString& grid, const PieceSet& pieces, int32_t world) {
    if (!BuildLevel(grid, world,
                    [&](BlockLoader& loader) { return loader.LoadBlocks(world, pieces, false); }))
        return false;
    WarnIfUnfit(grid, "the daily level");
    return true;
}

// A level that cannot be won is still played (the player may find a way the data does not), but said.
void GridControl::WarnIfUnfit(const GridString& grid, const std::string& name) const {
    const BlockLoader* loader = GetComponent<BlockLoader>();
    if (!loader) return;
    if (std::optional<std::string> problem = FitProblem(grid, loader->tempList))
        Log::Warning(name + " does not fit: " + *problem);
}

// Any earlier board must be unloaded before this runs: the pointers to its bed and cells are
// overwritten here without destroying the objects.
bool GridControl::BuildLevel(const GridString& grid, int32_t world,
                             const std::function<bool(BlockLoader&)>& loadPieces) {
    gridString = FormatGridString(grid);
    cells = BedCells(grid, blockSize);
    gridObjects.assign(static_cast<size_t>(cells.count()), nullptr);

    BuildBed();
    // No pointer to the flair is kept. UnloadLevel finds it by its "Flair" tag, so a template
    // without that tag would stay on screen.
    if (const Template* flair = PickRandom(world == 0 ? flairFour : world == 1 ? flairSix : flairEight))
        engine().Instantiate(*flair);
    BuildCells(grid);

    if (cam) {
        if (auto* camera = cam->GetComponent<CameraControl>())
            camera->ResetCam(cells.rows(), cells.columns());
    }
    // Noted here so that the next Update does not take the fresh layout for an outdated one and
    // fit it again.
    laidOutWidth_ = engine().screen().width;
    laidOutHeight_ = engine().screen().height;
    bool piecesLoaded = true;
    // With no BlockLoader the load counts as a success and the board stands without pieces.
    if (auto* loader = GetComponent<BlockLoader>()) piecesLoaded = loadPieces(*loader);
    if (!piecesLoaded) {
        UnloadLevel();
        return false;
    }
    // Reached only when everything is built. WinLevel returns at once while levelWon is set, so a
    // flag left from the last level would block the next win.
    levelWon = false;
    if (auto* input = GetComponent<InputControl>()) input->canTouch = true;
    return true;
}

void GridControl::BuildBed() {
    bed = &engine().CreateObject("DogBed");
    auto& bedRenderer = bed->AddComponent<SpriteRenderer>();
    bedRenderer.sortingLayerName = "Bed";
    // Within the "Bed" layer the orders run shadow 0, edge 1, bed 2, cell tiles 3, each drawn over
    // the one before.
    bedRenderer.sortingOrder = 2;

    if (floor) {
        floor->SetActive(true);
        if (const SpriteRef* sprite = PickRandom(floorSprites)) {
            if (auto* renderer = floor->GetComponent<SpriteRenderer>()) renderer->sprite = *sprite;
            float rugSize = (*sprite)->worldSize().x;
            if (floorMargin > 0.0f && rugSize > 0.0f) {
                // One scale serves both axes, taken from the sprite's width: a bed of 4 columns
                // and 5 rows with a margin of 3 gives a reach of 8, so a rug 16 units wide is
                // scaled by 0.5.
                float reach = static_cast<float>(std::max(cells.columns(), cells.rows())) + floorMargin;
                floor->transform().localScale = glm::vec3(reach / rugSize, reach / rugSize, 1.0f);
            }
        }
    }

    const SpriteRef* bedSprite = PickRandom(bedSprites);
    glm::vec2 drawn(static_cast<float>(cells.columns()) + kBedMargin,
                    static_cast<float>(cells.rows()) + kBedMargin);
    bedRenderer.sprite = bedSprite ? *bedSprite : nullptr;
    bedRenderer.drawMode = DrawMode::Tiled;
    bedRenderer.size = drawn;

    // Edge and shadow share the bed's drawn size, so they show only where their offset pushes them
    // out from under it. As children of the bed they belong to it.
    auto layer = [&](const char* name, SpriteRef sprite, glm::vec3 offset, glm::vec4 color, int order) {
        GameObject& part = engine().CreateObject(name);
        part.transform().localPosition = bed->transform().position() + offset;
        part.transform().SetParent(&bed->transform());
        auto& renderer = part.AddComponent<SpriteRenderer>();
        renderer.sprite = std::move(sprite);
        renderer.drawMode = DrawMode::Tiled;
        renderer.size = drawn;
        renderer.color = color;
        renderer.sortingLayerName = "Bed";
        renderer.sortingOrder = order;
    };
    layer("BedEdge", bedRenderer.sprite, {0.0f, -kBedEdgeDrop, 0.0f}, {0.64f, 0.45f, 0.45f, 1.0f}, 1);
    layer("BedShadow", shadowSprite, {0.1f, -0.35f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.55f}, 0);
}

void GridControl::BuildCells(const GridString& grid) {
    // One slot for each entry in grid.blocked, which the loop below relies on: nextSpace is not
    // checked against the size. Slots stay null when there are no holder templates.
    spaceObjs.assign(grid.blocked.size(), nullptr);
    size_t nextSpace = 0;
    int32_t column = 0;
    const std::vector<bool> occupied = cells.Occupancy();  // blockType's rule, read once for every cell
    for (int32_t i = 0; i < cells.count(); ++i) {
        int32_t tile = CellTile(occupied, cells.columns(), cells.rows(), i, column);
        GameObject& cell = engine().CreateObject("GridBlock" + std::to_string(i));
        // Blocked cells get an object too, though without a renderer, so that the index in
        // gridObjects is the cell number.
        gridObjects[static_cast<size_t>(i)] = &cell;
        glm::vec3 centre = cells.Centre(i);
        if (cells.HolderOf(i) == BedCells::kBlocked) {
            if (const Template* holder = PickRandom(spaceHolders))
                spaceObjs[nextSpace++] = &engine().Instantiate(*holder, centre);
        } else {
            auto& renderer = cell.AddComponent<SpriteRenderer>();
            // The sprite array has 16 entries, so CellTile must answer within 0 to 15.
            renderer.sprite = gridBackgroundSprite[static_cast<size_t>(tile)];
            renderer.color = {1.0f, 1.0f, 1.0f, 0.75f};
            renderer.sortingOrder = 3;
            renderer.sortingLayerName = "Bed";
        }
        cell.transform().localPosition = centre;
        // Keeps column equal to i modulo the column count: with 4 columns, cell 3 has column 3 and
        // cell 4 starts again at 0.
        column = column + 1 == cells.columns() ? 0 : column + 1;
    }
}

void GridControl::UnloadLevel() {
    if (floor) floor->SetActive(false);
    for (GameObject* cell : gridObjects) {
        // Null slots are normal here, since BuildLevel fills the list with null before the cells
        // are made.
        if (cell) engine().Destroy(*cell);
    }
    gridObjects.clear();
    for (GameObject* holder : spaceObjs) {
        if (holder) engine().Destroy(*holder);
    }
    spaceObjs.clear();
    for (GameObject* flair : engine().FindGameObjectsWithTag("Flair")) engine().Destroy(*flair);
    if (bed) engine().Destroy(*bed);
    // The null also tells FitIfScreenChanged that no board is up.
    bed = nullptr;
    gridString.clear();
    if (auto* loader = GetComponent<BlockLoader>()) loader->ClearBlocks();
}

// cCounter must be the column of blockNum, as BuildCells passes it. Occupancy is asked for again
// on each call.
int32_t GridControl::blockType(int32_t blockNum, int32_t cCounter) const {
    return CellTile(cells.Occupancy(), cells.columns(), cells.rows(), blockNum, cCounter);
}

// Asking changes the board: the cell found is taken at once, so it is no longer free for the next
// query until ClearBlock releases it.
int32_t GridControl::checkBlock(glm::vec3 position) {
    const int32_t result = cells.NearestFree(position, playDistance);
    cells.Take(result, BedCells::kUnnamedDog);
    return result;
}

int32_t GridControl::checkBlockExact(glm::vec3 position) {
    const int32_t result = cells.ExactFree(position);
    cells.Take(result, BedCells::kUnnamedDog);
    return result;
}

void GridControl::CheckGrid() {
    auto* ads = GetComponent<AdControl>();
    bool testMode = ads && ads->testMode;
    // The ads' test mode lets the bed fill up without ending the level.
    if (!testMode && cells.IsFull()) WinLevel();
}

void GridControl::WinLevel() {
    // The full bed can be noticed more than once; only the first time may start the win.
    if (levelWon) return;
    levelWon = true;
    if (auto* input = GetComponent<InputControl>()) {
        // Set directly, because SetTouch(false) would drop a selected dog and play its sound.
        // InputControl::Update closes a press still open once objectSelected is false.
        input->canTouch = false;
        input->objectSelected = false;
    }
    if (auto* loader = GetComponent<BlockLoader>()) loader->ShowHearts();
    if (cam) {
        if (auto* camera = cam->GetComponent<CameraControl>()) camera->zooming = true;
    }
    if (UIControl::Instance) UIControl::Instance->StartWin();
}

// The second half of the win: WinLevel only starts the show on the board, and this passes the
// result on to GameControl.
void GridControl::FinishWin() {
    Log::Info("Win");
    if (GameControl::Instance) GameControl::Instance->WinLevel();
}

}  // namespace dogbed
