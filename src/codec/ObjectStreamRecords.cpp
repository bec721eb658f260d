// The record layer of the object stream reader. Records nested in place are read with an explicit stack,
// and nothing is allocated for a length before the bytes left show that the length can be real.
#include "codec/ObjectStreamRecords.h"

#include <algorithm>
#include <cstring>

namespace dogbed::nrbf {
namespace {

// Object and library ids of one stream. Writers number from 1 up, so ids below a bound proportional to
// the stream's size go in a plain array; any others in a hash table (open addressing, multiplicative
// hash). Ids are positive, so 0 marks a free entry in both.
class IdTable {
  public:
    // Shares the value range with object indices, which start at 0, so callers tell a library from
    // an object by the sign.
    static constexpr int32_t kLibrary = -1;

    // A stream of 1000 bytes gives a limit of 564, so ids 1 to 563 use the array and 564 and up
    // the hash table.
    explicit IdTable(size_t streamSize) : denseLimit_(streamSize / 2 + 64) {}

    // False when the id is already taken.
    bool Insert(int32_t id, int32_t value) {
        // Both callers refuse ids below 1 before they get here. Insert does not check again, and
        // an id of 0 in the hash table would look like a free entry.
        const auto key = static_cast<size_t>(id);
        if (key < denseLimit_) {
            // Grows by doubling, but no further than the limit: with 80 entries, key 100 resizes
            // to 160. The result still covers key, because key is below denseLimit_. New entries
            // are 0 and so free.
            if (key >= dense_.size())
                dense_.resize(std::min(denseLimit_, std::max(key + 1, dense_.size() * 2)));
            if (dense_[key] != 0) return false;
            // Library -1 is stored as 1 and object 0 as 2, which keeps 0 for free entries. Find
            // takes the 2 off again.
            dense_[key] = value + 2;  // values are -1 and up
            return true;
        }
        return InsertSparse(id, value);
    }

    // Unlike Insert, this takes ids straight from the stream, so zero and negative ones are
    // answered here as not found.
    std::optional<int32_t> Find(int32_t id) const {
        if (id <= 0) return std::nullopt;
        const auto key = static_cast<size_t>(id);
        if (key < denseLimit_) {
            if (key >= dense_.size() || dense_[key] == 0) return std::nullopt;
            return dense_[key] - 2;
        }
        // Must come before Home: with no entries bits_ is still 0, and shifting a 32-bit value by
        // 32 is undefined.
        if (entries_.empty()) return std::nullopt;
        // Linear probing, wrapped by the mask. It ends because InsertSparse keeps at least half of
        // the entries free.
        for (size_t i = Home(id); entries_[i].id != 0; i = (i + 1) & mask_) {
            if (entries_[i].id == id) return entries_[i].value;
        }
        return std::nullopt;
    }

  private:
    struct Entry {
        int32_t id = 0;
        int32_t value = 0;
    };

    bool InsertSparse(int32_t id, int32_t value) {
        // Keeps the table at most half full: 64 entries hold 32 ids, and the 33rd doubles the
        // table first. The first insertion also lands here, since 2 > 0, and creates the table.
        if ((count_ + 1) * 2 > entries_.size()) Grow();
        size_t i = Home(id);
        while (entries_[i].id != 0) {
            if (entries_[i].id == id) return false;
            i = (i + 1) & mask_;
        }
        entries_[i] = {id, value};
        ++count_;
        return true;
    }

    size_t Home(int32_t id) const {
        // The top bits_ bits of the 32-bit product are the index, so it is below the table size
        // without masking. With bits_ at 6 it ranges from 0 to 63.
        return static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B1u) >> (32 - bits_));
    }

    void Grow() {
        // The old entries have to be moved out first, because their places depend on bits_ and
        // each must be hashed again for the new size.
        std::vector<Entry> old = std::move(entries_);
        bits_ = old.empty() ? 6 : bits_ + 1;
        entries_.assign(size_t{1} << bits_, Entry{});
        // Works as a mask only because the size is a power of two.
        mask_ = entries_.size() - 1;
        // InsertSparse counts the entries again. They fill at most a quarter of the doubled table,
        // so the loop below cannot set off another Grow.
        count_ = 0;
        for (const Entry& entry : old) {
            if (entry.id != 0) InsertSparse(entry.id, entry.value);
        }
    }

    size_t denseLimit_;
    std::vector<int32_t> dense_;
    std::vector<Entry> entries_;
    size_t mask_ = 0;
    size_t count_ = 0;
    int bits_ = 0;
};

