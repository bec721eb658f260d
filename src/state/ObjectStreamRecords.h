// The record layer of the object stream reader: turns bytes into a table of objects with resolved links.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/ObjectStreamFormat.h"

namespace dogbed::nrbf {

// One member value or one run of array elements.
struct Slot {
    enum class Kind : uint8_t {
        kRaw,        // a primitive value of 4 bytes or fewer, its bits in data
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
    uint32_t firstMember;
    uint32_t memberCount;
};

struct Object {
    enum class Kind : uint8_t { kString, kClass, kPrimitiveArray, kReferenceArray };
    Kind kind;
    // Arrays: what the record declares its elements to be. ArraySingleString counts as String,
    // ArraySingleObject as Object, a BinaryArray as its TypeEnum, primitive arrays as Primitive.
    BinaryType elementType;
    PrimitiveType primitive;  // primitive arrays
    uint32_t layout;          // classes
    uint32_t begin;           // strings and primitive arrays: byte offset; others: first slot
    uint32_t size;            // strings: byte length; classes: members; reference arrays: slots
    int32_t length;           // arrays: element count
};

// All objects of one stream, every reference resolved to an object index.
struct RecordTable {
    std::span<const uint8_t> bytes;
    std::vector<Object> objects;
    std::vector<Slot> slots;
    std::vector<ClassLayout> layouts;
    std::vector<Member> members;
    uint32_t root = 0;

    std::span<const Slot> SlotsOf(const Object& object) const {
        return std::span<const Slot>(slots).subspan(object.begin, object.size);
    }
    std::span<const Member> MembersOf(const Object& object) const {
        const ClassLayout& layout = layouts[object.layout];
        return std::span<const Member>(members).subspan(layout.firstMember, layout.memberCount);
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
