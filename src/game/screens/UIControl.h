// UIControl: the game's screens and the fades between them — start screen, mode selection, level
// selection, game screen with its options and win panels, the hint tutorial, the daily puzzles — plus the
// sound switch, the level title, the win message and the back key.
//
// Every change of screen runs through one fade: a button records the next step in `loadIndex` and plays
// "UIFadeOut"; that animation's end (`FadeOutComplete`) carries the step out behind the cover and plays
// "UIFadeIn", whose end (`FadeInComplete`) lifts the cover. Each screen is a class of its own that owns its
// widgets and draws itself (StartScreen, ModeSelectScreen, ...); UIControl decides which is shown and when.
// The panels, texts and animations are scene content (scenes/ScreensScene binds them to their screens);
// every widget may be left out, so a test can stand in for the screens.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "engine/Component.h"
#include "game/screens/DailyScreen.h"
#include "game/screens/GameScreen.h"
#include "game/screens/HintsScreen.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/ModeSelectScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/SetCompleteScreen.h"
#include "game/screens/StartScreen.h"
#include "game/screens/WinScreen.h"
#include "game/state/GameScreens.h"
#include "rules/SetSize.h"

namespace dogbed {

class Animator;
class Button;
class CameraControl;
class GameControl;
class GameObject;
class BlockLoader;
class Image;
class InputControl;
class KorvelSocial;
class MoveHistory;
class Text;

class UIControl : public Component, public GameScreens {
  public:
    static inline UIControl* Instance = nullptr;

    // Steps of `loadIndex`: what the next fade-out completes.
    static constexpr int32_t kStartScreen = -1;
    static constexpr int32_t kModeSelect = 0;
    static constexpr int32_t kLevelSelect = 1;
    static constexpr int32_t kGameScreen = 2;
    static constexpr int32_t kDailyScreen = 3;

    static constexpr int32_t kLevelsPerPage = LevelSelectScreen::kLevelsPerPage;
    static constexpr int32_t kLastPageStart = LevelSelectScreen::kLastPageStart;
    // The daily screen offers today's puzzle and the days before it.
    static constexpr int32_t kDailyDays = DailyScreen::kDays;

    // The screens, each owning its widgets, which the scene builder binds.
    ModeSelectScreen& modeSelect() { return modeSelect_; }
    LevelSelectScreen& levelSelect() { return levelSelect_; }
    GameScreen& gameScreen() { return gameScreen_; }
    WinScreen& win() { return win_; }
    HintsScreen& hints() { return hints_; }
    DailyScreen& daily() { return daily_; }
    SetCompleteScreen& setComplete() { return setComplete_; }

    StartScreen& start() { return start_; }
    OptionsScreen& options() { return options_; }

    // UIControl's own widgets: the full-screen cover the fades show and hide, the floor under the menu
    // screens, and the diagnostic line.
    struct Widgets {
        GameObject* panelFade = nullptr;
        GameObject* uiFloor = nullptr;
        Text* debugText = nullptr;
    };
    void Bind(const Widgets& widgets) { own_ = widgets; }
    // While a fade runs the cover is up and the screen under it about to change.
    bool fadeRunning() const { return FadeRunning(); }

    // Draws every dog again in the usual or the colour-blind coats (set by the scene, which owns the art).
    std::function<void(bool colourBlind)> repaintCoats;

    // The main camera's controller; found by the "MainCamera" tag when the scene leaves it null.
    CameraControl* cameraControl = nullptr;
    // The game services' link (the cloud button), handed over by the scene builder; none: signed out.
    KorvelSocial* social = nullptr;

    // State.
    int32_t loadIndex = 0;
    int32_t modeIndex = 0;
    int32_t startIndex = 0;

    // The back key on the start screen asks the engine to close the app (the app loop honours it), and
    // tells this hook too.
    std::function<void()> onQuit;

