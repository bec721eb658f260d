// BlockLoader: lays a level's pieces out in the tray below the bed, and gives the feedback on top of it:
// the win hearts, the hints and the tutorial hand.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "codec/ObjectStream.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "game/state/ControllerParts.h"
#include "game/state/DecodedSets.h"
#include "game/state/GameScreens.h"
#include "rules/BoardGeometry.h"

namespace dogbed {

class BlockControl;
class TrayCursor;
struct TrayDog;
struct TrayLayoutResult;
struct TrayPlacement;
struct TrayRoom;

class BlockLoader : public Component, public HintGiver {
  public:
    // Scene content, by piece kind where it is a list.
    std::vector<Template> blockTypes;
    Template heart;
    std::vector<SpriteRef> hintSprites, highlightSprites, shadowSprites, blockTopSprites;
    std::array<std::string, 4> blockText{};  // asset paths of the piece set lists, by level set (3: Twist)
    GameObject* effectStar = nullptr;
    GameObject* heartParticles = nullptr;
    GameObject* tutorialHand = nullptr;
    GameObject* cam = nullptr;

    // The loaded level.
    std::vector<GameObject*> blockObjs;
    BlockList blockList;
    PieceSet tempList;
    std::vector<GameObject*> hearts;
    int32_t hCounter = 0;
    bool gameWon = false;
    std::vector<GameObject*> hintObjs;
    std::vector<bool> hintUsed;
    int32_t hintsTaken = 0;  // hints shown by the hint button on this level (what its win is worth)
    bool playTutorial = false;
    int32_t tutorialIndex = 0;
    float tStep = 0.0f;
    // The tutorial belongs to this level: its hand may show and its win counts as the first win.
    bool tutorialRules = true;

    // Builds the tray of level `l` of level set `w`. Bad piece data is logged with the set, the level and
    // the piece, and the result is false; what was created is taken down by the next ClearBlocks. A Twist
    // level (w = kTwistSet) needs its `board`: its dogs rest in the tray in start turns drawn from it and
    // in the tray of its board's size set, while the hints show the solution's turns.
    bool LoadBlocks(int32_t w, int32_t l, const GridString* board = nullptr);
    // Builds the tray of the given records (a level made in the game, the daily level) in the tray of size
    // set `w`; `withTutorial` false keeps the tutorial hand away and the first-win mark unset.
    bool LoadBlocks(int32_t w, const PieceSet& pieces, bool withTutorial);
    void ClearBlocks();
    void ResetBlocks();

    void ShowHearts();
    void HeartsFinished();
    void ShowHint() override;
    // Some dog is neither solved nor hinted yet: a hint would show something.
    bool HintAvailable() const { return ChooseHintPiece() >= 0; }
    // Some dog lies in the tray in a turn in which it cannot cover its place in the solution.
    bool SomeDogMustTurn() const;
    // Says "Tap a dog to turn it" once per installation (the preference "TutorialTurn" keeps that it was
    // said): at the first level where a dog must turn, or at the first tap that turns one on a level where
    // turning matters (a Twist level, or one where a dog lay turned). The first Twist level says instead,
    // once ("TutorialTwist"), that every dog lies turned away and a tap turns it.
    void TeachTurnOnce();
    // A level's notice, in the free room over the level where there is one.
    void ShowNotice(const char* text);
    std::optional<GameNotices::Room> NoticeRoom() const;
    void TutorialHint();
    void StepTutorial();
    void ShowTempPos(int32_t dog, glm::vec3 pos);
    void HideTempPos(int32_t dog, glm::vec3 pos);

