// BlockControl: the piece's set-up, pick-up, preview, drop, turn and reset.
#include "game/pieces/BlockControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Shake.h"
#include "game/pieces/BlockLoader.h"
#include "game/pieces/PieceGrid.h"
#include "game/state/GameControl.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// Takes one piece between resting in the tray at smallSize, being held, and lying in the bed at
// full size. Lifting frees its cells, hovering asks the grid for a landing without claiming it,
// and the drop and turn endings let go, query again, then either Snap or settle in the tray. These
// steps share gridIndex: a query overwrites it, Snap claims what it lists, and FreeClaimedCells
// frees what it lists. It therefore has to keep its contents while the piece lies in the bed.
constexpr float kHeldScale = 0.9f;
constexpr float kRestingShadowAlpha = 0.65f;
constexpr float kPreviewShadowAlpha = 0.7f;
// Where the shadow waits while a held piece has no landing; it stays active, so showing it again
// takes only a move.
constexpr glm::vec3 kParked{0.0f, 100.0f, 0.0f};
constexpr int kShadowOrder = 4;
constexpr float kShakeAmplitude = 0.12f;

GameObject& MakeDrawing(Engine& engine, const std::string& name, SpriteRef sprite, const std::string& layer,
                        int order, glm::vec4 color = glm::vec4(1.0f)) {
    GameObject& object = engine.CreateObject(name);
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.sortingLayerName = layer;
    renderer.sortingOrder = order;
    renderer.color = color;
    return object;
}

}  // namespace

SpriteRenderer* BlockControl::renderer() const {
    return GetComponent<SpriteRenderer>();
}

// The piece must already stand at its tray place with smallSize set, since blockOrigin and the
// scales are taken from them. sortStart also becomes blockType, the number its cells are claimed
// under.
void BlockControl::SetupBlock(int32_t sortStart, SpriteRef highLightSprite, SpriteRef shadowSprite,
                              SpriteRef topSprite) {
    blockType = sortStart;
    shadowOffset = {0.08f, -0.08f, 0.0f};
    blockOrigin = transform().position();
    const std::string& name = gameObject().name;
    glm::quat turn = transform().rotation();

    // The shadow is not made a child of the piece: during a hold it lies at the landing place
    // while the piece is elsewhere.
    blockTemp = &MakeDrawing(engine(), name + "temp", std::move(shadowSprite), "Bed", kShadowOrder,
                             {0.0f, 0.0f, 0.0f, kRestingShadowAlpha});
    blockTemp->transform().SetRotation(turn);

    // Three orders are set aside per piece, so neighbours never share one: sortStart 2 gives its
    // highlight 7 and the piece 8, sortStart 3 gives 10 and 11.
    highlight = &MakeDrawing(engine(), name + "highlight", std::move(highLightSprite), "DogsSelected",
                             3 * sortStart + 1);
    highlight->transform().localPosition = transform().position();
    highlight->transform().SetRotation(turn);
    highlight->transform().SetParent(&transform());
    highlight->SetActive(false);

    blockTop = &MakeDrawing(engine(), "Edge", std::move(topSprite), "DogsOverlay", 0);
    blockTop->transform().localPosition = transform().position();
    blockTop->transform().SetRotation(turn);
    blockTop->transform().SetParent(&transform());
    blockTop->SetActive(false);

    if (auto* own = renderer()) {
        own->sortingLayerName = "Dogs";
        own->sortingOrder = 3 * sortStart + 2;
    }
    SetScales(smallSize, smallSize);
    blockTemp->transform().SetPosition(transform().position() + smallSize * shadowOffset);
}

// Piece, shadow and home shift together; without the new blockOrigin a reset would undo the shift.
void BlockControl::RecenterBlocks(float xOffset) {
    transform().localPosition.x += xOffset;
    if (blockTemp) blockTemp->transform().localPosition.x += xOffset;
    blockOrigin = transform().position();
}

// The two scales are separate because a held piece is drawn at 0.9 while its shadow previews the
// landing at full size.
void BlockControl::SetScales(float pieceScale, float shadowScale) {
    transform().localScale = glm::vec3(pieceScale);
    if (blockTemp) blockTemp->transform().localScale = glm::vec3(shadowScale);
}

void BlockControl::PlaceShadow(glm::vec3 position, float alpha) {
    if (!blockTemp) return;
    blockTemp->transform().SetPosition(position);
    if (auto* shadow = blockTemp->GetComponent<SpriteRenderer>()) shadow->color = {0.0f, 0.0f, 0.0f, alpha};
}

// Does not empty gridIndex; the caller does that once the cells are free.
void BlockControl::FreeClaimedCells() {
    if (!grid) return;
    for (int32_t cell : gridIndex) grid->bedCells().Free(cell);
}

void BlockControl::PickupBlock() {
    LiftForTurn();
    SetScales(kHeldScale, 1.0f);
}

// Everything a pick-up does except the change of scale. Because its own cells are freed here, a
// later query can find them open and the piece can land where it lay.
void BlockControl::LiftForTurn() {
    if (blockTop) blockTop->SetActive(false);
    FreeClaimedCells();
    blockPlaced = false;
    blockHeld = true;
    if (highlight) highlight->SetActive(true);
    if (loader) loader->ShowTempPos(blockType, transform().position());
}

// Pick-up does not change the layer, so whoever calls this also has to call DownSort when the
// piece is let go.
void BlockControl::UpSort() {
    if (auto* own = renderer()) own->sortingLayerName = "DogsSelected";
}

void BlockControl::DownSort() {
    if (auto* own = renderer()) own->sortingLayerName = "Dogs";
}

// Claims nothing; gridIndex is left empty when there is no grid or no fit. Its first entry is read
// as the cell under blockPositions[0].
bool BlockControl::QueryCells() {
    gridIndex = grid ? grid->bedCells().Fit(transform().position(), blockPositions, grid->SnapReach())
                     : std::vector<int32_t>{};
    return !gridIndex.empty();
}

// Call only on a lifted piece: gridIndex is emptied at once, and cells still claimed would lose
// the list by which they are freed.
void BlockControl::HoverCheck() {
    gridIndex.clear();
    if (QueryCells()) {
        // Subtracting the first cell's offset turns a cell centre into a piece position: centre
        // (2.5, 1.5) with offset (-0.5, 0) gives (3, 1.5).
        PlaceShadow(grid->bedCells().Centre(gridIndex[0]) - blockPositions[0], kPreviewShadowAlpha);
    } else if (blockTemp) {
        blockTemp->transform().SetPosition(kParked);
    }
    gridIndex.clear();  // a preview claims nothing
    PickupBlock();
}

// Passes no snap reach, unlike QueryCells: a piece turned in the bed is tested where it is.
bool BlockControl::QueryCellsInPlace() {
    gridIndex =
        grid ? grid->bedCells().FitInPlace(transform().position(), blockPositions) : std::vector<int32_t>{};
    return !gridIndex.empty();
}

// Needs a query that just succeeded, which also proves grid is set. The cells are claimed before
// CheckGrid so that it sees this piece, and gridIndex is kept for freeing them later.
void BlockControl::Snap() {
    BedCells& cells = grid->bedCells();
    cells.Claim(gridIndex, blockType);
    transform().SetPosition(cells.Centre(gridIndex[0]) - blockPositions[0]);
    grid->CheckGrid();
    SetScales(1.0f, 1.0f);
    PlaceShadow(transform().position() + shadowOffset, kRestingShadowAlpha);
    if (GameControl::Instance) GameControl::Instance->ShowPuffEffect(transform().position());
    if (blockTop) blockTop->SetActive(true);
    if (loader) loader->HideTempPos(blockType, transform().position());
    blockPlaced = true;
    // Comes last so that the tutorial step finds the piece already marked as placed.
    if (loader) loader->StepTutorial();
}

// The shadow is placed from the current position, so move the piece first. Its offset shrinks with
// the piece: 0.08 becomes 0.04 at a smallSize of 0.5.
void BlockControl::SettleAtTraySize() {
    SetScales(smallSize, smallSize);
    PlaceShadow(transform().position() + smallSize * shadowOffset, kRestingShadowAlpha);
}

// Empties gridIndex without freeing, so the piece must have been lifted before, or its claims
// would stay in the grid.
void BlockControl::LetGo() {
    gridIndex.clear();
    blockHeld = false;
    if (highlight) highlight->SetActive(false);
}

void BlockControl::PlaceBlock() {
    Drop(false);
}

void BlockControl::Drop(bool turned) {
    LetGo();
    if (QueryCells()) {
        Snap();
        return;
    }
    blockPlaced = false;
    // A piece whose top reaches above the bed's lower edge was meant for the bed and goes home; a
    // lower one rests where it was dropped. With the edge at -1 and a top offset of 1, a drop at y
    // -1.5 is sent back and one at -3 is not.
    const bool sentBack = grid && transform().position().y + topPos().y > grid->gridBottom();
    if (sentBack) transform().SetPosition(blockOrigin);
    SettleAtTraySize();
    if (sentBack) ShakeNo();  // the bed would not take it
    if (GameControl::Instance) GameControl::Instance->ShowPuffEffect(transform().position());
    ClearBlock();
    gridIndex.clear();
    // Dropped on another dog, half off the screen or on the bed's rim: it moves to the nearest free spot.
    if (loader) loader->SettleDog(*this, turned);
}

// The caller passes wasPlaced because lifting has already cleared blockPlaced. A piece from the
// bed must fit exactly where it turned or it goes home; any other ends as a normal drop.
void BlockControl::EndTurn(bool wasPlaced) {
    if (!wasPlaced) {
        Drop(true);
        return;
    }
    LetGo();
    if (QueryCellsInPlace()) {
        Snap();
        return;
    }
    ClearBlock();
    gridIndex.clear();
    transform().SetPosition(blockOrigin);
    SettleAtTraySize();
    if (GameControl::Instance) GameControl::Instance->ShowPuffEffect(transform().position());
    if (loader) loader->SettleDog(*this, true);
}

namespace {

// A quarter turn about a point maps cell centres onto cell centres when the point, seen from a cell
// centre, is whole in both coordinates or half in both (a cell's centre or a cell's corner).
bool TurnAboutKeepsCells(glm::vec3 fromCell) {
    // Doubling and rounding absorbs float error. (0.5, 0.5) gives 1 and 1, an even difference, so
    // cells are kept; (0.5, 0) gives 1 and 0, so they are not.
    const long halvesX = std::lround(fromCell.x * 2.0f), halvesY = std::lround(fromCell.y * 2.0f);
    return (halvesX - halvesY) % 2 == 0;
}

}  // namespace

glm::vec3 BlockControl::TurnCentre() const {
    if (blockPositions.empty()) return glm::vec3(0.0f);
    glm::vec3 low = blockPositions[0], high = blockPositions[0];
    for (const glm::vec3& offset : blockPositions) {
        low = glm::min(low, offset);
        high = glm::max(high, offset);
    }
    const glm::vec3 middle = (low + high) * 0.5f;
    // Outside the bed there are no cells to keep to, so the middle always serves. In the bed, a
    // block 3 wide and 2 high has its middle at (1, 0.5) from its corner cell, which fails, and
    // the nearest cell centre is used; on a tie the earlier offset wins.
    if (!blockPlaced || TurnAboutKeepsCells(middle - blockPositions[0])) return {middle.x, middle.y, 0.0f};
    glm::vec3 nearest = blockPositions[0];
    for (const glm::vec3& offset : blockPositions) {
        glm::vec3 gap = offset - middle, best = nearest - middle;
        if (gap.x * gap.x + gap.y * gap.y < best.x * best.x + best.y * best.y) nearest = offset;
    }
    return {nearest.x, nearest.y, 0.0f};
}

// Ask before lifting the piece: LiftForTurn clears blockPlaced and the answer would then be false.
bool BlockControl::TurnFitsInBed() {
    if (!grid || !blockPlaced) return false;
    return grid->bedCells().TurnFits(blockType, transform().position(), blockPositions, TurnCentre());
}

