// The UI event system and the UI drawing list: each frame, before the components' step, it hands the
// frame's touches to the buttons, and it tells the game which touches belong to the overlays.
//
// Overlays get the first claim on a touch: a touch that began on an active element that takes touches
// (an image or text with raycastTarget, or a button) is "over UI" for its whole life, so the board input
// can ignore it. The touch list itself is left as it is.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/UI.h"

namespace dogbed {

class Engine;

// One element of the UI in drawing order, with its laid-out frame and the alpha of its groups.
struct UIElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    UIRect* rect = nullptr;
    UIRect::Frame frame;
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;  // on the same object
};

// A button a tap on its middle reaches now (active, interactable, under no other element), and its frame on
// the screen in pixels from the bottom-left corner.
struct ReachableButton {
    Button* button = nullptr;
    GameObject* object = nullptr;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 centre() const { return (min + max) * 0.5f; }
};

class UISystem {
  public:
    // Called by the engine once per frame after the touch list was built.
    void ProcessTouches(Engine& engine);

    // The finger's touch began on the UI (valid for touches in this frame's list).
    bool IsTouchOverUI(int fingerId) const;
    // Any touch of this frame began on the UI.
    bool IsAnyTouchOverUI() const;
    // The finger's button press is let go without a click (the finger became a swipe).
    void CancelPress(int fingerId);

    // Every active UI element of every canvas, back to front (canvases by sorting order, then creation;
    // inside a canvas parents before children, children in their order).
    static std::vector<UIElement> DrawList(const Engine& engine);
    // The topmost element that takes a touch at this screen point (pixels, origin bottom-left), or null.
    static const UIElement* HitTest(const std::vector<UIElement>& elements, glm::vec2 screenPixel);
    // The button that element belongs to: its own or its nearest parent's.
    static Button* ButtonOf(const UIElement& element);
    // Every button a tap reaches now, in drawing order (each once).
    static std::vector<ReachableButton> ReachableButtons(const std::vector<UIElement>& elements);
    // A shown canvas takes the back key (a platform dialog is up), so the game must leave it alone.
    static bool BackKeyTaken(const Engine& engine);

    // State dumps for scripts and tests: the shown panels and the named texts, plus what the game adds.
    using StateHook = std::function<void(nlohmann::json&)>;
    int AddStateHook(StateHook hook);
    void RemoveStateHook(int handle);
    nlohmann::json DumpState(Engine& engine) const;

  private:
    struct FingerClaim {
        bool overUI = false;
        Button* pressed = nullptr;
        uint64_t pressedObjectId = 0;  // guards against a button destroyed while held
        bool over = false;             // the finger is over its pressed button now
    };
    void Release(FingerClaim& claim);
    bool StillAlive(const Engine& engine, const FingerClaim& claim) const;

    std::map<int, FingerClaim> fingers_;
    std::map<int, StateHook> stateHooks_;
    int nextHook_ = 1;
};

}  // namespace dogbed
