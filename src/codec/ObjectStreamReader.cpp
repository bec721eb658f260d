// The shape layer of the object stream reader: finds the integer array, grid list or piece set list in a
// table of records, by member names, and copies it out.
#include <bit>
#include <cstring>
#include <type_traits>

#include "codec/ObjectStream.h"
#include "codec/ObjectStreamGrids.h"
#include "codec/ObjectStreamRecords.h"

namespace dogbed {
namespace {

using nrbf::BinaryType;
using nrbf::ClassLayout;
using nrbf::Member;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordTable;
using nrbf::Slot;

// Stands for a member name that a layout lacks. It has to be tested for before the value is used
// as an index.
constexpr uint32_t kMissing = UINT32_MAX;

// Shared references let a small stream describe a huge value (one piece set referred to from every
// level, a list of a billion nulls in five bytes); the copy we make may not grow past this.
class OutputBudget {
  public:
    // A stream of 300 bytes may be copied out into 16 * 300 + 65536 = 70336 bytes. The fixed part
    // leaves room for small streams, whose values in memory can be many times larger than their
    // records.
    explicit OutputBudget(size_t inputSize) : left_(16 * inputSize + 65536) {}

    // Compares before subtracting, so the unsigned remainder cannot wrap. A refused request leaves
    // the budget as it was.
    bool Spend(size_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }

  private:
    size_t left_;
};

// Phrased with its article to fit into the middle of a reason, as in "root is a string, not a
// list".
std::string Describe(const Object& object) {
    switch (object.kind) {
        case Object::Kind::kString:
            return "a string";
        case Object::Kind::kClass:
            return "a class";
        case Object::Kind::kPrimitiveArray:
            return "an array of primitive values";
        default:
            return "an array of references";
    }
}

// Member indices of one class layout, looked up by name once per layout.
struct ListMembers {
    // Set by the first lookup even when names are missing, so a layout without them is not
    // searched again.
    bool known = false;
    uint32_t items = kMissing;
    uint32_t size = kMissing;
    uint32_t version = kMissing;
};

struct BlockMembers {
    // Tells a layout not yet looked up from one looked up and found unfit, for which valid stays
    // false.
    bool known = false;
    bool valid = false;  // all four found, with the right types
    uint32_t type = kMissing;
    uint32_t xPos = kMissing;
    uint32_t yPos = kMissing;
    uint32_t rotation = kMissing;
    // Byte offsets of the four values in a flat Block's values.
    uint32_t typeOffset = 0;
    // The offsets are filled in only for a valid layout that is flat; otherwise they stay 0 and
    // must not be used.
    uint32_t xPosOffset = 0;
    uint32_t yPosOffset = 0;
    uint32_t rotationOffset = 0;
};

// Walks from the table's root object down to the values, checking each object's kind and members
// before reading it. A read returns false on the first mismatch and leaves the reason in error();
// its output may then be half filled and is to be dropped. One reader serves one decode, since the
// budget and the reason carry over from call to call.
class ShapeReader {
  public:
    ShapeReader(const RecordTable& table, size_t inputSize)
        : table_(table), budget_(inputSize), lists_(table.layouts.size()), blocks_(table.layouts.size()) {}

    const std::string& error() const { return error_; }

    bool Int32Array(std::vector<int32_t>& out) {
        const Object& root = table_.objects[table_.root];
        if (root.kind != Object::Kind::kPrimitiveArray || root.primitive != PrimitiveType::kInt32) {
            return Fail("root is " + Describe(root) + ", not an integer array");
        }
        out.resize(static_cast<size_t>(root.length));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes. The elements are copied as they lie in the stream, with no conversion of
        // byte order.
        if (!out.empty()) std::memcpy(out.data(), table_.bytes.data() + root.begin, out.size() * 4);
        return true;
    }

