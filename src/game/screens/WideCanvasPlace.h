// WideCanvasPlace: puts a UI element in one place on a canvas taller than wide (a phone held upright) and in
// another on one at least as wide as tall (a landscape or square window), where the bed fills the height
// and takes the top middle.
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
    float wideScale = 1.0f;  // the element's scale on a canvas wider than tall (its children grow with it)
    Text* text = nullptr;    // takes the place's alignment

    // Places the element for the canvas's shape now (again when the screen is resized, and every frame).
    void Apply();

  protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void OnScreenResized() override { Apply(); }
};

}  // namespace dogbed
