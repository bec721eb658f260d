// LevelCreator: the level editor. It lays out the editor grid, answers the dogs' cell queries over it,
// captures the dogs lying on it as a new level of the size set being edited, makes mirrored and
// quarter-turned copies, shuffles, trims, lists and re-sorts the set, and keeps the set's files.
//
// The set lives in memory as two parallel lists (gridList, blockList: entry i of each is level i) and
// every change is written to the set's files at once. A change is all-or-nothing: it is worked out on
// copies, written, and only then made in memory, so a failure anywhere leaves the files and the lists as
// they were and in step, with one line in the log saying why.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "codec/ObjectStream.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "game/pieces/PieceGrid.h"
#include "rules/BedCells.h"

namespace dogbed {

class BlockControl;
class GameObject;

class LevelCreator : public Component, public PieceGrid {
  public:
    static inline LevelCreator* Instance = nullptr;

    // Scene content.
    glm::vec3 blockSize{1.0f, -1.0f, 0.0f};
    float playDistance = 0.7f;
    std::array<SpriteRef, 16> gridBackgroundSprite{};
    std::vector<std::string> levelData;  // asset paths of the editor grids, one grid string a line
    std::vector<GameObject*> blockObjs;  // one dog per kind, entry t of kind t
    int32_t lType = 0;                   // the size set being edited
    std::filesystem::path levelFolder;   // where the set's files live

    // The editor grid: where its cells lie, and whether each is free, blocked or taken by which dog.
    BedCells cells;
    std::vector<GameObject*> gridObjects;

    // The size set being edited.
    GridList gridList;
    BlockList blockList;
    std::vector<int32_t> bList;

    // Why the last key did not act, or the last save failed, for the screen; empty once a change is saved.
    std::string notice;

    // The editor grid from line `level` of the text asset levelData[world]; false (logged) when the asset,
    // the line or a field is bad, with nothing built.
    bool LoadLevel(int32_t world, int32_t level);
    void UnloadLevel();
    int32_t blockType(int32_t blockNum, int32_t cCounter) const;

    // The editor grid's cell queries, one cell at a time; no query marks a cell. The dogs themselves claim
    // and free all their cells at once through bedCells().
    int32_t checkBlock(glm::vec3 position) const { return cells.NearestFree(position, playDistance); }
    int32_t checkBlockExact(glm::vec3 position) const { return cells.ExactFree(position); }
    glm::vec3 gridPosition(int32_t gridIndex) const { return cells.Centre(gridIndex); }
    void PlaceBlock(int32_t blockInt) { cells.Take(blockInt, BedCells::kUnnamedDog); }
    void ClearBlock(int32_t gIndex) { cells.Free(gIndex); }
    BedCells& bedCells() override { return cells; }
    float SnapReach() const override { return playDistance; }
    void CheckGrid() override {}
    void WinLevel() {}
    // A dog dropped off the editor grid always goes back to its place.
    float gridBottom() const override;

    // Key S: captures the level on the editor grid, and when the level check passes it, appends it and
    // saves the set, and the dogs go back to their places; else it is refused and `notice` says why (the
    // dogs stay on the grid to mend it).
    void GenerateGrid();
    // What S would capture: the grid string read from the corner of cell 0 and the placed dogs in kind
    // order (`placed` gets those dogs); none (logged) when no cell is covered.
    struct Capture {
        std::string grid;
        PieceSet pieces;
        std::vector<BlockControl*> placed;
    };
    std::optional<Capture> CaptureGrid();

    // The set's files.
    bool LoadData();
    bool SaveFiles();
    void CreateTxtFiles();
    void ResortLevelData();
    void DeleteLevelData();
    void ResortDifficulty();

    // The copies.
    void GenerateMirrorImage();
    void GenerateRotatedLevels();
    glm::vec3 convertovector(int32_t bpx) const;
    int32_t convertToInt(glm::vec3 newPos) const;
    static int32_t typeMirrow(int32_t tm);

    BlockControl* Dog(size_t kind) const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The piece set of the dogs lying on the grid, in kind order; `placed` gets those dogs.
    PieceSet CreateDogListing(std::vector<BlockControl*>* placed) const;
    // Writes these lists as the set's files and, when that worked (or was committed, to be finished at the
    // next start), makes them the lists in memory, logs the counts and checks the levels from `firstAdded`
    // on.
    bool Commit(GridList grids, BlockList blocks, size_t firstAdded);
    static std::string WriteOutcome(const Error& error, const char* what);
    void CheckAddedLevels(size_t first) const;
    // Whether the two lists have one entry per level; when they do not and `key` is given, says the key
    // does nothing.
    bool SetAgrees(const char* key = nullptr);
    std::string Disagreement() const;
    void Refuse(const std::string& why);
    // T on a set whose files disagree: both lists cut to the shorter one's length, saying what went.
    void TrimToAgree();
    // What the level check finds wrong with level i of these lists (empty: nothing).
    std::vector<std::string> ProblemsOf(const GridList& grids, const BlockList& blocks, size_t i) const;
    void LogMostDogs() const;
    void LogCounts() const;
    bool IsSetSquare(const char* operation) const;
    // Turns the dog of a kind until its rotation is `rotation` (0 to 3).
    void TurnDogTo(BlockControl& dog, int32_t rotation);
    std::filesystem::path FileOf(const std::string& name) const { return levelFolder / name; }

    int stateHook_ = -1;
};

}  // namespace dogbed
