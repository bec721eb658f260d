// TempFolder: a fresh folder under the system's temporary folder, for data that must not outlive a run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace dogbed {

// Made with a unique name; removed with everything in it when it goes.
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "dogbed");
    // The same below another folder than the system's temporary one.
    TempFolder(const std::string& prefix, const std::filesystem::path& below);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // A run's own folder under the system's temporary folder, named "<prefix>-<PID>-XXXXXX". The folders of
    // that form left by runs that are gone (killed outright, where nothing could remove them) are removed
    // first.
    static std::unique_ptr<TempFolder> ForThisRun(const std::string& prefix);
    // Removes the folders "<prefix>-<PID>-XXXXXX" below `below` whose process is no longer running; real
    // folders only, never through a link. Gives how many it removed.
    static size_t RemoveAbandoned(const std::string& prefix, const std::filesystem::path& below);

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed
