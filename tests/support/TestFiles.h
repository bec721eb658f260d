// Reading a file back in a test, whatever its size: the bytes, or nothing when there is no such file. And a
// disk that is full for the files of some names while it lasts.
#pragma once

#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "storage/Files.h"

namespace dogbed {

inline std::optional<Bytes> ReadFile(const std::filesystem::path& path) {
    return Files::Read(path, std::numeric_limits<size_t>::max() - 1, Links::Refuse).get();
}

// While it lasts, every write of a file whose name begins with one of `names` fails as on a full disk.
class FullDisk {
  public:
    explicit FullDisk(std::vector<std::string> names) {
        Files::SetCallHook([names = std::move(names)](FileCall call, const std::string& name) {
            if (call != FileCall::Write) return 0;
            for (const std::string& n : names) {
                if (name.compare(0, n.size(), n) == 0) return ENOSPC;
            }
            return 0;
        });
    }
    ~FullDisk() { Files::SetCallHook(nullptr); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace dogbed