    // Where piece i lies in the solution.
    glm::vec3 SolutionPoint(size_t i) const;
    BlockControl* Piece(size_t i) const;
    // Some dog covers exactly the cells of piece i's solution: piece i itself in its solution turn, or a
    // dog of the same shape in another turn or from another place in the list.
    bool SolutionCovered(size_t i) const;
    // Dog j lies on every cell of dog i's solution.
    bool SolutionCoveredBy(size_t i, size_t j) const;
    // Dog i itself lies on its solution's cells (at its solution point, or turned so that it covers the
    // same cells): solved for the hints and the tutorial. Another dog of its shape there does not count.
    bool AtOwnSolution(size_t i) const;

    // A dog came to rest in the tray (`turned`: after a turn). When its tray place no longer fits its turned
    // shape the tray is laid out again; when it lies on another dog or not wholly in the tray's room it
    // moves to the nearest free spot.
    void SettleDog(BlockControl& dog, bool turned);
    // New tray places for every dog in the turn it has now; every dog at rest goes to its place. The rows
    // of the first layout are kept when they fit the room (spread over a screen taller than 9:16, or packed
    // afresh with gaps where they leave the daily puzzle's dogs touching); otherwise the dogs are packed into
    // it, smaller if they must be.
    void LayOutTrayAgain();
    // The tray is laid out again only where some dog no longer fits its place (after turns).
    void SettleTray();

  protected:
    void Start() override;
    void Update() override;

  private:
    DecodedSets<BlockList> decodedBlocks_;
    std::string blockListFrom_;  // the asset blockList holds
    void BeginLoad();
    // `startTurns`: the turn each dog rests in, when not its record's (a Twist level).
    bool LayOutPieces(int32_t w, int32_t l, const PieceSet& pieces, bool withTutorial,
                      std::span<const int32_t> startTurns = {});
    bool LoadPiece(size_t i, const Block& record, int32_t startTurn, TrayCursor& cursor, int32_t w,
                   int32_t l);
    Routine HeartTimer();
    Routine WaitForWin();
    // The largest piece that is neither solved nor hinted yet; the first of equals. -1 for none.
    int32_t ChooseHintPiece() const;
    void ShowHintObject(size_t i);
    void MoveHearts(float dt);
    void MoveTutorialHand(float dt);
    // Dog i shows the shape it has in the solution (in its solution's turn or one that looks the same).
    bool LiesAsInSolution(size_t i) const;
    // Every shown hint is visible unless a dog covers its solution.
    void RefreshHints();
    // The camera's bottom band line the tray keeps clear of (0 without a camera).
    float BannerPos() const;
    // Where dogs may rest on the screen as the camera shows it now.
    TrayRoom Room() const;
    // Every dog at rest but `skip`, where it lies.
    std::vector<TrayDog> RestingDogs(const BlockControl* skip) const;
    // Every tray place is in the room and clear of every other place and every other dog at rest.
    bool TrayPlacesFit() const;
    bool PlaceFits(const TrayRoom& room, size_t i) const;
    // Whether a dog just turned may keep its place: clear of the others, and with the packing's gaps where
    // the tray was packed with them.
    bool TurnedPlaceFits(const TrayRoom& room, size_t i) const;
    // The places of every dog but `dog`, and where those at rest lie.
    std::vector<TrayDog> OtherPlaces(const BlockControl& dog) const;
    void MoveTurnedPlace(const TrayRoom& room, BlockControl& dog);
    // The tray places when the rows fit the room: the rows themselves on a 9:16 screen, spread over a
    // taller screen's extra height, or packed afresh where they leave the dogs touching (not a set's level).
    TrayLayoutResult RowsForTheScreen(const TrayRoom& room, std::span<const std::vector<glm::vec3>> offsets,
                                      const TrayPlacement& rows) const;

    int32_t traySet_ = 0;  // the size set whose tray start the rows use
    bool twistLevel_ = false;
    bool setLevel_ = true;        // a level of a level set, not records from elsewhere (the daily puzzle)
    bool turningTaught_ = false;  // this level teaches turning: a Twist level, or a dog lay turned
    std::vector<std::vector<glm::vec3>> solutionCells_;  // per piece, its solution's cell centres
};

}  // namespace dogbed
