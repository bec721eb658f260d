// The simulated sign-in prompt's layout and its two buttons.
#include "services/SimulatedSignInPanel.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "services/SimulatedPanelParts.h"

namespace dogbed {

using namespace panel_parts;

namespace {

constexpr glm::vec4 kBackdrop{0.03f, 0.03f, 0.06f, 0.75f};
constexpr glm::vec4 kSignInFace{0.22f, 0.55f, 0.25f, 1.0f};
constexpr glm::vec4 kSignInEdge{0.16f, 0.42f, 0.14f, 1.0f};
constexpr glm::vec4 kCancelFace{0.62f, 0.56f, 0.52f, 1.0f};
constexpr glm::vec2 kButtonSize{340.0f, 150.0f};

// Buttons are anchored to the middle of the card's bottom edge, so `position` counts up from
// there. The outline needs both art and an edge colour with some alpha; the default edge has none,
// so a caller that leaves it out gets plain lettering.
Button& FaceButton(Engine& engine, const char* name, Transform& parent, glm::vec2 position, const char* text,
                   const std::string& sprite, const SimulatedServicesSettings& settings, glm::vec4 plain,
                   glm::vec4 ink, glm::vec4 edge = glm::vec4(0.0f)) {
    GameObject& object = Part(engine, name, parent);
    object.GetComponent<UIRect>()->Place({0.5f, 0.0f}, position, kButtonSize);
    Face(object.AddComponent<Image>(), sprite, settings.buttonBorder, settings.buttonArtSize, plain);
    Text& label = Label(engine, "label", object.transform(), text, 64.0f, ink);
    label.GetComponent<UIRect>()->Stretch();
    label.outline = !sprite.empty() && edge.a > 0.0f;  // white on the bright art needs its edge
    label.outlineColor = edge;
    label.outlineWidth = 5.0f;
    return object.AddComponent<Button>();
}

}  // namespace

SimulatedSignInPanel& SimulatedSignInPanel::Create(Engine& engine, SignInPanelHost& services,
                                                   const SimulatedServicesSettings& settings) {
    SimulatedSignInPanel* panel = nullptr;
    engine.Build([&] {
        GameObject& root = Root(engine, "SignInPanel", settings.sortingOrder);
        panel = &root.AddComponent<SimulatedSignInPanel>();
        // The panel keeps a bare pointer to its host, so the host must outlive the panel or call
        // Detach first.
        panel->services_ = &services;

        GameObject& card =
            BackdropAndCard(engine, root, "panelSignIn", kBackdrop, "signInCard", {860.0f, 700.0f},
                            {settings.cardSprite, settings.cardBorder, settings.cardArtSize});
        panel->card_ = &card;
        Label(engine, "signInTitle", card.transform(), "Game services", 84.0f, kInk)
            .GetComponent<UIRect>()
            ->Place({0.5f, 1.0f}, {0.0f, -140.0f}, {720.0f, 110.0f});
        Text& message =
            Label(engine, "signInMessage", card.transform(),
                  "Sign in to keep your progress in the cloud and earn achievements.", 52.0f, kSoftInk);
        message.GetComponent<UIRect>()->Place({0.5f, 0.5f}, {0.0f, 40.0f}, {700.0f, 200.0f});
        message.wrap = true;

        // The two buttons sit at x = 190 and -190, 380 apart; with each 340 wide, a gap of 40 is
        // left between them.
        panel->signInButton =
            &FaceButton(engine, "ButtonSignIn", card.transform(), {190.0f, 150.0f}, "Sign in",
                        settings.signInSprite, settings, kSignInFace, glm::vec4(1.0f), kSignInEdge);
        // The handler copies the pointer, because the local `panel` is gone once Create returns;
        // the button belongs to the panel's own object tree.
        panel->signInButton->onClick = [panel] { panel->Choose(SignInStatus::Success); };
        // The label is white on the plain dark face and dark ink on art. No edge is passed, so it
        // is never outlined.
        panel->cancelButton = &FaceButton(engine, "ButtonSignInCancel", card.transform(), {-190.0f, 150.0f},
                                          "Cancel", settings.cancelSprite, settings, kCancelFace,
                                          settings.cancelSprite.empty() ? glm::vec4(1.0f) : kInk);
        panel->cancelButton->onClick = [panel] { panel->Choose(SignInStatus::Canceled); };
    });
    return *panel;
}

// The first answer wins: `answered_` is set before the host is called, so a second click, or
// Escape after a click, does nothing even if it comes while the host is still handling the first.
// `services_` stays set, so the host also hears PanelGone when the object is destroyed.
void SimulatedSignInPanel::Choose(SignInStatus status) {
    if (answered_) return;
    answered_ = true;
    if (services_) services_->PanelAnswered(status);
    engine().Destroy(gameObject());
}

void SimulatedSignInPanel::Update() {
    if (engine().input().GetKeyDown("Escape")) Choose(SignInStatus::Canceled);
}

// Enlarges the whole card until its buttons are as tall as the canvas asks, and never shrinks it.
// With leastButton() at 180 the scale is 180 / 150 = 1.2; at 120 it stays 1. The scale is
// assigned, not multiplied, so repeated calls do not add up.
void SimulatedSignInPanel::FitFingers() {
    auto* rect = card_ ? card_->GetComponent<UIRect>() : nullptr;
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    card_->transform().localScale = glm::vec3(std::max(1.0f, canvas->leastButton() / kButtonSize.y));
}

// Takes the panel down without an answer. Clearing `services_` first keeps OnDestroy from calling
// the host back, and setting `answered_` turns any later click or Escape into nothing.
void SimulatedSignInPanel::Detach() {
    services_ = nullptr;
    answered_ = true;
    engine().Destroy(gameObject());
}

void SimulatedSignInPanel::OnDestroy() {
    if (services_) services_->PanelGone(*this);
}

}  // namespace dogbed
