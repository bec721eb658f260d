// JSON documents the game reads from a folder or the network: parsed only once they are known to be
// small and shallow enough. The parser keeps its own stack, but writing a document out again and walking it
// recurse once a level, so a file of 70,000 '[' would take the game past the end of its stack at every
// start; the depth is counted on the bytes before anything is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace dogbed {

// No document of ours nests deeper than a few levels; anything past this is not one of ours.
inline constexpr int kMaxJsonDepth = 64;

// Damaged when the bytes are more than `maxBytes` or nest arrays and objects deeper than kMaxJsonDepth
// (counted outside strings); says nothing about whether they are JSON.
Status CheckJsonShape(std::span<const uint8_t> bytes, size_t maxBytes);

// The document, when it passes CheckJsonShape and parses; Damaged otherwise (saying where the parser
// stopped). Never throws.
Result<nlohmann::json> ParseJsonDocument(std::span<const uint8_t> bytes, size_t maxBytes);

}  // namespace dogbed
