// BlockLoader: the tray, the win hearts, the hints and the tutorial hand.
#include "pieces/BlockLoader.h"

#include <algorithm>

#include "board/GridControl.h"
#include "input/CameraControl.h"
#include "pieces/BlockControl.h"
#include "pieces/PieceKinds.h"
#include "pieces/TrayLayout.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "state/GameControl.h"

namespace dogbed {
namespace {

// Builds a level's pieces from its decoded record and drives what moves around them. LoadBlocks
// fills blockObjs, hearts, hintObjs and hintUsed as parallel arrays, all indexed like the piece
// records in tempList, and the other methods rely on that shared index. A win runs as a chain of
// routines from ShowHearts to FinishWin, while Update moves the hearts and the tutorial hand each
// frame. ClearBlocks has to run before the next LoadBlocks, which overwrites the object pointers
// without destroying what they point to.
constexpr glm::vec3 kParked{0.0f, 100.0f, 0.0f};
constexpr glm::vec3 kParkedFar{100.0f, 100.0f, 0.0f};
constexpr float kHeartInterval = 0.12f;
constexpr float kWinDelay = 1.25f;
constexpr float kHeartStartScale = 1.45f;
constexpr float kHeartEndScale = 0.75f;
constexpr float kHeartRise = 1.5f;
constexpr float kHeartTop = 4.0f;
constexpr float kHandSpeed = 0.85f;
constexpr const char* kTutorialDone = "TutorialComplete";

// Compares squared distance, so two points count as equal when less than 0.00001 units apart, z
// included.
bool At(glm::vec3 a, glm::vec3 b) {
    glm::vec3 gap = a - b;
    return glm::dot(gap, gap) < 1e-10f;
}

bool PiecesFailToLoad(int32_t w, int32_t l, const std::string& reason) {
    Log::Error("cannot load the pieces of level " + std::to_string(l) + " of size set " + std::to_string(w) +
               ": " + reason);
    return false;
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

// Null for an index out of range, an empty slot or an object without a BlockControl, so callers
// need one test only.
BlockControl* BlockLoader::Piece(size_t i) const {
    return i < blockObjs.size() && blockObjs[i] ? blockObjs[i]->GetComponent<BlockControl>() : nullptr;
}

// Reads tempList[i] unchecked: i must belong to a loaded piece, whose record LoadBlocks has
// already found present.
glm::vec3 BlockLoader::SolutionPoint(size_t i) const {
    glm::vec3 origin = GridControl::Instance ? GridControl::Instance->gridOrigin : glm::vec3(0.0f);
    const Block& record = *tempList[i];
    return {origin.x + record.xPos, origin.y + record.yPos, origin.z};
}

// A failure returns false at once and leaves the objects made so far in the arrays, where
// ClearBlocks finds them. The arrays are sized before the first piece is made, so LoadPiece can
// write to its slot directly.
bool BlockLoader::LoadBlocks(int32_t w, int32_t l) {
    hCounter = 0;
    gameWon = false;
    if (effectStar) effectStar->transform().SetPosition(kParked);
    auto fail = [&](const std::string& reason) { return PiecesFailToLoad(w, l, reason); };
    if (w < 0 || w >= static_cast<int32_t>(blockText.size())) return fail("there is no such size set");
    auto bytes = engine().assets().Read(blockText[static_cast<size_t>(w)], ReadLimit::kLevelSet);
    if (!bytes)
        return fail("the piece set asset \"" + blockText[static_cast<size_t>(w)] + "\" " +
                    bytes.error().message);
    auto decoded = ObjectStream::ReadBlockList(*bytes);
    if (!decoded) return fail("the piece set list does not decode: " + decoded.error);
    blockList = std::move(*decoded.value);
    if (l < 0 || l >= static_cast<int32_t>(blockList.size()))
        return fail("the piece set list has " + std::to_string(blockList.size()) + " levels");
    if (!blockList[static_cast<size_t>(l)]) return fail("the level has no piece set");
    tempList = *blockList[static_cast<size_t>(l)];
    Log::Info("World" + std::to_string(w));

    size_t count = tempList.size();
    blockObjs.assign(count, nullptr);
    hearts.assign(count, nullptr);
    hintObjs.assign(count, nullptr);
    hintUsed.assign(count, false);

    float bannerPos = 0.0f;
    if (cam) {
        if (auto* camera = cam->GetComponent<CameraControl>()) bannerPos = camera->bannerPos();
    }
    // One cursor passes through all pieces in record order. The recentering offset is asked for
    // only after the last piece, then applied to each of them alike.
    TrayCursor cursor(w, bannerPos);
    for (size_t i = 0; i < count; ++i) {
        if (!tempList[i]) return fail("piece " + std::to_string(i) + " is missing");
        if (!LoadPiece(i, *tempList[i], cursor, w, l)) return false;
    }
    float offset = cursor.RecenterOffset();
    for (size_t i = 0; i < count; ++i) Piece(i)->RecenterBlocks(offset);

    if (engine().prefs().GetString("Tutorial") == kTutorialDone) {
        if (tutorialHand) tutorialHand->SetActive(false);
    } else {
        if (tutorialHand) tutorialHand->SetActive(true);
        TutorialHint();
    }
    return true;
}

bool BlockLoader::LoadPiece(size_t i, const Block& record, TrayCursor& cursor, int32_t w, int32_t l) {
    int32_t type = record.type;
    // The kind indexes five tables, so it must fit every one of them; testing this first means a
    // bad kind creates no object.
    if (!HasKind(blockTypes, type) || !HasKind(hintSprites, type) || !HasKind(highlightSprites, type) ||
        !HasKind(shadowSprites, type) || !HasKind(blockTopSprites, type)) {
        return PiecesFailToLoad(
            w, l, "piece " + std::to_string(i) + " has the unknown kind " + std::to_string(type));
    }
    size_t kind = static_cast<size_t>(type);
    GameObject& object = engine().Instantiate(blockTypes[kind]);
    // Stored before the behaviour is looked up, so that ClearBlocks can still destroy an object
    // that turns out to have none.
    blockObjs[i] = &object;
    auto* piece = object.GetComponent<BlockControl>();
    if (!piece) {
        Log::Error("the template of piece kind " + std::to_string(type) + " has no piece behaviour");
        return false;
    }
    // The turns come before Place is given the piece's cells and before the hint copies the
    // object's rotation below.
    for (int32_t turn = 0; turn < NormalizedRotation(record.rotation); ++turn) {
        piece->RotateBlock();
        object.transform().RotateZ(-90.0f);
    }
    object.transform().SetPosition(cursor.Place(piece->blockPositions));
    piece->SetupBlock(static_cast<int32_t>(i), highlightSprites[kind], shadowSprites[kind],
                      blockTopSprites[kind]);

    // The heart waits inactive and far off the board until HeartTimer moves it onto its dog.
    GameObject& heartObject = engine().Instantiate(heart, kParkedFar);
    heartObject.SetActive(false);
    hearts[i] = &heartObject;

    GameObject& hint = engine().CreateObject("hint " + std::to_string(i));
    auto& drawing = hint.AddComponent<SpriteRenderer>();
    drawing.sprite = hintSprites[kind];
    drawing.color = {1.0f, 1.0f, 1.0f, 0.75f};
    drawing.sortingLayerName = "Effects";
    drawing.sortingOrder = 0;
    // The hint takes the rotation the piece starts with, after the turns above.
    hint.transform().localRotation = object.transform().rotation();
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
    // tempList and hintUsed keep their old contents; the loops that read them run to
    // blockObjs.size(), now 0, until the next load refills them.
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
}

// Called once by the win and then again by HeartTimer after each heart; gameWon keeps the sound,
// particles and saved flag to the first call. With 3 pieces the hearts appear at about 0, 0.12 and
// 0.24 s, the call at 0.36 s finds none left, and FinishWin follows 1.25 s later, at about 1.61 s.
void BlockLoader::ShowHearts() {
    if (!gameWon) {
        if (heartParticles) {
            heartParticles->transform().SetPosition(glm::vec3(0.0f));
            if (auto* particles = heartParticles->GetComponent<ParticleSystem>()) particles->Play();
        }
        if (GameControl::Instance) GameControl::Instance->PlaySound(2);
        // Any win ends the tutorial for good: the next LoadBlocks reads this value and hides the
        // hand.
        engine().prefs().SetString("Tutorial", kTutorialDone);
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
    if (auto* grid = GetComponent<GridControl>()) grid->FinishWin();
}

// Picks the piece with the most cells among those not yet hinted and not already at their solution
// point, or -1 when none remains. The strict comparison gives ties to the lower index: sizes 3, 5,
// 5 choose index 1.
int32_t BlockLoader::ChooseHintPiece() const {
    int32_t choice = -1;
    size_t most = 0;
    for (size_t i = 0; i < blockObjs.size(); ++i) {
        BlockControl* piece = Piece(i);
        if (!piece || hintUsed[i] || At(piece->transform().position(), SolutionPoint(i))) continue;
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
    // Returns before UpdateHintCount, so a request that shows nothing is not counted.
    if (choice < 0) return;
    size_t i = static_cast<size_t>(choice);
    ShowHintObject(i);
    if (GameControl::Instance) {
        GameControl::Instance->UpdateHintCount();
        GameControl::Instance->PlaySound(3);
    }
    if (effectStar) {
        effectStar->transform().SetPosition(SolutionPoint(i));
        if (auto* particles = effectStar->GetComponent<ParticleSystem>()) particles->Play();
    }
}

// Starts one step of the tutorial; StepTutorial calls it again once the dog lies on its hint. Each
// step marks a hint as used, so the chain ends after at most one step per piece.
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
    if (tutorialHand) tutorialHand->transform().SetPosition(blockObjs[i]->transform().position());
    tStep = 0.0f;
}

void BlockLoader::StepTutorial() {
    if (!playTutorial) return;
    size_t i = static_cast<size_t>(tutorialIndex);
    if (i < blockObjs.size() && blockObjs[i] &&
        At(blockObjs[i]->transform().position(), hintObjs[i]->transform().position()))
        TutorialHint();
}

// A hint not yet given is still parked at y = 100 and so matches no point on the board.
// ShowTempPos and HideTempPos therefore affect only hints already placed at their solution.
GameObject* BlockLoader::HintAt(int32_t dog, glm::vec3 pos) const {
    if (dog < 0 || dog >= static_cast<int32_t>(hintObjs.size())) return nullptr;
    GameObject* hint = hintObjs[static_cast<size_t>(dog)];
    return hint && At(hint->transform().position(), pos) ? hint : nullptr;
}

void BlockLoader::ShowTempPos(int32_t dog, glm::vec3 pos) {
    if (GameObject* hint = HintAt(dog, pos)) hint->SetActive(true);
}

void BlockLoader::HideTempPos(int32_t dog, glm::vec3 pos) {
    if (GameObject* hint = HintAt(dog, pos)) hint->SetActive(false);
}

void BlockLoader::Update() {
    float dt = engine().deltaTime();
    if (gameWon) MoveHearts(dt);
    if (playTutorial) MoveTutorialHand(dt);
}

void BlockLoader::MoveHearts(float dt) {
    // The share of the remaining scale gap closed this frame. At 1/60 s it is about 0.13, taking a
    // new heart from 1.45 to about 1.36; the clamp stops a frame longer than 1/8 s from
    // overshooting.
    float t = std::clamp(8.0f * dt, 0.0f, 1.0f);
    for (GameObject* heartObject : hearts) {
        if (!heartObject || !heartObject->activeSelf()) continue;
        Transform& tf = heartObject->transform();
        tf.localPosition.y += kHeartRise * dt;
        tf.localScale += (glm::vec3(kHeartEndScale) - tf.localScale) * t;
        if (tf.position().y > kHeartTop) heartObject->SetActive(false);
    }
}

// tStep runs from 0 to just over 2 at 0.85 per second: the hand glides from dog to hint for about
// 1.2 s, stays parked out of view for as long again, then starts over. Both ends are read each
// frame, so the hand follows a dog that is being moved.
void BlockLoader::MoveTutorialHand(float dt) {
    tStep += kHandSpeed * dt;
    if (!tutorialHand) return;
    size_t i = static_cast<size_t>(tutorialIndex);
    if (tStep <= 1.0f && i < blockObjs.size() && blockObjs[i]) {
        glm::vec3 a = blockObjs[i]->transform().position();
        glm::vec3 b = hintObjs[i]->transform().position();
        tutorialHand->transform().SetPosition(a + (b - a) * std::clamp(tStep, 0.0f, 1.0f));
    } else {
        tutorialHand->transform().SetPosition(kParkedFar);
        if (tStep > 2.0f) tStep = 0.0f;
    }
}

}  // namespace dogbed
