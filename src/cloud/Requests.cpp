// Reading the request bodies with nlohmann-json, strictly: a field of the wrong type is refused, not
// converted, so a client's mistake shows at once instead of as a strange saved game.
#include "cloud/Requests.h"

#include "cloud/Secrets.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace dogbed::cloud {

namespace {

using nlohmann::json;

// Turns names, bearer headers and JSON bodies into checked values. The three body readers start
// with ParseObject and pass its BadRequest on unchanged; then they look up the fields they know
// one by one and return at the first that fails, so a refusal names one fault and unknown fields
// go unnoticed. Whole numbers pass through Count, and base64 and transfer codes through the
// helpers of Secrets, whose InitSecrets must have run first. Nothing is kept between calls.
bool IsNameChar(char c, bool lowerToo) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (lowerToo && ((c >= 'a' && c <= 'z') || c == '-' || c == '.'));
}

// An empty text is refused up front, since the loop alone would let it pass. The size is counted
// in bytes, which equals characters here because only ASCII gets through.
bool AllNameChars(std::string_view text, size_t maxSize, bool lowerToo) {
    if (text.empty() || text.size() > maxSize) return false;
    for (char c : text) {
        if (!IsNameChar(c, lowerToo)) return false;
    }
    return true;
}

// The body as a JSON object, or why not.
std::variant<json, BadRequest> ParseObject(std::string_view body) {
    // With exceptions off, a syntax error comes back as a discarded value, which must be tested
    // before the value is used as anything else.
    json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return BadRequest{"the body is not JSON"};
    if (!value.is_object()) return BadRequest{"the body is not a JSON object"};
    return value;
}

// A whole number from 0 up; JSON numbers with a fraction or beyond 64 bits are refused.
std::optional<std::int64_t> Count(const json& value) {
    // The parser stores whole numbers without a minus sign as unsigned, and is_number_integer is
    // true for those too, so this branch has to come first. A number such as 1.0, or one too long
    // for 64 bits, is stored as floating point and falls through to the refusal at the end.
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        // 9223372036854775808 fits the unsigned type but is one past INT64_MAX; the cast would
        // turn it negative.
        if (n > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n < 0) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

}  // namespace

bool IsSaveName(std::string_view name) {
    return AllNameChars(name, 32, false);
}

bool IsAchievementId(std::string_view id) {
    return AllNameChars(id, 64, true);
}

std::optional<std::string> BearerToken(std::string_view header) {
    constexpr std::string_view scheme = "Bearer ";
    // The `<=` also refuses a header that is the scheme with nothing after it, so a returned token
    // has at least one character.
    if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme) return std::nullopt;
    std::string_view token = header.substr(scheme.size());
    if (token.size() > 256) return std::nullopt;
    for (char c : token) {
        // Printable ASCII without the space. Bytes above 127 fail whether char is signed (they are
        // negative, below the space) or unsigned (they lie above '~').
        if (c <= ' ' || c > '~') return std::nullopt;
    }
    return std::string(token);
}

Parsed<SaveWrite> ParseSaveWrite(std::string_view body, std::string_view name) {
    auto parsed = ParseObject(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) return *bad;
    const json& object = std::get<json>(parsed);
    SaveWrite write;

    // The body may leave the name out, as the path already gives it; when present, it must be a
    // string equal to `name`, so null is refused too.
    if (auto it = object.find("name"); it != object.end() && !(it->is_string() && *it == name)) {
        return BadRequest{"\"name\" differs from the name in the path"};
    }
    auto base = object.find("baseRevision");
    if (base == object.end()) return BadRequest{"\"baseRevision\" is missing"};
    auto baseRevision = Count(*base);
    if (!baseRevision) return BadRequest{"\"baseRevision\" is not a whole number from 0 up"};
    write.baseRevision = *baseRevision;

    auto played = object.find("playedTimeMs");
    if (played == object.end()) return BadRequest{"\"playedTimeMs\" is missing"};
    auto playedTimeMs = Count(*played);
    if (!playedTimeMs) return BadRequest{"\"playedTimeMs\" is not a whole number from 0 up"};
    write.playedTimeMs = *playedTimeMs;

    auto description = object.find("description");
    if (description == object.end() || !description->is_string()) {
        return BadRequest{"\"description\" is missing or not a string"};
    }
    write.description = description->get<std::string>();
    // Text columns of PostgreSQL cannot hold a zero character; both databases refuse it alike.
    if (write.description.find('\0') != std::string::npos) {
        return BadRequest{"\"description\" holds a zero character"};
    }

    auto record = object.find("record");
    if (record == object.end() || !record->is_string())
        return BadRequest{"\"record\" is missing or not a string"};
    // get_ref lends the string inside the JSON value instead of copying it, which matters for a
    // large record; `parsed` keeps it alive meanwhile.
    auto recordBytes = FromBase64(record->get_ref<const std::string&>());
    if (!recordBytes) return BadRequest{"\"record\" is not base64"};
    write.record = std::move(*recordBytes);

    // Absent and null both leave write.cover without a value, which SaveStore stores as a null
    // column.
    if (auto cover = object.find("cover"); cover != object.end() && !cover->is_null()) {
        if (!cover->is_string()) return BadRequest{"\"cover\" is neither a string nor null"};
        auto coverBytes = FromBase64(cover->get_ref<const std::string&>());
        if (!coverBytes) return BadRequest{"\"cover\" is not base64"};
        write.cover = std::move(*coverBytes);
    }
    return write;
}

Parsed<std::string> ParseSessionRequest(std::string_view body) {
    auto parsed = ParseObject(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) return *bad;
    const json& object = std::get<json>(parsed);
    auto code = object.find("transferCode");
    if (code == object.end() || !code->is_string())
        return BadRequest{"\"transferCode\" is missing or not a string"};
    // SaveStore::SignIn hashes the code exactly as it gets it, so the canonical spelling is
    // returned, not the player's: a code typed in lower case must give the same hash as the one
    // issued.
    auto canonical = CanonicalTransferCode(code->get_ref<const std::string&>());
    if (!canonical) return BadRequest{"\"transferCode\" is not of the form XXXX-XXXX-XXXX-XXXX"};
    return *canonical;
}

Parsed<double> ParseAchievementProgress(std::string_view body) {
    auto parsed = ParseObject(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) return *bad;
    const json& object = std::get<json>(parsed);
    auto percent = object.find("percent");
    if (percent == object.end() || !percent->is_number())
        return BadRequest{"\"percent\" is missing or not a number"};
    double value = percent->get<double>();
    // Both ends are allowed. NaN compares false with everything and would slip past the two range
    // tests, hence the separate finite test.
    if (!std::isfinite(value) || value < 0 || value > 100)
        return BadRequest{"\"percent\" is not from 0 to 100"};
    return value;
}

}  // namespace dogbed::cloud
