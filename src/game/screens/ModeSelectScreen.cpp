/*
 * Fills the mode panel from the game controller: the four progress texts, and the daily button's
 * date and tick.
 */
#include "game/screens/ModeSelectScreen.h"

#include <string>

#include "game/screens/DailyScreen.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"
#include "rules/SetSize.h"

namespace dogbed {
namespace {

// Without a controller the count falls back to 0, so the text reads "0/300".
std::string Progress(const GameControl* game, int32_t mode) {
    return std::to_string(game ? game->levelsUnlocked(mode) : 0) + "/" + std::to_string(kLevelsPerSet);
}

}  // namespace

void ModeSelectScreen::Show(bool shown) {
    ui::Show(w_.panelModeSelect, shown);
}

bool ModeSelectScreen::Shown() const {
    return ui::Shown(w_.panelModeSelect);
}

void ModeSelectScreen::ShowProgress(const GameControl* game) {
    ui::SetText(w_.scoreEasy, Progress(game, 2));
    ui::SetText(w_.scoreMedium, Progress(game, 3));
    ui::SetText(w_.scoreHard, Progress(game, 4));
    ui::SetText(w_.scoreTwist, Progress(game, GameControl::kTwistWorld));
}

void ModeSelectScreen::ShowDailyButton(const GameControl& game) {
    // The day is read once, so that the date shown and the tick belong to the same day even around
    // midnight.
    const CivilDate today = game.today();
    ui::SetText(w_.txtDailyDate, DailyScreen::ShownDate(today));
    ui::Show(w_.dailyTick, game.dailySolved(today));
}

}  // namespace dogbed
