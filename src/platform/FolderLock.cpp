// FolderLock over flock(2) on a regular lock file, opened without following a link.
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace dogbed {
namespace {

constexpr std::chrono::milliseconds kRetryEvery{5};

Error Failure(const std::string& what, int error) {
    return {ErrorKind::WriteFailed, what + ": " + std::strerror(error)};
}

}  // namespace

Result<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const std::filesystem::path file = folder / kFileName;
    // O_NONBLOCK: a FIFO planted at the name fails at once instead of waiting for a writer.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return Failure("cannot open the folder's lock file", errno);
    FolderLock lock(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Failure("cannot look at the folder's lock file", errno);
    if (!S_ISREG(st.st_mode)) return Error{ErrorKind::NotAFile, "the folder's lock file is not a file"};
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
