// FolderLock: one writer at a time in a data folder. Two games may run on one folder (two windows on a
// desktop); each takes this lock around reading a stored file again and writing it, so neither writes over
// what the other saved a moment before. An advisory flock on a lock file in the folder: it goes with the
// descriptor, so a game that dies holds nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <utility>

#include "base/Result.h"

namespace dogbed {

class FolderLock {
  public:
    // The lock file's name in the folder. It stays there, empty; only its lock matters.
    static constexpr const char* kFileName = "dogbed.lock";
    // Another game holds the lock only while it reads and writes a small file: waiting longer than this
    // means something is wrong, and the save fails rather than the game hanging.
    static constexpr std::chrono::milliseconds kPatience{2000};

    // Takes the folder's lock, waiting up to `patience` for another holder to let go.
    // A link, FIFO, folder or anything but a regular file at the lock file's name is set aside (logged) and
    // a lock file made.
    static Result<FolderLock> Take(const std::filesystem::path& folder,
                                   std::chrono::milliseconds patience = kPatience);
    // The same in a folder held open as `folderFd` (`folder` is its path, for messages and setting aside).
    static Result<FolderLock> TakeIn(int folderFd, const std::filesystem::path& folder,
                                     std::chrono::milliseconds patience = kPatience);

    FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace dogbed
