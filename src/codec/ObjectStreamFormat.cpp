// UTF-8 checks for the strings of the binary object format.
#include "codec/ObjectStreamFormat.h"

#include <cstring>

namespace dogbed::nrbf {
namespace {

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts the text, or 0 when it does not start with one.
size_t ValidSequenceLength(const uint8_t* p, size_t left) {
    const uint8_t lead = p[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint8_t secondMin = 0x80;
    uint8_t secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondMin = 0xA0;  // overlong below U+0800
        if (lead == 0xED) secondMax = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondMin = 0x90;  // overlong below U+10000
        if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (left < length || p[1] < secondMin || p[1] > secondMax) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(p[i])) return 0;
    }
    return length;
}

bool IsAsciiWord(const uint8_t* p) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

bool IsValidUtf8(const uint8_t* text, size_t size) {
    size_t i = 0;
    while (i < size) {
        // Most strings are plain ASCII (grids are digits and commas): eight bytes are looked at at once.
        if (size - i >= 8 && IsAsciiWord(text + i)) {
            i += 8;
            continue;
        }
        if (text[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t length = ValidSequenceLength(text + i, size - i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (IsValidUtf8(bytes, text.size())) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = ValidSequenceLength(bytes + i, text.size() - i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            // A bad sequence's continuation bytes belong to the one replacement.
            while (i < text.size() && IsContinuation(bytes[i])) ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace dogbed::nrbf
