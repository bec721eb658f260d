// A small builder for hand-made object streams in tests: hex text, integers, floats and strings.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dogbed::testing {

// Collects bytes into one vector for tests: the small writers append a hex run, an integer, a
// float or a string, and the record calls are put together from them. Writers return the builder
// itself, so a chain of calls reads in stream order. Ids, counts and record order are not checked,
// so a test can build a broken stream as easily as a good one. The conversions at the end let a
// builder stand where a byte vector or span is wanted.
class Bytes {
  public:
    Bytes() = default;
    explicit Bytes(std::string_view hexText) { Hex(hexText); }
    explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}

    // Hex digits; spaces and '|' are for the reader of the test.
    Bytes& Hex(std::string_view text) {
        // Holds the first digit of a pair, or -1 between pairs: "3F" gives 3 * 16 + 15 = 63. It
        // starts afresh on each call, so a pair cannot be split over two calls.
        int high = -1;
        for (char c : text) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) continue;
            if (high < 0) {
                high = digit;
            } else {
                data_.push_back(static_cast<uint8_t>(high * 16 + digit));
                high = -1;
            }
        }
        return *this;
    }
    Bytes& U8(uint8_t value) {
        data_.push_back(value);
        return *this;
    }
    Bytes& I32(int32_t value) {
        // Low byte first: 10 becomes 0A 00 00 00 and -8 becomes F8 FF FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            data_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        return *this;
    }
    Bytes& F32(float value) { return I32(std::bit_cast<int32_t>(value)); }
    // A length-prefixed string.
    Bytes& Str(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        // Seven bits a byte, lowest first, with the top bit set while more follow: 200 gives C8
        // 01. The length counts bytes, not characters.
        while (length >= 0x80) {
            data_.push_back(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        data_.push_back(static_cast<uint8_t>(length));
        data_.insert(data_.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Append(const Bytes& other) {
        data_.insert(data_.end(), other.data_.begin(), other.data_.end());
        return *this;
    }

    // Records that most hand-made streams need.
    Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Bytes& End() { return U8(0x0B); }
    Bytes& Ref(int32_t id) { return U8(0x09).I32(id); }
    Bytes& String(int32_t id, std::string_view text) { return U8(0x06).I32(id).Str(text); }
    // A list class with _items (a reference member of the given type code), _size and _version.
    Bytes& ListClass(int32_t id, uint8_t itemsType = 6, std::string_view name = "L") {
        U8(0x04).I32(id).Str(name).I32(3).Str("_items").Str("_size").Str("_version");
        U8(itemsType).U8(0).U8(0);
        // Type code 3 is followed by a class name, and 4 by a class name and a library id, so a
        // stream using 4 has to define library 99 itself.
        if (itemsType == 3) Str("A");
        if (itemsType == 4) Str("A").I32(99);
        return U8(8).U8(8);
    }
    Bytes& StringArray(int32_t id, int32_t length) { return U8(0x11).I32(id).I32(length); }
    Bytes& Library(int32_t id) { return U8(0x0C).I32(id).Str("Lib"); }
    // The first Block: ClassWithMembersAndTypes in the standard member order, library 99.
    Bytes& BlockClass(int32_t id) {
        U8(0x05).I32(id).Str("Block").I32(4).Str("type").Str("xPos").Str("yPos").Str("rotation");
        // Four primitive members, then their types: integer, float, float, integer. The values are
        // left for the caller to append.
        return Hex("00 00 00 00 08 0B 0B 08").I32(99);
    }

    const std::vector<uint8_t>& data() const { return data_; }
    operator const std::vector<uint8_t>&() const { return data_; }
    operator std::span<const uint8_t>() const { return data_; }

  private:
    std::vector<uint8_t> data_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // Binary mode keeps line endings as they are. A file that cannot be opened gives an empty
    // vector, so callers should check the size or the decoded result.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dogbed::testing
