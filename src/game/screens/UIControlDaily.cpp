// UIControl's daily puzzles: the mode selection's daily button, the daily screen of the last days, the
// daily level's title and win panel.
#include <array>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

CivilDate DaysBefore(const CivilDate& date, int32_t days) {
    return CivilFromDays(DaysFromCivil(date) - days);
}

std::string DayAndMonth(const CivilDate& date) {
    return std::to_string(date.day) + " " + kMonths[static_cast<size_t>(date.month - 1)];
}

// "24 Dec 2026", as players read a date.
std::string ShownDate(const CivilDate& date) {
    return DayAndMonth(date) + " " + std::to_string(date.year);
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

bool UIControl::PlayingDaily() const {
    return game() && game()->playingDaily();
}

std::string UIControl::DailyTitle() const {
    GameControl* g = game();
    return g && g->dailyDate ? "Daily " + DayAndMonth(*g->dailyDate) : "Daily";
}

void UIControl::ButtonDaily() {
    if (GameControl* g = game()) StartDailyLevel(g->today());
}

void UIControl::ButtonDailyDay(int32_t daysAgo) {
    if (daysAgo < 0 || daysAgo >= kDailyDays) return;
    if (GameControl* g = game()) StartDailyLevel(DaysBefore(g->today(), daysAgo));
}

void UIControl::StartDailyLevel(const CivilDate& date) {
    loadIndex = kGameScreen;
    game()->SetDailyLevel(date);
    FadeOut();
    Log::Info("Daily To Load " + FormatDate(date));
}

void UIControl::ButtonDailyScreen() {
    loadIndex = kDailyScreen;
    FadeOut();
}

// The date under the mode selection's daily button, ticked once today's puzzle is solved.
void UIControl::SetDailyButton() {
    GameControl* g = game();
    if (!g) return;
    const CivilDate today = g->today();
    ui::SetText(txtDailyDate, ShownDate(today));
    ui::Show(dailyTick, g->dailySolved(today));
}

void UIControl::ShowDailyScreen() {
    ui::Show(panelModeSelect, false);
    ui::Show(panelGame, false);
    ui::Show(uiFloor, true);
    if (GameControl* g = game()) {
        g->UnloadLevel();
        const CivilDate today = g->today();
        for (int32_t i = 0; i < kDailyDays; ++i) {
            GameObject* button = dailyButtons[static_cast<size_t>(i)];
            if (!button) continue;
            const CivilDate day = DaysBefore(today, i);
            if (GameObject* label = button->FindChild("date"))
                ui::SetText(label->GetComponent<Text>(), DayLabel(day, i));
            ui::Show(button->FindChild("tick"), g->dailySolved(day));
        }
        ui::SetText(txtDailyStreak, StreakLine(g->dailyStreakNow(), g->dailyStreak.best));
    }
    ui::Show(panelDaily, true);
    CamUI();
    FadeIn();
}

void UIControl::ShowDailyWinPanel() {
    ui::SetText(txtDailyWon, "Daily puzzle solved");
    if (GameControl* g = game())
        ui::SetText(txtDailyWinStreak, StreakLine(g->dailyStreakNow(), g->dailyStreak.best));
    ui::Show(panelDailyWin, true);
    PlayAnimation("UIDailyWin");
}

}  // namespace dogbed
