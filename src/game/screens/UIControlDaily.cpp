// UIControl's daily puzzles: the mode selection's daily button, the daily screen of the last days, the
// daily level's title and win panel (drawn by the daily and mode selection screens).
#include "game/screens/UIControl.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {

bool UIControl::PlayingDaily() const {
    return game() && game()->playingDaily();
}

std::string UIControl::DailyTitle() const {
    GameControl* g = game();
    return g ? DailyScreen::Title(*g) : "Daily";
}

void UIControl::ButtonDaily() {
    if (GameControl* g = game()) StartDailyLevel(g->today());
}

void UIControl::ButtonDailyDay(int32_t daysAgo) {
    if (daysAgo < 0 || daysAgo >= kDailyDays) return;
    if (GameControl* g = game()) StartDailyLevel(DailyScreen::DaysBefore(g->today(), daysAgo));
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
    if (GameControl* g = game()) modeSelect_.ShowDailyButton(*g);
}

void UIControl::ShowDailyScreen() {
    modeSelect_.Show(false);
    gameScreen_.Show(false);
    ui::Show(own_.uiFloor, true);
    if (GameControl* g = game()) g->UnloadLevel();
    daily_.Show(game());
    CamUI();
    FadeIn();
}

void UIControl::ShowDailyWinPanel() {
    daily_.ShowWin(game());
    PlayAnimation("UIDailyWin");
}

}  // namespace dogbed
