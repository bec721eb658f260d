// UIControl's side of the hints: the counter badge, the hint button, the one-time hint tutorial and the
// hint points and advert result panels.
#include "engine/Engine.h"
#include "engine/UI.h"
#include "game/ads/AdControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIPanels.h"
#include "game/state/GameControl.h"

namespace dogbed {

// With no points left the badge offers more ("+"): the hint button then opens the offer.
void UIControl::SetHintCounter() {
    int32_t points = game() ? game()->hintCount() : 0;
    ui::SetText(hintCount, points > 0 ? std::to_string(points) : "+");
    ui::Show(hintCounter, !btnHint || hintsOpen_);  // not before hints are open
}

// Every dog left is solved or already hinted: the button is dimmed and a press on it does nothing.
void UIControl::DimHintButtonWhenNothingToHint() {
    if (!btnHint || !hintsOpen_ || !ui::Shown(panelGame)) return;
    BlockLoader* board = loader();
    btnHint->interactable = !board || board->HintAvailable();
}

void UIControl::UseHint() {
    GameControl* g = game();
    if (!g) return;
    if (BlockLoader* board = loader(); board && !board->HintAvailable()) return;
    if (g->hintCount() <= 0) {
        ButtonOpenHints();
        return;
    }
    g->UseHint();
}

// The tutorial's hint is free: one point is granted and the hint spends it, and it costs no heart.
void UIControl::UseHintTuTorial() {
    engine().prefs().SetString("TutorialB", "TutorialComplete");
    if (GameControl* g = game()) {
        g->AddCoins(1);
        BlockLoader* board = loader();
        int32_t taken = board ? board->hintsTaken : 0;
        g->UseHint();
        if (board) board->hintsTaken = taken;
    }
    LockInput(false);
    PlayAnimation("UIIdle");
    ui::Show(panelTutorial, false);
}

void UIControl::ButtonOpenHints() {
    ui::Show(panelHints, true);
}

void UIControl::ButtonCloseHints() {
    ui::Show(panelHints, false);
}

void UIControl::CloseAdResult() {
    ui::Show(panelAdResult, false);
}

void UIControl::ShowRewardedVideo() {
    if (GameControl* g = game()) {
        if (auto* ads = g->GetComponent<AdControl>()) ads->ShowRewardedVideo();
    }
}

void UIControl::RewardedAdComplete(int32_t _type) {
    ui::Show(panelAdResult, true);
    switch (_type) {
        case 0:
            ui::SetText(txtAdResult, "Ad not shown. Please try again later.");
            break;
        case 1:
            ui::SetText(txtAdResult, "5 Hint Points Added!");
            ui::Show(panelHints, false);  // the points it asked for are there: OK goes back to the game
            break;
        case 2:
            ui::SetText(txtAdResult, "Ad skipped. Watch the entire ad to receive 5 hint points.");
            break;
        default:
            break;  // an unknown code keeps the last message
    }
}

void UIControl::RewaredAdSetup(bool isActive) {
    if (rewardedAds) rewardedAds->interactable = isActive;
}

}  // namespace dogbed