    // The parameter's type needs its namespace because this method's name hides the type inside
    // the class.
    bool GridList(dogbed::GridList& out) {
        return ReadEntries(table_.root, kRoot, out, [&](uint32_t entry, int32_t at, std::string& text) {
            const Object& object = table_.objects[entry];
            if (object.kind != Object::Kind::kString) {
                return Fail("grid list entry " + std::to_string(at) + " is " + Describe(object) +
                            ", not a string");
            }
            // Charged for each entry, not once per string, because entries that share a string
            // each get a copy. A text of 10,000 bytes referred to 100 times would need 1,000,000
            // bytes, while a stream of 11,000 bytes allows 241,536.
            if (!budget_.Spend(object.size)) return OverBudget();
            text.assign(table_.TextOf(object));
            return true;
        });
    }

    // Two levels of the same walk: the root's entries are piece sets, and each set's entries are
    // Blocks. A set shared by several levels is copied, and charged for, once per level.
    bool BlockList(dogbed::BlockList& out) {
        return ReadEntries(table_.root, kRoot, out, [&](uint32_t entry, int32_t at, PieceSet& set) {
            return ReadPieceSet(entry, at, set);
        });
    }

    enum class Kind { kInts, kGrids, kBlocks };

    // Which reader fits the root; a root that fits none goes to the reader whose reason explains it best.
    Kind GuessKind() {
        const Object& root = table_.objects[table_.root];
        // An array of another primitive type goes this way too; Int32Array then refuses it with a
        // reason.
        if (root.kind == Object::Kind::kPrimitiveArray) return Kind::kInts;
        List list;
        if (!ReadList(table_.root, kRoot, list)) {
            // The grid reader repeats the same check and records the reason itself. Clearing it
            // here keeps the guess from leaving a reason behind.
            error_.clear();
            return Kind::kGrids;
        }
        if (const Object* first = FirstEntry(list)) {
            // A first entry that is neither a string nor a class also goes to the grid reader,
            // which reports it as not a string.
            return first->kind == Object::Kind::kClass ? Kind::kBlocks : Kind::kGrids;
        }
        // With no entry to look at, the array's declared element type decides. Without an array,
        // ReadList has made sure that the list is empty, and it counts as a grid list.
        const bool strings = list.items == nullptr || list.items->elementType == BinaryType::kString;
        return strings ? Kind::kGrids : Kind::kBlocks;
    }

  private:
    // Points into the record table and owns nothing. When items is null, size is 0 in a list that
    // ReadList accepted, so code that has checked for a positive size may follow the pointer.
    struct List {
        const Object* items = nullptr;
        int32_t size = 0;
    };

    // Keeps the first reason, the one closest to the cause, and returns false so that callers can
    // fail in one statement.
    bool Fail(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
        return false;
    }

    bool OverBudget() { return Fail("stream describes a value too large for its size"); }

    // Spends before it allocates, so a short stream that claims a billion entries is refused
    // without asking for the memory. The size must not be negative; ReadList has checked that. As
    // a list yields at most this many entries, adding them never moves those already in place.
    template <class T>
    bool Reserve(std::vector<T>& out, int32_t size) {
        if (!budget_.Spend(static_cast<size_t>(size) * sizeof(T))) return OverBudget();
        out.reserve(static_cast<size_t>(size));
        return true;
    }

    // The first match wins when a name occurs twice. The search is linear, which is why its
    // results are kept per layout.
    static uint32_t FindMember(std::span<const Member> members, std::string_view name) {
        for (uint32_t i = 0; i < members.size(); ++i) {
            if (members[i].name == name) return i;
        }
        return kMissing;
    }

    static bool IsPrimitive(const Member& member, PrimitiveType type) {
        return member.type == BinaryType::kPrimitive && member.primitive == type;
    }

