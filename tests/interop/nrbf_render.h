// The line-per-value text form of the three graphs that the Mono helper prints too, for exact comparisons.
#pragma once

#include <bit>
#include <cstdio>
#include <string>

#include "codec/ObjectStream.h"

namespace dogbed::testing {

// Gives two lowercase digits per byte, so text holding a line break still fills one line: "A\n"
// becomes 410a.
inline std::string RenderHex(const std::string& text) {
    std::string out;
    char digits[3];
    // Unsigned matters: a negative char would widen to ffffffe9, and the buffer would keep only
    // its first two digits, ff.
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

inline std::string Render(const std::vector<int32_t>& values) {
    std::string out = "ints " + std::to_string(values.size()) + "\n";
    for (int32_t v : values) out += std::to_string(v) + "\n";
    return out;
}

inline std::string Render(const GridList& entries) {
    std::string out = "grids " + std::to_string(entries.size()) + "\n";
    // An empty string gives "s " with nothing after it, distinct from an absent entry's "null".
    for (const auto& e : entries) out += e ? "s " + RenderHex(*e) + "\n" : "null\n";
    return out;
}

inline std::string Render(const BlockList& sets) {
    std::string out = "blocks " + std::to_string(sets.size()) + "\n";
    for (const auto& set : sets) {
        if (!set) {
            out += "null\n";
            continue;
        }
        out += "set " + std::to_string(set->size()) + "\n";
        for (const auto& b : *set) {
            if (!b) {
                out += "null\n";
                continue;
            }
            char line[80];
            // Positions go out as their bits, so no decimal rounding hides a difference: 1.5f
            // prints as 3fc00000, and -0.0f differs from 0.0f.
            std::snprintf(line, sizeof line, "b %d %08x %08x %d\n", b->type, std::bit_cast<uint32_t>(b->xPos),
                          std::bit_cast<uint32_t>(b->yPos), b->rotation);
            out += line;
        }
    }
    return out;
}

inline std::string Render(const AnyGraph& graph) {
    // Each alternative needs its own overload above; one without would convert back to AnyGraph
    // and recurse endlessly.
    return std::visit([](const auto& v) { return Render(v); }, graph);
}

}  // namespace dogbed::testing
