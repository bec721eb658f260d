// UIControl's screen flow: the start state, the buttons, the fades and the steps carried out behind them,
// the win panel, the sound switch and the back key.
#include "game/screens/UIControl.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "game/camera/CameraControl.h"
#include "game/input/InputControl.h"
#include "game/input/MoveHistory.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/LevelHearts.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "game/state/KorvelSocial.h"
#include "rules/SetSize.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

constexpr const char* kSoundKey = "Sound";
constexpr const char* kColourBlindKey = "ColourBlindCoats";
constexpr const char* kTutorialKey = "Tutorial";
constexpr const char* kHintTutorialKey = "TutorialB";
constexpr const char* kTutorialAKey = "TutorialA";
constexpr const char* kTutorialDone = "TutorialComplete";
// The debug text object shows the end of the breadcrumbs; the whole text stays in debugTextContent().
constexpr size_t kDebugTextShown = 400;

const char* SetWord(int32_t world) {
    switch (world) {
        case 2:
            return "Easy";
        case 3:
            return "Medium";
        case 4:
            return "Hard";
        case GameControl::kTwistWorld:
            return "Twist";
        default:
            return "";
    }
}

// The size sets' levels are titled "Level - N"; a Twist level names its set, as its win panel does.
std::string LevelTitle(int32_t world, int32_t level) {
    const std::string number = "Level - " + std::to_string(level + 1);
    return world == GameControl::kTwistWorld ? std::string(SetWord(world)) + " " + number : number;
}

}  // namespace

void UIControl::Awake() {
    Instance = this;
    stateHook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
        nlohmann::json& screens = state["screens"];
        screens["loadIndex"] = loadIndex;
        screens["modeIndex"] = modeIndex;
        screens["startIndex"] = startIndex;
        if (GameControl* g = game()) {
            screens["level"] = g->level;
            screens["world"] = g->world;
        }
        state["debugText"] = debugTextContent_;
    });
}

void UIControl::OnDestroy() {
    engine().ui().RemoveStateHook(stateHook_);
    if (Instance == this) Instance = nullptr;
}

void UIControl::Start() {
    ApplyStartState();
    ApplySoundPreference();
    ShowCoats(engine().prefs().GetIntInRange(kColourBlindKey, 0, 0, 1) == 1);
    ShowContinueButton();
}

void UIControl::Update() {
    Input& keys = engine().input();
    if (keys.GetKeyDown("Escape")) BackPressed();
    if (keys.GetKeyDown("F3") && own_.debugText)
        own_.debugText->gameObject().SetActive(!own_.debugText->gameObject().activeSelf());
    if (options_.Shown()) options_.ShowCloudState(social, engine().time());
    if (levelSelect_.Shown() && !FadeRunning()) TurnPageOnSwipe();
    DimHintButtonWhenNothingToHint();
    if (MoveHistory* moves = history()) gameScreen_.DimUndoButton(moves->CanUndo());
}

GameControl* UIControl::game() const {
    return GameControl::Instance;
}

InputControl* UIControl::input() const {
    GameControl* g = game();
    return g ? g->GetComponent<InputControl>() : nullptr;
}

BlockLoader* UIControl::loader() const {
    GameControl* g = game();
    return g ? g->GetComponent<BlockLoader>() : nullptr;
}

Animator* UIControl::animator() const {
    return GetComponent<Animator>();
}

void UIControl::PlayAnimation(const char* state) {
    if (Animator* a = animator()) a->Play(state);
}

void UIControl::CamUI() {
    if (!cameraControl) {
        if (GameObject* camera = engine().FindWithTag("MainCamera"))
            cameraControl = camera->GetComponent<CameraControl>();
    }
    if (cameraControl) cameraControl->CamUI();
}

void UIControl::LockInput(bool locked) {
    if (InputControl* in = input()) in->SetTouch(!locked);
}

// The screen stays covered until the game controller has loaded the progress and calls FadeIn.
void UIControl::ApplyStartState() {
    options_.Close();
    start_.Show(true);
    modeSelect_.Show(false);
    levelSelect_.Show(false);
    gameScreen_.Show(false);
    hints_.ShowHints(false);
    ui::Show(own_.panelFade, true);
    if (own_.panelFade) SetAlpha(*own_.panelFade, 1.0f);
    CoverTakesTouches(true);
    win_.Hide();
    ui::Show(own_.uiFloor, true);
    hints_.HideAdResult();
    hints_.ShowTutorial(false);
    daily_.Hide();
    daily_.HideWin();
    setComplete_.Hide();
}

