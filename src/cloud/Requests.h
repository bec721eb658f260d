// The API's request bodies and names, read and checked before anything touches the database. Each reader
// gives the request, or the reason it is refused (the text of a 400 answer's "error").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dogbed::cloud {

inline constexpr size_t kMaxBodyBytes = 1024 * 1024;

// A refused request: what is wrong with it, for the client's developer.
struct BadRequest {
    std::string reason;
};

template <class T>
using Parsed = std::variant<T, BadRequest>;

// A saved game's name: [A-Z0-9_]{1,32}.
bool IsSaveName(std::string_view name);
// An achievement's id as the game-services projects spell them: [A-Za-z0-9_.-]{1,64}.
bool IsAchievementId(std::string_view id);

// The token of an "Authorization: Bearer TOKEN" header; nothing when the header is not that.
std::optional<std::string> BearerToken(std::string_view header);

// PUT /v1/saves/NAME: the copy to store and the revision the client last saw (0: none).
struct SaveWrite {
    std::int64_t baseRevision = 0;
    std::int64_t playedTimeMs = 0;
    std::string description;
    std::string record;                // the bytes, decoded from base64
    std::optional<std::string> cover;  // the PNG's bytes, or none
};
Parsed<SaveWrite> ParseSaveWrite(std::string_view body, std::string_view name);

// POST /v1/sessions: the transfer code, canonical.
Parsed<std::string> ParseSessionRequest(std::string_view body);

// PUT /v1/achievements/ID: the progress in per cent, 0 to 100.
Parsed<double> ParseAchievementProgress(std::string_view body);

}  // namespace dogbed::cloud
