// libFuzzer target for the two readers of the art manifest: the engine's art library (names to files) and
// the scene's art catalog (sizes, pivots, slices). Beyond crashes: a catalog that reads a manifest has a
// positive, finite scale, and one that refuses it is left as it was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "art/ArtCatalog.h"
#include "engine/ArtLibrary.h"
#include "storage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);
    dogbed::ArtLibrary library;
    (void)library.AddManifest(bytes, "art/");
    dogbed::ArtCatalog catalog;
    if (catalog.ReadManifest(bytes)) {
        if (!(catalog.pixelsPerUnit() > 0.0f) || !std::isfinite(catalog.pixelsPerUnit())) std::abort();
    } else if (catalog.Has("") || catalog.pixelsPerUnit() != 128.0f) {
        std::abort();
    }
    return 0;
}
