// ArtCatalog: what the art manifest says of each picture (its size, pivot and slicing), turned into the
// sprites the scene draws with. Pictures are found by name; the renderer loads them through the engine's
// art library.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Sprite.h"
#include "storage/Files.h"

namespace dogbed {

struct ArtEntry {
    std::string file;
    bool world = true;  // sized in world units; otherwise in canvas units of the 1080 x 1920 reference
    glm::vec2 size{1.0f};
    glm::vec2 pivot{0.5f};   // from the picture's bottom-left
    glm::vec4 border{0.0f};  // left, bottom, right, top, in the same units as size
    std::string draw = "simple";
};

class ArtCatalog {
  public:
    // Reads "art/manifest.json" below the assets; a missing or damaged manifest is logged and leaves the
    // catalog empty, so the scene still builds (with pictures the renderer shows as missing).
    explicit ArtCatalog(const Assets& assets, const std::string& manifestPath = "art/manifest.json");
    ArtCatalog() = default;

    // Takes the pictures of a manifest's bytes, or leaves the catalog as it was and says why not.
    Status ReadManifest(std::span<const uint8_t> bytes);

    bool Has(const std::string& name) const { return entries_.contains(name); }
    const ArtEntry* Find(const std::string& name) const;
    // A world sprite by name. An unknown name is logged and gives a one-unit sprite of that name, which
    // the renderer shows as missing art.
    SpriteRef WorldSprite(const std::string& name) const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }

  private:
    std::map<std::string, ArtEntry> entries_;
    static constexpr float kDefaultPixelsPerUnit = 128.0f;
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
};

}  // namespace dogbed
