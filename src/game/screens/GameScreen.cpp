/*
 * Passes the game screen's state on to its bound widgets, keeping only whether hints are open,
 * which decides how the badge and the hint button behave.
 */
#include "game/screens/GameScreen.h"

#include "game/screens/UIPanels.h"

namespace dogbed {

void GameScreen::Show(bool shown) {
    ui::Show(w_.panelGame, shown);
}

bool GameScreen::Shown() const {
    return ui::Shown(w_.panelGame);
}

void GameScreen::SetTitle(const std::string& title) {
    ui::SetText(w_.titleLevel, title);
}

void GameScreen::OpenHints(bool open) {
    hintsOpen_ = open;
    if (w_.btnHint) w_.btnHint->interactable = open;
}

void GameScreen::ShowHintPoints(int32_t points) {
    ui::SetText(w_.hintCount, points > 0 ? std::to_string(points) : "+");
    // Reads the flag OpenHints sets, so call that first; with no hint button bound the badge shows
    // regardless.
    ui::Show(w_.hintCounter, !w_.btnHint || hintsOpen_);
}

void GameScreen::DimUndoButton(bool canUndo) {
    if (w_.btnUndo) w_.btnUndo->interactable = canUndo;
}

void GameScreen::DimHintButton(bool hintAvailable) {
    if (!w_.btnHint || !hintsOpen_ || !Shown()) return;
    w_.btnHint->interactable = hintAvailable;
}

}  // namespace dogbed
