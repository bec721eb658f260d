// File access over POSIX calls: stat before open so nothing but a regular file is ever opened for reading,
// exclusive temporaries and fsync for the replacing write.
#include "storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "storage/Folders.h"

namespace dogbed {
namespace {

Files::CrashHook& Hook() {
    static Files::CrashHook hook;
    return hook;
}

Files::PersistHook& Persist() {
    static Files::PersistHook hook;
    return hook;
}

// While a write of several files is under way its temporaries come and go: a copy of the folder taken then
// would name files that are gone by the time it is read. The folders it changed are told once it is whole.
int& PersistHeld() {
    static int depth = 0;
    return depth;
}

std::vector<std::filesystem::path>& PersistWaiting() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

void TellPersist(const std::filesystem::path& folder) {
    if (!Persist()) return;
    if (PersistHeld() > 0) {
        auto& waiting = PersistWaiting();
        if (std::find(waiting.begin(), waiting.end(), folder) == waiting.end()) waiting.push_back(folder);
        return;
    }
    Persist()(folder);
}

std::function<void()>& PersistFailureListener() {
    static std::function<void()> listener;
    return listener;
}

Files::CallHook& Calls() {
    static Files::CallHook hook;
    return hook;
}

bool& CrashedFlag() {
    static bool crashed = false;
    return crashed;
}

bool Crashes(WriteStep step, size_t written) {
    if (!Hook() || !Hook()(step, written)) return false;
    CrashedFlag() = true;
    return true;
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every way out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISLNK(mode)) return "is a link, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

Error OpenFailure(int error, ErrorKind otherwise) {
    switch (error) {
        case ENOENT:
            return {ErrorKind::Missing, "does not exist"};
        case ELOOP:  // O_NOFOLLOW met a link
            return {ErrorKind::NotAFile, "is a link, not a file"};
        case EISDIR:
            return {ErrorKind::NotAFile, "is a folder, not a file"};
        case ENXIO:  // a FIFO without a reader, opened without blocking
            return {ErrorKind::NotAFile, "is a FIFO or device, not a file"};
        default:
            return {otherwise, "cannot be opened: " + SystemReason(error)};
    }
}

// What is at the path, by the path alone: a regular file passes, anything else is refused before it is
// ever opened (opening a device can have effects of its own; opening a FIFO can block).
Status CheckRegular(const std::filesystem::path& path, Links links) {
    struct stat st {};
    int rc = links == Links::Refuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (rc != 0) return OpenFailure(errno, ErrorKind::Unreadable);
    if (!S_ISREG(st.st_mode)) return Error{ErrorKind::NotAFile, WhatItIs(st.st_mode)};
    return {};
}

Error TooLarge(size_t maxBytes) {
    return {ErrorKind::TooLarge, "is larger than the " + std::to_string(maxBytes) + " bytes it may hold"};
}

// Reads to the end, but never more than maxBytes + 1 (which is enough to tell that it is too large).
Result<Bytes> ReadOpen(int fd, size_t maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Error{ErrorKind::Unreadable, "cannot be read: " + SystemReason(errno)};
    // Checked again on what was opened: the path may have changed since it was looked at.
    if (!S_ISREG(st.st_mode)) return Error{ErrorKind::NotAFile, WhatItIs(st.st_mode)};
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return TooLarge(maxBytes);
    // One spare byte, so a file that grew since fstat is noticed without a second pass.
    Bytes bytes(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) return TooLarge(maxBytes);
            bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{ErrorKind::Unreadable, "cannot be read: " + SystemReason(errno)};
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > maxBytes) return TooLarge(maxBytes);
    bytes.resize(done);
    return bytes;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    TellPersist(folder);
}

Error WriteFailure(const std::string& what, int error) {
    return {ErrorKind::WriteFailed, what + ": " + SystemReason(error)};
}

Error Interrupted() {
    return {ErrorKind::WriteFailed, "write interrupted"};
}

// Writes in slices so an interrupted write can be simulated at any byte.
Status WriteAll(int fd, const std::string& name, std::span<const uint8_t> bytes, bool& crashed) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (Crashes(WriteStep::Write, done)) {
            crashed = true;
            return Interrupted();
        }
        size_t slice = Hook() ? 1 : bytes.size() - done;
        if (const int fault = Files::CallFails(FileCall::Write, name))
            return WriteFailure("cannot write", fault);
        ssize_t n = ::write(fd, bytes.data() + done, slice);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WriteFailure("cannot write", errno);
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

// A new file beside `name` in the open folder that did not exist before, made with O_EXCL so neither an
// old file nor a link planted at the name is ever written through. Gives its name.
Result<std::string> CreateTemporaryIn(int folderFd, const std::string& name, int& fd) {
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = name + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return temp;
        if (errno != EEXIST) return WriteFailure("cannot create a temporary file", errno);
    }
    return Error{ErrorKind::WriteFailed, "cannot find a free temporary name"};
}

