// ButtonFocus: moving the focus over the reachable buttons, pressing the focused one, and its ring.
#include "engine/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace dogbed {
namespace {

// The ring, in canvas units: a dark band outside the button with a light line inside it, so it reads on
// every colour of button and background.
constexpr float kRingGap = 8.0f;
constexpr float kOuterWidth = 10.0f;
constexpr float kInnerWidth = 4.0f;
constexpr glm::vec4 kOuterColour{0.23f, 0.14f, 0.09f, 1.0f};
constexpr glm::vec4 kInnerColour{1.0f, 1.0f, 1.0f, 1.0f};
// How soon after its button went another button in its place takes the focus over.
constexpr double kSwapSeconds = 0.1;
// Buttons whose tops lie within this many pixels of each other are in one row for Tab.
constexpr float kRowPixels = 24.0f;
constexpr int kRingSortingOrder = 100000;

bool Contains(const ReachableButton& button, glm::vec2 point) {
    return point.x >= button.min.x && point.x <= button.max.x && point.y >= button.min.y &&
           point.y <= button.max.y;
}

// Reading order: rows from the top of the screen down, left to right within a row.
bool ReadsBefore(const ReachableButton& a, const ReachableButton& b) {
    if (std::abs(a.max.y - b.max.y) > kRowPixels) return a.max.y > b.max.y;
    return a.min.x < b.min.x;
}

// A key that moves the focus or presses the focused button went down in this frame.
bool FocusKeyDown(const Input& keys) {
    for (const char* key : {"Tab", "Right", "Left", "Up", "Down", "Return", "Space"}) {
        if (keys.GetKeyDown(key)) return true;
    }
    return false;
}

}  // namespace

void ButtonFocus::Awake() {
    BuildRing();
    stateHook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
        GameObject* focused = focusedObject();
        state["focus"] = focused ? nlohmann::json(focused->name) : nlohmann::json(nullptr);
    });
}

void ButtonFocus::OnDestroy() {
    engine().ui().RemoveStateHook(stateHook_);
}

