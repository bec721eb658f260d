// Reading and writing the progress file in the object stream's integer-array form.
#include "state/ProgressFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {

StoredIntsLoad LoadStoredInts(const std::filesystem::path& path, size_t maxBytes,
                              const std::function<std::string(const std::vector<int32_t>&)>& problem) {
    StoredIntsLoad result;
    Result<Bytes> bytes = Files::Read(path, maxBytes, Links::Refuse);
    if (!bytes && bytes.error().kind == ErrorKind::Missing) return result;
    if (bytes) {
        auto decoded = ObjectStream::ReadInt32Array(*bytes);
        result.reason = decoded ? problem(*decoded.value) : decoded.error;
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
    StoredIntsLoad loaded =
        LoadStoredInts(path_, ReadLimit::kProgress, [&](const std::vector<int32_t>& values) {
            return values.size() == result.values.size()
                       ? std::string()
                       : "it holds " + std::to_string(values.size()) + " values instead of 5";
        });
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
