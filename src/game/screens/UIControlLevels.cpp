// UIControl's level selection: pages of twelve levels with won, next and locked faces, paging, and the
// start of the chosen level with the set's last-level preference.
#include <algorithm>
#include <array>

#include "engine/Engine.h"
#include "engine/Shake.h"
#include "engine/UI.h"
#include "game/screens/LevelHearts.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"
#include "storage/Preferences.h"

namespace dogbed {
namespace {

constexpr float kLockShake = 14.0f;  // canvas units each way
// The set of the last level started (2 to 5, as modeIndex): what the start screen's Continue opens.
constexpr const char* kLastSetKey = "LastSet";

struct SetNames {
    const char* lastLevelKey;
    const char* titleWord;
};

// By modeIndex 2, 3, 4 and 5 (Twist).
constexpr std::array<SetNames, 4> kSets{
    {{"LastLevel0", "Easy "}, {"LastLevel1", "Medium "}, {"LastLevel2", "Hard "}, {"LastLevelT", "Twist "}}};

const SetNames* NamesOf(int32_t modeIndex) {
    if (modeIndex < 2 || modeIndex > GameControl::kTwistWorld) return nullptr;
    return &kSets[static_cast<size_t>(modeIndex - 2)];
}

// A finger drawn sideways this share of the screen's shorter side turns the page.
constexpr float kSwipeShare = 0.12f;

constexpr glm::vec4 kLockedNumber{0.6f, 0.55f, 0.5f, 1.0f};
constexpr glm::vec4 kOpenNumber{0.4f, 0.45f, 0.5f, 1.0f};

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
    ui::Show(panelLevelSelect, true);
    int32_t unlocked = game() ? game()->levelsUnlocked(modeIndex) : 0;
    int32_t start = getStartIntLevel(unlocked);
    if (const SetNames* names = NamesOf(modeIndex)) {
        Preferences& prefs = engine().prefs();
        // A damaged preference (not a level of the set) is dropped: the page of the next level opens.
        if (prefs.HasKey(names->lastLevelKey))
            start = getStartIntLevel(prefs.GetIntInRange(names->lastLevelKey, start, 0, kLevelsPerSet - 1));
        start = std::clamp(start, 0, kLastPageStart);
        SetPageTitle(start);
    }
    startIndex = start;
    Log::Info(std::to_string(start));
    ShowLevelPage(start);
    FadeIn();
}

void UIControl::LevelSelectSwitch(int32_t dir) {
    // The page buttons are hidden at both ends; a stray call stays within the set all the same.
    startIndex = std::clamp(startIndex + dir * kLevelsPerPage, 0, kLastPageStart);
    if (NamesOf(modeIndex)) SetPageTitle(startIndex);
    ShowLevelPage(startIndex);
}

// Only to a page that its button would show; the level button the finger began on is not pressed then.
void UIControl::TurnPageOnSwipe() {
    const Screen& screen = engine().screen();
    const float travel = kSwipeShare * static_cast<float>(std::min(screen.width, screen.height));
    const PageSwipe::Swipe swipe = pageSwipe_.Step(engine().input().touches(), engine().time(), travel);
    if (swipe.direction == 0 || !ui::Shown(swipe.direction > 0 ? btnLevelSelectFwd : btnLevelSelectBk))
        return;
    engine().ui().CancelPress(swipe.fingerId);
    LevelSelectSwitch(swipe.direction);
}

void UIControl::SetPageTitle(int32_t start) {
    const SetNames* names = NamesOf(modeIndex);
    if (!names) return;
    ui::SetText(titleLevSelect,
                names->titleWord + std::to_string(start + 1) + "-" + std::to_string(start + kLevelsPerPage));
}

void UIControl::ShowLevelPage(int32_t start) {
    int32_t unlocked = game() ? game()->levelsUnlocked(modeIndex) : 0;
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        GameObject* object = levelButtons[i];
        if (!object) continue;
        int32_t level = start + static_cast<int32_t>(i);
        bool locked = level > unlocked;
        if (auto* image = object->GetComponent<Image>()) {
            image->sprite = locked             ? spriteLevelLocked
                            : level < unlocked ? spriteLevelWon
                                               : spriteLevelUnlocked;
        }
        if (auto* button = object->GetComponent<Button>()) button->interactable = !locked;
        if (auto* number = object->GetComponentInChildren<Text>(true)) {
            number->color = locked ? kLockedNumber : kOpenNumber;
            number->text = std::to_string(level + 1);
        }
        ShowLevelStars(*object, level, unlocked);
        object->SetActive(level < kLevelsPerSet);
    }
    ui::Show(btnLevelSelectBk, start != 0);
    ui::Show(btnLevelSelectFwd, start < kLastPageStart - 1);
}

// A won level shows its best hearts as stars; one won before they were kept shows none.
void UIControl::ShowLevelStars(GameObject& button, int32_t level, int32_t unlocked) {
    int32_t best = level < unlocked ? BestHearts(engine().prefs(), modeIndex - 2, level) : 0;
    for (int32_t k = 0; k < kMostHearts; ++k) {
        GameObject* star = button.FindChild("star" + std::to_string(k));
        if (!star) continue;
        star->SetActive(best > 0);
        if (auto* image = star->GetComponent<Image>())
            image->sprite = k < best ? spriteStarFull : spriteStarEmpty;
    }
}

void UIControl::LockedLevelPressed(int32_t levelNum) {
    if (levelNum < 0 || levelNum >= kLevelsPerPage) return;
    if (GameObject* button = levelButtons[static_cast<size_t>(levelNum)]) Shake::On(*button, kLockShake);
    if (GameControl* g = game()) g->PlaySound(1);
}

void UIControl::LevelLoadStart(int32_t levelNum) {
    loadIndex = kGameScreen;
    int32_t level = startIndex + levelNum;
    if (GameControl* g = game()) g->SetLevel(level, modeIndex);
    FadeOut();
    Log::Info("FadeOutStarted");
    Log::Info("Level To Load" + std::to_string(level));
    if (const SetNames* names = NamesOf(modeIndex)) {
        engine().prefs().SetInt(names->lastLevelKey, level);
        engine().prefs().SetInt(kLastSetKey, modeIndex);
    }
}

std::optional<UIControl::LevelChoice> UIControl::LastLevelPlayed() const {
    Preferences& prefs = engine().prefs();
    if (!prefs.HasKey(kLastSetKey)) return std::nullopt;
    const int32_t set = prefs.GetIntInRange(kLastSetKey, 0, 2, GameControl::kTwistWorld);
    const SetNames* names = NamesOf(set);
    if (!names || !prefs.HasKey(names->lastLevelKey)) return std::nullopt;
    int32_t level = prefs.GetIntInRange(names->lastLevelKey, 0, 0, kLevelsPerSet - 1);
    // Never past the next level to play (the progress may have been reset since).
    if (GameControl* g = game()) level = std::min(level, std::min(g->levelsUnlocked(set), kLevelsPerSet - 1));
    return LevelChoice{set, level};
}

void UIControl::ShowContinueButton() {
    ui::Show(btnContinue, LastLevelPlayed().has_value());
}

void UIControl::ButtonContinue() {
    const std::optional<LevelChoice> last = LastLevelPlayed();
    if (!last) return;
    modeIndex = last->set;
    startIndex = last->level / kLevelsPerPage * kLevelsPerPage;
    LevelLoadStart(last->level - startIndex);
}

}  // namespace dogbed
