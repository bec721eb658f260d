// Small helpers for panels and texts the scene may leave out: each does nothing for a null object.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace dogbed::ui {

inline void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

inline bool Shown(const GameObject* object) {
    return object && object->activeInHierarchy();
}

inline void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace dogbed::ui
