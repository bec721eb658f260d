/*
 * Turns a page start, a mode index and a count of won levels into the faces, numbers and stars of
 * the level buttons. NamesOf gives a mode's title word and preference key, or null where the mode
 * is no set. ShowPage also shows or hides the two page buttons, and TakeSwipe reads their state to
 * decide whether a swipe may turn the page, so a page has to be shown first.
 */
#include "game/screens/LevelSelectScreen.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Shake.h"
#include "game/screens/LevelHearts.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"

namespace dogbed {
namespace {

constexpr float kLockShake = 14.0f;  // canvas units each way

struct SetNames {
    const char* lastLevelKey;
    const char* titleWord;
};

// By modeIndex 2, 3, 4 and 5 (Twist).
constexpr std::array<SetNames, 4> kSets{
    {{"LastLevel0", "Easy "}, {"LastLevel1", "Medium "}, {"LastLevel2", "Hard "}, {"LastLevelT", "Twist "}}};

// Mode indices start at 2 while kSets starts at 0, so 2 gives entry 0 and 5 gives entry 3; the
// range test keeps the subtraction inside the table.
const SetNames* NamesOf(int32_t modeIndex) {
    if (modeIndex < 2 || modeIndex > GameControl::kTwistWorld) return nullptr;
    return &kSets[static_cast<size_t>(modeIndex - 2)];
}

// A finger drawn sideways this share of the screen's shorter side turns the page.
constexpr float kSwipeShare = 0.12f;

constexpr glm::vec4 kLockedNumber{0.6f, 0.55f, 0.5f, 1.0f};
constexpr glm::vec4 kOpenNumber{0.4f, 0.45f, 0.5f, 1.0f};

}  // namespace

const char* LevelSelectScreen::LastLevelKey(int32_t modeIndex) {
    const SetNames* names = NamesOf(modeIndex);
    return names ? names->lastLevelKey : nullptr;
}

void LevelSelectScreen::Show(bool shown) {
    ui::Show(w_.panelLevelSelect, shown);
}

bool LevelSelectScreen::Shown() const {
    return ui::Shown(w_.panelLevelSelect);
}

void LevelSelectScreen::SetTitle(int32_t start, int32_t modeIndex) {
    const SetNames* names = NamesOf(modeIndex);
    if (!names) return;
    ui::SetText(w_.titleLevSelect,
                names->titleWord + std::to_string(start + 1) + "-" + std::to_string(start + kLevelsPerPage));
}

void LevelSelectScreen::ShowPage(int32_t start, int32_t modeIndex, int32_t unlocked,
                                 const Preferences& prefs) {
    for (size_t i = 0; i < w_.levelButtons.size(); ++i) {
        GameObject* object = w_.levelButtons[i];
        if (!object) continue;
        int32_t level = start + static_cast<int32_t>(i);
        // Levels are won in order, so the count of won levels is also the index of the next one:
        // with 5 won, 0 to 4 are won, 5 is next and 6 on are locked.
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
        ShowStars(*object, level, modeIndex, unlocked, prefs);
        object->SetActive(level < kLevelsPerSet);
    }
    ui::Show(w_.btnLevelSelectBk, start != 0);
    // With pages starting at multiples of twelve in a set of 300, the page at 276 still has the
    // forward button and the last, at 288, does not.
    ui::Show(w_.btnLevelSelectFwd, start < kLastPageStart - 1);
}

// A won level shows its best hearts as stars; one won before they were kept shows none.
void LevelSelectScreen::ShowStars(GameObject& button, int32_t level, int32_t modeIndex, int32_t unlocked,
                                  const Preferences& prefs) {
    // The set number is the mode index less 2. With a best of 2, star0 and star1 are full and
    // star2 is empty; a best of 0 hides all three.
    int32_t best = level < unlocked ? BestHearts(prefs, modeIndex - 2, level) : 0;
    for (int32_t k = 0; k < kMostHearts; ++k) {
        GameObject* star = button.FindChild("star" + std::to_string(k));
        if (!star) continue;
        star->SetActive(best > 0);
        if (auto* image = star->GetComponent<Image>())
            image->sprite = k < best ? spriteStarFull : spriteStarEmpty;
    }
}

// Only to a page that its button would show; the level button the finger began on is not pressed then.
int32_t LevelSelectScreen::TakeSwipe(Engine& engine) {
    const Screen& screen = engine.screen();
    // A 1080 by 1920 screen asks for 129.6 pixels, whichever way it is turned.
    const float travel = kSwipeShare * static_cast<float>(std::min(screen.width, screen.height));
    const PageSwipe::Swipe swipe = pageSwipe_.Step(engine.input().touches(), engine.time(), travel);
    if (swipe.direction == 0 || !ui::Shown(swipe.direction > 0 ? w_.btnLevelSelectFwd : w_.btnLevelSelectBk))
        return 0;
    engine.ui().CancelPress(swipe.fingerId);
    return swipe.direction;
}

// levelNum is the button's place on the page, 0 to 11, not the level's index in the set.
void LevelSelectScreen::ShakeLocked(int32_t levelNum) {
    if (levelNum < 0 || levelNum >= kLevelsPerPage) return;
    if (GameObject* button = w_.levelButtons[static_cast<size_t>(levelNum)]) Shake::On(*button, kLockShake);
}

}  // namespace dogbed
