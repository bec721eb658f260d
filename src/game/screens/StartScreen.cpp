/*
 * Shows and hides the start panel and its Continue button.
 */
#include "game/screens/StartScreen.h"

#include "game/screens/UIPanels.h"

namespace dogbed {

void StartScreen::Show(bool shown) {
    ui::Show(w_.panelStart, shown);
}

bool StartScreen::Shown() const {
    return ui::Shown(w_.panelStart);
}

void StartScreen::ShowContinue(bool shown) {
    ui::Show(w_.btnContinue, shown);
}

// The null test comes first, since the panel's own active flag is read directly here.
bool StartScreen::ShownOrAbsent() const {
    return !w_.panelStart || w_.panelStart->activeSelf();
}

}  // namespace dogbed
