// The grid list read straight from a stream in the one layout the writers give it, without the record
// table the general reader builds: a level set's grid list is read at every start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/ObjectStream.h"

namespace dogbed::nrbf {

// The list, or nothing when the stream is laid out in any other way (then the general reader, which
// accepts every layout of the format, decides, and gives the reason when it fails). What this gives is
// what the general reader gives for the same bytes.
std::optional<Decoded<GridTable>> ReadPlainGridList(std::span<const uint8_t> bytes);

}  // namespace dogbed::nrbf
