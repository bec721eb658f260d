// The simulated platform panels' shared parts.
#include "services/SimulatedPanelParts.h"

#include "engine/Engine.h"

namespace dogbed::panel_parts {

GameObject& Root(Engine& engine, const char* name, int sortingOrder) {
    // The root hangs under no parent and gets only a canvas; the parts placed on it bring their
    // own UIRect.
    GameObject& root = engine.CreateObject(name);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.takesBackKey = true;  // back closes the panel, as on a phone, and goes no further
    return root;
}

// Each part gets its UIRect here, before any image or text, so callers may dereference
// GetComponent<UIRect>() straight away.
GameObject& Part(Engine& engine, const char* name, Transform& parent) {
    GameObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<UIRect>();
    return object;
}

Text& Label(Engine& engine, const char* name, Transform& parent, const std::string& text, float size,
            glm::vec4 color) {
    GameObject& object = Part(engine, name, parent);
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    return label;
}

void Face(Image& image, const std::string& sprite, glm::vec4 border, glm::vec2 artSize, glm::vec4 plain) {
    image.sprite = sprite;
    // Without a sprite only the colour is set, and border and artSize go unused; with one, `plain`
    // is ignored and the image keeps the colour it had.
    if (sprite.empty()) {
        image.color = plain;
        return;
    }
    image.type = ImageType::Sliced;
    image.border = border;
    image.artSize = artSize;
}

GameObject& BackdropAndCard(Engine& engine, GameObject& root, const char* backdropName, glm::vec4 backdrop,
                            const char* cardName, glm::vec2 cardSize, const CardLook& look) {
    GameObject& shade = Part(engine, backdropName, root.transform());
    shade.GetComponent<UIRect>()->Stretch();
    shade.AddComponent<Image>().color = backdrop;
    // The card hangs under the shade, not the root, so its centre anchor is measured against the
    // stretched shade and it goes wherever the shade goes.
    GameObject& card = Part(engine, cardName, shade.transform());
    card.GetComponent<UIRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, cardSize);
    Face(card.AddComponent<Image>(), look.sprite, look.border, look.artSize, kPlainCard);
    return card;
}

}  // namespace dogbed::panel_parts
