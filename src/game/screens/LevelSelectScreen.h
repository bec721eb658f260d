// The level selection: a set's levels in pages of twelve, each button showing a won, next or locked face
// (a won one with its best hearts as stars), the page title, and paging by buttons or a sideways swipe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/PageSwipe.h"
#include "rules/SetSize.h"

namespace dogbed {

class Engine;
class GameObject;
class Preferences;
class Text;

class LevelSelectScreen {
  public:
    static constexpr int32_t kLevelsPerPage = 12;
    static constexpr int32_t kLastPageStart = kLevelsPerSet - kLevelsPerPage;

    struct Widgets {
        GameObject* panelLevelSelect = nullptr;
        // Twelve buttons, each with an image, a button and a child text, and children "star0" to "star2".
        std::array<GameObject*, kLevelsPerPage> levelButtons{};
        GameObject* btnLevelSelectFwd = nullptr;
        GameObject* btnLevelSelectBk = nullptr;
        Text* titleLevSelect = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // The faces (art names) of a level's button and of the stars under a won one.
    std::string spriteLevelWon = "level_won";
    std::string spriteLevelUnlocked = "level_next";
    std::string spriteLevelLocked = "level_locked";
    std::string spriteStarFull = "level_star";
    std::string spriteStarEmpty = "level_star_empty";

    // The preference that keeps the level last started in the set of `modeIndex` (2 to 5); null for none.
    static const char* LastLevelKey(int32_t modeIndex);

    void Show(bool shown);
    bool Shown() const;
    // "Easy 13-24"; nothing for a `modeIndex` that is no set.
    void SetTitle(int32_t start, int32_t modeIndex);
    // The page starting at level index `start` with `unlocked` levels won in order.
    void ShowPage(int32_t start, int32_t modeIndex, int32_t unlocked, const Preferences& prefs);
    // A finger drawn sideways towards a page a page button would show: its direction (1 forward, -1 back),
    // with the press of the level button it began on cancelled; 0 for none.
    int32_t TakeSwipe(Engine& engine);
    // A locked level's button was pressed: its lock shakes.
    void ShakeLocked(int32_t levelNum);

  private:
    void ShowStars(GameObject& button, int32_t level, int32_t modeIndex, int32_t unlocked,
                   const Preferences& prefs);

    Widgets w_;
    PageSwipe pageSwipe_;
};

}  // namespace dogbed