    // Goes by the declared element type alone. An array declared to hold arrays is refused here,
    // while what each entry really is gets checked when that entry is read.
    static bool HoldsReferences(const Object& array) {
        if (array.kind != Object::Kind::kReferenceArray) return false;
        switch (array.elementType) {
            case BinaryType::kString:
            case BinaryType::kObject:
            case BinaryType::kSystemClass:
            case BinaryType::kClass:
                return true;
            default:
                return false;
        }
    }

    // The returned reference stays good while other objects are read, because the cache gets its
    // full size in the constructor and never grows.
    const ListMembers& ListMembersOf(const Object& object) {
        ListMembers& cached = lists_[object.layout];
        if (!cached.known) {
            const auto members = table_.MembersOf(object);
            cached = {true, FindMember(members, "_items"), FindMember(members, "_size"),
                      FindMember(members, "_version")};
        }
        return cached;
    }

    const BlockMembers& BlockMembersOf(const Object& object) {
        BlockMembers& cached = blocks_[object.layout];
        if (!cached.known) {
            const auto members = table_.MembersOf(object);
            // Follows the order of the fields in BlockMembers; the offsets not named here go back
            // to 0.
            cached = {true,
                      false,
                      FindMember(members, "type"),
                      FindMember(members, "xPos"),
                      FindMember(members, "yPos"),
                      FindMember(members, "rotation")};
            // Members beyond these four do not matter, nor does the order in which the layout
            // lists them.
            cached.valid = Has(members, cached.type, PrimitiveType::kInt32) &&
                           Has(members, cached.xPos, PrimitiveType::kSingle) &&
                           Has(members, cached.yPos, PrimitiveType::kSingle) &&
                           Has(members, cached.rotation, PrimitiveType::kInt32);
            const ClassLayout& layout = table_.layouts[object.layout];
            if (cached.valid && layout.flatBytes != ClassLayout::kNotFlat) {
                // One array holds the offsets of all layouts; firstMember is where this layout's
                // part begins, and the member indices count from there.
                const uint32_t* offsets = table_.memberOffsets.data() + layout.firstMember;
                cached.typeOffset = offsets[cached.type];
                cached.xPosOffset = offsets[cached.xPos];
                cached.yPosOffset = offsets[cached.yPos];
                cached.rotationOffset = offsets[cached.rotation];
            }
        }
        return cached;
    }

    // A list: a class with _items, _size and _version, found by name, whose _items array holds at least
    // _size entries.
    static constexpr int32_t kRoot = -1;

    // The list's name in messages: the root, or a piece set by its index; made only on failure.
    static std::string ListName(int32_t at) {
        return at == kRoot ? "root" : "piece set " + std::to_string(at);
    }

    // Checks that the object is usable as a list and fills in its array and entry count. `at`
    // serves only to name the list in a reason.
    bool ReadList(uint32_t index, int32_t at, List& out) {
        const Object& object = table_.objects[index];
        if (object.kind != Object::Kind::kClass)
            return Fail(ListName(at) + " is " + Describe(object) + ", not a list");
        const ListMembers& names = ListMembersOf(object);
        // _version must be present for the class to count as a list, but neither its type nor its
        // value is looked at.
        if (names.items == kMissing || names.size == kMissing || names.version == kMissing) {
            return Fail(ListName(at) + " is a class without the members _items, _size and _version");
        }
        const auto members = table_.MembersOf(object);
        if (!IsPrimitive(members[names.size], PrimitiveType::kInt32)) {
            return Fail(ListName(at) + ": _size is not an Int32");
        }
        out.size = table_.ValueOf(object, names.size).data;
        const Slot items = table_.ValueOf(object, names.items);
        int32_t length = 0;
        if (items.kind == Slot::Kind::kObject) {
            // A slot that refers to an object holds that object's index in the table.
            out.items = &table_.objects[static_cast<uint32_t>(items.data)];
            if (!HoldsReferences(*out.items)) {
                return Fail(ListName(at) + ": _items is " + Describe(*out.items) +
                            ", not an array of references");
            }
            length = out.items->length;
        } else if (items.kind != Slot::Kind::kNull) {
            return Fail(ListName(at) + ": _items is not a reference");
        }
        // The array may be longer than the list, as a list keeps spare room: _size 3 with an array
        // of 4 is accepted, 5 with 4 is not. For a null _items the length is 0, so only _size 0
        // passes.
        if (out.size < 0 || out.size > length) {
            return Fail(ListName(at) + ": _size " + std::to_string(out.size) +
                        " does not fit an _items array of " + std::to_string(length));
        }
        return true;
    }

