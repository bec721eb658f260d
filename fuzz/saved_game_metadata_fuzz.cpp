// libFuzzer target for a saved game's metadata document as the simulated services read it from their
// folder (cloud/GAME.json beside a whole record). Beyond crashes: the copy is always read (unusable
// metadata leaves the record with no played time), its played time lies in range, and a cover is only
// ever the saved game's own picture.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "services/SimulatedServicesFolder.h"
#include "storage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    const std::filesystem::path root = dogbed::fuzz::FreshFolder("cloud");
    dogbed::fuzz::WriteFile(root / "cloud/GAME.dat", "record");
    dogbed::fuzz::WriteFile(root / "cloud/GAME.png", "picture");
    dogbed::fuzz::WriteFile(root / "cloud/GAME.json", std::string(reinterpret_cast<const char*>(data), size));
    dogbed::Result<dogbed::StoredSavedGame> copy =
        dogbed::SimulatedServicesFolder(root).LoadCopy(dogbed::ServicesPlace::Cloud, "GAME");
    if (!copy) std::abort();
    const std::string record(copy->data.begin(), copy->data.end());
    if (record != "record") std::abort();
    if (copy->metadata.playedTimeMs < 0 || copy->metadata.playedTimeMs > dogbed::kMostPlayedTimeMs)
        std::abort();
    if (copy->cover && std::string(copy->cover->begin(), copy->cover->end()) != "picture") std::abort();
    return 0;
}
