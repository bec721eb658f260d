// The writer of the three object graphs, record for record as the reference writer lays them out.
#include <bit>
#include <cstring>

#include "codec/ObjectStream.h"
#include "codec/ObjectStreamFormat.h"

namespace dogbed {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Encodes three object graphs as record streams: an integer array, a list of optional strings, and
// a list of optional sets of optional blocks. Bytes go through ByteWriter, which appends
// little-endian values and closes the stream with the end record. Links are ids, and a reference
// is written before the object it names, so a later pass over the same data must hand out the same
// ids in the same order. BlockListWriter keeps that numbering in its fields. The comparisons at
// the end check two block lists down to the bits of their floats.
constexpr std::string_view kItems = "_items";
constexpr std::string_view kSize = "_size";
constexpr std::string_view kVersion = "_version";

class ByteWriter {
  public:
    explicit ByteWriter(size_t expectedSize) { bytes_.reserve(expectedSize); }

    void Byte(uint8_t value) { bytes_.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
    void Type(BinaryType type) { Byte(static_cast<uint8_t>(type)); }
    void Primitive(PrimitiveType type) { Byte(static_cast<uint8_t>(type)); }

    // Lowest byte first, whatever the machine's byte order: 258 becomes 02 01 00 00. The shifts
    // work on the unsigned bits, so negative values keep their two's complement pattern.
    void Int32(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(bits >> shift));
    }
    void Single(float value) { Int32(std::bit_cast<int32_t>(value)); }

    // A length-prefixed string; the caller hands in valid UTF-8.
    void String(std::string_view text) {
        // The length goes out seven bits at a time, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02, and an empty string is a single 00.
        auto length = static_cast<uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }

    void Header() {
        Record(RecordType::kSerializedStreamHeader);
        // The root id: each graph here gives its top object id 1.
        Int32(1);
        Int32(nrbf::kHeaderId);
        Int32(nrbf::kMajorVersion);
        Int32(nrbf::kMinorVersion);
    }

    void Reference(int32_t id) {
        Record(RecordType::kMemberReference);
        Int32(id);
    }

    // One record for a run of absent elements, the shortest the format has for its length.
    void Nulls(int32_t count) {
        // Callers pass at least 1. The three forms take 1, 2 and 5 bytes.
        if (count == 1) {
            Record(RecordType::kObjectNull);
        } else if (count <= 255) {
            Record(RecordType::kObjectNullMultiple256);
            Byte(static_cast<uint8_t>(count));
        } else {
            Record(RecordType::kObjectNullMultiple);
            Int32(count);
        }
    }

    // Writes only the id, the class name and the member names. The caller must follow with the
    // three member types, their extra type information and then ListValues, in that order.
    void ListMembers(std::string_view className, int32_t id) {
        Int32(id);
        String(className);
        Int32(3);
        String(kItems);
        String(kSize);
        String(kVersion);
    }

    // The three values of a list; a list that keeps no modification counter writes its size there.
    void ListValues(int32_t itemsId, int32_t size) {
        Reference(itemsId);
        Int32(size);
        Int32(size);
    }

    // Moves the buffer out, so this must be the last call on a writer.
    std::vector<uint8_t> Finish() {
        Record(RecordType::kMessageEnd);
        return std::move(bytes_);
    }

  private:
    std::vector<uint8_t> bytes_;
};

// Writes the elements of a reference array: a reference per present element, numbered from nextId on,
// and one null record per run of absent ones. Returns the next free id.
template <class Entries>
int32_t WriteReferenceElements(ByteWriter& out, const Entries& entries, int32_t nextId) {
    // With nextId 3, the entries A, null, null, B give reference 3, a null record for 2, and
    // reference 4; the result is 5.
    int32_t nullRun = 0;
    for (const auto& entry : entries) {
        if (!entry) {
            ++nullRun;
            continue;
        }
        if (nullRun > 0) out.Nulls(nullRun);
        nullRun = 0;
        out.Reference(nextId++);
    }
    // A run at the end has no present element after it to flush it.
    if (nullRun > 0) out.Nulls(nullRun);
    return nextId;
}

int32_t Count(size_t size) {
    return static_cast<int32_t>(size);
}

class BlockListWriter {
  public:
    explicit BlockListWriter(const BlockList& sets) : sets_(sets), out_(EstimatedSize(sets)) {}

    std::vector<uint8_t> Write() {
        out_.Header();
        // Each pass depends on the ids left by the one before. Two sets of one block each give
        // list 1, array 2, sets 3 and 4, library 5, block arrays 6 and 7, blocks 8 and 9.
        WriteOuterList();
        WriteOuterArray();
        WritePieceSets();
        WriteBlockArrays();
        WriteBlocks();
        return out_.Finish();
    }

