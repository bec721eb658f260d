// WideCanvasPlace: the element's place for the canvas's shape.
#include "game/screens/WideCanvasPlace.h"

#include "engine/GameObject.h"

namespace dogbed {

void WideCanvasPlace::Apply() {
    UIRect* rect = GetComponent<UIRect>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const glm::vec2 size = canvas->size();
    const Place& place = size.x >= size.y ? wide : tall;
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    if (text) text->alignment = place.alignment;
}

}  // namespace dogbed
