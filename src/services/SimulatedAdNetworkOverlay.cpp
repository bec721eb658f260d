// The simulated advert's overlay: its layout, countdown and close button.
#include "services/SimulatedAdNetworkOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "services/SimulatedPanelParts.h"

namespace dogbed {

using namespace panel_parts;

namespace {

constexpr glm::vec4 kBackdrop{0.03f, 0.03f, 0.06f, 0.9f};
constexpr glm::vec4 kPlainClose{0.86f, 0.36f, 0.32f, 1.0f};

}  // namespace

// Relies on Build running the lambda before it returns, since the lambda fills `overlay` through a
// reference. The returned component belongs to the engine's object; the network keeps a plain
// pointer that OnDestroy has it clear.
SimulatedAdOverlay& SimulatedAdOverlay::Create(Engine& engine, SimulatedAdNetwork& network,
                                               const SimulatedAdSettings& settings,
                                               const std::string& unitId) {
    SimulatedAdOverlay* overlay = nullptr;
    engine.Build([&] {
        GameObject& root = Root(engine, "AdvertOverlay", settings.sortingOrder);
        overlay = &root.AddComponent<SimulatedAdOverlay>();
        overlay->network_ = &network;
        overlay->unitId_ = unitId;
        overlay->ending_ = settings.ending;
        // A negative length becomes zero, and such an advert finishes in its first Update.
        overlay->secondsLeft_ = std::max(settings.advertSeconds, 0.0f);

        GameObject& card =
            BackdropAndCard(engine, root, "panelAdvert", kBackdrop, "advertCard", {860.0f, 1100.0f},
                            {settings.cardSprite, settings.cardBorder, settings.cardArtSize});
        // The whole card is one button, so a tap on it reports a click to the network while the
        // advert runs on.
        Button& cardButton = card.AddComponent<Button>();
        cardButton.pressedTint = cardButton.normalTint;  // a tap on the advert itself is a click, not a press
        cardButton.onClick = [overlay] {
            // Detach clears the network, and a tap may still arrive before the object is gone.
            if (overlay->network_) overlay->network_->OverlayClicked();
        };
        overlay->cardButton = &cardButton;

        Text& title = Label(engine, "advertTitle", card.transform(), "Advert", 120.0f, kInk);
        title.GetComponent<UIRect>()->Place({0.5f, 1.0f}, {0.0f, -190.0f}, {640.0f, 150.0f});
        Text& message = Label(engine, "advertMessage", card.transform(),
                              "Watch to the end to earn the reward.", 54.0f, kSoftInk);
        message.GetComponent<UIRect>()->Place({0.5f, 1.0f}, {0.0f, -340.0f}, {700.0f, 140.0f});
        message.wrap = true;
        overlay->countdownText = &Label(engine, "advertCountdown", card.transform(), "", 300.0f, kInk);
        overlay->countdownText->GetComponent<UIRect>()->Place({0.5f, 0.5f}, {0.0f, -90.0f}, {600.0f, 320.0f});
        overlay->captionText =
            &Label(engine, "advertCaption", card.transform(), "seconds left", 56.0f, kSoftInk);
        overlay->captionText->GetComponent<UIRect>()->Place({0.5f, 0.0f}, {0.0f, 170.0f}, {600.0f, 80.0f});

        GameObject& close = Part(engine, "advertClose", card.transform());
        close.GetComponent<UIRect>()->Place({1.0f, 1.0f}, {-40.0f, -40.0f}, {140.0f, 140.0f});
        Image& closeImage = close.AddComponent<Image>();
        closeImage.sprite = settings.closeSprite;
        // Without art the button is a plain coloured square and needs its own X; given art is
        // expected to carry the mark itself.
        if (settings.closeSprite.empty()) {
            closeImage.color = kPlainClose;
            Label(engine, "advertCloseMark", close.transform(), "X", 90.0f, glm::vec4(1.0f))
                .GetComponent<UIRect>()
                ->Stretch();
        }
        Button& closeButton = close.AddComponent<Button>();
        closeButton.onClick = [overlay] { overlay->Close(); };
        overlay->closeButton = &closeButton;
        // Fills the empty countdown label now, so the full time is there before the first Update.
        // Both labels must have been made by this point.
        overlay->ShowSecondsLeft();
    });
    return *overlay;
}

void SimulatedAdOverlay::Update() {
    if (finished_) return;
    // Escape is looked at before time is taken off, so pressing it in the very frame that would
    // have ended the countdown still counts as closing early.
    if (engine().input().GetKeyDown("Escape")) {
        Close();
        return;
    }
    secondsLeft_ -= engine().deltaTime();
    ShowSecondsLeft();
    // The advert closes by itself at zero; the player need not press anything.
    if (secondsLeft_ <= 0.0f) Finish(EndingState(true));
}

void SimulatedAdOverlay::Close() {
    // Update finishes the advert as soon as the time reaches zero, so the comparison holds here
    // only for an advert of no length closed before its first Update. Later presses do nothing,
    // because the advert has finished.
    if (!finished_) Finish(EndingState(secondsLeft_ <= 0.0f));
}

// The network is cleared before Destroy so that OnDestroy has nobody to call, and `finished_`
// keeps Update and Close from ending the advert a second time.
void SimulatedAdOverlay::Detach() {
    network_ = nullptr;
    finished_ = true;
    engine().Destroy(gameObject());
}

// A fixed ending ignores `waitedOut`: with Completed set, closing with three seconds left still
// reports Completed. Only Player looks at whether the time ran out.
AdShowCompletion SimulatedAdOverlay::EndingState(bool waitedOut) const {
    switch (ending_) {
        case SimulatedAdEnding::Completed:
            return AdShowCompletion::Completed;
        case SimulatedAdEnding::Skipped:
            return AdShowCompletion::Skipped;
        case SimulatedAdEnding::Unknown:
            return AdShowCompletion::Unknown;
        case SimulatedAdEnding::Player:
            break;
    }
    return waitedOut ? AdShowCompletion::Completed : AdShowCompletion::Skipped;
}

// The ending is reported before the object is destroyed. In the other order OnDestroy could reach
// OverlayGone while the listener is still set, and the advert would be reported as Unknown.
void SimulatedAdOverlay::Finish(AdShowCompletion state) {
    finished_ = true;
    if (network_) network_->OverlayFinished(state);
    engine().Destroy(gameObject());
}

void SimulatedAdOverlay::ShowSecondsLeft() {
    // Rounded up, so 4.2 seconds shows 5 and 0.3 shows 1, and 0 appears only when the time is out.
    // The clamp matters after a long frame: 1.5 seconds overdue shows 0, not -1.
    const int seconds = static_cast<int>(std::ceil(std::max(secondsLeft_, 0.0f)));
    if (countdownText) countdownText->text = std::to_string(seconds);
    if (captionText) captionText->text = seconds == 1 ? "second left" : "seconds left";
}

// Runs however the overlay goes away. After a normal ending it just lets the network drop its
// pointer; if something else destroyed the object, OverlayGone also reports the ending.
void SimulatedAdOverlay::OnDestroy() {
    if (network_) network_->OverlayGone(*this);
}

}  // namespace dogbed