Result<std::filesystem::path> CreateTemporary(const std::filesystem::path& path, int& fd) {
    Descriptor folder(::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return WriteFailure("cannot open the folder", errno);
    Result<std::string> temp = CreateTemporaryIn(folder.get(), path.filename().string(), fd);
    if (!temp) return temp.error();
    return path.parent_path() / *temp;
}

// Everything but the rename of a replacing write: the bytes in a flushed and closed temporary. A simulated
// crash leaves the temporary as it is; a real failure removes it.
Result<std::string> StageIn(int folderFd, const std::string& name, std::span<const uint8_t> bytes) {
    if (Crashes(WriteStep::Open, 0)) return Interrupted();
    int raw = -1;
    Result<std::string> temp = CreateTemporaryIn(folderFd, name, raw);
    if (!temp) return temp.error();
    Descriptor fd(raw);
    auto failed = [&](Error error) {
        ::unlinkat(folderFd, temp->c_str(), 0);
        return error;
    };
    bool crashed = false;
    if (Status written = WriteAll(fd.get(), *temp, bytes, crashed); !written)
        return crashed ? written.error() : failed(written.error());
    if (Crashes(WriteStep::Sync, bytes.size())) return Interrupted();
    if (const int fault = Files::CallFails(FileCall::Sync, *temp))
        return failed(WriteFailure("cannot flush", fault));
    if (::fsync(fd.get()) != 0) return failed(WriteFailure("cannot flush", errno));
    if (Crashes(WriteStep::Close, bytes.size())) return Interrupted();
    if (::close(fd.release()) != 0) return failed(WriteFailure("cannot close", errno));
    return temp;
}

// rename that never replaces an existing name. Where the file system cannot promise that, the name is
// looked at first, which leaves only a race with another program choosing the same odd name. Not on
// Android: an app's system call filter may end the process on a call older releases do not allow, where
// other systems return an error.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(SYS_renameat2) && !defined(__ANDROID__)
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (Files::Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves `from` to the first free name of `path`'s set-aside chain: ".bad", ".bad.1", ".bad.2", ...
Result<std::filesystem::path> MoveToFreeBadName(const std::filesystem::path& from,
                                                const std::filesystem::path& path) {
    for (int n = 0; n < Files::kSetAsideNames; ++n) {
        std::filesystem::path aside = path;
        aside += n == 0 ? ".bad" : ".bad." + std::to_string(n);
        if (RenameNoReplace(from, aside)) {
            SyncFolder(path.parent_path());
            return aside;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) return WriteFailure("cannot be moved aside", errno);
    }
    return Error{ErrorKind::WriteFailed,
                 "cannot be moved aside: all " + std::to_string(Files::kSetAsideNames) + " names are taken"};
}

}  // namespace

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status AppendFile::Append(std::string_view text) {
    if (fd_ < 0) return Error{ErrorKind::WriteFailed, "not open"};
    while (!text.empty()) {
        ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return WriteFailure("cannot append", errno);
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

Result<Bytes> Files::Read(const std::filesystem::path& path, size_t maxBytes, Links links) {
    if (Status regular = CheckRegular(path, links); !regular) return regular.error();
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    Descriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0) return OpenFailure(errno, ErrorKind::Unreadable);
    return ReadOpen(fd.get(), maxBytes);
}

Result<Bytes> Files::ReadIn(int folderFd, const std::string& name, size_t maxBytes) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return OpenFailure(errno, ErrorKind::Unreadable);
    if (!S_ISREG(st.st_mode)) return Error{ErrorKind::NotAFile, WhatItIs(st.st_mode)};
    Descriptor fd(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0) return OpenFailure(errno, ErrorKind::Unreadable);
    return ReadOpen(fd.get(), maxBytes);
}

Result<std::string> Files::ReadText(const std::filesystem::path& path, size_t maxBytes, Links links) {
    Result<Bytes> bytes = Read(path, maxBytes, links);
    if (!bytes) return bytes.error();
    return std::string(bytes->begin(), bytes->end());
}

bool Files::IsFile(const std::filesystem::path& path, Links links) {
    return CheckRegular(path, links).ok();
}

bool Files::Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Status Files::WriteAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path folder = path.parent_path();
    Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (Crashes(WriteStep::Open, 0)) return Interrupted();
        return WriteFailure("cannot open the folder", errno);
    }
    return WriteAtomicIn(fd.get(), folder, path.filename().string(), bytes);
}

Status Files::WriteAtomicIn(int folderFd, const std::filesystem::path& folder, const std::string& name,
                            std::span<const uint8_t> bytes) {
    Result<std::string> temp = StageIn(folderFd, name, bytes);
    if (!temp) return temp.error();
    if (Crashes(WriteStep::Rename, bytes.size())) return Interrupted();
    const int fault = Files::CallFails(FileCall::Rename, name);
    if (fault != 0 || ::renameat(folderFd, temp->c_str(), folderFd, name.c_str()) != 0) {
        const int error = fault != 0 ? fault : errno;
        ::unlinkat(folderFd, temp->c_str(), 0);
        return WriteFailure("cannot replace the file", error);
    }
    SyncFolderIn(folderFd, folder);
    return {};
}

void Files::SyncFolderIn(int folderFd, const std::filesystem::path& folder) {
    if (CallFails(FileCall::SyncFolder, folder.string()) == 0) ::fsync(folderFd);
    TellPersist(folder);
}

Result<std::string> Files::WriteTemporaryIn(int folderFd, const std::string& name,
                                            std::span<const uint8_t> bytes) {
    return StageIn(folderFd, name, bytes);
}

bool Files::IsTemporaryOf(const std::string& temporary, const std::string& name) {
    const std::string prefix = name + ".tmp.";
    return temporary.size() > prefix.size() && temporary.compare(0, prefix.size(), prefix) == 0 &&
           TemporaryWriter(temporary).has_value();
}

std::optional<long> Files::TemporaryWriter(const std::string& temporary) {
    // "<name>.tmp.PID.N": the last two dot-separated parts are numbers, the third last is "tmp".
    const size_t counterDot = temporary.rfind('.');
    if (counterDot == std::string::npos || counterDot == 0) return std::nullopt;
    const size_t pidDot = temporary.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos || pidDot < 4 || temporary.compare(pidDot - 4, 4, ".tmp") != 0)
        return std::nullopt;
    auto digits = [&](size_t from, size_t to) {
        return to > from && to - from <= 18 &&
               std::all_of(temporary.begin() + static_cast<long>(from),
                           temporary.begin() + static_cast<long>(to),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pidDot + 1, counterDot) || !digits(counterDot + 1, temporary.size())) return std::nullopt;
    return std::stol(temporary.substr(pidDot + 1, counterDot - pidDot - 1));
}

