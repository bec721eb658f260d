// Assets that come packed in the app (the APK on Android) rather than as files: copied out into the data
// folder once per app version, so that the game reads them as files there, as it does on the desktop.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/Result.h"
#include "storage/Files.h"

namespace dogbed {

// Reads one packed file by its relative path ("index.txt", "levels/dataGrids0.txt").
using PackedFileReader = std::function<Result<Bytes>(const std::string& relativePath)>;

// The packed "index.txt" holds the app's version on its first line and one asset path per further line.
// Unless "<dataFolder>/assets-<version>/complete" exists, every listed asset is copied there (each written
// whole), the marker is written last and the folders of other versions are removed. A copy cut short has no
// marker and is made again next time. Gives the folder of this version's assets.
Result<std::filesystem::path> UnpackAssets(const PackedFileReader& read,
                                           const std::filesystem::path& dataFolder);

}  // namespace dogbed
