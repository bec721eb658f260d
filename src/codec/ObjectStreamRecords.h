// The record layer of the object stream reader: turns bytes into a table of objects with resolved links.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/ObjectStreamFormat.h"

namespace dogbed::nrbf {

// One member value or one run of array elements.
struct Slot {
    enum class Kind : uint8_t {
        kRaw,        // a primitive value of 4 bytes (Int32, UInt32, Single), its bits in data
        kSkipped,    // a primitive value the graphs never use (a wider or odder type)
        kNull,       // data absent values in a row
        kReference,  // a reference by object id, before resolution
        kObject,     // an object, by index into the table
    };
    Kind kind;
    PrimitiveType primitive;
    int32_t data;
};

struct Member {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive;  // for Primitive members
};

struct ClassLayout {
    static constexpr uint32_t kNotFlat = UINT32_MAX;

    uint32_t firstMember;
    uint32_t memberCount;
    // When every member is a primitive of fixed size (a Block), the bytes its values take; such
    // objects keep their values in the stream, each member at its offset in memberOffsets.
    uint32_t flatBytes;
};

struct Object {
    enum class Kind : uint8_t { kString, kClass, kPrimitiveArray, kReferenceArray };
    Kind kind;
    // Arrays: what the record declares its elements to be. ArraySingleString counts as String,
    // ArraySingleObject as Object, a BinaryArray as its TypeEnum, primitive arrays as Primitive.
    BinaryType elementType;
    PrimitiveType primitive;  // primitive arrays
    bool flat;                // classes whose values stay in the stream (see ClassLayout)
    uint32_t layout;          // classes
    uint32_t begin;           // strings, primitive arrays, flat classes: byte offset; others: first slot
    uint32_t size;            // strings: byte length; classes: members; reference arrays: slots
    int32_t length;           // arrays: element count
};

// All objects of one stream, every reference resolved to an object index.
struct RecordTable {
    std::span<const uint8_t> bytes;
    size_t end = 0;  // just past MessageEnd: what follows is not part of the stream
    std::vector<Object> objects;
    std::vector<Slot> slots;
    std::vector<ClassLayout> layouts;
    std::vector<Member> members;
    std::vector<uint32_t> memberOffsets;  // beside members; for flat layouts only
    uint32_t root = 0;

    // The elements of a reference array, or the member values of a class that is not flat.
    std::span<const Slot> SlotsOf(const Object& object) const {
        return std::span<const Slot>(slots).subspan(object.begin, object.size);
    }
    std::span<const Member> MembersOf(const Object& object) const {
        const ClassLayout& layout = layouts[object.layout];
        return std::span<const Member>(members).subspan(layout.firstMember, layout.memberCount);
    }
    // One member value of any class.
    Slot ValueOf(const Object& object, uint32_t member) const {
        if (!object.flat) return slots[object.begin + member];
        const uint32_t index = layouts[object.layout].firstMember + member;
        const PrimitiveType type = members[index].primitive;
        if (type != PrimitiveType::kInt32 && type != PrimitiveType::kSingle &&
            type != PrimitiveType::kUInt32) {
            return {Slot::Kind::kSkipped, type, 0};
        }
        int32_t bits;
        std::memcpy(&bits, bytes.data() + object.begin + memberOffsets[index], 4);
        return {Slot::Kind::kRaw, type, bits};
    }
    std::string_view TextOf(const Object& object) const {
        return {reinterpret_cast<const char*>(bytes.data()) + object.begin, object.size};
    }
};

// Reads every record up to MessageEnd and resolves the links; returns the reason on failure.
struct RecordTableResult {
    std::optional<RecordTable> table;
    std::string error;
};
RecordTableResult ReadRecords(std::span<const uint8_t> bytes);

}  // namespace dogbed::nrbf
