// Reading and writing the progress file in the object stream's integer-array form.
#include "state/ProgressFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {
namespace {

// Why the values cannot be the player's progress, or nothing when they can. Element 0 is not used.
std::string ProgressProblem(const std::vector<int32_t>& values) {
    // The size comes first because the checks below index into the values.
    if (values.size() != std::tuple_size_v<ProgressValues>)
        return "it holds " + std::to_string(values.size()) + " values instead of 5";
    if (values[1] < 0) return "hint points " + std::to_string(values[1]) + " are below 0";
    // Elements 2 to 4 are reported as sets 0 to 2. With 300 levels per set, 300 passes and 301 is
    // refused.
    for (size_t set = 2; set < values.size(); ++set) {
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
    // A missing file leaves before the set-aside below, as there is nothing to rename.
    if (!bytes && bytes.error().kind == ErrorKind::Missing) return bytes.error();
    std::string reason;
    if (bytes) {
        auto decoded = ObjectStream::Decode<std::vector<int32_t>>(*bytes);
        if (!decoded)
            reason = decoded.error().message;
        else if (decoded->end != bytes->size())
            reason = std::to_string(bytes->size() - decoded->end) + " bytes follow the values";
        else
            reason = problem(decoded->value);
        if (reason.empty()) return std::move(decoded->value);
    } else {
        // A file refused by the read, such as a link or one above maxBytes, is set aside just like
        // one with bad values.
        reason = "it " + bytes.error().message;
    }
    Result<std::filesystem::path> aside = Files::SetAside(path);
    // Here the rename failed and the file is still in its place, so the error kind differs from
    // the Damaged of a file that was moved.
    if (!aside) return Error{ErrorKind::WriteFailed, reason + "; it " + aside.error().message};
    return Damaged(reason + "; kept as " + aside->string());
}

Result<ProgressValues> ProgressFile::Load() const {
    Result<std::vector<int32_t>> loaded = LoadStoredInts(path_, ReadLimit::kProgress, ProgressProblem);
    if (!loaded) return loaded.error();
    ProgressValues values{};
    // The copy cannot run past the array: ProgressProblem passes only lists of its exact size.
    std::copy(loaded->begin(), loaded->end(), values.begin());
    return values;
}

Status ProgressFile::Save(const ProgressValues& values) const {
    return Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(values));
}

}  // namespace dogbed
