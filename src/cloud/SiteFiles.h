// The browser build's files, served from one folder beside the API: each with its media type (a .wasm as
// application/wasm, which browsers need to compile it while it downloads), and its pre-compressed copy
// (FILE.br, FILE.gz) instead when there is one and the browser accepts that encoding.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dogbed::cloud {

struct SiteFile {
    std::filesystem::path path;  // the file to send
    std::string contentType;
    std::string contentEncoding;     // "br", "gzip" or empty
    bool hasCompressedCopy = false;  // the answer depends on Accept-Encoding (Vary)
};

class SiteFiles {
  public:
    explicit SiteFiles(std::filesystem::path root);

    // The file for a request path ("/", "/dogbed.wasm"); nothing when there is none, or the path leads out
    // of the folder, names a hidden file or goes through a link.
    std::optional<SiteFile> Find(std::string_view requestPath, std::string_view acceptEncoding) const;

    static std::string ContentType(const std::filesystem::path& file);
    // Whether an Accept-Encoding header accepts `coding` (a q of 0 refuses it).
    static bool Accepts(std::string_view acceptEncoding, std::string_view coding);

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed::cloud
