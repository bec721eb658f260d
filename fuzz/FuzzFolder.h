// A scratch folder of the fuzz run's own, emptied for every input, for the targets whose readers take
// their input from files in a folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace dogbed::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dogbed-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
        return std::filesystem::path(pattern);
    }();
    return root;
}

// The scratch folder with nothing in it, and `below` (when given) made in it.
inline std::filesystem::path FreshFolder(const std::string& below = {}) {
    const std::filesystem::path& root = ScratchFolder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        std::filesystem::remove_all(entry, ec);
    if (!below.empty()) std::filesystem::create_directories(root / below);
    return root;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dogbed::fuzz