void UIControl::ApplySoundPreference() {
    Preferences& prefs = engine().prefs();
    if (prefs.HasKey(kSoundKey)) {
        ButtonSound(prefs.GetIntInRange(kSoundKey, 1, 0, 1));
    } else {
        prefs.SetInt(kSoundKey, 1);
        ButtonSound(1);
    }
}

void UIControl::ButtonSound(int32_t sOn) {
    if (sOn != 0 && sOn != 1) return;
    bool on = sOn == 1;
    options_.ShowSound(on);
    engine().prefs().SetInt(kSoundKey, sOn);
    float volume = on ? 1.0f : 0.0f;
    if (GameControl* g = game(); g && g->audioPlayer) g->audioPlayer->volume = volume;
    // Any other source in the scene follows the switch too.
    engine().audio().masterVolume = volume;
}

void UIControl::ButtonColourBlindCoats(int32_t on) {
    if (on != 0 && on != 1) return;
    engine().prefs().SetInt(kColourBlindKey, on);
    ShowCoats(on == 1);
}

void UIControl::ShowCoats(bool colourBlind) {
    options_.ShowColourBlindCoats(colourBlind);
    // The usual coats are what the scene was built with: only a change is drawn again.
    if (repaintCoats && colourBlind != colourBlindShown_) repaintCoats(colourBlind);
    colourBlindShown_ = colourBlind;
}

void UIControl::ButtonStart() {
    loadIndex = kModeSelect;
    FadeOut();
}

void UIControl::ButtonBackToStart() {
    loadIndex = kStartScreen;
    FadeOut();
}

void UIControl::ButtonModeSelect(int32_t modeInt) {
    loadIndex = kLevelSelect;
    modeIndex = modeInt;
    FadeOut();
}

void UIControl::ButtonBack() {
    loadIndex = kModeSelect;
    FadeOut();
}

void UIControl::ButtonLevelSelect() {
    // A daily puzzle's way back leads to the daily screen.
    loadIndex = PlayingDaily() ? kDailyScreen : kLevelSelect;
    FadeOut();
}

void UIControl::ButtonNextLevel() {
    if (FadeRunning()) return;
    int32_t level = game() ? game()->level : 0;
    if (level + 1 < kLevelsPerSet) {
        LevelLoadStart(level + 1 - startIndex);
    } else {
        loadIndex = kModeSelect;
        FadeOut();
    }
}

void UIControl::ButtonReloadLevel() {
    if (FadeRunning()) return;
    int32_t level = game() ? game()->level : 0;
    if (level < kLevelsPerSet) {
        LevelLoadStart(level - startIndex);
    } else {
        loadIndex = kModeSelect;
        FadeOut();
    }
}

void UIControl::ButtonResetBlocks() {
    if (GameControl* g = game()) {
        if (auto* loader = g->GetComponent<BlockLoader>()) loader->ResetBlocks();
    }
}

void UIControl::ButtonUndo() {
    if (MoveHistory* moves = history()) moves->Undo();
}

MoveHistory* UIControl::history() const {
    GameControl* g = game();
    return g ? g->GetComponent<MoveHistory>() : nullptr;
}

void UIControl::ButtonOpenOptions() {
    options_.Open(social, engine().time());
    LockInput(true);
}

void UIControl::ButtonCloseOptions() {
    options_.Close();
    LockInput(false);
}

void UIControl::ButtonCloud() {
    options_.PressCloud(social, engine().time());
}

void UIControl::ButtonDeleteAccount() {
    options_.PressDeleteAccount(social, engine().time());
}

void UIControl::TutorialComplete(int32_t) {
    engine().prefs().SetInt(kTutorialAKey, 1);
}

void UIControl::LoadLevel(int32_t level, int32_t world) {
    if (GameControl* g = game()) g->SetLevel(level, world);
    FadeOut();
}

// Asked while the cover still lifts (a button pressed as the screen shows through), the cover darkens again
// from where it is: the fade-in and the fade-out are one ease run either way, so the fade-out's point that
// matches the cover now is as far from its end as the fade-in has come from its start.
void UIControl::FadeOut() {
    ui::Show(own_.panelFade, true);
    CoverTakesTouches(true);
    Animator* a = animator();
    if (!a) return;
    float from = 0.0f;
    if (a->isPlaying() && a->currentState() == "UIFadeIn") {
        const float inLength = a->StateLength("UIFadeIn");
        const float lifted = inLength > 0.0f ? a->stateTime() / inLength : 1.0f;
        from = (1.0f - lifted) * a->StateLength("UIFadeOut");
    }
    a->Play("UIFadeOut", from);
}

// The screen below is built and drawn in place as the cover lifts: it takes touches from the first frame it
// shows through, so a player who sees the level can take a dog at once.
void UIControl::FadeIn() {
    CoverTakesTouches(false);
    PlayAnimation("UIFadeIn");
}

void UIControl::CoverTakesTouches(bool takes) {
    if (!own_.panelFade) return;
    if (auto* group = own_.panelFade->GetComponent<CanvasGroup>()) group->blocksRaycasts = takes;
}

void UIControl::ProgressLoaded() {
    if (!startFadeInAsked_) {
        startFadeInAsked_ = true;
        FadeIn();
        return;
    }
    RefreshProgressShown();
    // While a fade runs, the screen it leads to is built from the new values when the cover is up.
    bool fadeRunning = FadeRunning();
    bool onStartScreen = start_.ShownOrAbsent();
    if (onStartScreen && !fadeRunning) FadeIn();
}

void UIControl::RefreshProgressShown() {
    if (modeSelect_.Shown()) {
        modeSelect_.ShowProgress(game());
    }
    if (levelSelect_.Shown()) ShowLevelPage(startIndex);
    if (gameScreen_.Shown()) SetUpHintButton();
}

bool UIControl::FadeRunning() const {
    return own_.panelFade && own_.panelFade->activeSelf();
}

void UIControl::FadeOutComplete() {
    win_.Hide();
    daily_.HideWin();
    setComplete_.Hide();
    switch (loadIndex) {
        case kStartScreen:
            ShowStartScreen();
            break;
        case kModeSelect:
            ShowModeSelect();
            break;
        case kLevelSelect:
            ShowLevelSelect();
            break;
        case kGameScreen:
            ShowGameScreen();
            break;
        case kDailyScreen:
            ShowDailyScreen();
            break;
        default:
            Log::Warning("UIControl: no screen for step " + std::to_string(loadIndex));
            FadeIn();
            break;
    }
}

void UIControl::ShowStartScreen() {
    start_.Show(true);
    ShowContinueButton();
    modeSelect_.Show(false);
    ui::Show(own_.uiFloor, true);
    CamUI();
    FadeIn();
}

void UIControl::ShowModeSelect() {
    start_.Show(false);
    modeSelect_.Show(true);
    if (GameControl* g = game()) g->UnloadLevel();
    modeSelect_.ShowProgress(game());
    SetDailyButton();
    daily_.Hide();
    ui::Show(own_.uiFloor, true);
    levelSelect_.Show(false);
    CamUI();
    FadeIn();
}

void UIControl::ShowLevelSelect() {
    modeSelect_.Show(false);
    gameScreen_.Show(false);
    ui::Show(own_.uiFloor, true);
    CamUI();
    LevelSelectInitialize();
}

void UIControl::ShowGameScreen() {
    ui::Show(own_.uiFloor, false);
    levelSelect_.Show(false);
    // A daily puzzle starts from the mode selection or the daily screen.
    modeSelect_.Show(false);
    daily_.Hide();
    gameScreen_.Show(true);
    SetUpHintButton();
    GameControl* g = game();
    if (!g) {
        FadeIn();
        return;
    }
    g->LoadLevel();
    gameScreen_.SetTitle(g->playingDaily() ? DailyTitle() : LevelTitle(g->world, g->level));
}

// Hints open up with the first win; until then the button is shown but cannot be pressed.
void UIControl::SetUpHintButton() {
    Preferences& prefs = engine().prefs();
    // The daily puzzles have no tutorial: their hints are open from the start.
    bool open =
        PlayingDaily() || (prefs.HasKey(kTutorialKey) && prefs.GetString(kTutorialKey) == kTutorialDone);
    gameScreen_.OpenHints(open);
    SetHintCounter();
}

void UIControl::FadeInComplete() {
    ui::Show(own_.panelFade, false);
    if (loadIndex == kGameScreen && !PlayingDaily()) ShowHintTutorialIfDue();
}

