// TempFolder: made with mkdtemp, so two runs never share a folder.
#include "storage/TempFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/ParseInteger.h"
#include "storage/Folders.h"
#include "storage/Log.h"

namespace dogbed {

// Owns a uniquely named temporary folder for the life of an object and clears away what dead runs
// left behind. ForThisRun sweeps first, then makes a folder whose name carries this process's PID.
// RemoveAbandoned reads the PID back out of such names to tell whether the owner still runs, so
// the two must agree on the name's form.
TempFolder::TempFolder(const std::string& prefix)
    : TempFolder(prefix, std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::string& prefix, const std::filesystem::path& below) {
    std::string pattern = (below / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

std::unique_ptr<TempFolder> TempFolder::ForThisRun(const std::string& prefix) {
    const std::filesystem::path below = std::filesystem::temp_directory_path();
    RemoveAbandoned(prefix, below);
    return std::make_unique<TempFolder>(prefix + "-" + std::to_string(::getpid()), below);
}

size_t TempFolder::RemoveAbandoned(const std::string& prefix, const std::filesystem::path& below) {
    const std::string start = prefix + "-";
    size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(below, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(start)) continue;
        // "<PID>-XXXXXX" after the prefix: the PID in digits, then mkdtemp's six characters.
        const std::string rest = name.substr(start.size());
        const size_t dash = rest.find('-');
        // For "4321-aB3xYz" the dash is at 4 and 11 - 4 - 1 = 6, so it passes; "aB3xYz", from a
        // folder named without a PID, has no dash and is skipped.
        if (dash == std::string::npos || dash == 0 || rest.size() - dash - 1 != 6) continue;
        const std::optional<long> pid = ParseInteger<long>(rest.substr(0, dash));
        if (!pid || ProcessRunning(*pid)) continue;
        std::error_code kind;
        if (std::filesystem::symlink_status(it->path(), kind).type() != std::filesystem::file_type::directory)
            continue;
        std::error_code gone;
        // On an error remove_all returns the largest count, not 0, so the error code has to be
        // tested too.
        if (std::filesystem::remove_all(it->path(), gone) > 0 && !gone) {
            ++removed;
            Log::Info("removed " + it->path().string() + ", the temporary data folder of a run that is gone");
        }
    }
    return removed;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace dogbed
