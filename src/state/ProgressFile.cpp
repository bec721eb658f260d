// Reading and writing the progress file in the object stream's integer-array form.
#include "state/ProgressFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {
namespace {

// Why the values cannot be the player's progress, or nothing when they can. Element 0 is not used.
std::string ProgressProblem(const std::vector<int32_t>& values) {
    if (values.size() != std::tuple_size_v<ProgressValues>)
        return "it holds " + std::to_string(values.size()) + " values instead of 5";
    if (values[1] < 0) return "hint points " + std::to_string(values[1]) + " are below 0";
    for (size_t set = 2; set < values.size(); ++set) {
        if (values[set] < 0 || values[set] > kLevelsPerSet)
            return "the progress " + std::to_string(values[set]) + " of set " + std::to_string(set - 2) +
                   " is not 0 to " + std::to_string(kLevelsPerSet);
    }
    return {};
}

}  // namespace

StoredIntsLoad LoadStoredInts(const std::filesystem::path& path, size_t maxBytes,
                              const std::function<std::string(const std::vector<int32_t>&)>& problem) {
    StoredIntsLoad result;
    Result<Bytes> bytes = Files::Read(path, maxBytes, Links::Refuse);
    if (!bytes && bytes.error().kind == ErrorKind::Missing) return result;
    if (bytes) {
        auto decoded = ObjectStream::ReadInt32Array(*bytes);
        if (!decoded)
            result.reason = decoded.error;
        else if (decoded.end != bytes->size())
            result.reason = std::to_string(bytes->size() - decoded.end) + " bytes follow the values";
        else
            result.reason = problem(*decoded.value);
        if (result.reason.empty()) {
            result.status = ProgressLoad::Loaded;
            result.values = std::move(*decoded.value);
            return result;
        }
    } else {
        result.reason = "it " + bytes.error().message;
    }
    Result<std::filesystem::path> aside = Files::SetAside(path);
    if (!aside) {
        result.status = ProgressLoad::Unreadable;
        result.reason += "; it " + aside.error().message;
        return result;
    }
    result.status = ProgressLoad::Damaged;
    result.reason += "; kept as " + aside->string();
    return result;
}

ProgressLoadResult ProgressFile::Load() const {
    ProgressLoadResult result;
    StoredIntsLoad loaded = LoadStoredInts(path_, ReadLimit::kProgress, ProgressProblem);
    result.status = loaded.status;
    result.reason = std::move(loaded.reason);
    if (loaded.status == ProgressLoad::Loaded)
        std::copy(loaded.values.begin(), loaded.values.end(), result.values.begin());
    return result;
}

bool ProgressFile::Save(const ProgressValues& values, std::string* error) const {
    Status saved = Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(values));
    if (!saved && error) *error = saved.error().message;
    return saved.ok();
}

}  // namespace dogbed
