// Finding a site file safely: the request path is taken apart segment by segment, so ".." or a link can
// never lead outside the folder.
#include "cloud/SiteFiles.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace dogbed::cloud {

namespace fs = std::filesystem;

namespace {

// Maps a request path to a file under one folder and chooses between the plain file and its
// compressed copies. Find checks and joins the path segment by segment, takes the media type from
// the plain file's name, then asks Accepts about each copy lying beside it. Only the root is kept;
// the disk is looked at anew on each call, so added or removed files count at once. Lower makes
// the extension and encoding lookups ignore case.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A regular file that is no link.
bool IsPlainFile(const fs::path& path) {
    // symlink_status looks at the link itself, not its target. With the error code passed in, a
    // missing or unreadable path gives another file type instead of an exception, and so false.
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

}  // namespace

SiteFiles::SiteFiles(fs::path root) : root_(std::move(root)) {}

std::string SiteFiles::ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
        {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},
    };
    // Only the last extension counts, dot included: "app.js.br" would be looked up as ".br". Find
    // therefore passes the plain file's path, never the copy's.
    auto it = types.find(Lower(file.extension().string()));
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool SiteFiles::Accepts(std::string_view acceptEncoding, std::string_view coding) {
    while (!acceptEncoding.empty()) {
        size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        // The list moves on before the item is judged, so the `continue` below cannot loop
        // forever. The first item naming the coding decides.
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        size_t semicolon = item.find(';');
        if (Lower(Trim(item.substr(0, semicolon))) != coding) continue;
        if (semicolon == std::string_view::npos) return true;
        std::string_view parameter = Trim(item.substr(semicolon + 1));
        if (parameter.size() < 2 || Lower(parameter.substr(0, 2)) != "q=") return true;
        // "gzip;q=0.5" accepts and "gzip;q=0" refuses; a q that is no number reads as 0 and
        // refuses too. The copy into a string gives strtod the terminating zero that a view lacks.
        return std::strtod(std::string(parameter.substr(2)).c_str(), nullptr) > 0;
    }
    return false;
}

std::optional<SiteFile> SiteFiles::Find(std::string_view requestPath, std::string_view acceptEncoding) const {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    fs::path path = root_;  // the folder itself may be a link: the operator chose it
    std::string_view rest = requestPath.substr(1);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // The leading dot covers ".", ".." and hidden names at once. An empty segment comes from a
        // doubled slash; a single trailing slash leaves none, as `rest` is then empty. A backslash
        // would be a second separator on Windows, and a zero would cut the name short in system
        // calls.
        if (segment.empty() || segment.front() == '.' || segment.find('\\') != std::string_view::npos ||
            segment.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        path /= std::string(segment);
        if (!rest.empty() && fs::symlink_status(path).type() != fs::file_type::directory) return std::nullopt;
    }
    // "/" gives index.html and "/docs/" gives docs/index.html, while "/docs" for a folder finds
    // nothing, since a folder is no regular file.
    if (requestPath.back() == '/') path /= "index.html";
    if (!IsPlainFile(path)) return std::nullopt;

    SiteFile file{path, ContentType(path), "", false};
    // Brotli comes first and wins when both copies exist and are accepted, whatever q values the
    // client gave them.
    for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        fs::path copy = path;
        // `+=` appends to the file name, giving "app.js.br"; `/=` would look for a child of the
        // file.
        copy += suffix;
        if (!IsPlainFile(copy)) continue;
        // Set before the client's header is considered: even when the plain file is sent, another
        // client could get a different answer for the same path.
        file.hasCompressedCopy = true;
        if (file.contentEncoding.empty() && Accepts(acceptEncoding, coding)) {
            file.path = copy;
            file.contentEncoding = coding;
        }
    }
    return file;
}

}  // namespace dogbed::cloud
