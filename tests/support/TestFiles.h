// Reading a file back in a test, whatever its size: the bytes, or nothing when there is no such file.
#pragma once

#include <filesystem>
#include <limits>
#include <optional>

#include "platform/Files.h"

namespace dogbed {

inline std::optional<Bytes> ReadFile(const std::filesystem::path& path) {
    return Files::Read(path, std::numeric_limits<size_t>::max() - 1, Links::Refuse).get();
}

}  // namespace dogbed
