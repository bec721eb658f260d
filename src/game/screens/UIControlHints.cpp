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
    gameScreen_.ShowHintPoints(game() ? game()->hintCount() : 0);
}

// Every dog left is solved or already hinted: the button is dimmed and a press on it does nothing.
void UIControl::DimHintButtonWhenNothingToHint() {
    BlockLoader* board = loader();
    gameScreen_.DimHintButton(!board || board->HintAvailable());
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
    hints_.ShowTutorial(false);
}

void UIControl::ButtonOpenHints() {
    hints_.ShowHints(true);
}

void UIControl::ButtonCloseHints() {
    hints_.ShowHints(false);
}

void UIControl::CloseAdResult() {
    hints_.HideAdResult();
}

void UIControl::ShowRewardedVideo() {
    if (GameControl* g = game()) {
        if (auto* ads = g->GetComponent<AdControl>()) ads->ShowRewardedVideo();
    }
}

void UIControl::RewardedAdComplete(int32_t _type) {
    hints_.ShowAdResult(_type);
}

void UIControl::RewaredAdSetup(bool isActive) {
    hints_.SetRewardedOffer(isActive);
}

}  // namespace dogbed
