/*
 * Fills the daily puzzle's widgets from the game's records and switches their panels on and off.
 * Opening the day list rewrites its rows first, counting back from the game's current date, and
 * then shows the panel. The bound widgets are the only state, so labels, ticks and streaks are
 * read afresh at each opening that has a game.
 */
#include "game/screens/DailyScreen.h"

#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"

namespace dogbed {
namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string DayAndMonth(const CivilDate& date) {
    // Months count from 1 and the table from 0, so December (12) reads index 11; the date must
    // hold a month from 1 to 12.
    return std::to_string(date.day) + " " + kMonths[static_cast<size_t>(date.month - 1)];
}

// "Today", "Yesterday", else "Mon 21 Dec".
std::string DayLabel(const CivilDate& date, int32_t daysAgo) {
    if (daysAgo == 0) return "Today";
    if (daysAgo == 1) return "Yesterday";
    return std::string(kWeekdays[static_cast<size_t>(WeekdayOf(date))]) + " " + DayAndMonth(date);
}

std::string StreakLine(int32_t streak, int32_t best) {
    return "Streak " + std::to_string(streak) + (streak == 1 ? " day" : " days") + "   Best " +
           std::to_string(best);
}

}  // namespace

CivilDate DailyScreen::DaysBefore(const CivilDate& date, int32_t days) {
    // Subtracting on a running day count carries over month and year ends: one day before 1 Jan is
    // 31 Dec of the year before.
    return CivilFromDays(DaysFromCivil(date) - days);
}

std::string DailyScreen::ShownDate(const CivilDate& date) {
    return DayAndMonth(date) + " " + std::to_string(date.year);
}

std::string DailyScreen::Title(const GameControl& game) {
    return game.dailyDate ? "Daily " + DayAndMonth(*game.dailyDate) : "Daily";
}

void DailyScreen::Show(const GameControl* game) {
    if (game) FillDays(*game);
    ui::Show(w_.panelDaily, true);
}

void DailyScreen::FillDays(const GameControl& game) {
    // Read once, so that every row counts back from the same date even if the day changes during
    // the loop.
    const CivilDate today = game.today();
    for (int32_t i = 0; i < kDays; ++i) {
        GameObject* button = w_.dailyButtons[static_cast<size_t>(i)];
        if (!button) continue;
        const CivilDate day = DaysBefore(today, i);
        if (GameObject* label = button->FindChild("date"))
            ui::SetText(label->GetComponent<Text>(), DayLabel(day, i));
        ui::Show(button->FindChild("tick"), game.dailySolved(day));
    }
    ui::SetText(w_.txtDailyStreak, StreakLine(game.dailyStreakNow(), game.dailyStreak.best));
}

void DailyScreen::Hide() {
    ui::Show(w_.panelDaily, false);
}

bool DailyScreen::Shown() const {
    return ui::Shown(w_.panelDaily);
}

void DailyScreen::ShowWin(const GameControl* game) {
    ui::SetText(w_.txtDailyWon, "Daily puzzle solved");
    // Without a game the panel still opens, and the streak text stays as it was.
    if (game) ui::SetText(w_.txtDailyWinStreak, StreakLine(game->dailyStreakNow(), game->dailyStreak.best));
    ui::Show(w_.panelDailyWin, true);
}

void DailyScreen::HideWin() {
    ui::Show(w_.panelDailyWin, false);
}

bool DailyScreen::WinShown() const {
    return ui::Shown(w_.panelDailyWin);
}

}  // namespace dogbed
