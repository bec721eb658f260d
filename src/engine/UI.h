// The on-screen panels: a canvas scaled to the screen, rectangles laid out in it, images, texts, buttons
// and the groups that fade a panel with its children.
//
// Canvas units: the canvas is designed at a reference size of 1080 x 1920 with the origin at the bottom-left
// and y up (like touch positions). It is scaled uniformly by the smaller of screen/reference in width and
// height, so the whole reference area is always on screen: a taller phone (9:19.5) gets more canvas units in
// height, a wider tablet (3:4) more in width. Anchors decide where the extra room goes.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/Component.h"

namespace dogbed {

class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // Canvases draw over the world, lower orders first; equal orders in creation order.
    int sortingOrder = 0;
    // A dialog of the platform's own (a sign-in prompt): while it shows, the back key is its, not the game's.
    bool takesBackKey = false;

    // Pixels per canvas unit for the engine's current screen.
    float scaleFactor() const;
    // The canvas size in canvas units (the screen divided by the scale factor).
    glm::vec2 size() const;
    // The screen's least button size (Screen::minButtonPixels) in canvas units.
    float leastButton() const;

    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference);
};

// Where an element lies in its parent's rectangle (the canvas's, for a panel directly under it), as in a
// phone UI toolkit: the anchors mark fractions of the parent's rectangle; with both anchors equal the element
// has `sizeDelta` as its size and its pivot sits `anchoredPosition` away from the anchor point; with the
// anchors apart the element stretches and `sizeDelta` adds to the stretched size. The object's transform
// localScale scales the element and its children about the pivot (the animations use it); its position and
// rotation are not used for UI.
class UIRect : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Fixed-size element whose pivot sits at `position` from the anchor point.
    UIRect& Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by the margins (left, bottom, right, top).
    UIRect& Stretch(glm::vec4 margins = glm::vec4(0.0f));

    // The element's rectangle in canvas units after layout and scale; zero when it is on no canvas.
    struct Frame {
        glm::vec2 min{0.0f};       // canvas position of the rectangle's bottom-left corner
        glm::vec2 size{0.0f};      // local size, before scale
        glm::vec2 scale{1.0f};     // accumulated scale from the canvas down to this element
        float leastButton = 0.0f;  // the canvas's least button size, handed down to every element
        glm::vec2 max() const { return min + size * scale; }
        bool Contains(glm::vec2 point) const;
    };
    Frame canvasFrame() const;
    // The frame of a canvas's whole area, from which its elements are laid out.
    static Frame RootFrame(const Canvas& canvas);
    // The middle of the element on screen, in pixels from the bottom-left (where a finger taps it); the
    // origin when it is on no canvas.
    glm::vec2 screenCentre() const;
    // The frame of this element inside the given parent frame. A button is drawn at least the frame's
    // least button size each way: it grows about its pivot (its children with it) as far as needed, except
    // that while an animation shrinks it below its own laid-out size it shrinks in proportion.
    Frame LayOut(const Frame& parent) const;
    // The canvas this element is drawn on, or null.
    Canvas* canvas() const;

  private:
    // What a button of this laid-out size, drawn at this scale, grows by to reach the least button size.
    float ButtonGrowth(glm::vec2 size, glm::vec2 scale, float least) const;
};

// Multiplies the alpha of an element and all its children, and can make them ignore touches.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;    // false: the buttons below do not click
    bool blocksRaycasts = true;  // false: touches go through the element and its children
};

enum class ImageType { Simple, Sliced };

class Image : public Component {
  public:
    std::string sprite;  // art name; empty draws a plain rectangle in `color`
    glm::vec4 color{1.0f};
    ImageType type = ImageType::Simple;
    // Sliced: the margins (left, bottom, right, top) in canvas units that keep their size while the middle
    // stretches; `artSize` is the size in canvas units the art is drawn for, so the margin takes
    // border / artSize of the picture. A zero artSize means the margins are that fraction of the element.
    // Borders at the sides only (a three-slice button) keep their caps in proportion to the drawn height;
    // borders at top and bottom only follow the drawn width.
    glm::vec4 border{0.0f};
    glm::vec2 artSize{0.0f};
    bool preserveAspect = false;
    bool raycastTarget = true;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
  public:
    std::string text;
    std::string font;        // empty: the game's font
    float fontSize = 60.0f;  // line height in canvas units
    glm::vec4 color{0.2f, 0.2f, 0.2f, 1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;        // break lines to the element's width
    bool shrinkToFit = true;  // a line wider than the element is drawn smaller rather than spilling out
    bool outline = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 4.0f;  // canvas units
    bool shadow = false;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 shadowOffset{4.0f, -4.0f};  // canvas units
    bool raycastTarget = false;
};

// A button: a press that is released over the same button clicks it. The press look (a tint) shows while a
// finger holds it. The handler is any call of at most one argument bound in the lambda:
//     button.onClick = [ui] { ui->ButtonModeSelect(2); };
class Button : public Component {
  public:
    bool interactable = true;
    std::function<void()> onClick;
    // A touch began on the button while it cannot be clicked (a locked level): it may answer "no".
    std::function<void()> onRefusedPress;
    glm::vec4 normalTint{1.0f};
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Fires the click as a touch would: only when the button is interactable, active and enabled, and not
    // in a group that turns interaction off. Tells whether it fired. An exception from the handler is
    // logged by the engine.
    bool Click();
    // Interactable here and in every group above.
    bool canClick() const;
    bool isPressed() const { return pressCount_ > 0; }
    // The tint its own graphics are drawn with now.
    glm::vec4 currentTint() const;

  private:
    friend class UISystem;
    int pressCount_ = 0;  // fingers holding it over the button
};

// Sets the alpha of what the object shows: its CanvasGroup if it has one, else its image, text or sprite.
void SetAlpha(GameObject& object, float alpha);
float GetAlpha(const GameObject& object);

}  // namespace dogbed
