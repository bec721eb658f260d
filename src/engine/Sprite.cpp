// Sorting layers and drawn sizes.
#include "engine/Sprite.h"

#include <array>

namespace dogbed {

int SortingLayerIndex(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kLayers = {
        "Background", "Default", "Bed", "Dogs", "DogsOverlay", "DogsSelected", "Effects"};
    for (size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i] == name) return static_cast<int>(i);
    }
    return 1;  // an unknown layer draws as Default
}

glm::vec2 SpriteRenderer::drawnSize() const {
    if (drawMode != DrawMode::Simple) return size;
    return sprite ? sprite->worldSize() : glm::vec2(0.0f);
}

}  // namespace dogbed