// After the first win, the next level entered offers one free hint, once per installation.
void UIControl::ShowHintTutorialIfDue() {
    Preferences& prefs = engine().prefs();
    bool firstWinDone = prefs.HasKey(kTutorialKey) && prefs.GetString(kTutorialKey) == kTutorialDone;
    bool answered = prefs.HasKey(kHintTutorialKey) && prefs.GetString(kHintTutorialKey) == kTutorialDone;
    if (!firstWinDone || answered) {
        hints_.ShowTutorial(false);
        return;
    }
    hints_.ShowTutorial(true);
    PlayAnimation("UITutorial");
    LockInput(true);
}

void UIControl::StartWin() {
    gameScreen_.Show(false);
}

void UIControl::ShowWinPanel() {
    int32_t level = game() ? game()->level : 0;
    int32_t hearts = ScoreWin();
    if (level + 1 >= kLevelsPerSet) {
        ShowSetComplete(hearts);
        return;
    }
    BlockLoader* board = loader();
    win_.Show(SetWord(game() ? game()->world : 0), level, board ? board->hintsTaken : 0, hearts);
    PlayAnimation("UIWin");
}

int32_t UIControl::ScoreWin() {
    BlockLoader* board = loader();
    int32_t hearts = HeartsForHints(board ? board->hintsTaken : 0);
    if (GameControl* g = game()) RecordHearts(engine().prefs(), g->world - 2, g->level, hearts);
    return hearts;
}

// The last level of a set: a moment for the whole set before the way back to the sets.
void UIControl::ShowSetComplete(int32_t hearts) {
    int32_t world = game() ? game()->world : 0;
    setComplete_.Show(SetWord(world), SetHearts(engine().prefs(), world - 2), hearts);
    PlayAnimation("UISetComplete");
}

void UIControl::LevelFailedToLoad() {
    GameControl* g = game();
    gameScreen_.Show(false);
    hints_.ShowTutorial(false);
    if (PlayingDaily()) {
        Log::Error("the daily level could not be built; back to the daily screen");
        loadIndex = kDailyScreen;
        ShowDailyScreen();
        return;
    }
    Log::Error("level " + std::to_string(g ? g->level + 1 : 0) + " of set " +
               std::to_string(g ? g->world - 2 : 0) + " could not be built; back to the level selection");
    loadIndex = kLevelSelect;
    if (g && g->world >= 2 && g->world <= GameControl::kTwistWorld) modeIndex = g->world;
    ShowLevelSelect();
}

void UIControl::UpdateDebugText(const std::string& txt) {
    debugTextContent_ += "-" + txt;
    if (!own_.debugText) return;
    size_t shownFrom =
        debugTextContent_.size() > kDebugTextShown ? debugTextContent_.size() - kDebugTextShown : 0;
    own_.debugText->text = debugTextContent_.substr(shownFrom);
}

// Nothing happens while a fade runs (the screen under the cover is about to change) or while a dialog of
// the platform's own shows (the key is its).
void UIControl::BackPressed() {
    if (FadeRunning()) return;
    if (UISystem::BackKeyTaken(engine())) return;
    if (hints_.AdResultShown()) {
        CloseAdResult();
    } else if (hints_.HintsShown()) {
        ButtonCloseHints();
    } else if (start_.Shown()) {
        engine().RequestQuit();
        if (onQuit) onQuit();
    } else if (loadIndex == kGameScreen) {
        BackOnGameScreen();
    } else if (loadIndex == kLevelSelect || loadIndex == kDailyScreen) {
        ButtonBack();
    } else if (loadIndex == kModeSelect) {
        ButtonBackToStart();
    }
}

// Back answers the hint tutorial as its button does; the hearts wait for their end; the win panel leads to
// the levels.
void UIControl::BackOnGameScreen() {
    if (hints_.TutorialShown()) {
        UseHintTuTorial();  // as its button: the free hint is taken, never left hanging
    } else if (options_.Shown()) {
        ButtonCloseOptions();
    } else if (win_.Shown() || daily_.WinShown()) {
        ButtonLevelSelect();
    } else if (setComplete_.Shown()) {
        ButtonNextLevel();
    } else if (gameScreen_.Shown()) {
        ButtonOpenOptions();
    }
}

}  // namespace dogbed
