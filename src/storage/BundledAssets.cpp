// Copying the packed assets out, checking the index first so that it can only name files below the folder.
#include "storage/BundledAssets.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "base/TextLines.h"
#include "storage/Folders.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Copies the packed assets into a folder named after their version, unless that folder already
// holds the marker. ParseIndex checks the whole index before the first file is written, so a bad
// line stops the unpacking with nothing copied. CopyAsset then writes the files one by one, and
// the marker follows only when all are there. Folders of other versions go last, so a failed
// unpacking leaves them in place.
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

Result<AssetIndex> ParseIndex(const Bytes& bytes) {
    const std::vector<std::string_view> lines =
        SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    AssetIndex index;
    if (!lines.empty()) index.version = lines[0];
    // An empty index leaves the version empty, which is refused here too.
    if (!IsVersionName(index.version)) return Damaged("the first line is no version name");
    // The root's name does not matter: Resolve only judges the text of a path and touches no file.
    // It refuses absolute paths and any with a '..' part.
    const Assets below("unpacked");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string line(lines[i]);
        if (line.empty()) continue;
        // An asset named like the marker would make a half-copied folder look finished.
        if (!below.Resolve(line) || line == kMarker) return Damaged("'" + line + "' is no asset path");
        index.paths.push_back(line);
    }
    return index;
}

// Below the data folder no link is followed: each folder on the way is opened as a folder or made.
Status CopyAsset(const PackedFileReader& read, const std::string& path,
                 const std::filesystem::path& dataFolder, const std::filesystem::path& below) {
    Result<Bytes> bytes = read(path);
    if (!bytes) return bytes.error().About(path);
    // For version 1.2, "levels/a.txt" becomes "assets-1.2/levels/a.txt"; its parent folder is
    // opened or made first, and the file is then written by its bare name inside it.
    const std::filesystem::path relative = below / path;
    Result<HeldFolder> folder = OpenFolderBelow(dataFolder, relative.parent_path(), MissingFolder::Create);
    if (!folder) return folder.error().About(relative.parent_path().string());
    Status written = folder->Write(relative.filename().string(), *bytes);
    if (!written) return written.error().About((dataFolder / relative).string());
    return {};
}

// Earlier versions' copies are of no more use; one that cannot be removed only costs space.
void RemoveOtherVersions(const std::filesystem::path& dataFolder, const std::filesystem::path& keep) {
    std::error_code ec;
    // If the data folder cannot be listed, the loop has no entries and nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix must stand at the very start of the name, so other entries of the data
        // folder, such as saved files, are kept.
        if (entry.path() == keep || name.rfind(kFolderPrefix, 0) != 0) continue;
        // An error code for each removal lets the loop go on to the next folder after one fails.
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

    const std::string folderName = std::string(kFolderPrefix) + index->version;
    const std::filesystem::path folder = dataFolder / folderName;
    // Only whether the marker can be read counts, not what it says. Absent keeps this look from
    // creating the folder.
    if (Result<HeldFolder> unpacked = OpenFolderBelow(dataFolder, folderName, MissingFolder::Absent);
        unpacked && unpacked->Read(std::string(kMarker), 4096))
        return folder;
    // The first failure ends the unpacking without a marker; the next run copies the whole list
    // again, over the files already there.
    for (const std::string& path : index->paths) {
        Status copied = CopyAsset(read, path, dataFolder, folderName);
        if (!copied) return copied.error();
    }
    // Create matters for an index without asset paths, where no copy has made the folder yet.
    Result<HeldFolder> unpacked = OpenFolderBelow(dataFolder, folderName, MissingFolder::Create);
    Status marked =
        unpacked ? unpacked->Write(std::string(kMarker), index->version) : Status(unpacked.error());
    if (!marked) return marked.error().About((folder / kMarker).string());
    RemoveOtherVersions(dataFolder, folder);
    Log::Info("assets " + index->version + " unpacked: " + std::to_string(index->paths.size()) + " files");
    return folder;
}

}  // namespace dogbed
