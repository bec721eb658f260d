// Where the art comes from, by name: SVG text the game draws in code (the dogs) or files listed in the
// art manifest (assets/art/manifest.json). The renderer asks here; the engine layer never rasterises.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "storage/Files.h"

namespace dogbed {

class ArtLibrary {
  public:
    // Art made in code. Registering a name again replaces it (and bumps its revision, so the renderer
    // drops the old pictures).
    void RegisterSvg(const std::string& name, std::string svg);
    // Art in a file below the assets root (an SVG or a PNG).
    void RegisterFile(const std::string& name, std::string assetPath);
    // Reads the manifest: an object mapping art names to files below the art folder, either as a string
    // or as an object with a "file" (or "path") member. A damaged manifest is logged and ignored.
    // Tells how many names it added.
    size_t LoadManifest(const Assets& assets, std::string_view manifestPath = "art/manifest.json");
    // The same from the manifest's bytes, its files taken as below `folder`: how many names it added, or why
    // the bytes are not a manifest.
    Result<size_t> AddManifest(std::span<const uint8_t> bytes, const std::string& folder);

    bool Has(const std::string& name) const;
    // The picture's bytes (SVG, or PNG for file art), or nothing when the name is unknown or its file is
    // missing; a failure is logged once per name.
    std::optional<Bytes> Load(const Assets& assets, const std::string& name) const;
    int revision(const std::string& name) const;

  private:
    struct Entry {
        std::string svg;       // code-drawn art
        std::string filePath;  // or a file below the assets root
        int revision = 0;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    mutable std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace dogbed
