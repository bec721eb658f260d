// Block: one piece of a level's solution, as stored in the piece set assets.
#pragma once

#include <cstdint>

namespace dogbed {

// A plain record: the piece kind, its solution point relative to the board's grid origin and its number
// of clockwise quarter turns. Field names match the member names in the stored streams.
struct Block {
    int32_t type = 0;
    float xPos = 0;
    float yPos = 0;
    int32_t rotation = 0;

    friend bool operator==(const Block&, const Block&) = default;
};

}  // namespace dogbed