// Bytes a primitive value takes in the stream; 0 for types without a fixed size.
size_t FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::kBoolean:
        case PrimitiveType::kByte:
        case PrimitiveType::kSByte:
            return 1;
        case PrimitiveType::kInt16:
        case PrimitiveType::kUInt16:
            return 2;
        case PrimitiveType::kInt32:
        case PrimitiveType::kUInt32:
        case PrimitiveType::kSingle:
            return 4;
        case PrimitiveType::kDouble:
        case PrimitiveType::kInt64:
        case PrimitiveType::kUInt64:
        case PrimitiveType::kTimeSpan:
        case PrimitiveType::kDateTime:
            return 8;
        // Char and Decimal vary in length and end up here along with unknown codes, so 0 alone
        // does not mean that a type is unknown.
        default:
            return 0;
    }
}

bool IsKnownPrimitive(uint8_t code) {
    // A size of 0 covers both unknown types and the two of variable length, so those two are named
    // here.
    const auto type = static_cast<PrimitiveType>(code);
    return FixedSize(type) != 0 || type == PrimitiveType::kChar || type == PrimitiveType::kDecimal;
}

// What is being filled: the members of a class or the elements of an array, read into the scratch
// stack from scratchBegin on and moved into the table when complete.
struct Frame {
    // An index into the table's objects, not a pointer, because that vector can move while nested
    // objects are added.
    uint32_t object = 0;
    uint32_t scratchBegin = 0;
    // Members or elements still to be read. A run of nulls in an array takes off its whole count
    // at once, so this can fall faster than slots are added.
    int32_t remaining = 0;
};

class RecordReader {
  public:
    explicit RecordReader(std::span<const uint8_t> bytes) : ids_(bytes.size()) {
        table_.bytes = bytes;
        // A level asset holds about an object per 28 bytes and a reference per 24 (a Block's values
        // stay in the stream); reserving that much saves the copies of growing.
        table_.objects.reserve(bytes.size() / 28 + 8);
        table_.slots.reserve(bytes.size() / 24 + 8);
    }

    RecordTableResult Read() {
        // The order matters. References and library ids may name something defined later in the
        // stream, so they are looked up only when the body has been read to its end. The first
        // step that fails stops the chain.
        if (!ReadHeader() || !ReadBody() || !ResolveReferences() || !CheckLibraries() || !FindRoot()) {
            return {std::nullopt, std::move(error_)};
        }
        // Moves the table out, so a reader serves for one call. Member names in the table are
        // views into the input bytes, which have to outlive it.
        return {std::move(table_), {}};
    }

  private:
    // ---- failures ----

    bool Fail(const std::string& reason) {
        // Only the first failure is kept, so callers may report again on the way out without
        // hiding the cause. The position is where the current record starts, not the byte that
        // failed.
        if (error_.empty()) error_ = reason + " at byte " + std::to_string(recordStart_);
        return false;
    }
    // For the checks after MessageEnd, when recordStart_ still points at the last record and would
    // mislead.
    bool FailPlain(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
        return false;
    }
    bool Truncated() { return Fail("stream ends inside a record"); }

    // ---- primitives ----

    size_t Left() const { return table_.bytes.size() - pos_; }

    bool Byte(uint8_t& out) {
        if (Left() < 1) return Truncated();
        out = table_.bytes[pos_++];
        return true;
    }

    bool Int32(int32_t& out) {
        if (Left() < 4) return Truncated();
        uint32_t bits = 0;
        // Copied rather than read through a cast pointer, since values in the stream lie at any
        // alignment.
        std::memcpy(&bits, table_.bytes.data() + pos_, 4);  // the stream and every target are little-endian
        out = static_cast<int32_t>(bits);
        pos_ += 4;
        return true;
    }

    bool Skip(size_t count) {
        // Compares with what is left instead of adding to pos_, so that a huge count cannot wrap
        // around.
        if (Left() < count) return Truncated();
        pos_ += count;
        return true;
    }

