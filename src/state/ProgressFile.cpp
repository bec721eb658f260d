// Reading and writing the progress file in the object stream's integer-array form.
#include "state/ProgressFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {

ProgressLoadResult ProgressFile::Load() const {
    ProgressLoadResult result;
    Result<Bytes> bytes = Files::Read(path_, ReadLimit::kProgress, Links::Refuse);
    if (!bytes && bytes.error().kind == ErrorKind::Missing) return result;
    if (bytes) {
        auto decoded = ObjectStream::ReadInt32Array(*bytes);
        if (decoded && decoded.value->size() == result.values.size()) {
            std::copy(decoded.value->begin(), decoded.value->end(), result.values.begin());
            result.status = ProgressLoad::Loaded;
            return result;
        }
        result.reason = decoded ? "it holds " + std::to_string(decoded.value->size()) + " values instead of 5"
                                : decoded.error;
    } else {
        result.reason = "it " + bytes.error().message;
    }
    Result<std::filesystem::path> aside = Files::SetAside(path_);
    if (!aside) {
        result.status = ProgressLoad::Unreadable;
        result.reason += "; it " + aside.error().message;
        return result;
    }
    result.status = ProgressLoad::Damaged;
    result.reason += "; kept as " + aside->string();
    return result;
}

bool ProgressFile::Save(const ProgressValues& values, std::string* error) const {
    Status saved = Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(values));
    if (!saved && error) *error = saved.error().message;
    return saved.ok();
}

}  // namespace dogbed
