// The JSON form of the three object graphs, as levelkit dump prints them and levelkit write reads them.
#pragma once

#include <string>
#include <string_view>

#include "codec/ObjectStream.h"

namespace dogbed::levelkit {

// {"kind":"ints","values":[...]}, {"kind":"grids","entries":["4,4",null,...]} or
// {"kind":"blocks","sets":[[{"type":0,"xPos":0.5,"yPos":-0.5,"rotation":0},null,...],null,...]}.
// Floats take their shortest form that reads back to the same 32-bit value; the values JSON has no
// number for are the strings "Infinity", "-Infinity", "NaN" and, for any other NaN, "NaN(0xBITS)".
std::string GraphToJson(const AnyGraph& graph);

// The graph of the given kind ("ints", "grids" or "blocks") in a JSON document, or the reason it is not
// one: bad JSON, a different kind, a missing or unknown key, a value of the wrong type or range.
Result<AnyGraph> GraphFromJson(std::string_view kind, std::string_view json);

std::vector<uint8_t> EncodeGraph(const AnyGraph& graph);

// One record as dump writes it: {"type":0,"xPos":0.5,"yPos":-0.5,"rotation":0}.
std::string BlockJson(const Block& block);

}  // namespace dogbed::levelkit
