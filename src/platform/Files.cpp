// Whole-file reads and crash-safe writes over POSIX calls (fsync is what makes the replace durable).
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace dogbed {
namespace {

// Reads whole files, replaces them through a temporary file, and resolves asset names below a root
// folder. WriteAtomic writes, flushes and closes the temporary file before renaming it over the
// target, so the target holds either the old bytes or the new ones. The one static hook, shared by
// all writes, is asked before each step and can stop the write there, as a crash would.
Files::CrashHook& Hook() {
    static Files::CrashHook hook;
    return hook;
}

bool Crashes(WriteStep step, size_t written, std::string* error) {
    if (!Hook() || !Hook()(step, written)) return false;
    if (error) *error = "write interrupted";
    return true;
}

// Reads errno, so it must be called before another system call can change it.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Failures are ignored, since the rename has already taken place by now.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes in slices so an interrupted write can be simulated at any byte.
bool WriteAll(int fd, std::span<const uint8_t> bytes, std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (Crashes(WriteStep::Write, done, error)) return false;
        // With a hook set, one byte goes out per call, so the hook sees every count from 0 up;
        // otherwise the whole rest is offered at once.
        size_t slice = std::min<size_t>(bytes.size() - done, Hook() ? 1 : bytes.size() - done);
        ssize_t n = ::write(fd, bytes.data() + done, slice);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(error, "write failed");
        }
        // The system may accept fewer bytes than offered; the loop goes on from there.
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<Bytes> Files::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives empty bytes, not the missing value that stands for a failure.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        std::string* error) {
    std::filesystem::path temp = path;
    // The same folder means the same file system, which rename needs to replace the target in one
    // step.
    temp += ".tmp";
    if (Crashes(WriteStep::Open, 0, error)) return false;
    // Truncating clears what an earlier failed write left, as failures do not delete the temporary
    // file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp.string());
    bool ok = WriteAll(fd, bytes, error);
    if (ok && Crashes(WriteStep::Sync, bytes.size(), error)) ok = false;
    if (ok && ::fsync(fd) != 0) ok = Fail(error, "cannot flush " + temp.string());
    if (ok && Crashes(WriteStep::Close, bytes.size(), error)) ok = false;
    // Closes the file after a failure too, but keeps the first error message.
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close " + temp.string());
    if (!ok) return false;
    if (Crashes(WriteStep::Rename, bytes.size(), error)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) return Fail(error, "cannot replace " + path.string());
    SyncFolder(path.parent_path());
    return true;
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

std::optional<std::filesystem::path> Files::SetAside(const std::filesystem::path& path) {
    // Tries .bad, then .bad2 up to .bad999, and never picks a name already seen to exist.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? ".bad" : ".bad" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

void Files::SetCrashHook(CrashHook hook) {
    Hook() = std::move(hook);
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view relativePath) const {
    std::filesystem::path rel(relativePath);
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    return root_ / rel;
}

std::optional<Bytes> Assets::Read(std::string_view relativePath) const {
    auto path = Resolve(relativePath);
    if (!path) return std::nullopt;
    return Files::Read(*path);
}

}  // namespace dogbed
