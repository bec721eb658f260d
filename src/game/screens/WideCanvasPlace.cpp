// WideCanvasPlace: the element's place for the canvas's shape.
#include "game/screens/WideCanvasPlace.h"

#include "engine/GameObject.h"

namespace dogbed {

void WideCanvasPlace::Apply() {
    UIRect* rect = GetComponent<UIRect>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const glm::vec2 size = canvas->size();
    const bool isWide = size.x >= size.y;
    const Place& place = isWide ? wide : tall;
    // Grown only in a landscape window: a square one keeps the upright view of the bed and its sizes.
    gameObject().transform().localScale = glm::vec3(size.x > size.y ? wideScale : 1.0f);
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    if (text) text->alignment = place.alignment;
}

}  // namespace dogbed
