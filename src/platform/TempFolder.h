// TempFolder: a fresh folder under the system's temporary folder, for data that must not outlive a run.
#pragma once

#include <filesystem>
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

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed
