// BlockLoader: the tray, the win hearts, the hints and the tutorial hand.
#include "game/pieces/BlockLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Particles.h"
#include "engine/UI.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/LevelBed.h"
#include "game/pieces/PieceGrid.h"
#include "game/state/GameControl.h"
#include "rules/BoardGeometry.h"
#include "rules/CameraFit.h"
#include "rules/Level.h"
#include "rules/PieceFit.h"
#include "rules/PieceKinds.h"
#include "rules/TrayLayout.h"
#include "rules/TraySpace.h"
#include "rules/TraySpread.h"
#include "rules/TwistTurns.h"
#include "storage/Log.h"
#include "storage/Preferences.h"

namespace dogbed {
namespace {

constexpr glm::vec3 kParked{0.0f, 100.0f, 0.0f};
constexpr glm::vec3 kParkedFar{100.0f, 100.0f, 0.0f};
constexpr float kHeartInterval = 0.12f;
constexpr float kWinDelay = 1.25f;
constexpr float kHeartStartScale = 1.45f;
constexpr float kHeartEndScale = 0.75f;
constexpr float kHeartRise = 1.5f;
constexpr float kHeartTop = 4.0f;
constexpr float kHandSpeed = 0.85f;
// The part of the hand's cycle it rests on a dog to be tapped (and then the same part lifted).
constexpr float kTapRest = 0.6f;
constexpr const char* kTutorialDone = "TutorialComplete";
constexpr const char* kTurnTaughtKey = "TutorialTurn";
constexpr const char* kTwistTaughtKey = "TutorialTwist";
// The room beside a bed is used only where it is at least this wide (a landscape window).
constexpr float kSideRoomWidth = 3.0f;
// The game screen's top bar (its buttons) reaches this far down the reference canvas.
constexpr float kTopBarCanvasUnits = 210.0f;
// In a landscape window the level's title lies under the buttons, down to here.
constexpr float kTopBarWithTitleCanvasUnits = 350.0f;
// A dog moved off another keeps this much clear of it.
constexpr float kRestingGap = 0.08f;
// Tray scales tried, largest first, when the dogs must be packed into a small room.
constexpr float kPackScales[] = {kTrayScale, 0.75f, 0.65f, 0.55f};
// A turned dog may go a step smaller still, alone, rather than have every other dog move.
constexpr float kTurnedDogScales[] = {kTrayScale, 0.75f, 0.65f, 0.55f, 0.45f};

bool At(glm::vec3 a, glm::vec3 b) {
    glm::vec3 gap = a - b;
    return glm::dot(gap, gap) < 1e-10f;
}

// The tray's room less the packing's rim gap: the screen's sides, the bottom band and the bed each kRimGap
// further off.
TrayRoom RimKept(TrayRoom room) {
    room.view = {room.view.left + kRimGap, room.view.right - kRimGap, room.view.bottom + kRimGap,
                 room.view.top - kRimGap};
    room.bed = {room.bed.left - kRimGap, room.bed.right + kRimGap, room.bed.bottom - kRimGap,
                room.bed.top + kRimGap};
    return room;
}

bool PiecesFailToLoad(int32_t w, int32_t l, const std::string& reason) {
    Log::Error("cannot load the pieces of level " + std::to_string(l) + " of size set " + std::to_string(w) +
               ": " + reason);
    return false;
}

// Of some cell centres, the one nearest their middle: where the hand's fingertip rests on a dog or an
// outline (a reference point may be an end cell, right by the bed's edge).
glm::vec3 MiddleCell(const std::vector<glm::vec3>& cells) {
    if (cells.empty()) return glm::vec3(0.0f);
    glm::vec3 mean(0.0f);
    for (const glm::vec3& c : cells) mean += c;
    mean /= static_cast<float>(cells.size());
    return *std::min_element(cells.begin(), cells.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return glm::dot(a - mean, a - mean) < glm::dot(b - mean, b - mean);
    });
}

glm::vec3 DogMiddle(const BlockControl& dog) {
    std::vector<glm::vec3> cells;
    const float scale = dog.transform().localScale.x;
    for (const glm::vec3& offset : dog.blockPositions)
        cells.push_back(dog.transform().position() + scale * offset);
    return MiddleCell(cells);
}

template <class T>
bool HasKind(const std::vector<T>& byKind, int32_t type) {
    return type >= 0 && type < static_cast<int32_t>(byKind.size());
}

}  // namespace

void BlockLoader::Start() {
    if (!cam) {
        if (Camera* main = Camera::main()) cam = &main->gameObject();
    }
}

BlockControl* BlockLoader::Piece(size_t i) const {
    return i < blockObjs.size() && blockObjs[i] ? blockObjs[i]->GetComponent<BlockControl>() : nullptr;
}

glm::vec3 BlockLoader::SolutionPoint(size_t i) const {
    const LevelBed* bed = GetComponent<LevelBed>();
    glm::vec3 origin = bed ? bed->bedCells().origin() : glm::vec3(0.0f);
    const Block& record = *tempList[i];
    return {origin.x + record.xPos, origin.y + record.yPos, origin.z};
}

void BlockLoader::BeginLoad() {
    hCounter = 0;
    hintsTaken = 0;
    gameWon = false;
    if (effectStar) effectStar->transform().SetPosition(kParked);
}

bool BlockLoader::LoadBlocks(int32_t w, int32_t l, const GridString* board) {
    BeginLoad();
    auto fail = [&](const std::string& reason) { return PiecesFailToLoad(w, l, reason); };
    if (w < 0 || w >= static_cast<int32_t>(blockText.size())) return fail("there is no such size set");
    const std::string& path = blockText[static_cast<size_t>(w)];
    if (Status taken = decodedBlocks_.CopyInto(engine().assets(), path, "piece set", "piece set list",
                                               blockList, blockListFrom_);
        !taken)
        return fail(taken.error().message);
    if (l < 0 || l >= static_cast<int32_t>(blockList.size()))
        return fail("the piece set list has " + std::to_string(blockList.size()) + " levels");
    if (!blockList[static_cast<size_t>(l)]) return fail("the level has no piece set");
    const PieceSet& pieces = *blockList[static_cast<size_t>(l)];
    twistLevel_ = w == kTwistSet;
    setLevel_ = true;
    if (w != kTwistSet) return LayOutPieces(w, l, pieces, true);
    if (!board) return fail("a Twist level needs its board");
    std::vector<Block> records;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i]) return fail("piece " + std::to_string(i) + " is missing");
        records.push_back(*pieces[i]);
    }
    std::vector<int32_t> startTurns;
    for (const Block& b : StartingTray(*board, records)) startTurns.push_back(b.rotation);
    return LayOutPieces(LookSetOf(w, *board), l, pieces, true, startTurns);
}

bool BlockLoader::LoadBlocks(int32_t w, const PieceSet& pieces, bool withTutorial) {
    BeginLoad();
    twistLevel_ = false;
    setLevel_ = false;
    return LayOutPieces(w, -1, pieces, withTutorial);
}

bool BlockLoader::LayOutPieces(int32_t w, int32_t l, const PieceSet& pieces, bool withTutorial,
                               std::span<const int32_t> startTurns) {
    tempList = pieces;
    tutorialRules = withTutorial;
    traySet_ = w;
    Log::Info("World" + std::to_string(w));

    size_t count = tempList.size();
    blockObjs.assign(count, nullptr);
    hearts.assign(count, nullptr);
    hintObjs.assign(count, nullptr);
    hintUsed.assign(count, false);
    solutionCells_.assign(count, {});

    TrayCursor cursor(w, BannerPos());
    for (size_t i = 0; i < count; ++i) {
        if (!tempList[i]) return PiecesFailToLoad(w, l, "piece " + std::to_string(i) + " is missing");
        const int32_t startTurn = i < startTurns.size() ? startTurns[i] : tempList[i]->rotation;
        if (!LoadPiece(i, *tempList[i], startTurn, cursor, w, l)) return false;
    }
    float offset = cursor.RecenterOffset();
    for (size_t i = 0; i < count; ++i) Piece(i)->RecenterBlocks(offset);
    // Then laid out for the screen: on a 9:16 one a set's rows stay just as they are.
    LayOutTrayAgain();

    turningTaught_ = startTurns.empty() ? SomeDogMustTurn() : true;
    if (turningTaught_) TeachTurnOnce();
    if (!tutorialRules || engine().prefs().GetString("Tutorial") == kTutorialDone) {
        if (tutorialHand) tutorialHand->SetActive(false);
    } else {
        if (tutorialHand) tutorialHand->SetActive(true);
        TutorialHint();
    }
    return true;
}

bool BlockLoader::LoadPiece(size_t i, const Block& record, int32_t startTurn, TrayCursor& cursor, int32_t w,
                            int32_t l) {
    int32_t type = record.type;
    if (!HasKind(blockTypes, type) || !HasKind(hintSprites, type) || !HasKind(highlightSprites, type) ||
        !HasKind(shadowSprites, type) || !HasKind(blockTopSprites, type)) {
        return PiecesFailToLoad(
            w, l, "piece " + std::to_string(i) + " has the unknown kind " + std::to_string(type));
    }
    size_t kind = static_cast<size_t>(type);
    GameObject& object = engine().Instantiate(blockTypes[kind]);
    blockObjs[i] = &object;
    auto* piece = object.GetComponent<BlockControl>();
    if (!piece) {
        Log::Error("the template of piece kind " + std::to_string(type) + " has no piece behaviour");
        return false;
    }
    // It snaps into the board it is laid out beside, and tells this loader of its drops.
    piece->grid = GetComponent<PieceGrid>();
    piece->loader = this;
    const int32_t solutionTurn = NormalizedRotation(record.rotation);
    for (int32_t turn = 0; turn < solutionTurn; ++turn) {
        piece->RotateBlock();
        object.transform().RotateZ(-90.0f);
    }
    // The hint shows the dog as it lies in the solution, whatever turn it rests in.
    const glm::quat solutionRotation = object.transform().rotation();
    for (int32_t turn = solutionTurn; turn != NormalizedRotation(startTurn); turn = (turn + 1) % 4) {
        piece->RotateBlock();
        object.transform().RotateZ(-90.0f);
    }
    object.transform().SetPosition(cursor.Place(piece->blockPositions));
    for (const glm::vec3& cell : PieceCellOffsets(type, record.rotation))
        solutionCells_[i].push_back(SolutionPoint(i) + cell);
    piece->SetupBlock(static_cast<int32_t>(i), highlightSprites[kind], shadowSprites[kind],
                      blockTopSprites[kind]);

    GameObject& heartObject = engine().Instantiate(heart, kParkedFar);
    heartObject.SetActive(false);
    hearts[i] = &heartObject;

    GameObject& hint = engine().CreateObject("hint " + std::to_string(i));
    auto& drawing = hint.AddComponent<SpriteRenderer>();
    drawing.sprite = hintSprites[kind];
    drawing.color = {1.0f, 1.0f, 1.0f, 0.75f};
    drawing.sortingLayerName = "Effects";
    drawing.sortingOrder = 0;
    hint.transform().localRotation = solutionRotation;
    hint.transform().localPosition = kParked;
    hint.SetActive(false);
    hintObjs[i] = &hint;
    return true;
}

void BlockLoader::ClearBlocks() {
    gameWon = false;
    playTutorial = false;
    // A win sequence still running belongs to the level that goes now.
    StopAllRoutines();
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        if (BlockControl* piece = Piece(i))
            piece->RemoveBlock();
        else if (blockObjs[i])
            engine().Destroy(*blockObjs[i]);
    }
    blockObjs.clear();
    for (GameObject* object : hearts) {
        if (object) engine().Destroy(*object);
    }
    hearts.clear();
    for (GameObject* object : hintObjs) {
        if (object) engine().Destroy(*object);
    }
    hintObjs.clear();
}

void BlockLoader::ResetBlocks() {
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        if (BlockControl* piece = Piece(i)) piece->ResetBlock();
    }
    // Dogs turned since the tray was laid out may no longer fit their places.
    SettleTray();
}

void BlockLoader::SettleTray() {
    if (!TrayPlacesFit()) LayOutTrayAgain();
}

float BlockLoader::BannerPos() const {
    const Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
    if (!camera) return 0.0f;
    return dogbed::BannerPos(CameraView{cam->transform().position(), camera->orthographicSize},
                             engine().screen().height);
}

TrayRoom BlockLoader::Room() const {
    TrayRoom room;
    room.view = {-1e6f, 1e6f, -1e6f, 1e6f};
    room.bed = {0.0f, 0.0f, 0.0f, 0.0f};
    const LevelBed* bed = GetComponent<LevelBed>();
    if (bed) {
        const BedCells& grid = bed->bedCells();
        const glm::vec3 origin = grid.origin();
        const glm::vec3 far = origin + glm::vec3(static_cast<float>(grid.columns()) * grid.step().x,
                                                 static_cast<float>(grid.rows()) * grid.step().y, 0.0f);
        const float margin = kBedMargin / 2.0f;
        room.bed = {std::min(origin.x, far.x) - margin, std::max(origin.x, far.x) + margin,
                    std::min(origin.y, far.y) - margin - kBedEdgeDrop, std::max(origin.y, far.y) + margin};
    }
    Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
    if (!camera) camera = Camera::main();
    if (!camera) return room;
    const Screen& screen = engine().screen();
    const glm::vec3 centre = camera->transform().position();
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * camera->aspect();
    const float worldPerPixel = 2.0f * halfHeight / static_cast<float>(std::max(1, screen.height));
    const float canvasScale =
        Canvas::ScaleFactorFor(glm::vec2(screen.width, screen.height), {1080.0f, 1920.0f});
    // A landscape window draws the top bar larger.
    const float topBar = kTopBarCanvasUnits * canvasScale *
                         (IsLandscape(screen.width, screen.height) ? kLandscapeBarScale : 1.0f);
    const bool sideRoom = halfWidth - room.bed.right >= kSideRoomWidth;
    const float belowTopBar = centre.y + halfHeight - topBar * worldPerPixel;
    room.view = {centre.x - halfWidth, centre.x + halfWidth,
                 cam && cam->GetComponent<Camera>() ? BannerPos() : centre.y - halfHeight,
                 sideRoom ? std::min(room.bed.top, belowTopBar) : room.bed.bottom};
    room.extraBelow = ExtraHeightBelow(halfWidth, halfHeight);
    // A landscape view frames the bed with its decoration: the tray lies beside it, from the bottom band
    // to the top bar, and nothing rests above or below the bed.
    if (sideRoom && IsLandscape(screen.width, screen.height) && bed) {
        const float titleBar = kTopBarWithTitleCanvasUnits * topBar / kTopBarCanvasUnits;
        const float decoration =
            0.5f * static_cast<float>(std::max(bed->bedCells().columns(), bed->bedCells().rows())) +
            kFlairReach;
        room.besideBed = true;
        room.view.top = centre.y + halfHeight - titleBar * worldPerPixel;
        room.bed = {std::min(room.bed.left, -decoration), std::max(room.bed.right, decoration),
                    room.view.bottom - 1.0f, room.view.top + 1.0f};
    }
    return room;
}

std::vector<TrayDog> BlockLoader::RestingDogs(const BlockControl* skip) const {
    std::vector<TrayDog> dogs;
    for (size_t j = 0; j < blockObjs.size(); ++j) {
        const BlockControl* other = Piece(j);
        if (other && other != skip && other->resting())
            dogs.push_back({other->blockPositions, other->transform().position(), other->smallSize});
    }
    return dogs;
}

bool BlockLoader::PlaceFits(const TrayRoom& room, size_t i) const {
    const BlockControl* dog = Piece(i);
    if (!dog) return true;
    const TrayDog atPlace{dog->blockPositions, dog->blockOrigin, dog->smallSize};
    std::vector<TrayDog> others = RestingDogs(dog);
    for (size_t j = 0; j < blockObjs.size(); ++j) {
        const BlockControl* other = Piece(j);
        if (other && other != dog)
            others.push_back({other->blockPositions, other->blockOrigin, other->smallSize});
    }
    return FreeAt(room, atPlace, others, 0.0f);
}

// A tray packed with gaps (the daily puzzle's) keeps them round a turned dog; a set's rows only ask that it
// lies clear of the others.
bool BlockLoader::TurnedPlaceFits(const TrayRoom& room, size_t i) const {
    if (!PlaceFits(room, i)) return false;
    if (setLevel_) return true;
    const BlockControl* dog = Piece(i);
    return !dog || FreeAt(RimKept(room), {dog->blockPositions, dog->blockOrigin, dog->smallSize},
                          OtherPlaces(*dog), kDogGap);
}

std::vector<TrayDog> BlockLoader::OtherPlaces(const BlockControl& dog) const {
    std::vector<TrayDog> others = RestingDogs(&dog);
    for (size_t j = 0; j < blockObjs.size(); ++j) {
        const BlockControl* other = Piece(j);
        if (other && other != &dog)
            others.push_back({other->blockPositions, other->blockOrigin, other->smallSize});
    }
    return others;
}

bool BlockLoader::TrayPlacesFit() const {
    const TrayRoom room = Room();
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        if (!PlaceFits(room, i)) return false;
    }
    return true;
}

void BlockLoader::SettleDog(BlockControl& dog, bool turned) {
    const TrayRoom room = Room();
    size_t i = static_cast<size_t>(dog.blockType);
    if (turned && Piece(i) == &dog && !TurnedPlaceFits(room, i)) {
        MoveTurnedPlace(room, dog);
        return;
    }
    if (!dog.resting()) return;
    const TrayDog here{dog.blockPositions, dog.transform().position(), dog.smallSize};
    const std::vector<TrayDog> others = RestingDogs(&dog);
    if (FreeAt(room, here, others, 0.0f)) return;
    if (auto spot = NearestFreeSpot(room, here, others, kRestingGap))
        dog.RestAt(*spot);
    else
        LayOutTrayAgain();
}

// The turned dog alone takes a new tray place, the free one nearest its old place, so the other dogs stay
// where the player has them; only when the tray has no room left for it is it laid out again.
void BlockLoader::MoveTurnedPlace(const TrayRoom& room, BlockControl& dog) {
    const bool atPlace = dog.resting() && At(dog.transform().position(), dog.blockOrigin);
    const std::vector<TrayDog> others = OtherPlaces(dog);
    // A full tray may have room for it only a little smaller, as a packed tray's dogs are.
    std::vector<float> scales = {dog.smallSize};
    for (float smaller : kTurnedDogScales) {
        if (smaller < dog.smallSize) scales.push_back(smaller);
    }
    // A tray packed with gaps looks for a place with the packing's gap and rim first, at every scale, as the
    // packing gives up size before room; only a tray with no such place left takes the resting gap.
    struct Search {
        TrayRoom room;
        float gap;
    };
    std::vector<Search> searches;
    if (!setLevel_) searches.push_back({RimKept(room), kDogGap});
    searches.push_back({room, kRestingGap});
    std::optional<glm::vec3> spot;
    float scale = dog.smallSize;
    for (const Search& search : searches) {
        for (float tryScale : scales) {
            spot = NearestFreeSpot(search.room, {dog.blockPositions, dog.blockOrigin, tryScale}, others,
                                   search.gap);
            if (spot) {
                scale = tryScale;
                break;
            }
        }
        if (spot) break;
    }
    if (!spot) {
        LayOutTrayAgain();
        return;
    }
    dog.blockOrigin = *spot;
    dog.smallSize = scale;
    if (atPlace) {
        dog.RestAt(*spot);
        return;
    }
    SettleDog(dog, false);  // turned elsewhere in the tray: it stays unless it now lies on another dog
}

void BlockLoader::LayOutTrayAgain() {
    std::vector<std::vector<glm::vec3>> offsets;
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        if (!Piece(i)) return;  // a tray that failed to load is left as it is
        offsets.push_back(Piece(i)->blockPositions);
    }
    const TrayRoom room = Room();
    const TrayPlacement rows = LayoutTray(offsets, traySet_, BannerPos());
    std::vector<glm::vec3> places = rows.Final();
    float scale = kTrayScale;
    auto rowsFit = [&] {
        for (size_t i = 0; i < places.size(); ++i) {
            const TrayDog dog{offsets[i], places[i], scale};
            if (!InRoom(room, dog)) return false;
            for (size_t j = i + 1; j < places.size(); ++j) {
                if (DogsOverlap(dog, {offsets[j], places[j], scale}, 0.0f)) return false;
            }
        }
        return true;
    };
    // Takes the packer's places at the largest scale it fits every dog at; false when none fits.
    auto packAtLargestScale = [&](auto pack) {
        for (float tryScale : kPackScales) {
            if (auto positions = pack(room, offsets, tryScale)) {
                places = std::move(*positions);
                scale = tryScale;
                return true;
            }
        }
        return false;
    };
    bool packed = room.besideBed && packAtLargestScale(RowsBesideBed);
    if (!packed && (room.besideBed || !rowsFit())) {
        packed = packAtLargestScale(PackTray);
        if (!packed) Log::Warning("the tray's dogs do not fit the screen; some of them overlap");
    } else if (!packed) {
        TrayLayoutResult laid = RowsForTheScreen(room, offsets, rows);
        places = std::move(laid.positions);
        scale = laid.scale;
    }
    for (size_t i = 0; i < places.size(); ++i) Piece(i)->SetTrayPlace(places[i], scale);
}

TrayLayoutResult BlockLoader::RowsForTheScreen(const TrayRoom& room,
                                               std::span<const std::vector<glm::vec3>> offsets,
                                               const TrayPlacement& rows) const {
    const std::vector<glm::vec3> places = rows.Final();
    // A level set's rows are its own on a 9:16 screen. Rows of records from elsewhere (the daily puzzle)
    // that leave the dogs touching one another or the rim are packed afresh with room between them.
    if (!setLevel_) {
        const TrayClearance clearance = ClearanceOf(room, offsets, places, kTrayScale);
        if (clearance.betweenDogs < kDogGap || clearance.toRim < kRimGap) {
            if (std::optional<TrayLayoutResult> packed = PackWithGaps(room, offsets))
                return std::move(*packed);
        }
    }
    return SpreadRows(room, offsets, places, rows.rows, room.extraBelow);
}

bool BlockLoader::SomeDogMustTurn() const {
    // Cells as whole numbers from the shape's lowest corner, in order: equal lists are the same shape in
    // the same turn.
    auto shape = [](const std::vector<glm::vec3>& cells) {
        std::vector<std::pair<int, int>> out;
        if (cells.empty()) return out;
        glm::vec3 low = cells[0];
        for (const glm::vec3& c : cells) low = glm::min(low, c);
        for (const glm::vec3& c : cells)
            out.emplace_back(static_cast<int>(std::lround(c.x - low.x)),
                             static_cast<int>(std::lround(c.y - low.y)));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (size_t i = 0; i < blockObjs.size() && i < solutionCells_.size(); ++i) {
        const BlockControl* dog = Piece(i);
        if (dog && shape(dog->blockPositions) != shape(solutionCells_[i])) return true;
    }
    return false;
}

void BlockLoader::TeachTurnOnce() {
    // Where every dog already lies as it must, turning only breaks a fit: a stray tap teaches nothing.
    if (!turningTaught_) return;
    if (!GameControl::Instance || !GameControl::Instance->notices) return;
    Preferences& prefs = engine().prefs();
    if (twistLevel_ && prefs.GetString(kTwistTaughtKey) != kTutorialDone) {
        // The Twist notice says what the turn notice says, and more.
        prefs.SetString(kTwistTaughtKey, kTutorialDone);
        prefs.SetString(kTurnTaughtKey, kTutorialDone);
        ShowNotice(GameNotices::kTwistTurnedAway);
        return;
    }
    if (prefs.GetString(kTurnTaughtKey) == kTutorialDone) return;
    prefs.SetString(kTurnTaughtKey, kTutorialDone);
    ShowNotice(GameNotices::kTapToTurn);
}

void BlockLoader::ShowNotice(const char* text) {
    // Asked again if the screen turns while the notice shows; once the level is gone it goes to the top.
    // The loader lives as long as the game controller, longer than any notice.
    GameControl::Instance->notices->ShowIn(text, [this]() -> std::optional<GameNotices::Room> {
        if (blockObjs.empty()) return std::nullopt;
        return NoticeRoom();
    });
}

// Portrait: the band between the top bar and the bed. Beside the bed (landscape): the taller of the two
// side rooms' bands above their dogs, the left one under the level's title, the right one under the
// buttons.
std::optional<GameNotices::Room> BlockLoader::NoticeRoom() const {
    const Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
    if (!camera) return std::nullopt;
    const TrayRoom room = Room();
    const Screen& screen = engine().screen();
    const float canvasScale =
        Canvas::ScaleFactorFor(glm::vec2(screen.width, screen.height), {1080.0f, 1920.0f});
    const bool landscape = IsLandscape(screen.width, screen.height);
    const float topBar = kTopBarCanvasUnits * canvasScale * (landscape ? kLandscapeBarScale : 1.0f);
    const float belowBar = static_cast<float>(screen.height) - topBar;
    auto pixelY = [&](float y) { return camera->WorldToScreenPoint({0.0f, y, 0.0f}).y; };
    auto pixelX = [&](float x) { return camera->WorldToScreenPoint({x, 0.0f, 0.0f}).x; };
    if (!room.besideBed)
        return GameNotices::Room{0.0f, static_cast<float>(screen.width), pixelY(room.bed.top), belowBar};
    // The rug under the bed reaches past the bed's longer side by this much, beyond its decoration.
    constexpr float kRugReach = 1.75f;
    const LevelBed* bed = GetComponent<LevelBed>();
    const float rug =
        bed ? 0.5f * static_cast<float>(std::max(bed->bedCells().columns(), bed->bedCells().rows())) +
                  kRugReach
            : 0.0f;
    const float leftEdge = std::min(room.bed.left, -rug), rightEdge = std::max(room.bed.right, rug);
    // The highest dog top on each side, or the view's bottom where a side has none.
    float leftDogs = room.view.bottom, rightDogs = room.view.bottom;
    for (const TrayDog& dog : RestingDogs(nullptr)) {
        const TrayBox box = DogBounds(dog);
        float& side = box.right <= room.bed.left ? leftDogs : rightDogs;
        side = std::max(side, box.top);
    }
    const GameNotices::Room left{pixelX(room.view.left), pixelX(leftEdge), pixelY(leftDogs),
                                 pixelY(room.view.top)};
    const GameNotices::Room right{pixelX(rightEdge), pixelX(room.view.right), pixelY(rightDogs), belowBar};
    return left.top - left.bottom >= right.top - right.bottom ? left : right;
}

bool BlockLoader::SolutionCoveredBy(size_t i, size_t j) const {
    if (i >= solutionCells_.size()) return false;
    const std::vector<glm::vec3>& cells = solutionCells_[i];
    const BlockControl* dog = Piece(j);
    if (!dog || dog->blockPositions.size() != cells.size()) return false;
    const glm::vec3 position = dog->transform().position();
    return std::all_of(cells.begin(), cells.end(), [&](const glm::vec3& cell) {
        return std::any_of(dog->blockPositions.begin(), dog->blockPositions.end(),
                           [&](const glm::vec3& offset) { return At(position + offset, cell); });
    });
}

bool BlockLoader::SolutionCovered(size_t i) const {
    for (size_t j = 0; j < blockObjs.size(); ++j) {
        if (SolutionCoveredBy(i, j)) return true;
    }
    return false;
}

bool BlockLoader::AtOwnSolution(size_t i) const {
    return SolutionCoveredBy(i, i);
}

void BlockLoader::RefreshHints() {
    for (size_t i = 0; i < hintObjs.size(); ++i) {
        if (hintObjs[i] && hintUsed[i]) hintObjs[i]->SetActive(!SolutionCovered(i));
    }
}

void BlockLoader::ShowHearts() {
    if (!gameWon) {
        if (heartParticles) {
            heartParticles->transform().SetPosition(glm::vec3(0.0f));
            if (auto* particles = heartParticles->GetComponent<ParticleSystem>()) particles->Play();
        }
        if (GameControl::Instance) GameControl::Instance->PlaySound(2);
        if (tutorialRules) engine().prefs().SetString("Tutorial", kTutorialDone);
    }
    gameWon = true;
    if (hCounter < static_cast<int32_t>(hearts.size()))
        StartRoutine(HeartTimer());
    else
        StartRoutine(WaitForWin());
}

Routine BlockLoader::HeartTimer() {
    size_t i = static_cast<size_t>(hCounter);
    if (GameObject* heartObject = hearts[i]) {
        if (blockObjs[i]) heartObject->transform().SetPosition(blockObjs[i]->transform().position());
        heartObject->transform().localScale = glm::vec3(kHeartStartScale);
        heartObject->SetActive(true);
    }
    co_await WaitForSeconds{kHeartInterval};
    hCounter += 1;
    ShowHearts();
}

Routine BlockLoader::WaitForWin() {
    co_await WaitForSeconds{kWinDelay};
    HeartsFinished();
}

void BlockLoader::HeartsFinished() {
    if (auto* bed = GetComponent<LevelBed>()) bed->FinishWin();
}

int32_t BlockLoader::ChooseHintPiece() const {
    int32_t choice = -1;
    size_t most = 0;
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        BlockControl* piece = Piece(i);
        // Only the dog itself at its own place counts as solved: another of its shape lying there does not.
        if (!piece || hintUsed[i] || AtOwnSolution(i)) continue;
        if (choice < 0 || piece->blockPositions.size() > most) {
            choice = static_cast<int32_t>(i);
            most = piece->blockPositions.size();
        }
    }
    return choice;
}

void BlockLoader::ShowHintObject(size_t i) {
    hintObjs[i]->transform().SetPosition(SolutionPoint(i));
    hintObjs[i]->SetActive(true);
    hintUsed[i] = true;
}

void BlockLoader::ShowHint() {
    int32_t choice = ChooseHintPiece();
    if (choice < 0) return;
    size_t i = static_cast<size_t>(choice);
    ShowHintObject(i);
    ++hintsTaken;
    if (GameControl::Instance) {
        GameControl::Instance->UpdateHintCount();
        GameControl::Instance->PlaySound(3);
    }
    if (effectStar) {
        effectStar->transform().SetPosition(SolutionPoint(i));
        if (auto* particles = effectStar->GetComponent<ParticleSystem>()) particles->Play();
    }
}

void BlockLoader::TutorialHint() {
    int32_t choice = ChooseHintPiece();
    if (choice < 0) {
        playTutorial = false;
        if (tutorialHand) tutorialHand->SetActive(false);
        return;
    }
    size_t i = static_cast<size_t>(choice);
    ShowHintObject(i);
    tutorialIndex = choice;
    playTutorial = true;
    if (tutorialHand) tutorialHand->transform().SetPosition(Piece(i)->transform().position());
    tStep = 0.0f;
}

void BlockLoader::StepTutorial() {
    if (!playTutorial) return;
    if (AtOwnSolution(static_cast<size_t>(tutorialIndex))) TutorialHint();
}

