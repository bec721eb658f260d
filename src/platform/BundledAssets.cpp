// Copying the packed assets out, checking the index first so that it can only name files below the folder.
#include "platform/BundledAssets.h"

#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace dogbed {
namespace {

// Copies the packed assets into a folder named after their version and returns that folder. The
// whole index is checked before the first file is copied, and the marker file is written after the
// last one, so its presence means the copy is complete. Only then are the folders of other
// versions removed. A run that finds the marker returns early, without copying or removing
// anything.
constexpr std::string_view kIndex = "index.txt";
constexpr std::string_view kMarker = "complete";
constexpr std::string_view kFolderPrefix = "assets-";

struct AssetIndex {
    std::string version;
    std::vector<std::string> paths;
};

// The version becomes part of a folder name: letters, digits, '.', '-' and '_' only.
bool IsVersionName(std::string_view version) {
    if (version.empty()) return false;
    for (char c : version) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return version != "." && version != "..";
}

// The first line is the version, each further line one path; empty lines are skipped. One bad line
// refuses the whole index.
Result<AssetIndex> ParseIndex(const Bytes& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    AssetIndex index;
    std::getline(in, index.version);
    if (!IsVersionName(index.version)) return Damaged("the first line is no version name");
    // Serves only to apply the path rules of Resolve; nothing is read from this folder.
    const Assets below("unpacked");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // An asset with the marker's name would make a half-finished copy look complete.
        if (!below.Resolve(line) || line == kMarker) return Damaged("'" + line + "' is no asset path");
        index.paths.push_back(line);
    }
    return index;
}

Status CopyAsset(const PackedFileReader& read, const std::string& path, const std::filesystem::path& target) {
    Result<Bytes> bytes = read(path);
    if (!bytes) return bytes.error().About(path);
    std::error_code ec;
    // Paths may contain subfolders; a folder that already exists is no error here.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return Error{ErrorKind::WriteFailed, ec.message()}.About(target.parent_path().string());
    Status written = Files::WriteAtomic(target, *bytes);
    if (!written) return written.error().About(target.string());
    return {};
}

// Earlier versions' copies are of no more use; one that cannot be removed only costs space.
void RemoveOtherVersions(const std::filesystem::path& dataFolder, const std::filesystem::path& keep) {
    std::error_code ec;
    // If the folder cannot be opened, the iterator equals the end and the loop does nothing.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 tests only the start of the name, so other files in the data
        // folder are left alone.
        if (entry.path() == keep || name.rfind(kFolderPrefix, 0) != 0) continue;
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError) Log::Warning("old assets " + name + " stay: " + removeError.message());
    }
}

}  // namespace

Result<std::filesystem::path> UnpackAssets(const PackedFileReader& read,
                                           const std::filesystem::path& dataFolder) {
    Result<Bytes> indexBytes = read(std::string(kIndex));
    if (!indexBytes) return indexBytes.error().About(std::string(kIndex));
    Result<AssetIndex> index = ParseIndex(*indexBytes);
    if (!index) return index.error().About(std::string(kIndex));

    const std::filesystem::path folder = dataFolder / (std::string(kFolderPrefix) + index->version);
    const std::filesystem::path marker = folder / kMarker;
    if (Files::IsFile(marker, Links::Refuse)) return folder;
    // After an interrupted run there is no marker, so every file is copied again over whatever
    // that run left.
    for (const std::string& path : index->paths) {
        Status copied = CopyAsset(read, path, folder / path);
        if (!copied) return copied.error();
    }
    Status marked = Files::WriteAtomic(marker, index->version);
    if (!marked) return marked.error().About(marker.string());
    RemoveOtherVersions(dataFolder, folder);
    Log::Info("assets " + index->version + " unpacked: " + std::to_string(index->paths.size()) + " files");
    return folder;
}

}  // namespace dogbed
