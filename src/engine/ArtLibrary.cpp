// Art lookup by name: code-drawn SVG first, then the manifest's files.
#include "engine/ArtLibrary.h"

#include <nlohmann/json.hpp>

#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {

// The file path is cleared so the entry has one source. Forgetting the earlier report lets a
// failure of the new art be logged again.
void ArtLibrary::RegisterSvg(const std::string& name, std::string svg) {
    Entry& entry = entries_[name];
    entry.svg = std::move(svg);
    entry.filePath.clear();
    ++entry.revision;
    reported_.erase(name);
}

// The SVG text must go, because Load prefers it over a file. Unlike a manifest entry, this call
// does replace code-drawn art.
void ArtLibrary::RegisterFile(const std::string& name, std::string assetPath) {
    Entry& entry = entries_[name];
    entry.svg.clear();
    entry.filePath = std::move(assetPath);
    ++entry.revision;
    reported_.erase(name);
}

size_t ArtLibrary::LoadManifest(const Assets& assets, std::string_view manifestPath) {
    Result<Bytes> bytes = assets.Read(manifestPath, ReadLimit::kArtManifest);
    if (!bytes) {
        Log::Warning("art manifest " + std::string(manifestPath) + " " + bytes.error().message);
        return 0;
    }
    // The folder keeps its slash: "art/manifest.json" gives "art/". Without a slash, rfind returns
    // npos, adding 1 wraps to 0, and the folder is empty.
    Result<size_t> added =
        AddManifest(*bytes, std::string(manifestPath.substr(0, manifestPath.rfind('/') + 1)));
    if (!added) {
        Log::Error("art manifest " + std::string(manifestPath) + " " + added.error().message);
        return 0;
    }
    return *added;
}

Result<size_t> ArtLibrary::AddManifest(std::span<const uint8_t> bytes, const std::string& folder) {
    Result<nlohmann::json> parsed = ParseJsonDocument(bytes, ReadLimit::kArtManifest);
    if (!parsed) return parsed.error();
    nlohmann::json manifest = std::move(*parsed);
    if (!manifest.is_object()) return Damaged("is not a JSON object");
    // The names may sit at the top or under "art" / "sprites".
    const nlohmann::json* table = &manifest;
    // Both keys are looked up in the top object, so when both hold objects "sprites" wins and the
    // names under "art" are not read.
    for (const char* key : {"art", "sprites"}) {
        if (manifest.contains(key) && manifest[key].is_object()) table = &manifest[key];
    }
    size_t added = 0;
    for (const auto& [name, value] : table->items()) {
        std::string file;
        if (value.is_string()) {
            file = value.get<std::string>();
        } else if (value.is_object()) {
            // The first of these keys that holds a string wins. "svg" is a file path here too, not
            // SVG text.
            for (const char* key : {"file", "path", "svg"}) {
                if (value.contains(key) && value[key].is_string()) {
                    file = value[key].get<std::string>();
                    break;
                }
            }
        }
        // Values of other kinds, such as a version number beside the names, end up here with no
        // file and are skipped.
        if (file.empty()) continue;
        Entry& entry = entries_[name];
        if (!entry.svg.empty()) continue;  // code-drawn art wins
        entry.filePath = folder + file;
        ++entry.revision;
        // A name that already had a file counts as added too, since its path is replaced.
        ++added;
    }
    return added;
}

bool ArtLibrary::Has(const std::string& name) const {
    return entries_.contains(name);
}

// Registered art starts at 1, so 0 means an unknown name and a first registration always shows as
// a change.
int ArtLibrary::revision(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? 0 : it->second.revision;
}

std::optional<Bytes> ArtLibrary::Load(const Assets& assets, const std::string& name) const {
    auto it = entries_.find(name);
    std::optional<Bytes> bytes;
    std::string why;
    if (it == entries_.end()) {
        why = "no art named '" + name + "'";
    } else if (!it->second.svg.empty()) {
        bytes = Bytes(it->second.svg.begin(), it->second.svg.end());
    } else {
        Result<Bytes> read = assets.Read(it->second.filePath, ReadLimit::kMedia);
        if (read)
            bytes = std::move(*read);
        else
            why = "art '" + name + "': " + it->second.filePath + " " + read.error().message;
    }
    // The flag is looked up only after a failure, so successful loads leave no entry in the map.
    // It lasts until the name is registered again, which keeps a renderer asking repeatedly from
    // flooding the log.
    if (!bytes && !reported_[name]) {
        reported_[name] = true;
        Log::Error(why);
    }
    return bytes;
}

}  // namespace dogbed
