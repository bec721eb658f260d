// What the simulated platform's panels over the game (the sign-in prompt, the advert) are built of: their
// canvas, the backdrop and card, labels, and art that is sliced where given and a plain shape where not.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/UI.h"

namespace dogbed {

class Engine;
class GameObject;
class Transform;

namespace panel_parts {

constexpr glm::vec4 kPlainCard{0.99f, 0.96f, 0.9f, 1.0f};
constexpr glm::vec4 kInk{0.45f, 0.3f, 0.2f, 1.0f};
constexpr glm::vec4 kSoftInk{0.55f, 0.45f, 0.38f, 1.0f};

// The card's art: sliced with `border` on art drawn at `artSize`, a plain card where `sprite` is empty.
struct CardLook {
    const std::string& sprite;
    glm::vec4 border;
    glm::vec2 artSize;
};

// A root object with a canvas drawn at `sortingOrder` over the game; the back key goes no further.
GameObject& Root(Engine& engine, const char* name, int sortingOrder);
// A UI object (with its UIRect) under `parent`.
GameObject& Part(Engine& engine, const char* name, Transform& parent);
Text& Label(Engine& engine, const char* name, Transform& parent, const std::string& text, float size,
            glm::vec4 color);
// Art sliced as given, or a plain shape of this colour where there is none.
void Face(Image& image, const std::string& sprite, glm::vec4 border, glm::vec2 artSize, glm::vec4 plain);
// A backdrop over the whole screen that takes every touch, so nothing below reacts, and the card in its
// middle; the card.
GameObject& BackdropAndCard(Engine& engine, GameObject& root, const char* backdropName, glm::vec4 backdrop,
                            const char* cardName, glm::vec2 cardSize, const CardLook& look);

}  // namespace panel_parts
}  // namespace dogbed