    // A 7-bit encoded length: 1 to 5 bytes, at most 2^31 - 1.
    bool StringLength(uint32_t& out) {
        uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t byte = 0;
            if (!Byte(byte)) return false;
            // The fifth byte supplies bits 28 to 30, so only values up to 7 fit in 31 bits. A
            // continuation bit here also exceeds 7 and is told apart for the message.
            if (i == 4 && byte > 0x07) {
                return Fail(byte & 0x80 ? "string length longer than 5 bytes" : "string length out of range");
            }
            // The lowest 7 bits come first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
            value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                out = value;
                return true;
            }
        }
        return false;  // not reached: the fifth byte always ends the loop
    }

    bool String(uint32_t& offset, uint32_t& size) {
        if (!StringLength(size)) return false;
        // Has to precede the UTF-8 check, which would otherwise read past the end of the stream.
        if (Left() < size) return Truncated();
        // Fits in 32 bits because ReadRecords refuses longer streams.
        offset = static_cast<uint32_t>(pos_);
        if (!IsValidUtf8(table_.bytes.data() + pos_, size)) return Fail("string is not valid UTF-8");
        pos_ += size;
        return true;
    }

    bool String(std::string_view& out) {
        uint32_t offset = 0, size = 0;
        if (!String(offset, size)) return false;
        // A view into the stream, not a copy.
        out = {reinterpret_cast<const char*>(table_.bytes.data()) + offset, size};
        return true;
    }

    // Skipped text is still checked, so a class or library name that is not valid UTF-8 fails the
    // whole read.
    bool SkipString() {
        uint32_t offset = 0, size = 0;
        return String(offset, size);
    }

    bool NonNegative(int32_t& out, const char* what) {
        if (!Int32(out)) return false;
        if (out < 0) return Fail(std::string("negative ") + what);
        return true;
    }

    // ---- stream structure ----

    bool ReadHeader() {
        recordStart_ = 0;
        uint8_t type = 0;
        int32_t headerId = 0, major = 0, minor = 0;
        if (!Byte(type)) return Truncated();
        if (type != static_cast<uint8_t>(RecordType::kSerializedStreamHeader)) {
            return Fail("stream does not start with a header");
        }
        // The root id is only noted here. Its object has not been read yet, so FindRoot looks it
        // up after the body.
        if (!Int32(rootId_) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
        if (major != kMajorVersion || minor != kMinorVersion) {
            return Fail("unsupported version " + std::to_string(major) + "." + std::to_string(minor));
        }
        return true;
    }

    // Records one after another until MessageEnd, with the members and elements of every object
    // completed before the next top-level record.
    bool ReadBody() {
        // Each pass reads one top-level record or advances the innermost open object by one step.
        // An object found in place only pushes a frame and returns here, so deep nesting grows
        // stack_ and not the call stack.
        for (;;) {
            if (stack_.empty()) {
                bool end = false;
                if (!ReadTopLevelRecord(end)) return false;
                if (end) {
                    // The offset just past MessageEnd. Bytes after it are not looked at.
                    table_.end = pos_;
                    return true;
                }
            } else if (!Advance(stack_.back())) {
                return false;
            }
        }
    }

    bool ReadTopLevelRecord(bool& end) {
        recordStart_ = pos_;
        if (Left() == 0) return Fail("stream ends before MessageEnd");
        uint8_t type = 0;
        if (!Byte(type)) return false;
        switch (static_cast<RecordType>(type)) {
            case RecordType::kMessageEnd:
                end = true;
                return true;
            case RecordType::kBinaryLibrary:
                return ReadLibrary();
            default:
                break;
        }
        uint32_t object = 0;
        // This check is needed before ReadObjectRecord, whose default case takes whatever is left
        // for a string array.
        if (!IsObjectRecord(type)) return Fail(RecordName(type) + " outside an object");
        return ReadObjectRecord(static_cast<RecordType>(type), object);
    }

    // Reads the next member or element of the innermost open object, or closes it when complete.
    bool Advance(Frame& frame) {
        // Both this reference and frame can dangle once a nested object is read, since that may
        // grow the objects and stack_. They are used only before the read calls below.
        const Object& object = table_.objects[frame.object];
        // Open pushes frames only for counts above 0, so 0 here means that all values have been
        // read.
        if (frame.remaining == 0) return Close();
        if (object.kind == Object::Kind::kClass) {
            // Each member adds exactly one slot, and a nested object has removed its own slots by
            // the time it closes. The slots above scratchBegin therefore count the members done:
            // with 3 there, member 3 is next.
            const auto index = static_cast<uint32_t>(scratch_.size() - frame.scratchBegin);
            const Member& member = table_.members[table_.layouts[object.layout].firstMember + index];
            // Counted before the read, because frame may no longer be valid after it.
            --frame.remaining;
            // Primitive members stand in the stream as bare values, without a record type byte in
            // front.
            if (member.type == BinaryType::kPrimitive) return ReadRawValue(member.primitive);
            return ReadValueRecord(false);
        }
        ReadReferenceRun(frame);
        // If the run filled the array, the next call closes it. ReadValueRecord must not run then,
        // as it would take the record after the array for an element.
        return frame.remaining == 0 || ReadValueRecord(true);
    }

    // Array elements are mostly references and nulls; this takes a run of them in one go and leaves
    // anything else to ReadValueRecord.
    void ReadReferenceRun(Frame& frame) {
        const uint8_t* bytes = table_.bytes.data();
        const size_t size = table_.bytes.size();
        while (frame.remaining > 0 && pos_ < size) {
            const auto type = static_cast<RecordType>(bytes[pos_]);
            // A reference cut short by the end of the stream is not taken here. ReadValueRecord
            // meets it next and reports the truncation.
            if (type == RecordType::kMemberReference && size - pos_ >= 5) {
                uint32_t id;
                std::memcpy(&id, bytes + pos_ + 1, 4);
                scratch_.push_back({Slot::Kind::kReference, PrimitiveType{}, static_cast<int32_t>(id)});
                pos_ += 5;
            } else if (type == RecordType::kObjectNull) {
                // The data of a null slot is the number of elements it stands for. Single nulls in
                // a row get a slot each and are not merged.
                scratch_.push_back({Slot::Kind::kNull, PrimitiveType{}, 1});
                pos_ += 1;
            } else {
                break;
            }
            --frame.remaining;
        }
    }

    // Moves the values of the innermost object from the scratch stack into the table.
    bool Close() {
        // A copy, because the next line removes the original.
        const Frame frame = stack_.back();
        stack_.pop_back();
        Object& object = table_.objects[frame.object];
        // Inner objects close before outer ones, so their slots come earlier in the table. The
        // detour over the scratch stack keeps the slots of each object in one unbroken stretch.
        object.begin = static_cast<uint32_t>(table_.slots.size());
        // Counts slots, not elements. An array of 10 that holds a reference, a run of 8 nulls and
        // a string has size 3, while its length stays 10.
        object.size = static_cast<uint32_t>(scratch_.size() - frame.scratchBegin);
        table_.slots.insert(table_.slots.end(), scratch_.begin() + frame.scratchBegin, scratch_.end());
        scratch_.resize(frame.scratchBegin);
        return true;
    }

    bool ReadRawValue(PrimitiveType type) {
        const size_t size = FixedSize(type);
        // Four-byte values fit the slot and are kept as their bit pattern, a Single included.
        if (size == 4) {
            int32_t bits = 0;
            if (!Int32(bits)) return false;
            scratch_.push_back({Slot::Kind::kRaw, type, bits});
            return true;
        }
        // A Decimal is written as text with a length in front, so it is passed over like a string.
        if (type == PrimitiveType::kDecimal) {
            if (!SkipString()) return false;
        } else if (type == PrimitiveType::kChar) {
            if (!SkipChar()) return false;
        } else if (!Skip(size)) {
            return false;
        }
        // The value itself is not kept, but the slot must be added, or Advance would take the next
        // member for this one.
        scratch_.push_back({Slot::Kind::kSkipped, type, 0});
        return true;
    }

    bool SkipChar() {
        uint8_t lead = 0;
        if (!Byte(lead)) return false;
        // The lead byte tells the length: 0xE2 means 3 bytes. A stray continuation byte such as
        // 0x80 counts as 2 and is left for the UTF-8 check to refuse.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (Left() < length - 1) return Truncated();
        // The lead byte has been consumed already, so the character starts one byte back.
        if (!IsValidUtf8(table_.bytes.data() + pos_ - 1, length)) return Fail("char is not valid UTF-8");
        pos_ += length - 1;
        return true;
    }

    // One member value or a run of elements: a string, a reference, nulls, or an object written in
    // place. Library records in between are taken along.
    bool ReadValueRecord(bool inArray) {
        // Goes round again only after a library record, which is not a value itself and fills no
        // slot.
        for (;;) {
            recordStart_ = pos_;
            uint8_t type = 0;
            if (!Byte(type)) return Truncated();
            const auto record = static_cast<RecordType>(type);
            switch (record) {
                case RecordType::kBinaryLibrary:
                    if (!ReadLibrary()) return false;
                    continue;
                case RecordType::kObjectNull:
                    return AddNulls(1, inArray);
                case RecordType::kObjectNullMultiple256: {
                    uint8_t count = 0;
                    // The count is a single byte and can be 0, which AddNulls refuses.
                    return Byte(count) && AddNulls(count, inArray);
                }
                case RecordType::kObjectNullMultiple: {
                    int32_t count = 0;
                    return Int32(count) && AddNulls(count, inArray);
                }
                case RecordType::kMemberReference: {
                    int32_t id = 0;
                    if (!Int32(id)) return false;
                    // The id is not looked up yet, as its object may come later. ResolveReferences
                    // does that for all slots.
                    return AddSlot({Slot::Kind::kReference, PrimitiveType{}, id}, inArray);
                }
                default:
                    break;
            }
            if (!IsObjectRecord(type)) return Fail(RecordName(type) + " where a value belongs");
            // The new object's frame, if it gets one, goes above the current one; take its slot first.
            auto& parent = stack_.back();
            // Has to happen before ReadObjectRecord, which may push a frame. That can move stack_
            // and leaves parent dangling, and stack_.back() would then be the child. For a class,
            // Advance has already counted the member.
            if (inArray) --parent.remaining;
            const size_t slot = scratch_.size();
            // Pushed before the object is read, because Open takes the scratch size as the start
            // of the child's values. Pushed later, this slot would land among them.
            scratch_.push_back({Slot::Kind::kObject, PrimitiveType{}, 0});
            uint32_t object = 0;
            if (!ReadObjectRecord(record, object)) return false;
            // The index of the object, the same form that ResolveReferences gives to references.
            // Only the object's record has been read at this point, its nested values follow
            // through ReadBody.
            scratch_[slot].data = static_cast<int32_t>(object);
            return true;
        }
    }

    bool AddSlot(Slot slot, bool inArray) {
        // Class members are not counted here, because Advance took them off before the call.
        if (inArray) --stack_.back().remaining;
        scratch_.push_back(slot);
        return true;
    }

    bool AddNulls(int32_t count, bool inArray) {
        if (!inArray) {
            // A member takes exactly one slot, so even a run record is accepted only with a count
            // of 1.
            if (count != 1) return Fail("run of nulls as a member value");
            scratch_.push_back({Slot::Kind::kNull, PrimitiveType{}, 1});
            return true;
        }
        if (count <= 0) return Fail("run of " + std::to_string(count) + " nulls");
        // Keeps remaining from going below 0: with 10 elements left, a run of 8 leaves 2 and a run
        // of 11 fails.
        if (count > stack_.back().remaining) return Fail("run of nulls runs past the end of its array");
        stack_.back().remaining -= count;
        // One slot for the whole run, so the memory used does not depend on the count.
        scratch_.push_back({Slot::Kind::kNull, PrimitiveType{}, count});
        return true;
    }

    static bool IsObjectRecord(uint8_t type) {
        // Must list the same types that ReadObjectRecord handles, since both of its callers rely
        // on this test.
        switch (static_cast<RecordType>(type)) {
            case RecordType::kClassWithId:
            case RecordType::kSystemClassWithMembersAndTypes:
            case RecordType::kClassWithMembersAndTypes:
            case RecordType::kBinaryObjectString:
            case RecordType::kBinaryArray:
            case RecordType::kArraySinglePrimitive:
            case RecordType::kArraySingleObject:
            case RecordType::kArraySingleString:
                return true;
            default:
                return false;
        }
    }

    static std::string RecordName(uint8_t type) {
        // Serves error messages only. Library records have no case because both callers deal with
        // them before they ask for a name.
        switch (static_cast<RecordType>(type)) {
            case RecordType::kSerializedStreamHeader:
                return "second header";
            case RecordType::kMemberReference:
                return "reference";
            case RecordType::kObjectNull:
            case RecordType::kObjectNullMultiple256:
            case RecordType::kObjectNullMultiple:
                return "null";
            case RecordType::kMessageEnd:
                return "MessageEnd";
            default:
                return "unsupported record type " + std::to_string(type);
        }
    }

    // ---- object records ----

    bool ReadObjectRecord(RecordType type, uint32_t& object) {
        switch (type) {
            case RecordType::kClassWithId:
                return ReadClassWithId(object);
            case RecordType::kSystemClassWithMembersAndTypes:
                return ReadClassWithTypes(false, object);
            case RecordType::kClassWithMembersAndTypes:
                return ReadClassWithTypes(true, object);
            case RecordType::kBinaryObjectString:
                return ReadObjectString(object);
            case RecordType::kBinaryArray:
                return ReadBinaryArray(object);
            case RecordType::kArraySinglePrimitive:
                return ReadArraySinglePrimitive(object);
            case RecordType::kArraySingleObject:
                return ReadArraySingleReferences(BinaryType::kObject, object);
            default:
                // Only string arrays get here, as the callers have ruled out everything that is
                // not an object record.
                return ReadArraySingleReferences(BinaryType::kString, object);
        }
    }

    // Enters a new object under its id; fails on an id that is not positive or already taken.
    // The fields come one by one and are built in place: a whole Object passed by value costs a
    // stall in the hottest loop.
    bool NewObject(int32_t id, uint32_t& object, Object::Kind kind, BinaryType elementType,
                   PrimitiveType primitive, uint32_t layout, uint32_t begin, uint32_t size, int32_t length) {
        // Ids below 1 must stop here, because the id table uses 0 for free entries.
        if (id <= 0) return Fail("object id " + std::to_string(id) + " is not positive");
        // The index the object will get. It goes into the id table first, so that a duplicate id
        // adds no object.
        object = static_cast<uint32_t>(table_.objects.size());
        if (!ids_.Insert(id, static_cast<int32_t>(object))) {
            return Fail("id " + std::to_string(id) + " defined twice");
        }
        Object& created = table_.objects.emplace_back();
        created.kind = kind;
        created.elementType = elementType;
        created.primitive = primitive;
        created.layout = layout;
        // For strings and primitive arrays, begin is a byte offset in the stream. Classes and
        // reference arrays pass 0 and have it set later by OpenClass or Close.
        created.begin = begin;
        created.size = size;
        created.length = length;
        return true;
    }

    // Opens a frame for the values that follow an object record, if there are any.
    void Open(uint32_t object, int32_t count) {
        // An empty array gets no frame and is complete at once, with begin and size left at 0.
        if (count > 0) stack_.push_back({object, static_cast<uint32_t>(scratch_.size()), count});
    }

    bool ReadLibrary() {
        int32_t id = 0;
        if (!Int32(id) || !SkipString()) return false;
        if (id <= 0) return Fail("library id " + std::to_string(id) + " is not positive");
        // Libraries and objects share one set of ids, so a library cannot reuse the id of an
        // object, nor the other way round.
        if (!ids_.Insert(id, IdTable::kLibrary)) return Fail("id " + std::to_string(id) + " defined twice");
        return true;
    }

    bool ReadClassWithId(uint32_t& object) {
        int32_t id = 0, metadataId = 0;
        if (!Int32(id) || !Int32(metadataId)) return false;
        // Streams repeat one class many times; remember the last layout found.
        if (metadataId != lastMetadataId_ || lastMetadataId_ == 0) {
            // An id of 0 is looked up every time. It equals the initial lastMetadataId_ and would
            // otherwise pass for a remembered class.
            const auto metadata = ids_.Find(metadataId);
            // A negative value is a library and must be ruled out before it is used as an index.
            if (!metadata || *metadata < 0 || table_.objects[*metadata].kind != Object::Kind::kClass) {
                return Fail("class metadata id " + std::to_string(metadataId) + " names no earlier class");
            }
            lastMetadataId_ = metadataId;
            // The named object may itself have been read by this method. It carries the same
            // layout index, so any object of the class will do. Ids cannot be redefined, so the
            // remembered pair stays valid.
            lastLayout_ = table_.objects[*metadata].layout;
        }
        const uint32_t layout = lastLayout_;
        const uint32_t members = table_.layouts[layout].memberCount;
        // Every member value takes at least one byte.
        if (members > Left()) return Truncated();
        if (!NewObject(id, object, Object::Kind::kClass, BinaryType::kObject, PrimitiveType{}, layout, 0, 0,
                       0)) {
            return false;
        }
        return OpenClass(object, layout);
    }

    bool ReadClassWithTypes(bool withLibrary, uint32_t& object) {
        int32_t id = 0, memberCount = 0;
        std::string_view className;
        if (!Int32(id) || !String(className) || !NonNegative(memberCount, "member count")) return false;
        // Each member has a name and a type of at least one byte each.
        if (static_cast<size_t>(memberCount) > Left() / 2) return Truncated();
        // Nothing nested is read until the class is opened, so the members of one class lie side
        // by side from here on.
        const auto firstMember = static_cast<uint32_t>(table_.members.size());
        for (int32_t i = 0; i < memberCount; ++i) {
            Member member{};
            if (!String(member.name)) return false;
            table_.members.push_back(member);
        }
        // The stream holds all names, then all types, then all extra information, so the members
        // are filled in over three passes.
        for (int32_t i = 0; i < memberCount; ++i) {
            uint8_t type = 0;
            if (!Byte(type)) return false;
            if (type > static_cast<uint8_t>(BinaryType::kPrimitiveArray)) {
                return Fail("unknown member type " + std::to_string(type));
            }
            table_.members[firstMember + i].type = static_cast<BinaryType>(type);
        }
        for (int32_t i = 0; i < memberCount; ++i) {
            Member& member = table_.members[firstMember + i];
            if (!ReadAdditionalInfo(member.type, member.primitive)) return false;
        }
        // Only this form of the record ends with a library id. Reading one for a system class
        // would swallow the first bytes of its values.
        if (withLibrary && !LibraryReference()) return false;
        const auto layout = static_cast<uint32_t>(table_.layouts.size());
        table_.layouts.push_back(
            {firstMember, static_cast<uint32_t>(memberCount), FlatBytes(firstMember, memberCount)});
        if (!NewObject(id, object, Object::Kind::kClass, BinaryType::kObject, PrimitiveType{}, layout, 0, 0,
                       0)) {
            return false;
        }
        // The earlier check was made before names and types were consumed. This one asks whether
        // the values, at least a byte each, can still follow.
        if (static_cast<size_t>(memberCount) > Left()) return Truncated();
        return OpenClass(object, layout);
    }

    // The bytes of a class's values when every member is a primitive of fixed size, each member's offset
    // noted in memberOffsets; else kNotFlat.
    uint32_t FlatBytes(uint32_t firstMember, int32_t count) {
        // Keeps the offsets parallel to the members, so one index serves both. They mean something
        // only for flat classes.
        table_.memberOffsets.resize(table_.members.size());
        size_t bytes = 0;
        for (int32_t i = 0; i < count; ++i) {
            const Member& member = table_.members[firstMember + i];
            const size_t size = member.type == BinaryType::kPrimitive ? FixedSize(member.primitive) : 0;
            // Strings, objects and arrays end here, and so do Char and Decimal members, whose
            // length is known only after reading them.
            if (size == 0) return ClassLayout::kNotFlat;
            // More bytes than the stream holds fail when the values are read.
            if (bytes > table_.bytes.size()) return ClassLayout::kNotFlat - 1;
            // Values are packed without padding: Int32, Boolean and Double get offsets 0, 4 and 5,
            // and the class takes 13 bytes.
            table_.memberOffsets[firstMember + i] = static_cast<uint32_t>(bytes);
            bytes += size;
        }
        // The cap keeps a large sum from being mistaken for kNotFlat. A class without members
        // gives 0 and counts as flat.
        return static_cast<uint32_t>(std::min<size_t>(bytes, ClassLayout::kNotFlat - 1));
    }

    // The values of a class with only fixed-size primitive members (a Block) cannot nest anything, so
    // they stay where they are in the stream; any other class gets a frame.
    bool OpenClass(uint32_t object, uint32_t layout) {
        const ClassLayout& shape = table_.layouts[layout];
        if (shape.flatBytes == ClassLayout::kNotFlat) {
            Open(object, static_cast<int32_t>(shape.memberCount));
            return true;
        }
        // Covers all the values at once, so readers of the table can rely on the whole stretch
        // lying inside the stream.
        if (Left() < shape.flatBytes) return Truncated();
        Object& target = table_.objects[object];
        target.flat = true;
        // A byte offset here, whereas for a class that is not flat Close sets an index into the
        // slots. The flat mark tells the two apart.
        target.begin = static_cast<uint32_t>(pos_);
        target.size = shape.memberCount;
        pos_ += shape.flatBytes;
        return true;
    }

    // The extra information that follows a type code: a primitive type, a class name, or a class name
    // and its library.
    bool ReadAdditionalInfo(BinaryType type, PrimitiveType& primitive) {
        // Each type must consume exactly its own extra bytes, as the next member's information
        // follows directly.
        switch (type) {
            case BinaryType::kPrimitive:
            case BinaryType::kPrimitiveArray: {
                uint8_t code = 0;
                if (!Byte(code)) return false;
                // Refused here, so that ReadRawValue meets only types it can measure. A size of 0
                // for another type would skip nothing and put the reader out of step.
                if (!IsKnownPrimitive(code))
                    return Fail("unsupported primitive type " + std::to_string(code));
                primitive = static_cast<PrimitiveType>(code);
                return true;
            }
            case BinaryType::kSystemClass:
                return SkipString();
            case BinaryType::kClass:
                return SkipString() && LibraryReference();
            // The remaining types have nothing after their code, and primitive keeps its initial
            // value.
            default:
                return true;
        }
    }

    bool LibraryReference() {
        int32_t id = 0;
        if (!Int32(id)) return false;
        // The library may be defined later, so the use is noted for CheckLibraries. Four bytes
        // back is where the id began.
        libraryUses_.push_back({id, pos_ - 4});
        return true;
    }

    bool ReadObjectString(uint32_t& object) {
        int32_t id = 0;
        uint32_t offset = 0, size = 0;
        if (!Int32(id) || !String(offset, size)) return false;
        // The text stays in the stream, with begin and size giving its bytes.
        return NewObject(id, object, Object::Kind::kString, BinaryType::kString, PrimitiveType{}, 0, offset,
                         size, 0);
    }

    bool ReadBinaryArray(uint32_t& object) {
        int32_t id = 0, rank = 0, length = 0;
        uint8_t kind = 0, elementType = 0;
        if (!Int32(id) || !Byte(kind)) return false;
        // Checked before the rest is read, since other kinds do not share the layout expected
        // below.
        if (kind != static_cast<uint8_t>(BinaryArrayKind::kSingle)) {
            return Fail("array kind " + std::to_string(kind) + " is not a single-dimension array");
        }
        if (!Int32(rank)) return false;
        // The rank is the number of lengths that follow, and only one is read.
        if (rank != 1) return Fail("array rank " + std::to_string(rank));
        if (!NonNegative(length, "array length") || !Byte(elementType)) return false;
        if (elementType > static_cast<uint8_t>(BinaryType::kPrimitiveArray)) {
            return Fail("unknown array element type " + std::to_string(elementType));
        }
        const auto type = static_cast<BinaryType>(elementType);
        PrimitiveType primitive{};
        if (!ReadAdditionalInfo(type, primitive)) return false;
        // Primitive elements are packed values without record types. Every other element type,
        // arrays of primitives included, comes as records.
        if (type == BinaryType::kPrimitive) return ReadPrimitiveElements(id, length, primitive, object);
        return ReadReferenceElements(id, length, type, object);
    }

    bool ReadArraySinglePrimitive(uint32_t& object) {
        int32_t id = 0, length = 0;
        uint8_t code = 0;
        if (!Int32(id) || !NonNegative(length, "array length") || !Byte(code)) return false;
        // The code is cast unchecked, because ReadPrimitiveElements refuses whatever has no fixed
        // size.
        return ReadPrimitiveElements(id, length, static_cast<PrimitiveType>(code), object);
    }

    bool ReadArraySingleReferences(BinaryType elementType, uint32_t& object) {
        int32_t id = 0, length = 0;
        if (!Int32(id) || !NonNegative(length, "array length")) return false;
        return ReadReferenceElements(id, length, elementType, object);
    }

    bool ReadPrimitiveElements(int32_t id, int32_t length, PrimitiveType type, uint32_t& object) {
        const size_t size = FixedSize(type);
        // Also refuses Char and Decimal, which are accepted as member values, and keeps the
        // division below from dividing by 0.
        if (size == 0)
            return Fail("unsupported primitive array type " + std::to_string(static_cast<int>(type)));
        const auto offset = static_cast<uint32_t>(pos_);
        // Dividing avoids a product that could overflow. With 20 bytes left and 8 per element, a
        // length of 2 passes and 3 fails.
        if (static_cast<size_t>(length) > Left() / size) return Truncated();
        pos_ += size * static_cast<size_t>(length);
        // The elements are not copied: begin is their byte offset and length their number, while
        // size stays 0 because there are no slots.
        return NewObject(id, object, Object::Kind::kPrimitiveArray, BinaryType::kPrimitive, type, 0, offset,
                         0, length);
    }

    bool ReadReferenceElements(int32_t id, int32_t length, BinaryType type, uint32_t& object) {
        // The length is not held against the bytes left, because a null run of 5 bytes can stand
        // for a huge number of elements. Nothing is allocated for it either, slots are added only
        // as records arrive.
        if (!NewObject(id, object, Object::Kind::kReferenceArray, type, PrimitiveType{}, 0, 0, 0, length)) {
            return false;
        }
        Open(object, length);
        return true;
    }

    // ---- after MessageEnd ----

    bool ResolveReferences() {
        // MessageEnd is accepted only when no frame is open, so by now the values of all objects
        // have moved from the scratch stack to the table.
        for (Slot& slot : table_.slots) {
            if (slot.kind != Slot::Kind::kReference) continue;
            const auto target = ids_.Find(slot.data);
            if (!target) return FailPlain("reference to undefined object " + std::to_string(slot.data));
            if (*target < 0) return FailPlain("reference to library " + std::to_string(slot.data));
            // Afterwards a reference looks just like an object written in place. If id 7 was the
            // fourth object, data changes from 7 to 3.
            slot = {Slot::Kind::kObject, PrimitiveType{}, *target};
        }
        return true;
    }

    bool CheckLibraries() {
        for (const auto& use : libraryUses_) {
            const auto target = ids_.Find(use.id);
            // An id that belongs to an object fails too, not just an undefined one.
            if (!target || *target != IdTable::kLibrary) {
                return FailPlain("library id " + std::to_string(use.id) + " at byte " +
                                 std::to_string(use.at) + " names no library");
            }
        }
        return true;
    }

    bool FindRoot() {
        const auto root = ids_.Find(rootId_);
        // Find gives nothing for a root id of 0 or below, so such a header fails here.
        if (!root || *root < 0) return FailPlain("root id " + std::to_string(rootId_) + " names no object");
        table_.root = static_cast<uint32_t>(*root);
        return true;
    }

    struct LibraryUse {
        int32_t id = 0;
        // Byte offset of the id in the stream, kept for the error message.
        size_t at;
    };

    RecordTable table_;
    IdTable ids_;
    // Open objects, innermost last.
    std::vector<Frame> stack_;
    // Values of all open objects in one vector. Each frame owns the part from its scratchBegin up
    // to that of the next frame, and only the innermost one adds to the end.
    std::vector<Slot> scratch_;
    std::vector<LibraryUse> libraryUses_;
    int32_t lastMetadataId_ = 0;
    uint32_t lastLayout_ = 0;
    std::string error_;
    // Stays at or below the stream's size, because whatever moves it checks the bytes left first.
    // Left() relies on that, as its subtraction would wrap otherwise.
    size_t pos_ = 0;
    size_t recordStart_ = 0;
    int32_t rootId_ = 0;
};

}  // namespace

RecordTableResult ReadRecords(std::span<const uint8_t> bytes) {
    // Offsets and sizes in the table are 32-bit, and the casts further in rely on this limit.
    if (bytes.size() > UINT32_MAX) return {std::nullopt, "stream too large"};
    return RecordReader(bytes).Read();
}

}  // namespace dogbed::nrbf