    // Calls visit with each of the list's first _size elements: an object index or nothing for a null.
    template <class Visit>
    bool ForEachEntry(const List& list, Visit visit) {
        // The array may be null here, so this test has to come before it is followed.
        if (list.size == 0) return true;
        int32_t left = list.size;
        for (const Slot& slot : table_.SlotsOf(*list.items)) {
            if (slot.kind == Slot::Kind::kNull) {
                // A null slot stands for a run of nulls, its data being the count. With _size 5
                // and the slots "object, 10 nulls", one object is visited, then min(10, 4) = 4
                // nulls; the other six are spare room.
                for (int32_t n = std::min(slot.data, left); n > 0; --n, --left) {
                    if (!visit(std::nullopt)) return false;
                }
            } else {
                if (!visit(static_cast<uint32_t>(slot.data))) return false;
                --left;
            }
            if (left == 0) return true;
        }
        return true;
    }

    // The first present entry, stepping over runs of nulls whole.
    const Object* FirstEntry(const List& list) const {
        int64_t left = list.size;
        if (left == 0) return nullptr;
        for (const Slot& slot : table_.SlotsOf(*list.items)) {
            if (slot.kind != Slot::Kind::kNull) return &table_.objects[static_cast<uint32_t>(slot.data)];
            // A run that covers the rest of the list ends the search, since what follows is spare
            // room: with _size 3, a first run of 5 nulls leaves -2, so there is no present entry.
            left -= slot.data;
            if (left <= 0) return nullptr;
        }
        return nullptr;
    }

    // The list at object `index` copied into `out` entry by entry: a null entry stays empty, and any other
    // is read by readEntry(its object index, its index in the list, its value in `out`), straight into
    // place (a Block or a piece set copied in would be built and copied again, a stall).
    template <class T, class ReadEntry>
    bool ReadEntries(uint32_t index, int32_t at, std::vector<std::optional<T>>& out, ReadEntry readEntry) {
        List list;
        if (!ReadList(index, at, list)) return false;
        // Pays for the entries themselves, nulls included. Memory an entry holds beyond that is
        // for readEntry to charge.
        if (!Reserve(out, list.size)) return false;
        int32_t entryIndex = 0;
        return ForEachEntry(list, [&](std::optional<uint32_t> entry) {
            // Nulls count too, so the index in a reason is the entry's position in the list.
            const int32_t entryAt = entryIndex++;
            if (!entry) {
                out.emplace_back();
                return true;
            }
            return readEntry(*entry, entryAt, *out.emplace_back(std::in_place));
        });
    }

    bool ReadPieceSet(uint32_t index, int32_t at, PieceSet& out) {
        return ReadEntries(index, at, out, [&](uint32_t entry, int32_t entryAt, Block& block) {
            if (ReadBlock(entry, block)) return true;
            // Puts the place in front of ReadBlock's reason, giving for example "piece set 3,
            // entry 7: a string, not a Block". It assigns error_ directly because Fail would keep
            // the old text.
            error_ = ListName(at) + ", entry " + std::to_string(entryAt) + ": " + error_;
            return false;
        });
    }

    static bool Has(std::span<const Member> members, uint32_t index, PrimitiveType type) {
        // The test for kMissing comes first, as it guards the index into members.
        return index != kMissing && IsPrimitive(members[index], type);
    }

