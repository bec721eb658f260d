// UIControl's level selection: the page shown first and the paging (the level selection screen draws the
// pages), the start of the chosen level with the set's last-level preference, and the start screen's
// Continue.
#include <algorithm>
#include <array>

#include "engine/Engine.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"
#include "storage/Preferences.h"

namespace dogbed {
namespace {

// The set of the last level started (2 to 5, as modeIndex): what the start screen's Continue opens.
constexpr const char* kLastSetKey = "LastSet";

}  // namespace

int32_t UIControl::getStartIntLevel(int32_t levelUnlocked) const {
    Log::Info(std::to_string(levelUnlocked));
    // Whole-number division truncates toward zero as the float form does, and never leaves the range of
    // the integers: a float quotient of a damaged value near their ends rounds up past them when
    // multiplied back.
    return levelUnlocked / kLevelsPerPage * kLevelsPerPage;
}

void UIControl::LevelSelectInitialize() {
    if (GameControl* g = game()) g->UnloadLevel();
    levelSelect_.Show(true);
    int32_t unlocked = game() ? game()->levelsUnlocked(modeIndex) : 0;
    int32_t start = getStartIntLevel(unlocked);
    if (const char* lastLevelKey = LevelSelectScreen::LastLevelKey(modeIndex)) {
        Preferences& prefs = engine().prefs();
        // A damaged preference (not a level of the set) is dropped: the page of the next level opens.
        if (prefs.HasKey(lastLevelKey))
            start = getStartIntLevel(prefs.GetIntInRange(lastLevelKey, start, 0, kLevelsPerSet - 1));
        start = std::clamp(start, 0, kLastPageStart);
        levelSelect_.SetTitle(start, modeIndex);
    }
    startIndex = start;
    Log::Info(std::to_string(start));
    ShowLevelPage(start);
    FadeIn();
}

void UIControl::LevelSelectSwitch(int32_t dir) {
    // The page buttons are hidden at both ends; a stray call stays within the set all the same.
    startIndex = std::clamp(startIndex + dir * kLevelsPerPage, 0, kLastPageStart);
    levelSelect_.SetTitle(startIndex, modeIndex);
    ShowLevelPage(startIndex);
}

void UIControl::TurnPageOnSwipe() {
    if (int32_t direction = levelSelect_.TakeSwipe(engine())) LevelSelectSwitch(direction);
}

void UIControl::ShowLevelPage(int32_t start) {
    int32_t unlocked = game() ? game()->levelsUnlocked(modeIndex) : 0;
    levelSelect_.ShowPage(start, modeIndex, unlocked, engine().prefs());
}

void UIControl::LockedLevelPressed(int32_t levelNum) {
    if (levelNum < 0 || levelNum >= kLevelsPerPage) return;
    levelSelect_.ShakeLocked(levelNum);
    if (GameControl* g = game()) g->PlaySound(1);
}

void UIControl::LevelLoadStart(int32_t levelNum) {
    loadIndex = kGameScreen;
    int32_t level = startIndex + levelNum;
    if (GameControl* g = game()) g->SetLevel(level, modeIndex);
    FadeOut();
    Log::Info("FadeOutStarted");
    Log::Info("Level To Load" + std::to_string(level));
    if (const char* lastLevelKey = LevelSelectScreen::LastLevelKey(modeIndex)) {
        engine().prefs().SetInt(lastLevelKey, level);
        engine().prefs().SetInt(kLastSetKey, modeIndex);
    }
}

std::optional<UIControl::LevelChoice> UIControl::LastLevelPlayed() const {
    Preferences& prefs = engine().prefs();
    if (!prefs.HasKey(kLastSetKey)) return std::nullopt;
    const int32_t set = prefs.GetIntInRange(kLastSetKey, 0, 2, GameControl::kTwistWorld);
    const char* lastLevelKey = LevelSelectScreen::LastLevelKey(set);
    if (!lastLevelKey || !prefs.HasKey(lastLevelKey)) return std::nullopt;
    int32_t level = prefs.GetIntInRange(lastLevelKey, 0, 0, kLevelsPerSet - 1);
    // Never past the next level to play (the progress may have been reset since).
    if (GameControl* g = game()) level = std::min(level, std::min(g->levelsUnlocked(set), kLevelsPerSet - 1));
    return LevelChoice{set, level};
}

void UIControl::ShowContinueButton() {
    start_.ShowContinue(LastLevelPlayed().has_value());
}

void UIControl::ButtonContinue() {
    const std::optional<LevelChoice> last = LastLevelPlayed();
    if (!last) return;
    modeIndex = last->set;
    startIndex = last->level / kLevelsPerPage * kLevelsPerPage;
    LevelLoadStart(last->level - startIndex);
}

}  // namespace dogbed
