// GridControl: the board of the level being played. Builds the bed, cell tiles and decorations from the
// level's grid string, answers the pieces' cell queries, keeps the occupancy and notices the full bed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "codec/ObjectStream.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "game/pieces/LevelBed.h"
#include "game/pieces/PieceGrid.h"
#include "game/state/ControllerParts.h"
#include "game/state/DecodedSets.h"
#include "rules/BedCells.h"
#include "rules/BoardGeometry.h"

namespace dogbed {

class BlockLoader;

class GridControl : public Component, public PieceGrid, public LevelBed, public LevelBuilder {
  public:
    static inline GridControl* Instance = nullptr;

    // The bed's drawn margin and edge drop (the rules' tray fit keeps clear of them too).
    static constexpr float kBedMargin = dogbed::kBedMargin;
    static constexpr float kBedEdgeDrop = dogbed::kBedEdgeDrop;

    // Scene content.
    glm::vec3 blockSize{1.0f, -1.0f, 0.0f};
    float playDistance = 0.7f;
    std::array<SpriteRef, 16> gridBackgroundSprite{};
    std::vector<Template> spaceHolders;
    std::vector<SpriteRef> bedSprites;
    SpriteRef shadowSprite;
    std::vector<Template> flairFour, flairSix, flairEight;
    GameObject* floor = nullptr;
    std::vector<SpriteRef> floorSprites;
    // The rug under the bed reaches this far past the bed's longer side (0 keeps the rug's own size), so a
    // small bed does not sit on a rug that fills the whole screen.
    float floorMargin = 0.0f;
    std::array<std::string, 4> gridText{};  // asset paths of the grid lists, by level set (3: Twist)

    // The loaded level.
    std::vector<std::optional<std::string>> gridList;
    // Its cells: where each lies, and whether it is free, blocked or taken by which dog.
    BedCells cells;
    std::vector<GameObject*> gridObjects;
    std::vector<GameObject*> spaceObjs;
    GameObject* bed = nullptr;
    bool levelWon = false;
    GameObject* cam = nullptr;
    // The grid string of the board on screen; empty when there is none.
    std::string gridString;

    // Builds the board of level `level` of level set `world` (0 to 2, or kTwistSet, whose levels take the
    // look and tray of their board's size set and whose dogs start turned away). Bad level data is checked
    // before anything is built: it is logged with the set, the level and the reason, nothing is left
    // behind, and the result is false.
    bool LoadLevel(int32_t world, int32_t level) override;
    // Builds the board of a level given whole (the daily level) with the look and tray of size set `world`;
    // its tutorial rules are off. The grid string must be well formed (ParseGridString's rules).
    bool LoadLevel(const GridString& grid, const PieceSet& pieces, int32_t world) override;
    void UnloadLevel() override;
    int32_t blockType(int32_t blockNum, int32_t cCounter) const;

    // The board's cell queries, one cell at a time: the nearest free cell within playDistance and the free
    // cell at a point, each claimed when found (-1: none); the claims of a dog that does not say which it is.
    // The dogs themselves claim and free all their cells at once through bedCells().
    int32_t checkBlock(glm::vec3 position);
    int32_t checkBlockExact(glm::vec3 position);
    glm::vec3 gridPosition(int32_t gridIndex) const { return cells.Centre(gridIndex); }
    glm::vec3 getBlockPos(int32_t blockInt) const { return gridPosition(blockInt); }
    void PlaceBlock(int32_t blockInt) { cells.Take(blockInt, BedCells::kUnnamedDog); }
    void ClearBlock(int32_t gIndex) { cells.Free(gIndex); }
    void CheckGrid() override;
    void WinLevel();
    void FinishWin() override;
    BedCells& bedCells() override { return cells; }
    const BedCells& bedCells() const override { return cells; }
    float SnapReach() const override { return playDistance; }
    float gridBottom() const override { return cells.Bottom(); }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnScreenResized() override { FitIfScreenChanged(); }
    void OnDestroy() override;

  private:
    void FitIfScreenChanged();
    // The screen turned or was resized under a level: the view, the bed and the tray are laid out for its
    // new shape (dogs in the bed keep their cells, dogs at rest in the tray go to their new places).
    void FitToScreen();
    int laidOutWidth_ = 0, laidOutHeight_ = 0;  // the screen the level on screen was laid out for
    DecodedSets<GridList> decodedGrids_;
    std::string gridListFrom_;  // the asset gridList holds
    Result<GridString> ReadLevel(int32_t world, int32_t level);
    void WarnIfUnfit(const GridString& grid, const std::string& name) const;
    bool BuildLevel(const GridString& grid, int32_t world,
                    const std::function<bool(BlockLoader&)>& loadPieces);
    void BuildBed();
    void BuildCells(const GridString& grid);
};

}  // namespace dogbed
