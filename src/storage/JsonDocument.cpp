// The shape check runs over the bytes once, tracking only whether it is inside a string.
#include "storage/JsonDocument.h"

#include <string>

namespace dogbed {

Status CheckJsonShape(std::span<const uint8_t> bytes, size_t maxBytes) {
    if (bytes.size() > maxBytes)
        return Damaged("is larger than the " + std::to_string(maxBytes) + " bytes a document may hold");
    int depth = 0;
    bool inString = false, escaped = false;
    for (uint8_t c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return Damaged("nests deeper than the " + std::to_string(kMaxJsonDepth) +
                               " levels a document may have");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

Result<nlohmann::json> ParseJsonDocument(std::span<const uint8_t> bytes, size_t maxBytes) {
    if (Status shape = CheckJsonShape(bytes, maxBytes); !shape) return shape.error();
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        // The parser's own words say where the text stops being JSON, for whoever mends the file. Not only
        // parse_error: a number too large for a double comes as out_of_range.
        return Damaged(std::string("is not JSON (") + e.what() + ")");
    }
}

}  // namespace dogbed
