/*
 * Fills the set's closing panel with its texts and hearts, then shows it.
 */
#include "game/screens/SetCompleteScreen.h"

#include "game/screens/LevelHearts.h"
#include "game/screens/UIPanels.h"
#include "rules/SetSize.h"

namespace dogbed {

void SetCompleteScreen::Show(const std::string& setWord, int32_t setHearts, int32_t hearts) {
    ui::SetText(w_.txtSetComplete, "Every " + setWord + " bed is full!");
    // The total is the most a set can give: 300 levels at three hearts each make 900.
    ui::SetText(w_.txtSetHearts,
                std::to_string(setHearts) + " of " + std::to_string(kLevelsPerSet * kMostHearts) + " hearts");
    PaintHearts(w_.setCompleteHearts, hearts);
    ui::Show(w_.panelSetComplete, true);
}

void SetCompleteScreen::Hide() {
    ui::Show(w_.panelSetComplete, false);
}

bool SetCompleteScreen::Shown() const {
    return ui::Shown(w_.panelSetComplete);
}

}  // namespace dogbed
