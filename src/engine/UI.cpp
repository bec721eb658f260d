// Canvas scaling, rectangle layout, button clicks and the alpha helpers.
#include "engine/UI.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Sprite.h"

namespace dogbed {

// Turns anchors into rectangles and canvas units into pixels. Layout runs from the top down:
// RootFrame gives a canvas's whole area, and LayOut derives an element's Frame from its parent's,
// handing on the accumulated scale and the least button size. canvasFrame repeats that walk for a
// single element, and screenCentre multiplies the result by the scale factor to get pixels. Button
// checks the groups up the parent chain before a click goes through. No frame is cached, so a
// changed anchor or screen size shows in the next call.
float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference) {
    // The fallback is 1 and not 0 because size() and leastButton() divide by this factor.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    // With the reference 1080 x 1920, a 1080 x 2340 screen gives min(1, 1.22) = 1, so the canvas
    // becomes 2340 units high.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::scaleFactor() const {
    const Screen& screen = engine().screen();
    return ScaleFactorFor({static_cast<float>(screen.width), static_cast<float>(screen.height)},
                          referenceResolution);
}

glm::vec2 Canvas::size() const {
    const Screen& screen = engine().screen();
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / scaleFactor();
}

float Canvas::leastButton() const {
    return engine().screen().minButtonPixels / scaleFactor();
}

UIRect& UIRect::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

UIRect& UIRect::Stretch(glm::vec4 margins) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    // Margins (10, 20, 30, 40) in a 1000 x 1000 parent give a size of 960 x 940 and a shift of
    // (-10, -10), which puts the bottom-left corner at (10, 20).
    sizeDelta = glm::vec2(-margins.x - margins.z, -margins.y - margins.w);
    anchoredPosition = glm::vec2((margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f);
    return *this;
}

bool UIRect::Frame::Contains(glm::vec2 point) const {
    glm::vec2 a = min;
    glm::vec2 b = max();
    // A negative scale puts max() below min, so the corners are sorted first. Points on the edge
    // count as inside.
    glm::vec2 lo = glm::min(a, b);
    glm::vec2 hi = glm::max(a, b);
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y;
}

UIRect::Frame UIRect::LayOut(const Frame& parent) const {
    glm::vec2 stretched = parent.size * (anchorMax - anchorMin);
    glm::vec2 size = stretched + sizeDelta;
    glm::vec2 anchorPoint = parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    glm::vec2 pivotLocal = anchorPoint + anchoredPosition;  // in the parent's local units
    glm::vec2 pivotCanvas = parent.min + pivotLocal * parent.scale;
    glm::vec3 own = transform().localScale;
    Frame frame;
    frame.size = size;
    const glm::vec2 scale = parent.scale * glm::vec2(own.x, own.y);
    // The growth goes into the frame's scale, so children inherit it. `min` has to be worked out
    // after it, or the pivot would move.
    frame.scale = scale * ButtonGrowth(size, scale, parent.leastButton);
    frame.leastButton = parent.leastButton;
    frame.min = pivotCanvas - pivot * size * frame.scale;
    return frame;
}

float UIRect::ButtonGrowth(glm::vec2 size, glm::vec2 scale, float least) const {
    if (least <= 0.0f) return 1.0f;
    const auto* button = GetComponent<Button>();
    if (!button || !button->enabled) return 1.0f;
    const glm::vec2 laid = glm::abs(size), drawn = glm::abs(size * scale);
    const float shortest = std::min(drawn.x, drawn.y), own = std::min(laid.x, laid.y);
    // Measured against its own size too, so that a pop from nothing grows it from nothing.
    const float measure = std::max(shortest, own);
    return measure > 0.0f && measure < least ? least / measure : 1.0f;
}

UIRect::Frame UIRect::RootFrame(const Canvas& canvas) {
    Frame frame;
    frame.size = canvas.size();
    frame.leastButton = canvas.leastButton();
    return frame;
}

Canvas* UIRect::canvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

UIRect::Frame UIRect::canvasFrame() const {
    // Lay out from the canvas down to this element.
    std::vector<const UIRect*> chain{this};
    const Canvas* root = nullptr;
    for (Transform* t = transform().parent(); t && !root; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (auto* c = object.GetComponent<Canvas>()) {
            // Objects without a UIRect are skipped, so their children are laid out in the nearest
            // rectangle above.
            root = c;
        } else if (auto* rect = object.GetComponent<UIRect>()) {
            chain.push_back(rect);
        }
    }
    if (!root) return Frame{};
    Frame frame = RootFrame(*root);
    // The chain was gathered from child to parent, and LayOut needs the parent's frame first,
    // hence the reverse walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = (*it)->LayOut(frame);
    return frame;
}

glm::vec2 UIRect::screenCentre() const {
    const Canvas* root = canvas();
    if (!root) return glm::vec2(0.0f);
    const Frame frame = canvasFrame();
    return (frame.min + frame.max()) * 0.5f * root->scaleFactor();
}

bool Button::canClick() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the button's own transform, so a group on the same object counts too.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && !group->interactable)
            return false;
    }
    return true;
}

// True means the click was allowed, even if no handler is bound.
bool Button::Click() {
    if (!canClick()) return false;
    if (onClick) engine().Guard(this, "onClick", [&] { onClick(); });
    return true;
}

glm::vec4 Button::currentTint() const {
    if (!canClick()) return disabledTint;
    return isPressed() ? pressedTint : normalTint;
}

void SetAlpha(GameObject& object, float alpha) {
    if (auto* group = object.GetComponent<CanvasGroup>()) {
        group->alpha = alpha;
        return;
    }
    bool set = false;
    if (auto* image = object.GetComponent<Image>()) {
        image->color.a = alpha;
        set = true;
    }
    // An object with both an image and a text gets both changed; the sprite is reached only when
    // it has neither.
    if (auto* text = object.GetComponent<Text>()) {
        text->color.a = alpha;
        set = true;
    }
    if (set) return;
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) sprite->color.a = alpha;
}

float GetAlpha(const GameObject& object) {
    if (auto* group = object.GetComponent<CanvasGroup>()) return group->alpha;
    if (auto* image = object.GetComponent<Image>()) return image->color.a;
    if (auto* text = object.GetComponent<Text>()) return text->color.a;
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) return sprite->color.a;
    return 1.0f;
}

}  // namespace dogbed