// A dog picked up or put down may uncover or cover a solution, its own or another of the same shape.
void BlockLoader::ShowTempPos(int32_t, glm::vec3) {
    RefreshHints();
}

void BlockLoader::HideTempPos(int32_t, glm::vec3) {
    RefreshHints();
}

void BlockLoader::Update() {
    float dt = engine().deltaTime();
    if (gameWon) MoveHearts(dt);
    if (playTutorial) MoveTutorialHand(dt);
}

void BlockLoader::MoveHearts(float dt) {
    float t = std::clamp(8.0f * dt, 0.0f, 1.0f);
    for (GameObject* heartObject : hearts) {
        if (!heartObject || !heartObject->activeSelf()) continue;
        Transform& tf = heartObject->transform();
        tf.localPosition.y += kHeartRise * dt;
        tf.localScale += (glm::vec3(kHeartEndScale) - tf.localScale) * t;
        if (tf.position().y > kHeartTop) heartObject->SetActive(false);
    }
}

bool BlockLoader::LiesAsInSolution(size_t i) const {
    const BlockControl* piece = Piece(i);
    if (!piece || i >= tempList.size() || !tempList[i]) return true;
    const Block& record = *tempList[i];
    return ShapeKey(record.type, piece->rotation) == ShapeKey(record.type, record.rotation);
}

void BlockLoader::MoveTutorialHand(float dt) {
    tStep += kHandSpeed * dt;
    if (!tutorialHand) return;
    size_t i = static_cast<size_t>(tutorialIndex);
    if (Piece(i) && !LiesAsInSolution(i)) {
        // A dog turned away from its outline is tapped first: the hand rests on it, lifts, and rests again.
        tutorialHand->transform().SetPosition(tStep <= kTapRest ? DogMiddle(*Piece(i)) : kParkedFar);
        if (tStep > 2.0f * kTapRest) tStep = 0.0f;
        return;
    }
    if (tStep <= 1.0f && Piece(i) && i < hintObjs.size() && hintObjs[i]) {
        // From the dog's position to its hint object's, at its solution point.
        glm::vec3 a = Piece(i)->transform().position();
        glm::vec3 b = hintObjs[i]->transform().position();
        tutorialHand->transform().SetPosition(a + (b - a) * std::clamp(tStep, 0.0f, 1.0f));
    } else {
        tutorialHand->transform().SetPosition(kParkedFar);
        if (tStep > 2.0f) tStep = 0.0f;
    }
}

}  // namespace dogbed
