// File access for the game: whole-file reads, crash-safe replacing writes, and the read-only assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dogbed {

using Bytes = std::vector<uint8_t>;

// The steps of a replacing write, named so tests can stop a write at any of them as a crash would.
enum class WriteStep { Open, Write, Sync, Close, Rename };

class Files {
  public:
    // The whole file, or nothing when it cannot be read (missing, unreadable).
    static std::optional<Bytes> Read(const std::filesystem::path& path);
    static bool Exists(const std::filesystem::path& path);

    // Replaces the file's content so that a crash at any moment leaves either the old or the new bytes:
    // the bytes go to "<name>.tmp" beside it, are flushed to disk, and the temporary is renamed over the
    // file. On failure the reason is in `error` and the old file is untouched.
    static bool WriteAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                            std::string* error = nullptr);
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text,
                            std::string* error = nullptr);

    // Moves a damaged file out of the way as "<name>.bad" (or ".bad2", ... if that exists); never deletes.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path);

    // For tests: called before each step of a replacing write with the bytes written so far; returning true
    // stops the write right there, as if the process had died.
    using CrashHook = std::function<bool(WriteStep step, size_t bytesWritten)>;
    static void SetCrashHook(CrashHook hook);
};

// The game's read-only assets, found by a relative path below one root folder.
class Assets {
  public:
    explicit Assets(std::filesystem::path root = {}) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // Only plain relative paths below the root are served: an absolute path or one that climbs out with
    // ".." is refused, so a name from level data can never reach other files.
    std::optional<Bytes> Read(std::string_view relativePath) const;
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const;

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed
