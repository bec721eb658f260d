// A picture in memory (RGBA, rows from the top) and its PNG encoding, for screen captures the game keeps.
#pragma once

#include <cstdint>
#include <vector>

namespace dogbed {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    static Picture Blank(int width, int height);
};

// The picture as a PNG file's bytes (8-bit RGBA); empty for an empty or malformed picture.
std::vector<uint8_t> EncodePng(const Picture& picture);

}  // namespace dogbed