    // Spends no budget: the Block is written into an entry that Reserve has already paid for.
    bool ReadBlock(uint32_t index, Block& out) {
        const Object& object = table_.objects[index];
        if (object.kind != Object::Kind::kClass) return Fail(Describe(object) + ", not a Block");
        const BlockMembers& names = BlockMembersOf(object);
        if (!names.valid) return BlockFailure(object, names);
        // A flat object has no slots to go through: its values lie in the stream at offsets known
        // from the layout. They may be unaligned, hence memcpy.
        if (object.flat) {
            const uint8_t* values = table_.bytes.data() + object.begin;
            std::memcpy(&out.type, values + names.typeOffset, 4);
            std::memcpy(&out.xPos, values + names.xPosOffset, 4);
            std::memcpy(&out.yPos, values + names.yPosOffset, 4);
            std::memcpy(&out.rotation, values + names.rotationOffset, 4);
            return true;
        }
        out.type = table_.ValueOf(object, names.type).data;
        // The slot carries a Single as the bits of an integer. The bits 0x3F800000 must become
        // 1.0; converting the number would give 1065353216. Taking the bits over also keeps NaN
        // and -0 as they were.
        out.xPos = std::bit_cast<float>(table_.ValueOf(object, names.xPos).data);
        out.yPos = std::bit_cast<float>(table_.ValueOf(object, names.yPos).data);
        out.rotation = table_.ValueOf(object, names.rotation).data;
        return true;
    }

    // Why a class is not a Block: the first of its four members that is missing or of the wrong type.
    bool BlockFailure(const Object& object, const BlockMembers& names) {
        const auto members = table_.MembersOf(object);
        const struct {
            uint32_t index;
            const char* name;
            PrimitiveType type;
        } fields[] = {
            {names.type, "type", PrimitiveType::kInt32},
            {names.xPos, "xPos", PrimitiveType::kSingle},
            {names.yPos, "yPos", PrimitiveType::kSingle},
            {names.rotation, "rotation", PrimitiveType::kInt32},
        };
        // A missing member is reported before its type is looked at, because members cannot be
        // indexed with kMissing.
        for (const auto& field : fields) {
            if (field.index == kMissing)
                return Fail(std::string("class without the Block member ") + field.name);
            if (!IsPrimitive(members[field.index], field.type)) {
                return Fail(std::string("Block member ") + field.name + " is not " +
                            (field.type == PrimitiveType::kInt32 ? "an Int32" : "a Single"));
            }
        }
        return Fail("class is not a Block");
    }

