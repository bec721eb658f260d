// The size sets' level lists (grid lists, piece set lists), each read and decoded once per asset and kept
// for the run: a level load after its set's first one decodes nothing. A list that cannot be read or does
// not decode is not kept, so it is tried again (and reported again) next time.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

#include "base/Result.h"
#include "codec/ObjectStream.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {

template <class List>
class DecodedSets {
  public:
    struct Lookup {
        const List* list = nullptr;  // null: see `unreadable` and `reason`
        bool unreadable = false;     // the asset could not be read (else it did not decode)
        std::string reason;
        size_t trailingBytes = 0;  // after the stream's end, when it was decoded just now
    };

    Lookup Get(const Assets& assets, const std::string& path) {
        Lookup found;
        if (auto it = sets_.find(path); it != sets_.end()) {
            found.list = it->second.get();
            return found;
        }
        auto bytes = assets.Read(path, ReadLimit::kLevelSet);
        if (!bytes) {
            found.unreadable = true;
            found.reason = bytes.error().message;
            return found;
        }
        Result<Decoded<List>> decoded = ObjectStream::Decode<List>(*bytes);
        if (!decoded) {
            found.reason = decoded.error().message;
            return found;
        }
        found.trailingBytes = bytes->size() - decoded->end;
        auto& kept = sets_[path];
        kept = std::make_unique<const List>(std::move(decoded->value));
        found.list = kept.get();
        return found;
    }

    // Puts the set of `path` into `kept`, copied only when `kept` holds another set (`keptFrom` names the one
    // it holds), so the next level of the same set copies nothing. Bytes after the stream are logged on its
    // first decode. On failure `kept` stays as it was and the reason names the asset and the list as
    // `assetName` and `listName` ("piece set", "piece set list").
    Status CopyInto(const Assets& assets, const std::string& path, const std::string& assetName,
                    const std::string& listName, List& kept, std::string& keptFrom) {
        Lookup found = Get(assets, path);
        if (!found.list) {
            if (found.unreadable)
                return Damaged("the " + assetName + " asset \"" + path + "\" " + found.reason);
            return Damaged("the " + listName + " does not decode: " + found.reason);
        }
        // Not read, but a file that was cut or overwritten elsewhere often shows this way.
        if (found.trailingBytes > 0)
            Log::Warning("level set asset \"" + path + "\": " + std::to_string(found.trailingBytes) +
                         " bytes after its end are ignored");
        if (keptFrom != path) {
            kept = *found.list;
            keptFrom = path;
        }
        return {};
    }

  private:
    std::map<std::string, std::unique_ptr<const List>> sets_;
};

}  // namespace dogbed