void BlockControl::MoveDuringTurn(glm::vec3 position) {
    transform().SetPosition(position);
    MatchShadowTurn();
    // Uses the scale the piece has now, so it suits bed and tray alike. The offset itself is not
    // turned, which keeps the shadow on the same side throughout.
    if (blockTemp) blockTemp->transform().SetPosition(position + transform().localScale.x * shadowOffset);
}

void BlockControl::EndTurnInPlace(bool wasPlaced, bool wasAtTrayPlace) {
    LetGo();
    if (wasPlaced) {
        if (QueryCellsInPlace()) {
            Snap();
            return;
        }
        ClearBlock();  // taken while it turned: it goes home, as a drop that does not fit
        gridIndex.clear();
        transform().SetPosition(blockOrigin);
        wasAtTrayPlace = true;
    }
    ClearBlock();
    gridIndex.clear();
    // Turning about the middle moves the reference point, so home moves with it; otherwise the
    // next reset would shift the dog. A dog that lay elsewhere keeps its old home.
    if (wasAtTrayPlace) blockOrigin = transform().position();
    SettleAtTraySize();
    if (loader) loader->SettleDog(*this, true);
}

// The shake follows the current scale, 0.12 at full size and 0.108 when held, so set the scale
// before calling.
void BlockControl::ShakeNo() {
    Shake::On(gameObject(), kShakeAmplitude * transform().localScale.x);
}

void BlockControl::MatchShadowTurn() {
    if (blockTemp) blockTemp->transform().SetRotation(transform().rotation());
}

// Turns the offsets until the turn matches, for example 3 to 0 to 1. The limit of 4 ends the loop
// for a value outside 0 to 3, with the offsets back where they began. Claimed cells are not
// updated, so lift or reset the piece first.
void BlockControl::TurnTo(int32_t turn, glm::quat drawn) {
    for (int32_t turns = 0; turns < 4 && rotation != turn; ++turns) RotateBlock();
    transform().localRotation = drawn;
    MatchShadowTurn();
}

// If resting() is false the new place and scale are only stored, and show when the piece next
// returns to the tray.
void BlockControl::SetTrayPlace(glm::vec3 place, float scale) {
    blockOrigin = place;
    smallSize = scale;
    if (resting()) RestAt(place);
}

void BlockControl::RestAt(glm::vec3 position) {
    transform().SetPosition(position);
    SettleAtTraySize();
}

void BlockControl::ClearBlock() {
    FreeClaimedCells();
    blockPlaced = false;
}

// Keeps the order of the offsets, so the first stays the anchor for snapping. The drawing is not
// turned here.
void BlockControl::RotateBlock() {
    for (glm::vec3& offset : blockPositions) offset = QuarterTurn(offset);
    rotation = rotation + 1 > 3 ? 0 : rotation + 1;
}

// Works from the bed or the hand: PickupBlock frees the cells and hides the edge, and the rest
// undoes the held state it sets. gridIndex may be emptied only after that, and the sorting layer
// is left to the caller.
void BlockControl::ResetBlock() {
    PickupBlock();
    blockHeld = false;
    transform().SetPosition(blockOrigin);
    gridIndex.clear();
    SettleAtTraySize();
    if (highlight) highlight->SetActive(false);
}

// The shadow is not a child of the piece, so it is destroyed separately; clearing the pointer
// makes later shadow calls do nothing.
void BlockControl::RemoveBlock() {
    if (blockTemp) engine().Destroy(*blockTemp);
    blockTemp = nullptr;
    engine().Destroy(gameObject());
}

float BlockControl::LeftPos() const {
    // The namespace is needed because the member of the same name hides the free function. The
    // result comes from the unscaled offsets, relative to the piece's position.
    return dogbed::LeftPos(blockPositions);
}
float BlockControl::RightPos() const {
    return dogbed::RightPos(blockPositions);
}
glm::vec3 BlockControl::topPos() const {
    return TopPos(blockPositions);
}
glm::vec3 BlockControl::bottomPos() const {
    return BottomPos(blockPositions);
}

}  // namespace dogbed
