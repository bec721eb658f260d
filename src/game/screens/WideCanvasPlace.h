// WideCanvasPlace: puts a UI element in one place on a canvas taller than wide (a phone held upright) and in
// another on one at least as wide as tall (a landscape or square window), where the bed fills the height
// and takes the top middle. On a phone on its side, whose buttons must grow to a finger's size, the element
// may grow with them, so that what lies round its buttons keeps its room.
#pragma once

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/UI.h"

namespace dogbed {

class WideCanvasPlace : public Component {
  public:
    struct Place {
        glm::vec2 anchor{0.5f, 0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 size{100.0f, 100.0f};
        TextAnchor alignment = TextAnchor::MiddleCenter;
    };
    Place tall;
    Place wide;
    // The element's scale on a canvas wider than tall (its children grow with it). Left alone while it is 1
    // and fitButton is 0, so that an animation may scale the element.
    float wideScale = 1.0f;
    // The wide place is taken only where the canvas's least button size (Canvas::leastButton) is at least
    // this: 0 on every wide canvas; more for a layout that only a phone on its side needs.
    float wideFromLeastButton = 0.0f;
    // Whether the wide place may be taken at all: off for an element whose screen chooses its layout itself
    // (the cloud account card beside the options card only where both fit).
    bool wideAllowed = true;
    // On the wide place the element grows past wideScale as far as a button of this laid-out size inside it
    // needs to reach the least button size, its wide position growing with it. 0: it does not.
    float fitButton = 0.0f;
    Text* text = nullptr;  // takes the place's alignment

    // Places the element for the canvas's shape now (again when the screen is resized, and every frame).
    void Apply();
    // Whether the element takes its wide place on the canvas it is on now.
    bool TakesWidePlace() const;

  protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void OnScreenResized() override { Apply(); }
};

}  // namespace dogbed