  private:
    // Only a reservation hint: the buffer still grows if the estimate is low.
    static size_t EstimatedSize(const BlockList& sets) {
        size_t blocks = 0;
        for (const auto& set : sets) blocks += set ? set->size() : 0;
        return 1024 + sets.size() * 64 + blocks * 32;
    }

    void WriteOuterList() {
        out_.Record(RecordType::kSystemClassWithMembersAndTypes);
        out_.ListMembers(ObjectStreamNames::kPieceSetListClass, 1);
        // All three member types come first, then the extra information each needs, in member
        // order: a class name for the array, a primitive type for the two counters.
        out_.Type(BinaryType::kSystemClass);
        out_.Type(BinaryType::kPrimitive);
        out_.Type(BinaryType::kPrimitive);
        out_.String(ObjectStreamNames::kPieceSetArray);
        out_.Primitive(PrimitiveType::kInt32);
        out_.Primitive(PrimitiveType::kInt32);
        out_.ListValues(2, Count(sets_.size()));
    }

    void WriteOuterArray() {
        out_.Record(RecordType::kBinaryArray);
        out_.Int32(2);
        out_.Byte(static_cast<uint8_t>(nrbf::BinaryArrayKind::kSingle));
        out_.Int32(1);
        out_.Int32(Count(sets_.size()));
        out_.Type(BinaryType::kSystemClass);
        out_.String(ObjectStreamNames::kPieceSetClass);
        // Kept before the references advance nextId_, because WritePieceSets must start from the
        // same id.
        firstSetId_ = nextId_;
        nextId_ = WriteReferenceElements(out_, sets_, nextId_);
    }

    // The library is numbered and written just before the first record that names it.
    void WriteLibraryOnce() {
        // Zero means not yet written, as real ids start above it. A list without present sets
        // never gets a library record.
        if (libraryId_ != 0) return;
        libraryId_ = nextId_++;
        out_.Record(RecordType::kBinaryLibrary);
        out_.Int32(libraryId_);
        out_.String(ObjectStreamNames::kGameLibrary);
    }

    void WritePieceSets() {
        int32_t setId = firstSetId_;
        for (const auto& set : sets_) {
            if (!set) continue;
            WriteLibraryOnce();
            // The first present set carries the full class description; later ones give their own
            // id and point to the first for the layout. Absent sets use no id, which matches the
            // references in the outer array.
            if (setId == firstSetId_) {
                WritePieceSetClass(setId);
            } else {
                out_.Record(RecordType::kClassWithId);
                out_.Int32(setId);
                out_.Int32(firstSetId_);
            }
            // The library already has its id here, so the array ids run without a gap and
            // WriteBlockArrays can simply count up from the first.
            if (firstArrayId_ == 0) firstArrayId_ = nextId_;
            out_.ListValues(nextId_++, Count(set->size()));
            ++setId;
        }
    }

    void WritePieceSetClass(int32_t id) {
        out_.Record(RecordType::kSystemClassWithMembersAndTypes);
        out_.ListMembers(ObjectStreamNames::kPieceSetClass, id);
        out_.Type(BinaryType::kClass);
        out_.Type(BinaryType::kPrimitive);
        out_.Type(BinaryType::kPrimitive);
        out_.String(ObjectStreamNames::kBlockArray);
        out_.Int32(libraryId_);
        out_.Primitive(PrimitiveType::kInt32);
        out_.Primitive(PrimitiveType::kInt32);
    }

    void WriteBlockArrays() {
        int32_t arrayId = firstArrayId_;
        // Every block array id has been handed out by now, so block ids start just after them and
        // run on across the sets.
        firstBlockId_ = nextId_;
        for (const auto& set : sets_) {
            if (!set) continue;
            out_.Record(RecordType::kBinaryArray);
            out_.Int32(arrayId++);
            out_.Byte(static_cast<uint8_t>(nrbf::BinaryArrayKind::kSingle));
            out_.Int32(1);
            out_.Int32(Count(set->size()));
            out_.Type(BinaryType::kClass);
            out_.String(ObjectStreamNames::kBlockClass);
            out_.Int32(libraryId_);
            nextId_ = WriteReferenceElements(out_, *set, nextId_);
        }
    }

    void WriteBlocks() {
        // The walk must match WriteBlockArrays, sets in order and blocks in order within each, so
        // that each block gets the id its reference used.
        int32_t blockId = firstBlockId_;
        for (const auto& set : sets_) {
            if (!set) continue;
            for (const auto& block : *set) {
                if (!block) continue;
                if (blockId == firstBlockId_) {
                    WriteBlockClass(blockId);
                } else {
                    out_.Record(RecordType::kClassWithId);
                    out_.Int32(blockId);
                    out_.Int32(firstBlockId_);
                }
                // Values carry no names, so their order and types must match the members declared
                // in WriteBlockClass.
                out_.Int32(block->type);
                out_.Single(block->xPos);
                out_.Single(block->yPos);
                out_.Int32(block->rotation);
                ++blockId;
            }
        }
    }

