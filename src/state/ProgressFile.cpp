// Reading and writing the progress file in the object stream's integer-array form.
#include "state/ProgressFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {

ProgressLoadResult ProgressFile::Load() const {
    ProgressLoadResult result;
    if (!Files::Exists(path_)) return result;
    auto bytes = Files::Read(path_);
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
        result.reason = "it cannot be read";
    }
    auto aside = Files::SetAside(path_);
    if (!aside) {
        result.status = ProgressLoad::Unreadable;
        result.reason += "; it could not be moved aside either";
        return result;
    }
    result.status = ProgressLoad::Damaged;
    result.reason += "; kept as " + aside->string();
    return result;
}

bool ProgressFile::Save(const ProgressValues& values, std::string* error) const {
    return Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(values), error);
}

}  // namespace dogbed
