/*
 * Switches the tutorial, hint points and advert result panels, each independently of the others.
 * No state is kept besides the bound widgets: whether a panel is up is asked of the panel itself.
 * Showing one panel closes none of the others, so the caller decides what may lie on top of what,
 * or clears them together with HideAll.
 */
#include "game/screens/HintsScreen.h"

#include "game/screens/UIPanels.h"

namespace dogbed {

void HintsScreen::HideAll() {
    ui::Show(w_.panelHints, false);
    ui::Show(w_.panelAdResult, false);
    ui::Show(w_.panelTutorial, false);
}

void HintsScreen::ShowTutorial(bool shown) {
    ui::Show(w_.panelTutorial, shown);
}

bool HintsScreen::TutorialShown() const {
    return ui::Shown(w_.panelTutorial);
}

void HintsScreen::ShowHints(bool shown) {
    ui::Show(w_.panelHints, shown);
}

bool HintsScreen::HintsShown() const {
    return ui::Shown(w_.panelHints);
}

// The panel opens before the code is looked at, so even an unknown code brings it up.
void HintsScreen::ShowAdResult(int32_t code) {
    ui::Show(w_.panelAdResult, true);
    switch (code) {
        case 0:
            ui::SetText(w_.txtAdResult, "Ad not shown. Please try again later.");
            break;
        case 1:
            ui::SetText(w_.txtAdResult, "5 Hint Points Added!");
            break;
        case 2:
            ui::SetText(w_.txtAdResult, "Ad skipped. Watch the entire ad to receive 5 hint points.");
            break;
        default:
            break;  // an unknown code keeps the last message
    }
}

void HintsScreen::HideAdResult() {
    ui::Show(w_.panelAdResult, false);
}

bool HintsScreen::AdResultShown() const {
    return ui::Shown(w_.panelAdResult);
}

void HintsScreen::SetRewardedOffer(bool active) {
    if (w_.rewardedAds) w_.rewardedAds->interactable = active;
}

}  // namespace dogbed
