// TempFolder: made with mkdtemp, so two runs never share a folder.
#include "platform/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace dogbed {

// Creates a uniquely named folder and deletes it with its contents on destruction. ForThisRun
// first sweeps away folders whose process has ended, then puts its own PID in the new name.
// RemoveAbandoned reads that PID back, so both must keep the same name form.
TempFolder::TempFolder(const std::string& prefix)
    : TempFolder(prefix, std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::string& prefix, const std::filesystem::path& below) {
    std::string pattern = (below / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace dogbed
