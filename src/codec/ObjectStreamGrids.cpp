// The quick way through a grid list laid out as the game's writer and the reference writer both lay it out:
// the list's class record as they write it, its array right after, each string inline in order with the
// next object id, no nulls. Anything else, however slight the difference, goes to the general reader.
#include "codec/ObjectStreamGrids.h"

#include <cstring>
#include <string_view>

#include "codec/ObjectStreamFormat.h"

namespace dogbed::nrbf {
namespace {

using namespace std::string_view_literals;

// The stream header (root object 1) and the list's class record up to its first value: the reference to
// its _items array.
constexpr std::string_view kListRecord =
    "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
    "\x04\x01\x00\x00\x00\x7f"
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]"
    "\x03\x00\x00\x00\x06_items\x05_size\x08_version\x06\x00\x00\x08\x08"
    "\x09"sv;

class PlainReader {
  public:
    explicit PlainReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::optional<Decoded<GridTable>> Read() {
        if (bytes_.size() < kListRecord.size() ||
            std::memcmp(bytes_.data(), kListRecord.data(), kListRecord.size()) != 0)
            return std::nullopt;
        pos_ = kListRecord.size();
        int32_t itemsId = 0, size = 0, version = 0, arrayId = 0, length = 0;
        uint8_t type = 0;
        if (!Int32(itemsId) || !Int32(size) || !Int32(version) || !Byte(type) ||
            type != static_cast<uint8_t>(RecordType::kArraySingleString) || !Int32(arrayId) || !Int32(length))
            return std::nullopt;
        if (itemsId < 2 || arrayId != itemsId || length < 0 || size < 0 || size > length) return std::nullopt;
        // Each entry takes at least six bytes: no length can claim more than the stream holds.
        if (static_cast<size_t>(length) > Left() / 6) return std::nullopt;
        Decoded<GridTable> decoded;
        decoded.value.Reserve(static_cast<size_t>(size), Left());
        int32_t nextId = arrayId + 1;
        for (int32_t i = 0; i < length; ++i) {
            int32_t id = 0;
            uint32_t textSize = 0;
            if (!Byte(type) || type != static_cast<uint8_t>(RecordType::kBinaryObjectString) || !Int32(id) ||
                id != nextId++ || !Length(textSize) || Left() < textSize)
                return std::nullopt;
            const uint8_t* text = bytes_.data() + pos_;
            if (!IsValidUtf8(text, textSize)) return std::nullopt;
            pos_ += textSize;
            if (i < size) decoded.value.Add({reinterpret_cast<const char*>(text), textSize});
        }
        if (!Byte(type) || type != static_cast<uint8_t>(RecordType::kMessageEnd)) return std::nullopt;
        decoded.end = pos_;
        return decoded;
    }

  private:
    size_t Left() const { return bytes_.size() - pos_; }
    bool Byte(uint8_t& out) {
        if (Left() < 1) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool Int32(int32_t& out) {
        if (Left() < 4) return false;
        uint32_t bits = 0;
        std::memcpy(&bits, bytes_.data() + pos_, 4);  // the stream and every target are little-endian
        out = static_cast<int32_t>(bits);
        pos_ += 4;
        return true;
    }
    // The 7-bit encoded length as the writers write it: one or two bytes, the shortest form.
    bool Length(uint32_t& out) {
        uint8_t low = 0;
        if (!Byte(low)) return false;
        if (low < 0x80) {
            out = low;
            return true;
        }
        uint8_t high = 0;
        if (!Byte(high) || high == 0 || high >= 0x80) return false;
        out = (low & 0x7Fu) | (static_cast<uint32_t>(high) << 7);
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<Decoded<GridTable>> ReadPlainGridList(std::span<const uint8_t> bytes) {
    return PlainReader(bytes).Read();
}

}  // namespace dogbed::nrbf

namespace dogbed {

GridTable::GridTable(const GridList& list) {
    size_t text = 0;
    for (const auto& entry : list) text += entry ? entry->size() : 0;
    Reserve(list.size(), text);
    for (const auto& entry : list) {
        if (entry)
            Add(*entry);
        else
            AddNull();
    }
}

GridList GridTable::ToList() const {
    GridList list;
    list.reserve(size());
    for (size_t i = 0; i < size(); ++i) {
        if (std::optional<std::string_view> text = at(i))
            list.emplace_back(std::in_place, *text);
        else
            list.emplace_back();
    }
    return list;
}

}  // namespace dogbed
