// WideCanvasPlace: the element's place for the canvas's shape.
#include "game/screens/WideCanvasPlace.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace dogbed {

bool WideCanvasPlace::TakesWidePlace() const {
    const UIRect* rect = GetComponent<UIRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const glm::vec2 size = canvas->size();
    return wideAllowed && size.x >= size.y && canvas->leastButton() >= wideFromLeastButton;
}

void WideCanvasPlace::Apply() {
    UIRect* rect = GetComponent<UIRect>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const glm::vec2 size = canvas->size();
    const float least = canvas->leastButton();
    const bool isWide = TakesWidePlace();
    const Place& place = isWide ? wide : tall;
    // Grown only in a landscape window: a square one keeps the upright view of the bed and its sizes.
    const float designed = isWide && size.x > size.y ? wideScale : 1.0f;
    const float scale = isWide && fitButton > 0.0f ? std::max(designed, least / fitButton) : designed;
    // An element with no scale of its own to give keeps the one it has (a pop-in animates it).
    if (wideScale != 1.0f || fitButton > 0.0f) gameObject().transform().localScale = glm::vec3(scale);
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->anchoredPosition = place.position * (scale / designed);
    rect->sizeDelta = place.size;
    if (text) text->alignment = place.alignment;
}

}  // namespace dogbed