void ButtonFocus::BuildRing() {
    GameObject& canvasObject = engine().CreateObject("FocusCanvas");
    canvas_ = &canvasObject.AddComponent<Canvas>();
    // Over every screen and panel, the phone's own (sign-in, adverts, drawn at 1000) too: on a tie the
    // canvas made later is drawn over, and those panels are made after the game's scene.
    canvas_->sortingOrder = kRingSortingOrder;
    ringRoot_ = &engine().CreateObject("focusRing", &canvasObject.transform());
    ringRoot_->AddComponent<UIRect>().Stretch();
    ringRoot_->SetActive(false);
    for (int i = 0; i < 8; ++i) {
        GameObject& bar =
            engine().CreateObject(i < 4 ? "focusRingOuter" : "focusRingInner", &ringRoot_->transform());
        bar.AddComponent<UIRect>().Place({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        auto& image = bar.AddComponent<Image>();
        image.color = i < 4 ? kOuterColour : kInnerColour;
        image.raycastTarget = false;
        ring_.push_back(&bar);
    }
}

GameObject* ButtonFocus::focusedObject() const {
    if (!focusedId_) return nullptr;
    const std::vector<ReachableButton> reach = UISystem::ReachableButtons(UISystem::DrawList(engine()));
    const ReachableButton* focused = Focused(reach);
    return focused ? focused->object : nullptr;
}

const ReachableButton* ButtonFocus::Focused(const std::vector<ReachableButton>& reach) const {
    for (const ReachableButton& button : reach) {
        if (button.object->id() == focusedId_) return &button;
    }
    return nullptr;
}

void ButtonFocus::Focus(const ReachableButton* button) {
    focusedId_ = button ? button->object->id() : 0;
    hadFocus_ = button != nullptr;
    if (button) lastCentre_ = button->centre();
}

void ButtonFocus::Next(const std::vector<ReachableButton>& reach) {
    if (reach.empty()) return;
    std::vector<const ReachableButton*> order;
    for (const ReachableButton& button : reach) order.push_back(&button);
    std::stable_sort(order.begin(), order.end(),
                     [](const ReachableButton* a, const ReachableButton* b) { return ReadsBefore(*a, *b); });
    const ReachableButton* current = Focused(reach);
    auto at = std::find(order.begin(), order.end(), current);
    Focus(at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1));
}

void ButtonFocus::Move(const std::vector<ReachableButton>& reach, glm::vec2 direction) {
    const ReachableButton* current = Focused(reach);
    if (!current) {
        Next(reach);
        return;
    }
    // The nearest button that lies that way, a sideways step counting twice its length.
    const ReachableButton* best = nullptr;
    float bestCost = 0.0f;
    for (const ReachableButton& button : reach) {
        if (&button == current) continue;
        const glm::vec2 gap = button.centre() - current->centre();
        const float along = glm::dot(gap, direction);
        const float across = std::abs(gap.x * direction.y - gap.y * direction.x);
        if (along <= 1.0f) continue;
        const float cost = along + 2.0f * across;
        if (!best || cost < bestCost) {
            best = &button;
            bestCost = cost;
        }
    }
    if (best) Focus(best);
}

void ButtonFocus::ShowRing(const ReachableButton* button) {
    if (ringRoot_) ringRoot_->SetActive(button != nullptr);
    if (!button || !canvas_) return;
    const float scale = std::max(canvas_->scaleFactor(), 1e-6f);
    const glm::vec2 lo = button->min / scale, hi = button->max / scale;
    auto place = [&](GameObject* bar, glm::vec2 a, glm::vec2 b) {
        UIRect& rect = *bar->GetComponent<UIRect>();
        rect.anchoredPosition = (a + b) * 0.5f;
        rect.sizeDelta = b - a;
    };
    for (int band = 0; band < 2; ++band) {
        const float inner = band == 0 ? kRingGap + kInnerWidth : kRingGap;
        const float width = band == 0 ? kOuterWidth : kInnerWidth;
        const glm::vec2 in0 = lo - inner, in1 = hi + inner, out0 = in0 - width, out1 = in1 + width;
        GameObject* const* bars = &ring_[static_cast<size_t>(band * 4)];
        place(bars[0], {out0.x, out0.y}, {in0.x, out1.y});
        place(bars[1], {in1.x, out0.y}, {out1.x, out1.y});
        place(bars[2], {in0.x, out0.y}, {in1.x, in0.y});
        place(bars[3], {in0.x, in1.y}, {in1.x, out1.y});
    }
}

void ButtonFocus::Update() {
    // A player who only taps never calls up the focus: skip the walk over the shown widgets then.
    if (!focusedId_ && !FocusKeyDown(engine().input())) {
        ShowRing(nullptr);
        return;
    }
    const std::vector<ReachableButton> reach = UISystem::ReachableButtons(UISystem::DrawList(engine()));
    const ReachableButton* focused = Focused(reach);
    if (focused) lostAt_ = engine().time();
    if (!focused && hadFocus_ && engine().time() - lostAt_ < kSwapSeconds) {
        // A button that took the focused one's place at once (a switch showing its other face) keeps it.
        auto same = std::find_if(reach.begin(), reach.end(),
                                 [&](const ReachableButton& b) { return Contains(b, lastCentre_); });
        if (same != reach.end()) Focus(&*same);
        focused = Focused(reach);
    }
    Input& keys = engine().input();
    if (keys.UseKeyDown("Tab")) Next(reach);
    if (keys.UseKeyDown("Right")) Move(reach, {1.0f, 0.0f});
    if (keys.UseKeyDown("Left")) Move(reach, {-1.0f, 0.0f});
    if (keys.UseKeyDown("Up")) Move(reach, {0.0f, 1.0f});
    if (keys.UseKeyDown("Down")) Move(reach, {0.0f, -1.0f});
    focused = Focused(reach);
    // With no focus shown yet, a panel's lone button (the hint offer) is the one Return means.
    const ReachableButton* pressed = focused ? focused : (reach.size() == 1 ? &reach.front() : nullptr);
    if (pressed && (keys.UseKeyDown("Return") || keys.UseKeyDown("Space"))) pressed->button->Click();
    ShowRing(focused);
}

}  // namespace dogbed