    void WriteBlockClass(int32_t id) {
        out_.Record(RecordType::kClassWithMembersAndTypes);
        out_.Int32(id);
        out_.String(ObjectStreamNames::kBlockClass);
        out_.Int32(4);
        for (std::string_view name : {"type", "xPos", "yPos", "rotation"}) out_.String(name);
        for (int i = 0; i < 4; ++i) out_.Type(BinaryType::kPrimitive);
        out_.Primitive(PrimitiveType::kInt32);
        out_.Primitive(PrimitiveType::kSingle);
        out_.Primitive(PrimitiveType::kSingle);
        out_.Primitive(PrimitiveType::kInt32);
        out_.Int32(libraryId_);
    }

    // Held by reference: the list must outlive the writer and stay unchanged between passes, or
    // the ids would no longer agree.
    const BlockList& sets_;
    ByteWriter out_;
    // Ids 1 and 2 belong to the outer list and its array.
    int32_t nextId_ = 3;
    int32_t firstSetId_ = 0;
    int32_t firstArrayId_ = 0;
    int32_t firstBlockId_ = 0;
    int32_t libraryId_ = 0;
};

}  // namespace

std::vector<uint8_t> ObjectStream::WriteInt32Array(std::span<const int32_t> values) {
    // Exact size: 17 bytes of header, 10 for the array record, its id, count and element type, 1
    // for the end record, and 4 per value.
    ByteWriter out(28 + 4 * values.size());
    out.Header();
    out.Record(RecordType::kArraySinglePrimitive);
    out.Int32(1);
    out.Int32(Count(values.size()));
    out.Primitive(PrimitiveType::kInt32);
    for (int32_t value : values) out.Int32(value);
    return out.Finish();
}

std::vector<uint8_t> ObjectStream::WriteGridList(const GridList& entries) {
    size_t expected = 256;
    // An entry costs at most 10 bytes besides its text: the record type, a 4-byte id and a length
    // prefix of up to 5.
    for (const auto& entry : entries) expected += 10 + (entry ? entry->size() : 0);
    ByteWriter out(expected);
    out.Header();
    out.Record(RecordType::kSystemClassWithMembersAndTypes);
    out.ListMembers(ObjectStreamNames::kGridListClass, 1);
    out.Type(BinaryType::kStringArray);
    out.Type(BinaryType::kPrimitive);
    out.Type(BinaryType::kPrimitive);
    out.Primitive(PrimitiveType::kInt32);
    out.Primitive(PrimitiveType::kInt32);
    out.ListValues(2, Count(entries.size()));

    out.Record(RecordType::kArraySingleString);
    out.Int32(2);
    out.Int32(Count(entries.size()));
    int32_t nextId = 3;
    int32_t nullRun = 0;
    // Strings are written in place rather than referenced, so WriteReferenceElements doesn't fit,
    // but runs of absent entries are gathered the same way.
    for (const auto& entry : entries) {
        if (!entry) {
            ++nullRun;
            continue;
        }
        if (nullRun > 0) out.Nulls(nullRun);
        nullRun = 0;
        out.Record(RecordType::kBinaryObjectString);
        out.Int32(nextId++);
        const auto* text = reinterpret_cast<const uint8_t*>(entry->data());
        // String expects valid UTF-8, so other text is converted first and the length prefix
        // counts the converted bytes.
        if (nrbf::IsValidUtf8(text, entry->size())) {
            out.String(*entry);
        } else {
            out.String(nrbf::ToValidUtf8(*entry));
        }
    }
    if (nullRun > 0) out.Nulls(nullRun);
    return out.Finish();
}

std::vector<uint8_t> ObjectStream::WriteBlockList(const BlockList& sets) {
    return BlockListWriter(sets).Write();
}

namespace {

// Comparing bits makes 0.0 and -0.0 differ, while a NaN equals another with the same bits; the ==
// operator on floats would do the opposite.
bool SameBits(const Block& a, const Block& b) {
    return a.type == b.type && std::bit_cast<uint32_t>(a.xPos) == std::bit_cast<uint32_t>(b.xPos) &&
           std::bit_cast<uint32_t>(a.yPos) == std::bit_cast<uint32_t>(b.yPos) && a.rotation == b.rotation;
}

// Order matters, and an absent entry matches only an absent one, so same is called only when both
// are present.
template <class T, class Same>
bool SameEntries(const std::vector<std::optional<T>>& a, const std::vector<std::optional<T>>& b, Same same) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].has_value() != b[i].has_value() || (a[i] && !same(*a[i], *b[i]))) return false;
    }
    return true;
}

}  // namespace

// An absent set and an empty set count as different.
bool SameBits(const BlockList& a, const BlockList& b) {
    return SameEntries(a, b, [](const PieceSet& x, const PieceSet& y) {
        return SameEntries(x, y, [](const Block& p, const Block& q) { return SameBits(p, q); });
    });
}

}  // namespace dogbed
