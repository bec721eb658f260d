/*
 * Writes the texts and hearts of one win into the bound widgets before activating the panel,
 * skipping a text or panel that is null.
 */
#include "game/screens/WinScreen.h"

#include "game/screens/LevelHearts.h"
#include "game/screens/UIPanels.h"

namespace dogbed {

void WinScreen::Show(const std::string& setWord, int32_t level, int32_t hintsTaken, int32_t hearts) {
    ui::SetText(w_.txtWinSet, setWord.empty() ? setWord : setWord + " set");
    // `level` counts from 0, so index 4 reads "Level 5 Complete".
    ui::SetText(w_.txtLevelWon, "Level " + std::to_string(level + 1) + " Complete");
    ui::SetText(w_.txtHintsUsed, HintsUsedText(hintsTaken));
    PaintHearts(w_.winHearts, hearts);
    ui::Show(w_.panelWin, true);
}

void WinScreen::Hide() {
    ui::Show(w_.panelWin, false);
}

bool WinScreen::Shown() const {
    return ui::Shown(w_.panelWin);
}

}  // namespace dogbed
