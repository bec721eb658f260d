// File access for the game and its tools: every read and write of the outside world goes through here.
// Only regular files are read, never more than the caller allows; writes replace a file whole and
// durably; what the outside world can cause comes back as a Result, never as an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Result.h"

namespace dogbed {

using Bytes = std::vector<uint8_t>;

// The most each kind of file may hold; a larger one is damaged.
namespace ReadLimit {
inline constexpr size_t kProgress = 4 << 10;
inline constexpr size_t kPreferences = 64 << 10;
inline constexpr size_t kLevelSet = 4 << 20;
inline constexpr size_t kArtManifest = 1 << 20;
inline constexpr size_t kScript = 1 << 20;
inline constexpr size_t kLevelText = 1 << 20;  // a level editor file, a JSON graph for levelkit
inline constexpr size_t kMedia = 32 << 20;     // a picture, a sound or a font
}  // namespace ReadLimit

// Whether a link in the last part of a path is followed. The data folder is the player's (or anyone's)
// to change, so a link there is refused; the assets are ours and may be links when installed.
enum class Links { Follow, Refuse };

// The steps of a replacing write, named so tests can stop a write at any of them as a crash would; Finish
// comes before each rename or removal of a unit write (UnitWrite.h) once its journal is in place.
enum class WriteStep { Open, Write, Sync, Close, Rename, Finish };

// The system calls of a write that a test may watch or fail (Files::SetCallHook).
enum class FileCall { Write, Sync, Rename, SyncFolder };

// A file opened for appending lines (the log). Closed when it goes.
class AppendFile {
  public:
    AppendFile() = default;
    explicit AppendFile(int fd) : fd_(fd) {}
    AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    AppendFile& operator=(AppendFile&& other) noexcept;
    ~AppendFile();

    bool isOpen() const { return fd_ >= 0; }
    Status Append(std::string_view text);

  private:
    int fd_ = -1;
};

class Files {
  public:
    // The whole file if it is a regular file of at most `maxBytes`. Never blocks on a FIFO or device.
    // Missing: nothing there; NotAFile: a folder, FIFO, device (or a refused link); TooLarge; Unreadable.
    static Result<Bytes> Read(const std::filesystem::path& path, size_t maxBytes,
                              Links links = Links::Follow);
    static Result<std::string> ReadText(const std::filesystem::path& path, size_t maxBytes,
                                        Links links = Links::Follow);
    // The same for the file `name` in the folder open as `folderFd`, never following a link.
    static Result<Bytes> ReadIn(int folderFd, const std::string& name, size_t maxBytes);
    // A regular file is at the path (a link to one counts only when links are followed).
    static bool IsFile(const std::filesystem::path& path, Links links = Links::Follow);
    // Anything at all is at the path, a dangling link included.
    static bool Exists(const std::filesystem::path& path);

    // Replaces the file's content so that a crash at any moment leaves either the old or the new bytes:
    // the bytes go to a new temporary file of a name no one else uses beside it (created exclusively, never
    // through a link), are flushed to disk, and the temporary is renamed over the file; then the folder is
    // flushed. On failure the old file is untouched and the temporary is gone.
    static Status WriteAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    static Status WriteAtomic(const std::filesystem::path& path, std::string_view text);
    // The same for the file `name` in the folder open as `folderFd` (`folder` is its path, for messages):
    // nothing on the way to the folder is looked up again.
    static Status WriteAtomicIn(int folderFd, const std::filesystem::path& folder, const std::string& name,
                                std::span<const uint8_t> bytes);
    // The first half of a replacing write: the bytes in a new flushed temporary beside `name`, whose name
    // is given. The caller renames it over the file, or removes it.
    static Result<std::string> WriteTemporaryIn(int folderFd, const std::string& name,
                                                std::span<const uint8_t> bytes);
    // Flushes a folder whose names changed (and tells the persist hook below).
    static void SyncFolderIn(int folderFd, const std::filesystem::path& folder);
    // The name of a temporary of ours beside `name`, "<name>.tmp.PID.N", tells its writer's PID.
    static bool IsTemporaryOf(const std::string& temporary, const std::string& name);
    static std::optional<long> TemporaryWriter(const std::string& temporary);

    // Moves a damaged file (or folder, FIFO, link...) out of the way as "<name>.bad", or ".bad.1",
    // ".bad.2", ... when those exist: never over an earlier one, never deleting anything. Gives the new name.
    static Result<std::filesystem::path> SetAside(const std::filesystem::path& path);
    // Keeps a copy of `bytes` under the name SetAside would give the file, leaving the file where it is.
    static Result<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                                   std::span<const uint8_t> bytes);
    // How many names SetAside tries before it gives up.
    static constexpr int kSetAsideNames = 1000;

    // Opens a regular file for appending, creating it; refuses links, FIFOs and devices.
    static Result<AppendFile> OpenAppend(const std::filesystem::path& path);

    // For tests: called before each step of a replacing write with the bytes written so far; returning true
    // stops the write right there, as if the process had died (the temporary file stays, as it would).
    using CrashHook = std::function<bool(WriteStep step, size_t bytesWritten)>;
    static void SetCrashHook(CrashHook hook);

    // Where a flushed folder does not last by itself (the browser keeps the data folder in memory and copies
    // it into its own storage): called after every replacing write and every move aside that worked, with
    // the folder that changed.
    using PersistHook = std::function<void(const std::filesystem::path& folder)>;
    static void SetPersistHook(PersistHook hook);
    // Held while a write of several files is under way (a unit write and its finishing): the persist hook
    // is called for the folders it changed once the last such hold goes, never in between, when the
    // folder still holds temporaries that are about to be renamed away.
    class PersistWhenWhole {
      public:
        PersistWhenWhole();
        ~PersistWhenWhole();
        PersistWhenWhole(const PersistWhenWhole&) = delete;
        PersistWhenWhole& operator=(const PersistWhenWhole&) = delete;
    };
    // Such a copy that failed later, after the write had been reported done, is told to the listener (the
    // game tells the player, as for a save that failed).
    static void SetPersistFailureListener(std::function<void()> listener);
    static void ReportPersistFailure();

    // For tests: called before each system call of a write with the name it concerns (the temporary for
    // Write and Sync, the file replaced for Rename, the folder's path for SyncFolder). An errno it gives
    // fails the call with it, as a full or failing disk would; 0 lets it run. Tests record the order of the
    // calls with it, and make saves fail.
    using CallHook = std::function<int(FileCall call, const std::string& name)>;
    static void SetCallHook(CallHook hook);
    // Asks the hook about a call: the errno to fail it with, or 0.
    static int CallFails(FileCall call, const std::string& name);

    // Asks the hook at a step of a write of several files (true: stop there).
    static bool CrashHookStops(WriteStep step);
    // The hook has stopped a write since it was set: what failed was a simulated crash, which leaves its
    // files as a dead process would.
    static bool HasCrashed();

    // The most a unit write's journal may hold.
    static constexpr size_t kJournalBytes = 64 << 10;
};

// The game's read-only assets, found by a relative path below one root folder.
class Assets {
  public:
    explicit Assets(std::filesystem::path root = {}) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // Only plain relative paths below the root are served: an absolute path or one that climbs out with
    // ".." is refused (as Missing), so a name from level data can never reach other files.
    Result<Bytes> Read(std::string_view relativePath, size_t maxBytes) const;
    Result<std::filesystem::path> Resolve(std::string_view relativePath) const;

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed
