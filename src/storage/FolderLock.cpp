// FolderLock over flock(2) on a regular lock file, opened without following a link.
#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

constexpr std::chrono::milliseconds kRetryEvery{5};

Error Failure(const std::string& what, int error) {
    return {ErrorKind::WriteFailed, what + ": " + std::strerror(error)};
}

// The lock file, opened without following a link or waiting on a FIFO: a descriptor of a regular file, or
// -1 with errno (ENOTSUP for something that opened but is no regular file).
int OpenLockFile(int folderFd) {
    // O_NONBLOCK: a FIFO planted at the name opens at once instead of waiting for a writer.
    int fd = ::openat(folderFd, FolderLock::kFileName,
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENOTSUP;
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

// What was never ours to lock (a link, FIFO, folder, socket at the name) stood in the way of every save:
// it is set aside like a damaged file, and a lock file made in its place.
bool InTheWay(int error) {
    return error == ELOOP || error == EISDIR || error == ENXIO || error == ENOTSUP;
}

}  // namespace

Result<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return Failure("cannot open the folder", errno);
    Result<FolderLock> lock = TakeIn(folderFd, folder, patience);
    ::close(folderFd);
    return lock;
}

Result<FolderLock> FolderLock::TakeIn(int folderFd, const std::filesystem::path& folder,
                                      std::chrono::milliseconds patience) {
    int fd = OpenLockFile(folderFd);
    if (fd < 0 && InTheWay(errno)) {
        const std::filesystem::path file = folder / kFileName;
        Result<std::filesystem::path> aside = Files::SetAside(file);
        Log::Error(file.string() + " is not a lock file (a link, FIFO, folder or other); " +
                   (aside ? "moved aside as " + aside->filename().string() : aside.error().message));
        if (aside) fd = OpenLockFile(folderFd);
    }
    if (fd < 0) return Failure("cannot open the folder's lock file", errno);
    FolderLock lock(fd);
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Failure("cannot lock the folder", errno);
        if (std::chrono::steady_clock::now() >= giveUp)
            return Error{ErrorKind::WriteFailed, "another game has held the folder's lock for too long"};
        std::this_thread::sleep_for(kRetryEvery);
    }
    return lock;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the lock
}

}  // namespace dogbed
