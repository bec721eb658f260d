// The daily puzzles' screens: the daily screen with today's puzzle and the days before it, each ticked once
// solved, with the streak; and the daily win panel with its message and streak.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/Calendar.h"

namespace dogbed {

class GameControl;
class GameObject;
class Text;

class DailyScreen {
  public:
    static constexpr int32_t kDays = 7;

    struct Widgets {
        GameObject* panelDaily = nullptr;
        // One button per day, today first, each with a child text "date" and a child "tick".
        std::array<GameObject*, kDays> dailyButtons{};
        Text* txtDailyStreak = nullptr;
        GameObject* panelDailyWin = nullptr;
        Text* txtDailyWon = nullptr;
        Text* txtDailyWinStreak = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // Fills the days from the game's records (none without a game controller) and shows the screen.
    void Show(const GameControl* game);
    void Hide();
    bool Shown() const;
    void ShowWin(const GameControl* game);
    void HideWin();
    bool WinShown() const;

    // The game screen's title of a daily puzzle: "Daily 24 Dec".
    static std::string Title(const GameControl& game);
    // "24 Dec 2026", as players read a date.
    static std::string ShownDate(const CivilDate& date);
    static CivilDate DaysBefore(const CivilDate& date, int32_t days);

  private:
    void FillDays(const GameControl& game);

    Widgets w_;
};

}  // namespace dogbed
