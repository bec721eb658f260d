// PNG encoding over zlib: the signature, IHDR, one IDAT of filter-0 rows, IEND.
#include "engine/Picture.h"

#include <zlib.h>

#include <array>
#include <string_view>

namespace dogbed {
namespace {

// Turns RGBA pixels into PNG bytes, wholly in memory. EncodePng checks the buffer against the
// dimensions, puts a filter byte before each row, compresses the rows as one block and appends the
// chunks in the order the format demands. PutChunk frames each body with its length and checksum,
// and PutU32 writes numbers high byte first, as PNG requires. A failed check or compression yields
// no bytes, not a partial picture.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& body) {
    PutU32(out, static_cast<uint32_t>(body.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the type and body but not the length, hence the start at typeAt.
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

Picture Picture::Blank(int width, int height) {
    Picture picture;
    if (width <= 0 || height <= 0) return picture;
    picture.width = width;
    picture.height = height;
    // Widened before multiplying, so a large picture does not overflow int.
    picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return picture;
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    if (picture.empty() || picture.rgba.size() != rowBytes * static_cast<size_t>(picture.height)) return {};
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        auto row = picture.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound gives the worst case; compress2 then overwrites packedSize with the bytes
    // really written, and the resize cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(picture.width));
    PutU32(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace dogbed
