// A kill table: a write run in a child process that dies at one step of it, for every step in turn, so
// the test can look at what each death leaves for the next start.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "storage/Files.h"

namespace dogbed {

// Runs `write` in a child process that ends at once, as a kill would, when the file layer reaches its
// `step`-th step (every step of a write but its single bytes, counting one partial write per file).
// True when the child died there; false when the write was over before that step.
inline bool DiesAtStep(int step, const std::function<void()>& write) {
    constexpr int kDied = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        Files::SetCrashHook([&](WriteStep at, size_t written) {
            if (at == WriteStep::Write && written != 1) return false;
            if (seen++ == step) ::_exit(kDied);
            return false;
        });
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == kDied;
}

// Where a kill table keeps its files: in memory where the system has such a folder, since every step
// flushes to disk and a table runs hundreds of writes.
inline std::filesystem::path KillTableFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace dogbed
