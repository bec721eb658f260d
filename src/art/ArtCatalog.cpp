// Reading the art manifest.
#include "art/ArtCatalog.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Anything but an array of exactly two numbers gives the fallback without throwing, so a missing
// or misshapen size or pivot does not condemn the manifest.
glm::vec2 Pair(const nlohmann::json& value, glm::vec2 fallback) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return fallback;
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

ArtCatalog::ArtCatalog(const Assets& assets, const std::string& manifestPath) {
    auto bytes = assets.Read(manifestPath, ReadLimit::kArtManifest);
    if (!bytes) {
        Log::Error("the art manifest " + manifestPath + " " + bytes.error().message);
        return;
    }
    if (Status read = ReadManifest(*bytes); !read)
        Log::Error("the art manifest " + manifestPath + " is damaged: " + read.error().message);
}

// Everything is gathered in locals and moved into the members only after the last entry has been
// read, so an error at any point leaves the earlier catalog whole.
Status ArtCatalog::ReadManifest(std::span<const uint8_t> bytes) {
    std::map<std::string, ArtEntry> entries;
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    Result<nlohmann::json> parsed = ParseJsonDocument(bytes, ReadLimit::kArtManifest);
    if (!parsed) return parsed.error();
    const nlohmann::json& doc = *parsed;
    // The JSON library reports a value of the wrong type by throwing; here that is damage like any other.
    try {
        pixelsPerUnit = doc.value("pixelsPerUnit", kDefaultPixelsPerUnit);
        // Every sprite size is divided by it.
        if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
            return Damaged("pixelsPerUnit " + std::to_string(pixelsPerUnit) + " is not a size");
        // at() throws when "sprites" is absent, so such a manifest counts as damaged rather than
        // as an empty catalog.
        for (const auto& [name, value] : doc.at("sprites").items()) {
            ArtEntry entry;
            entry.file = value.value("file", "");
            entry.world = value.value("space", "world") == "world";
            entry.size = Pair(value.value("size", nlohmann::json()), glm::vec2(1.0f));
            glm::vec2 pivotFromTop = Pair(value.value("pivot", nlohmann::json()), glm::vec2(0.5f));
            // The manifest measures the pivot down from the top edge, while entries measure it up
            // from the bottom: 0.25 from the top becomes 0.75.
            entry.pivot = {pivotFromTop.x, 1.0f - pivotFromTop.y};
            // A slice that is absent or not four long leaves the border at zero, but a string
            // among four values throws and rejects the whole manifest.
            const auto& slice = value.value("slice", nlohmann::json());
            if (slice.is_array() && slice.size() == 4) {
                // The manifest lists left, top, right, bottom.
                entry.border = {slice[0].get<float>(), slice[3].get<float>(), slice[2].get<float>(),
                                slice[1].get<float>()};
            }
            entry.draw = value.value("draw", "simple");
            entries[name] = entry;
        }
    } catch (const nlohmann::json::exception& e) {
        return Damaged(e.what());
    }
    // This destroys the old entries, so pointers Find gave out earlier dangle after a successful
    // read.
    entries_ = std::move(entries);
    pixelsPerUnit_ = pixelsPerUnit;
    return {};
}

const ArtEntry* ArtCatalog::Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

SpriteRef ArtCatalog::WorldSprite(const std::string& name) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = name;
    sprite->pixelsPerUnit = pixelsPerUnit_;
    const ArtEntry* entry = Find(name);
    if (!entry) {
        // An empty catalog stays quiet, so one failed manifest does not add a warning for every
        // sprite asked for.
        if (!entries_.empty()) Log::Warning("no art named \"" + name + "\"");
        sprite->pixelSize = glm::vec2(pixelsPerUnit_);
        return sprite;
    }
    // Sizes become pixels here: 2 x 1.5 units at 128 pixels per unit give 256 x 192. The border is
    // scaled alike to stay in step.
    sprite->pixelSize = entry->size * pixelsPerUnit_;
    sprite->pivot = entry->pivot;
    sprite->border = entry->border * pixelsPerUnit_;
    return sprite;
}

}  // namespace dogbed