    // Screen flow.
    void ButtonStart();
    // The start screen's Continue: the last level started, in its set (shown once a level was started).
    void ButtonContinue();
    void ButtonBackToStart();
    void ButtonModeSelect(int32_t modeInt);
    void ButtonBack();
    void ButtonLevelSelect();
    // Next and replay act once: while the fade they started runs, further presses are ignored (each would
    // otherwise count from the level the last one chose).
    void ButtonNextLevel();
    void ButtonReloadLevel();
    void ButtonResetBlocks();
    // The last move taken back (MoveHistory on the game controller's object).
    void ButtonUndo();
    void ButtonOpenOptions();
    void ButtonCloseOptions();
    void ButtonSound(int32_t sOn);
    // The switch "Colour-blind coats" (1 on, 0 off), kept in the preference "ColourBlindCoats".
    void ButtonColourBlindCoats(int32_t on);
    void TutorialComplete(int32_t tutInt);
    void LoadLevel(int32_t level, int32_t world);
    void FadeOut();
    void FadeOutComplete();
    void FadeInComplete();
    // Appends "-" and the breadcrumb to the debug text (shown with F3; the object shows its last lines).
    void UpdateDebugText(const std::string& txt) override;
    const std::string& debugTextContent() const { return debugTextContent_; }
    // The options panel's cloud button: a signed-out player asks to sign in; a signed-in one is offered to
    // sign out, and signs out with a second press.
    void ButtonCloud();
    // Offered beside Sign out: a first press asks to confirm, a second deletes the account.
    void ButtonDeleteAccount();
    // The Android back button and Escape: what a player expects on the screen shown now.
    void BackPressed();

    // Called by the game controller and the board; virtual so tests can record them.
    void FadeIn() override;
    // The progress was loaded or merged (the end of the start-up chain, or of a cloud read that may arrive
    // on any screen): the first time the start screen fades in; later what is on screen shows the new
    // values in place, and the start screen's fade-in runs again only while the start screen is shown.
    void ProgressLoaded() override;
    virtual void StartWin();
    int32_t ScoreWin() override;
    void ShowWinPanel() override;
    void SetHintCounter() override;
    // The chosen level could not be built: logged, and the player lands on that set's level selection
    // instead of staying under the fade cover.
    void LevelFailedToLoad() override;

    // Level select.
    void LevelSelectInitialize();
    void LevelSelectSwitch(int32_t dir);
    int32_t getStartIntLevel(int32_t levelUnlocked) const;
    void LevelLoadStart(int32_t levelNum);
    // A locked level's button was pressed: its lock shakes.
    void LockedLevelPressed(int32_t levelNum);

    // Daily puzzles: today's puzzle (the mode selection's button), the puzzle of `daysAgo` days before
    // today (the daily screen's buttons), the daily screen itself, and the daily win panel.
    void ButtonDaily();
    void ButtonDailyDay(int32_t daysAgo);
    void ButtonDailyScreen();
    void ShowDailyWinPanel() override;

    // Hints.
    void UseHint();
    void UseHintTuTorial();
    void ButtonOpenHints();
    void ButtonCloseHints();
    void CloseAdResult();
    // Rewarded video: the offer's button, the message of how the advert ended (0 not shown, 1 rewarded,
    // 2 skipped; virtual so tests can record it), and the scene's switch for the offer.
    void ShowRewardedVideo();
    virtual void RewardedAdComplete(int32_t _type);
    void RewaredAdSetup(bool isActive);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct LevelChoice {
        int32_t set = 2;  // as modeIndex
        int32_t level = 0;
    };
    std::optional<LevelChoice> LastLevelPlayed() const;
    void ShowContinueButton();
    void ShowCoats(bool colourBlind);
    bool colourBlindShown_ = false;  // the coats the dogs are drawn in now
    void ApplyStartState();
    void RefreshProgressShown();
    void ApplySoundPreference();
    void ShowStartScreen();
    void ShowModeSelect();
    void ShowLevelSelect();
    void ShowGameScreen();
    void ShowDailyScreen();
    void SetDailyButton();
    void StartDailyLevel(const CivilDate& date);
    bool PlayingDaily() const;
    std::string DailyTitle() const;
    void SetUpHintButton();
    void ShowHintTutorialIfDue();
    void BackOnGameScreen();
    void ShowLevelPage(int32_t start);
    void TurnPageOnSwipe();
    void PlayAnimation(const char* state);
    void CamUI();
    void LockInput(bool locked);
    bool FadeRunning() const;
    // Whether the fade's cover swallows touches: while it covers the screen and while it goes dark.
    void CoverTakesTouches(bool takes);
    void ShowSetComplete(int32_t hearts);

    GameControl* game() const;
    InputControl* input() const;
    BlockLoader* loader() const;
    Animator* animator() const;

    void DimHintButtonWhenNothingToHint();
    MoveHistory* history() const;

    int stateHook_ = 0;
    bool startFadeInAsked_ = false;
    std::string debugTextContent_;

    Widgets own_;
    StartScreen start_;
    ModeSelectScreen modeSelect_;
    LevelSelectScreen levelSelect_;
    GameScreen gameScreen_;
    WinScreen win_;
    HintsScreen hints_;
    DailyScreen daily_;
    SetCompleteScreen setComplete_;
    OptionsScreen options_;
};

}  // namespace dogbed
