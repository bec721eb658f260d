// Reading and writing the progress file in the object stream's integer-array form.
#include "game/state/ProgressFile.h"

#include <algorithm>

#include "codec/ObjectStream.h"
#include "storage/Files.h"
#include "storage/FolderLock.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Why the values cannot be the player's progress, or nothing when they can. Element 0 is not used.
std::string ProgressProblem(const std::vector<int32_t>& values) {
    // The count is tested first because the checks below index up to element 4, and because Load
    // and Save copy an accepted vector into a five-element array with no bounds check of their
    // own.
    if (values.size() != std::tuple_size_v<ProgressValues>)
        return "it holds " + std::to_string(values.size()) + " values instead of 5";
    if (values[1] < 0) return "hint points " + std::to_string(values[1]) + " are below 0";
    for (size_t set = 2; set < values.size(); ++set) {
        // The message counts sets from 0, so -1 in element 3 is reported as the progress of set 1.
        if (values[set] < 0 || values[set] > kLevelsPerSet)
            return "the progress " + std::to_string(values[set]) + " of set " + std::to_string(set - 2) +
                   " is not 0 to " + std::to_string(kLevelsPerSet);
    }
    return {};
}

}  // namespace

Result<std::vector<int32_t>> LoadStoredInts(
    const std::filesystem::path& path, size_t maxBytes,
    const std::function<std::string(const std::vector<int32_t>&)>& problem) {
    Result<Bytes> bytes = Files::Read(path, maxBytes, Links::Refuse);
    // Missing leaves before the renaming below, as a first run has no file to set aside.
    if (!bytes && bytes.error().kind == ErrorKind::Missing) return bytes.error();
    std::string reason;
    if (bytes) {
        auto decoded = ObjectStream::Decode<std::vector<int32_t>>(*bytes);
        // `problem` sees only integers from a stream that decoded and used up the whole file; a
        // good array with bytes after it is refused too.
        if (!decoded)
            reason = decoded.error().message;
        else if (decoded->end != bytes->size())
            reason = std::to_string(bytes->size() - decoded->end) + " bytes follow the values";
        else
            reason = problem(decoded->value);
        if (reason.empty()) return std::move(decoded->value);
    } else {
        // A file that is there but could not be read takes the same way out as a badly decoded
        // one.
        reason = "it " + bytes.error().message;
    }
    Result<std::filesystem::path> aside = Files::SetAside(path);
    if (!aside) return Error{ErrorKind::WriteFailed, reason + "; it " + aside.error().message};
    return Damaged(reason + "; kept as " + aside->string());
}

Result<std::vector<int32_t>> SaveStoredInts(
    const std::filesystem::path& path, size_t maxBytes,
    const std::function<std::string(const std::vector<int32_t>&)>& problem,
    const std::function<std::vector<int32_t>(const std::vector<int32_t>* stored)>& merge) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Held in a local until the return, so reading, merging and writing are one step to other
    // holders of the lock; taken later, a save made in between could be lost.
    Result<FolderLock> lock = FolderLock::Take(folder);
    if (!lock) return lock.error();
    Result<std::vector<int32_t>> stored = LoadStoredInts(path, maxBytes, problem);
    // The unusable file still lies at the path, so going on would write over it. Damaged goes on,
    // since that file has already been renamed, and Missing goes on without a log line.
    if (!stored && stored.error().kind == ErrorKind::WriteFailed) return stored.error();
    if (!stored && stored.error().kind == ErrorKind::Damaged)
        Log::Error(path.string() + " was damaged when saving (" + stored.error().message + ")");
    std::vector<int32_t> merged = merge(stored ? &*stored : nullptr);
    if (Status written = Files::WriteAtomic(path, ObjectStream::WriteInt32Array(merged)); !written)
        return written.error();
    return merged;
}

// With mine {0, 3, 7, 4, 0} and stored {0, 9, 5, 6, 0} the result is {0, 3, 7, 6, 0}: the stored 9
// hint points are dropped, as a maximum would hand back points already spent.
ProgressValues ProgressFile::Merge(const ProgressValues& mine, const ProgressValues& stored) {
    ProgressValues merged = mine;
    for (size_t set = 2; set < merged.size(); ++set) merged[set] = std::max(mine[set], stored[set]);
    return merged;
}

Result<ProgressValues> ProgressFile::Load() const {
    Result<std::vector<int32_t>> loaded = LoadStoredInts(path_, ReadLimit::kProgress, ProgressProblem);
    if (!loaded) return loaded.error();
    ProgressValues values{};
    std::copy(loaded->begin(), loaded->end(), values.begin());
    return values;
}

Result<ProgressValues> ProgressFile::Save(const ProgressValues& values) const {
    Result<std::vector<int32_t>> written =
        SaveStoredInts(path_, ReadLimit::kProgress, ProgressProblem, [&](const std::vector<int32_t>* stored) {
            // With no good file, `values` are written unmerged.
            ProgressValues merged = values;
            if (stored) {
                ProgressValues before{};
                std::copy(stored->begin(), stored->end(), before.begin());
                merged = Merge(values, before);
            }
            return std::vector<int32_t>(merged.begin(), merged.end());
        });
    if (!written) return written.error();
    ProgressValues merged{};
    std::copy(written->begin(), written->end(), merged.begin());
    return merged;
}

}  // namespace dogbed