    // Held by reference: the table must outlive the reader.
    const RecordTable& table_;
    OutputBudget budget_;
    // Both caches have one entry per class layout and are indexed by an object's layout number.
    std::vector<ListMembers> lists_;
    std::vector<BlockMembers> blocks_;
    std::string error_;
};

// Reads into a value of its own first, so `out` changes only on success; the type T then selects
// the alternative the variant holds.
template <class T>
bool ExtractInto(ShapeReader& reader, AnyGraph& out, bool (ShapeReader::*extract)(T&)) {
    T value;
    if (!(reader.*extract)(value)) return false;
    out = std::move(value);
    return true;
}

// The overloads let DecodeGeneral choose the read by its result type alone. GridTable has none,
// which is why Decode reads it as a GridList and converts it.
bool Extract(ShapeReader& r, std::vector<int32_t>& v) {
    return r.Int32Array(v);
}
bool Extract(ShapeReader& r, GridList& v) {
    return r.GridList(v);
}
bool Extract(ShapeReader& r, BlockList& v) {
    return r.BlockList(v);
}
bool Extract(ShapeReader& r, AnyGraph& v) {
    switch (r.GuessKind()) {
        case ShapeReader::Kind::kInts:
            return ExtractInto(r, v, &ShapeReader::Int32Array);
        case ShapeReader::Kind::kGrids:
            return ExtractInto(r, v, &ShapeReader::GridList);
        default:
            return ExtractInto(r, v, &ShapeReader::BlockList);
    }
}

// Drops the end position, so the plain Read functions accept a stream followed by other bytes; a
// caller who cares uses Decode.
template <class T>
Result<T> ValueOf(Result<Decoded<T>> decoded) {
    if (!decoded) return decoded.error();
    return std::move(decoded->value);
}

}  // namespace

template <class T>
Result<Decoded<T>> ObjectStream::Decode(std::span<const uint8_t> bytes) {
    if constexpr (std::is_same_v<T, GridList> || std::is_same_v<T, GridTable>) {
        // Nothing from the quick reader is not a failure: the same bytes then go through the
        // record table, which either accepts them or supplies the reason.
        if (std::optional<Decoded<GridTable>> plain = nrbf::ReadPlainGridList(bytes)) {
            if constexpr (std::is_same_v<T, GridTable>)
                return std::move(*plain);
            else
                return Decoded<GridList>{plain->value.ToList(), plain->end};
        }
    }
    if constexpr (std::is_same_v<T, GridTable>) {
        // Slower than the quick way by a whole GridList, one string per level, but taken only for
        // a layout the quick reader leaves alone.
        Result<Decoded<GridList>> list = DecodeGeneral<GridList>(bytes);
        if (!list) return list.error();
        return Decoded<GridTable>{GridTable(list->value), list->end};
    } else {
        return DecodeGeneral<T>(bytes);
    }
}

// Works in two stages: the bytes become a table of records, then ShapeReader looks for T in it. A
// failure of either comes back as its reason, and the half-read value is dropped.
template <class T>
Result<Decoded<T>> ObjectStream::DecodeGeneral(std::span<const uint8_t> bytes) {
    auto records = nrbf::ReadRecords(bytes);
    if (!records.table) return Damaged(std::move(records.error));
    // The budget is measured against all the bytes given, including those after the stream's end.
    ShapeReader reader(*records.table, bytes.size());
    Decoded<T> decoded;
    if (!Extract(reader, decoded.value)) return Damaged(reader.error());
    decoded.end = records.table->end;
    return decoded;
}

// The template's body is visible only in this source file, so each type that other files decode
// must be instantiated here. A new type needs a line here and, unless Decode converts it as it
// does GridTable, an Extract overload.
template Result<Decoded<std::vector<int32_t>>> ObjectStream::Decode(std::span<const uint8_t>);
template Result<Decoded<GridList>> ObjectStream::Decode(std::span<const uint8_t>);
template Result<Decoded<GridTable>> ObjectStream::Decode(std::span<const uint8_t>);
template Result<Decoded<BlockList>> ObjectStream::Decode(std::span<const uint8_t>);
template Result<Decoded<AnyGraph>> ObjectStream::Decode(std::span<const uint8_t>);

Result<AnyGraph> ObjectStream::ReadAny(std::span<const uint8_t> bytes) {
    // AnyGraph does not take the quick way, so a grid list found here comes as a GridList, never
    // as a GridTable.
    return ValueOf(Decode<AnyGraph>(bytes));
}

Result<std::vector<int32_t>> ObjectStream::ReadInt32Array(std::span<const uint8_t> bytes) {
    return ValueOf(Decode<std::vector<int32_t>>(bytes));
}

Result<GridList> ObjectStream::ReadGridList(std::span<const uint8_t> bytes) {
    return ValueOf(Decode<GridList>(bytes));
}

Result<GridTable> ObjectStream::ReadGridTable(std::span<const uint8_t> bytes) {
    return ValueOf(Decode<GridTable>(bytes));
}

Result<BlockList> ObjectStream::ReadBlockList(std::span<const uint8_t> bytes) {
    return ValueOf(Decode<BlockList>(bytes));
}

}  // namespace dogbed
