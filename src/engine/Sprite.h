// Sprites and the component that draws one: colour, simple or tiled drawing with a drawn size, and the
// sorting layer and order that decide what is drawn over what.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace dogbed {

// A picture from the art, by name, with where its pivot lies and how many pixels make one world unit.
struct Sprite {
    std::string texture;          // art name; the renderer finds the picture by it
    glm::vec2 pixelSize{100.0f};  // the picture's size at its authored resolution
    glm::vec2 pivot{0.5f, 0.5f};  // fraction of the picture, from its bottom-left
    float pixelsPerUnit = 100.0f;
    // Sliced drawing: the margins (left, bottom, right, top) in the picture's pixels that keep their size.
    glm::vec4 border{0.0f};

    glm::vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

enum class DrawMode { Simple, Tiled, Sliced };

// The sorting layers, back to front.
int SortingLayerIndex(std::string_view name);

class SpriteRenderer : public Component {
  public:
    SpriteRef sprite;
    glm::vec4 color{1.0f};
    DrawMode drawMode = DrawMode::Simple;
    // World size drawn in the Tiled and Sliced modes (Simple draws the sprite's own size).
    glm::vec2 size{1.0f};
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    // Drawn this far (world units) from where the object lies, without moving it: a shake that the game's
    // rules, which read positions, never see.
    glm::vec2 drawOffset{0.0f};
    // A picture that moves on its own without end (the scrolling wallpaper): its mover tells how fast it
    // goes (world units a second) and how far it has gone from where it rests. A backend that moves such
    // a picture by other means (the browser's compositor) then sees an unchanged picture while only that
    // motion moves it.
    glm::vec2 drift{0.0f};
    glm::vec2 drifted{0.0f};

    int sortingLayer() const { return SortingLayerIndex(sortingLayerName); }
    glm::vec2 drawnSize() const;
};

}  // namespace dogbed
