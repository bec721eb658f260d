// BlockControl: one dog piece. Sets itself up in the tray, shows that it is held, previews where it would
// land, snaps into free cells of the bed all-or-nothing, turns its cells by quarter turns and goes back
// to its tray place. Touch input drives it; the board answers its cell queries and keeps the occupancy.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "rules/TrayLayout.h"

namespace dogbed {

class BlockLoader;
class GameObject;
class PieceGrid;

class BlockControl : public Component {
  public:
    // Cells of the bed matched to the piece's cells in the last placement (-1: no match).
    std::vector<int32_t> gridIndex;
    // Cell centres relative to the reference point at full size, turned in place by RotateBlock; entry 0
    // is the anchor cell by which the piece snaps.
    std::vector<glm::vec3> blockPositions;
    int32_t blockType = 0;  // the piece's index in its level's list, once set up
    int32_t rotation = 0;
    bool blockPlaced = false;
    bool blockHeld = false;       // picked up (by a finger or for a turn) and not yet put down
    glm::vec3 blockOrigin{0.0f};  // the tray place
    // Handed over by whoever makes the dog: the bed it snaps into (the board in the game, the level
    // editor's grid in the editor), and in the game the loader that laid it out, which hears of its drops
    // (hints, the tutorial, settling in the tray). A dog without a grid fits nowhere.
    PieceGrid* grid = nullptr;
    BlockLoader* loader = nullptr;
    GameObject* blockTemp = nullptr;  // the shadow, a separate object
    GameObject* highlight = nullptr;
    GameObject* blockTop = nullptr;  // the edge overlay shown while in the bed
    float smallSize = kTrayScale;
    glm::vec3 shadowOffset{0.08f, -0.08f, 0.0f};

    void SetupBlock(int32_t sortStart, SpriteRef highLightSprite, SpriteRef shadowSprite,
                    SpriteRef topSprite);
    void RecenterBlocks(float xOffset);
    void PickupBlock();
    void UpSort();
    void DownSort();
    void HoverCheck();
    void PlaceBlock();
    void ClearBlock();
    void RotateBlock();
    void ResetBlock();
    void RemoveBlock();

    // The end of an animated quarter turn of a dog that is not held: a dog that lay in the bed stays there
    // turned when its turned cells are free, and otherwise goes back to its tray place; any other dog is
    // dropped where it is, as at the end of a touch. Either way the tray then sees that it lies free.
    void EndTurn(bool wasPlaced);
    // Turning in place, as a tap or the turn key turns a dog that is not held. The point it turns about, as
    // an offset from the reference point at full size: in the tray the middle of its cells; in the bed the
    // middle too where turning about it keeps the cells on the bed's cells (a middle on a cell's centre or
    // corner, so a square keeps its own cells), else the dog's cell nearest its middle.
    glm::vec3 TurnCentre() const;
    // A dog in the bed: the cells it would cover turned a quarter turn about TurnCentre are all free (its
    // own count as free). Claims nothing. Its number in the bed is its blockType.
    bool TurnFitsInBed();
    // Shows the dog as turning: its glow on, its own cells freed, its size kept.
    void LiftForTurn();
    // Where the dog is drawn while it turns; the shadow follows it and faces as it does.
    void MoveDuringTurn(glm::vec3 position);
    // The end of a turn in place: a dog from the bed snaps onto the cells under it, one from the tray rests
    // where it is (its tray place moves with it when it lay there) and the tray sees that it lies free.
    void EndTurnInPlace(bool wasPlaced, bool wasAtTrayPlace);
    // The dog shakes its head: a turn that does not fit, a drop that went back.
    void ShakeNo();
    // The shadow faces the way the dog's drawing faces now (it follows every turn).
    void MatchShadowTurn();
    // A new tray place and tray scale; a dog at rest in the tray moves there.
    void SetTrayPlace(glm::vec3 place, float scale);
    // A dog at rest in the tray moves to `position`, its shadow with it.
    void RestAt(glm::vec3 position);
    bool resting() const { return !blockPlaced && !blockHeld; }
    // Turns the dog at once to `turn` quarter turns, drawn with `drawn` (a move taken back); it turns about
    // its reference point, and its shadow with it.
    void TurnTo(int32_t turn, glm::quat drawn);

    float LeftPos() const;
    float RightPos() const;
    glm::vec3 topPos() const;
    glm::vec3 bottomPos() const;
    int32_t getRotation() const { return rotation; }

  private:
    // Where the dog would land, its anchor near a free cell and every other cell exactly on one, into
    // gridIndex (empty: nowhere). Claims nothing.
    bool QueryCells();
    // The same for the cells right under the dog where it lies now (no search for a nearby anchor).
    bool QueryCellsInPlace();
    // No longer held: its cell query is forgotten and its highlight goes out.
    void LetGo();
    // PlaceBlock's drop; `turned`: the dog's shape has just changed.
    void Drop(bool turned);
    // Claims the cells in gridIndex and snaps the dog onto them.
    void Snap();
    // At rest at tray size where it lies, its shadow under it.
    void SettleAtTraySize();
    void FreeClaimedCells();
    void SetScales(float pieceScale, float shadowScale);
    void PlaceShadow(glm::vec3 position, float alpha);
    SpriteRenderer* renderer() const;
};

}  // namespace dogbed
