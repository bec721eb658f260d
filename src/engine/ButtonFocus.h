// ButtonFocus: keyboard play of the screens. Tab and the arrow keys move a visible focus over the buttons a
// tap would reach now (Tab in reading order, an arrow to the nearest button that way), and Return or Space
// presses the focused one as a tap would (or, before any focus shows, the only button there is). The focus
// shows as a ring around its button; it appears with the first key and goes when its button can no longer be
// reached (a fade, a panel over it, another screen). In a level the dogs' keys come first (KeyboardPlay steps
// earlier in the frame and uses what it takes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/UISystem.h"

namespace dogbed {

class Canvas;

class ButtonFocus : public Component {
  public:
    // The focused button's object, while it can be reached; null when no focus shows.
    GameObject* focusedObject() const;

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void BuildRing();
    // The focused button among the reachable ones, or null.
    const ReachableButton* Focused(const std::vector<ReachableButton>& reach) const;
    void Focus(const ReachableButton* button);
    void Next(const std::vector<ReachableButton>& reach);
    void Move(const std::vector<ReachableButton>& reach, glm::vec2 direction);
    void ShowRing(const ReachableButton* button);

    uint64_t focusedId_ = 0;
    glm::vec2 lastCentre_{0.0f};  // where the focus was, so a button that takes its place keeps it
    bool hadFocus_ = false;
    double lostAt_ = 0.0;  // the last time the focused button could be reached
    Canvas* canvas_ = nullptr;
    GameObject* ringRoot_ = nullptr;
    std::vector<GameObject*> ring_;  // outer dark bars, then inner light bars: left, right, bottom, top
    int stateHook_ = 0;
};

}  // namespace dogbed