Status Files::WriteAtomic(const std::filesystem::path& path, std::string_view text) {
    return WriteAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<std::filesystem::path> Files::SetAside(const std::filesystem::path& path) {
    return MoveToFreeBadName(path, path);
}

Result<std::filesystem::path> Files::KeepAside(const std::filesystem::path& path,
                                               std::span<const uint8_t> bytes) {
    int raw = -1;
    Result<std::filesystem::path> temp = CreateTemporary(path, raw);
    if (!temp) return temp.error();
    Descriptor fd(raw);
    bool crashed = false;
    Status written = WriteAll(fd.get(), temp->filename().string(), bytes, crashed);
    if (written && ::fsync(fd.get()) != 0) written = WriteFailure("cannot flush", errno);
    if (::close(fd.release()) != 0 && written) written = WriteFailure("cannot close", errno);
    Result<std::filesystem::path> kept = written ? MoveToFreeBadName(*temp, path) : written.error();
    if (!kept) ::unlink(temp->c_str());
    return kept;
}

Result<AppendFile> Files::OpenAppend(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    Descriptor fd(::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (fd.get() < 0) return OpenFailure(errno, ErrorKind::WriteFailed);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return WriteFailure("cannot be looked at", errno);
    if (!S_ISREG(st.st_mode)) return Error{ErrorKind::NotAFile, WhatItIs(st.st_mode)};
    int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return AppendFile(fd.release());
}

void Files::SetCrashHook(CrashHook hook) {
    Hook() = std::move(hook);
    CrashedFlag() = false;
}

void Files::SetCallHook(CallHook hook) {
    Calls() = std::move(hook);
}

int Files::CallFails(FileCall call, const std::string& name) {
    return Calls() ? Calls()(call, name) : 0;
}

bool Files::CrashHookStops(WriteStep step) {
    return Crashes(step, 0);
}

bool Files::HasCrashed() {
    return CrashedFlag() && Hook();
}

Files::PersistWhenWhole::PersistWhenWhole() {
    ++PersistHeld();
}

Files::PersistWhenWhole::~PersistWhenWhole() {
    if (--PersistHeld() > 0) return;
    std::vector<std::filesystem::path> folders = std::exchange(PersistWaiting(), {});
    for (const std::filesystem::path& folder : folders) TellPersist(folder);
}

void Files::SetPersistHook(PersistHook hook) {
    Persist() = std::move(hook);
}

void Files::SetPersistFailureListener(std::function<void()> listener) {
    PersistFailureListener() = std::move(listener);
}

void Files::ReportPersistFailure() {
    if (PersistFailureListener()) PersistFailureListener()();
}

Result<std::filesystem::path> Assets::Resolve(std::string_view relativePath) const {
    std::filesystem::path rel(relativePath);
    auto refused = Error{ErrorKind::Missing, "is not a path below the assets"};
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return refused;
    for (const auto& part : rel) {
        if (part == "..") return refused;
    }
    return root_ / rel;
}

Result<Bytes> Assets::Read(std::string_view relativePath, size_t maxBytes) const {
    Result<std::filesystem::path> path = Resolve(relativePath);
    if (!path) return path.error();
    // The level editor writes the level files beside the game's assets as one unit; a game that starts
    // while such a write is half carried out reads the pair as the write leaves it, never a mix.
    std::optional<UnitNames> unit = LevelPairUnitOfFile(path->filename().string());
    if (!unit) return Files::Read(*path, maxBytes);
    std::optional<std::filesystem::path> readable = ReadableAfterUnitWrite(*path, *unit);
    if (!readable) return Error{ErrorKind::Missing, "does not exist"};
    // A temporary of the write is read as it is, never through a link.
    return Files::Read(*readable, maxBytes, *readable == *path ? Links::Follow : Links::Refuse);
}

}  // namespace dogbed
