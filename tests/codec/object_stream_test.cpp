// Tests of the object stream: the writer's exact bytes, what the reader accepts, and every way it fails.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "codec/ObjectStream.h"
#include "codec/ObjectStreamGrids.h"
#include "codec/object_stream_bytes.h"

namespace dogbed {
namespace {

using testing::Bytes;
using N = ObjectStreamNames;

// Checks the object stream codec from both sides: the writer's output is compared with streams
// built by hand, and the reader is given accepted, broken and oversized ones. Three shapes are
// covered: an integer array, a list of optional strings and a list of optional piece sets. A
// stream opens with a header naming the root's id, goes on with records that define objects or
// refer to them by id, and closes with 0B. Small builders wrap one record in an otherwise good
// stream, so a failure case differs where it means to. Floats are compared by their bits through
// SameBits.
Bytes ListMemberNames(Bytes b) {
    return b.I32(3).Str("_items").Str("_size").Str("_version");
}

// ---------------------------------------------------------------- writer

TEST(ObjectStreamWriter, ProgressDefaultsAreTheFortyEightBytes) {
    const std::vector<int32_t> defaults{0, 10, 0, 0, 0};
    // The header takes 17 bytes, the array's type, id, length and element type 10, the five values
    // 20 and the end 1, which makes 48.
    const Bytes expected(
        "00 01000000 FFFFFFFF 01000000 00000000 0F 01000000 05000000 08"
        "00000000 0A000000 00000000 00000000 00000000 0B");
    EXPECT_EQ(ObjectStream::WriteInt32Array(defaults), expected.data());
    // Reads the hand-built bytes, so the reader is checked against the layout itself and not just
    // against the writer.
    EXPECT_EQ(ObjectStream::ReadInt32Array(expected).get(), defaults);
}

TEST(ObjectStreamWriter, IntegerArrayOfAnyLengthTakes28Plus4nBytes) {
    // An empty array takes the bare 28 bytes and seven values take 56. Both ends of the 32-bit
    // range are included.
    for (const std::vector<int32_t>& values :
         std::vector<std::vector<int32_t>>{{}, {-1}, {1, 2, -3}, {INT32_MIN, INT32_MAX, 0, 7, 8, 9, 10}}) {
        const auto bytes = ObjectStream::WriteInt32Array(values);
        EXPECT_EQ(bytes.size(), 28 + 4 * values.size());
        EXPECT_EQ(ObjectStream::ReadInt32Array(bytes).get(), values);
    }
}

TEST(ObjectStreamWriter, GridListIsGraphB) {
    const GridList entries{"4,4", std::nullopt, std::nullopt, "\xC3\xA9"};
    Bytes expected;
    expected.Header().U8(0x04).I32(1).Str(N::kGridListClass);
    // The helper works on a copy, so its result has to be assigned back.
    expected = ListMemberNames(expected);
    // The member types are a string array and two integers. Then come a reference to array 2, the
    // size 4 and the version 4, which here equals the number of entries.
    expected.Hex("06 00 00 08 08 | 09 02000000 04000000 04000000")
        .Hex("11 02000000 04000000 | 06 03000000 03 342C34 | 0D 02 | 06 04000000 02 C3A9 | 0B");
    EXPECT_EQ(ObjectStream::WriteGridList(entries), expected.data());
    EXPECT_EQ(ObjectStream::ReadGridList(expected).get(), entries);
}

TEST(ObjectStreamWriter, RunsOfNullsTakeTheShortestRecord) {
    const struct {
        int run;
        Bytes record;
    } cases[] = {
        {1, Bytes("0A")},
        {2, Bytes("0D 02")},
        {255, Bytes("0D FF")},
        {256, Bytes("0E 00010000")},
        {1000, Bytes("0E E8030000")},
    };
    for (const auto& c : cases) {
        // A count makes that many absent entries, so the whole array is a single run.
        const GridList entries(c.run);
        const auto bytes = ObjectStream::WriteGridList(entries);
        Bytes tail;
        tail.StringArray(2, c.run).Append(c.record).End();
        // Checked first, because the next line steps back from the end by the length of the tail.
        ASSERT_GE(bytes.size(), tail.data().size());
        // Just the array, the run and the end are compared here; the class record before them is
        // pinned by the grid list test.
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.data().size(), bytes.end()), tail.data()) << c.run;
        EXPECT_EQ(ObjectStream::ReadGridList(bytes).get(), entries) << c.run;
    }
}

TEST(ObjectStreamWriter, LongAndNonAsciiStringsKeepTheirBytes) {
    const std::string long200(200, 'x');
    // 152 bytes but 145 characters, so a length counted in characters would be wrong here.
    const std::string mixed = "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x90\xB6 " + std::string(140, 'a');
    const auto bytes = ObjectStream::WriteGridList({long200, mixed});
    // A string record with id 3 and the length 200 as C8 01: the low seven bits with the
    // continuation bit set, then 200 >> 7 = 1.
    const Bytes prefix("06 03000000 C8 01");
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), prefix.data().begin(), prefix.data().end()),
              bytes.end());
    EXPECT_EQ(ObjectStream::ReadGridList(bytes).get(), (GridList{long200, mixed}));
}

TEST(ObjectStreamWriter, InvalidUtf8IsWrittenAsReplacementCharacters) {
    // The explicit length 5 covers a, C0, 41, E4 and B8. C0 cannot start a character and becomes
    // one replacement, 41 stays as A, and the cut-off pair E4 B8 becomes one replacement together.
    const auto bytes = ObjectStream::WriteGridList({std::string("a\xC0\x41\xE4\xB8", 5)});
    // The literal is split because an A straight after \xBD would be read as another hex digit of
    // the escape.
    EXPECT_EQ(ObjectStream::ReadGridList(bytes).get(), (GridList{"a\xEF\xBF\xBD"
                                                                 "A\xEF\xBF\xBD"}));
}

// The record order and numbering the writer promises, for two piece sets, an absent one and an empty one.
TEST(ObjectStreamWriter, PieceSetListIsGraphC) {
    const BlockList sets{
        PieceSet{Block{1, 0.5f, -0.5f, 2}, std::nullopt, Block{3, 0, 0, 0}},
        std::nullopt,
        PieceSet{},
    };
    Bytes e;
    e.Header().U8(0x04).I32(1).Str(N::kPieceSetListClass);
    e = ListMemberNames(e);
    e.Hex("03 00 00").Str(N::kPieceSetArray).Hex("08 08 | 09 02000000 03000000 03000000");
    // The outer array holds piece set 3, a null and piece set 4. Objects get their ids level by
    // level: the lists 3 and 4 come before the library 5, their arrays 6 and 7, and the blocks 8
    // and 9.
    e.Hex("07 02000000 00 01000000 03000000 03").Str(N::kPieceSetClass).Hex("09 03000000 0A 09 04000000");
    // The library's record comes before the first class that names it.
    e.U8(0x0C).I32(5).Str(N::kGameLibrary);
    e.U8(0x04).I32(3).Str(N::kPieceSetClass);
    e = ListMemberNames(e);
    e.Hex("04 00 00").Str("Block[]").I32(5).Hex("08 08 | 09 06000000 03000000 03000000");
    // Piece set 4 points back to the layout of 3 instead of repeating the member names, and its
    // size and version are 0.
    e.Hex("01 04000000 03000000 | 09 07000000 00000000 00000000");
    e.Hex("07 06000000 00 01000000 03000000 04").Str("Block").I32(5).Hex("09 08000000 0A 09 09000000");
    e.Hex("07 07000000 00 01000000 00000000 04").Str("Block").I32(5);
    // The first block spells out its members and their types. The values follow: 1, 0.5 as 00 00
    // 00 3F, -0.5 as 00 00 00 BF, and 2.
    e.U8(0x05).I32(8).Str("Block").I32(4).Str("type").Str("xPos").Str("yPos").Str("rotation");
    e.Hex("00 00 00 00 08 0B 0B 08").I32(5).Hex("01000000 0000003F 000000BF 02000000");
    // The second block has id 9 and borrows the layout of 8, so only its four values follow.
    e.Hex("01 09000000 08000000 | 03000000 00000000 00000000 00000000 | 0B");
    EXPECT_EQ(ObjectStream::WriteBlockList(sets), e.data());
    auto read = ObjectStream::ReadBlockList(e);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_TRUE(SameBits(*read, sets));
}

TEST(ObjectStreamWriter, PieceSetListWithoutPieceSetsNamesNoLibrary) {
    Bytes e;
    e.Header().U8(0x04).I32(1).Str(N::kPieceSetListClass);
    e = ListMemberNames(e);
    e.Hex("03 00 00").Str(N::kPieceSetArray).Hex("08 08 | 09 02000000 02000000 02000000");
    // Both entries are absent, so the run of nulls is followed directly by the end: no class
    // record needs a library, and none is written.
    e.Hex("07 02000000 00 01000000 02000000 03").Str(N::kPieceSetClass).Hex("0D 02 | 0B");
    EXPECT_EQ(ObjectStream::WriteBlockList({std::nullopt, std::nullopt}), e.data());
}

TEST(ObjectStreamRoundTrip, PieceSetListsKeepEveryBit) {
    // A quiet NaN with a payload of its own, so a codec that replaced it with the standard NaN
    // would be noticed.
    const float nan = std::bit_cast<float>(0x7FC00123u);
    const std::vector<BlockList> cases{
        {},
        {PieceSet{}},
        {std::nullopt},
        {PieceSet(300)},  // 300 absent blocks: one ObjectNullMultiple
        {PieceSet{Block{22, -0.0f, nan, -1}}, std::nullopt, std::nullopt,
         PieceSet{std::nullopt, Block{0, 1e-45f, std::numeric_limits<float>::infinity(), INT32_MAX}}},
    };
    for (const auto& sets : cases) {
        auto read = ObjectStream::ReadBlockList(ObjectStream::WriteBlockList(sets));
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_TRUE(SameBits(*read, sets));
    }
}

// The comparison the round trips rest on: a NaN equals itself, -0 is not 0, and an absent entry is not an
// empty one.
TEST(ObjectStreamRoundTrip, SameBitsComparesEveryBitAndEveryAbsence) {
    const float nan = std::bit_cast<float>(0x7FC00123u);
    const BlockList withNan{PieceSet{Block{1, nan, 0.0f, 0}}};
    EXPECT_TRUE(SameBits(withNan, withNan));
    EXPECT_FALSE(SameBits({PieceSet{Block{1, -0.0f, 0.0f, 0}}}, {PieceSet{Block{1, 0.0f, 0.0f, 0}}}));
    EXPECT_FALSE(SameBits({PieceSet{Block{1, 0.0f, -0.0f, 0}}}, {PieceSet{Block{1, 0.0f, 0.0f, 0}}}));
    EXPECT_FALSE(SameBits({PieceSet{Block{1, 0.0f, 0.0f, 0}}}, {PieceSet{Block{1, 0.0f, 0.0f, 1}}}));
    EXPECT_FALSE(SameBits({std::nullopt}, {PieceSet{}}));
    EXPECT_FALSE(SameBits({PieceSet{std::nullopt}}, {PieceSet{Block{}}}));
    // The shared part matches, so the two differ in length alone.
    EXPECT_FALSE(SameBits({PieceSet{}}, {PieceSet{}, PieceSet{}}));
}

TEST(ObjectStreamRoundTrip, ThreeHundredLevelsWithSevenBlocksEach) {
    BlockList sets;
    for (int level = 0; level < 300; ++level) {
        PieceSet set;
        // Types run through 0 to 22 and rotations through 0 to 3. The positions are multiples of a
        // quarter, which a float holds exactly. With 2100 blocks, nearly all of them rely on a
        // layout defined earlier.
        for (int i = 0; i < 7; ++i) set.push_back(Block{(level + i) % 23, i * 0.5f, -level * 0.25f, i % 4});
        sets.push_back(set);
    }
    auto read = ObjectStream::ReadBlockList(ObjectStream::WriteBlockList(sets));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_TRUE(SameBits(*read, sets));
}

// ---------------------------------------------------------------- reader: what it accepts

// The list of strings {"a","b",(the same "a"),null,null,"c"} with capacity 8, as the reference writer
// lays it out.
Bytes ReferenceWriterStringList() {
    Bytes b;
    b.Header().U8(0x04).I32(1).Str(N::kGridListClass);
    b = ListMemberNames(b);
    // The size is 6 while the array below has 8 slots.
    b.Hex("06 00 00 08 08 | 09 02000000 06000000 06000000");
    // The third element is a reference to string 3, so "a" is stored once and used twice.
    b.Hex("11 02000000 08000000 | 06 03000000 01 61 | 06 04000000 01 62 | 09 03000000 | 0D 02");
    // Id 5 is skipped, so ids need not follow each other. The last two nulls fill the slots past
    // the size: 1 + 1 + 1 + 2 + 1 + 2 = 8.
    b.Hex("06 06000000 01 63 | 0D 02 | 0B");
    return b;
}

// A list of strings with the given _items record written after the root.
Bytes StringList(int32_t size, const Bytes& items) {
    Bytes b;
    // The given record has to define id 2, which _items refers to. The size is written as passed,
    // even when it does not fit the array, and the end is added here.
    b.Header().ListClass(1).Ref(2).I32(size).I32(0).Append(items).End();
    return b;
}

TEST(ObjectStreamReader, GridListsInEveryAllowedForm) {
    using Opt = std::optional<std::string>;
    // 16384 is the shortest length that needs a three-byte prefix: 80 80 01.
    const std::string s16k(16384, 'q');
    Bytes reorderedMembers;
    reorderedMembers.Header()
        .U8(0x04)
        .I32(1)
        .Str("L")
        .I32(4)
        .Str("_version")
        .Str("_size")
        .Str("extra")
        .Str("_items");
    // Primitive types are listed for primitive members alone, so there are three for four members.
    // The values follow in the declared order: version 7, size 1, eight bytes of the extra member,
    // then the reference to the array.
    reorderedMembers.Hex("00 00 00 06 | 08 08 09").I32(7).I32(1).Hex("0102030405060708").Ref(2);
    reorderedMembers.StringArray(2, 1).String(3, "r").End();
    Bytes arrayFirst;
    // The array refers to string 3 and the root refers to array 2, one ahead of its target and one
    // behind it, so references have to work in both directions.
    arrayFirst.Header(1).StringArray(2, 1).Ref(3).String(3, "late").ListClass(1).Ref(2).I32(1).I32(0).End();
    Bytes inPlace;
    // The array stands where the reference would be. Its two elements have to be read to the end
    // before the size and version of the list can follow.
    inPlace.Header().ListClass(1).StringArray(2, 2).String(3, "in").U8(0x0A).I32(2).I32(0).End();
    Bytes sparseIds;
    // Ids close to the top of the 32-bit range show that an id is a key, and that nothing may be
    // sized after the largest one.
    sparseIds.Header(0x7FFFFFF0).ListClass(0x7FFFFFF0).Ref(1000000).I32(1).I32(0);
    sparseIds.StringArray(1000000, 1).String(5, "s").End();
    // The library record stands between the array's header and its one element and must not take
    // up that slot.
    Bytes libraryBetween = StringList(1, Bytes().StringArray(2, 1).Library(4).String(3, "lib"));

    // Slots past _size are read but not returned: four slots with size 3 give three entries, and
    // 0A with 0D 04 fills five slots of which size 1 keeps the first.
    const struct {
        const char* name;
        Bytes bytes;
        GridList expected;
    } cases[] = {
        {"reference writer: capacity, shared string, id gap",
         ReferenceWriterStringList(),
         {"a", "b", "a", Opt{}, Opt{}, "c"}},
        {"two nulls as 0D 02",
         StringList(3, Bytes().StringArray(2, 3).String(3, "x").Hex("0D 02")),
         {"x", Opt{}, Opt{}}},
        {"two nulls as 0A 0A",
         StringList(3, Bytes().StringArray(2, 3).String(3, "x").Hex("0A 0A")),
         {"x", Opt{}, Opt{}}},
        {"two nulls as 0E",
         StringList(3, Bytes().StringArray(2, 3).String(3, "x").Hex("0E 02000000")),
         {"x", Opt{}, Opt{}}},
        {"spare slot holds a null",
         StringList(3, Bytes().StringArray(2, 4).String(3, "a").String(4, "b").String(5, "c").Hex("0A")),
         {"a", "b", "c"}},
        {"spare slot holds a string",
         StringList(3, Bytes().StringArray(2, 4).String(3, "a").String(4, "b").String(5, "c").String(6, "d")),
         {"a", "b", "c"}},
        {"null run reaching past _size",
         StringList(1, Bytes().StringArray(2, 5).U8(0x0A).Hex("0D 04")),
         {Opt{}}},
        {"empty list, empty array", StringList(0, Bytes().StringArray(2, 0)), {}},
        {"empty list, _items null", Bytes().Header().ListClass(1).U8(0x0A).I32(0).I32(0).End(), {}},
        {"array before the root", arrayFirst, {"late"}},
        {"array written in place", inPlace, {"in", Opt{}}},
        {"members reordered, one extra", reorderedMembers, {"r"}},
        {"BinaryArray of String",
         StringList(1, Bytes().Hex("07 02000000 00 01000000 01000000 01").String(3, "b")),
         {"b"}},
        {"BinaryArray of SystemClass",
         StringList(1, Bytes().Hex("07 02000000 00 01000000 01000000 03").Str("X").String(3, "c")),
         {"c"}},
        {"ArraySingleObject", StringList(1, Bytes().Hex("10 02000000 01000000").String(3, "o")), {"o"}},
        {"empty string", StringList(1, Bytes().StringArray(2, 1).String(3, "")), {""}},
        {"length prefix 7F",
         StringList(1, Bytes().StringArray(2, 1).String(3, std::string(127, 'p'))),
         {std::string(127, 'p')}},
        {"length prefix 80 01",
         StringList(1, Bytes().StringArray(2, 1).String(3, std::string(128, 'p'))),
         {std::string(128, 'p')}},
        {"length prefix 80 80 01", StringList(1, Bytes().StringArray(2, 1).String(3, s16k)), {s16k}},
        {"large sparse ids", sparseIds, {"s"}},
        {"library between elements", libraryBetween, {"lib"}},
        {"bytes after MessageEnd", Bytes(StringList(0, Bytes().StringArray(2, 0))).Hex("FF FF 00"), {}},
    };
    for (const auto& c : cases) {
        auto read = ObjectStream::ReadGridList(c.bytes);
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        EXPECT_EQ(*read, c.expected) << c.name;
    }
}

// The quick grid reader takes only the writers' own layout and must then give exactly what the general
// reader gives: the shipped grid lists, streams of our writer, and every one-byte change of one (most of
// which it leaves to the general reader).
TEST(ObjectStreamReader, TheQuickGridReaderAgreesWithTheGeneralOne) {
    // Goes through the decoder for any graph, so the quick reader is measured against a separate
    // path. A graph of another kind counts as not read.
    auto general = [](std::span<const uint8_t> bytes) -> std::optional<Decoded<GridList>> {
        auto any = ObjectStream::Decode<AnyGraph>(bytes);
        if (!any || !std::holds_alternative<GridList>(any->value)) return std::nullopt;
        return Decoded<GridList>{std::get<GridList>(any->value), any->end};
    };
    std::vector<std::vector<uint8_t>> streams;
    for (const char* set : {"0", "1", "2", "T"}) {
        std::ifstream in(std::string(DOGBED_SOURCE_DIR) + "/assets/levels/dataGrids" + set + ".txt",
                         std::ios::binary);
        streams.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves an empty stream, and this check stops the test there
        // with the name of the set.
        ASSERT_GT(streams.back().size(), 1000u) << set;
    }
    const std::vector<uint8_t> small = ObjectStream::WriteGridList({"4,4,1,2", "\xC3\xA9", ""});
    streams.push_back(small);
    // 300 bytes need a two-byte length prefix, which the small stream does not have.
    streams.push_back(ObjectStream::WriteGridList({std::string(300, 'x'), "6,6,0"}));
    streams.push_back(ObjectStream::WriteGridList({}));
    for (size_t i = 0; i < streams.size(); ++i) {
        const auto quick = nrbf::ReadPlainGridList(streams[i]);
        // These streams must be taken by the quick reader; being refused is a failure here, unlike
        // in the loop over changed bytes.
        ASSERT_TRUE(quick) << "stream " << i << " is in the writers' layout";
        const auto slow = general(streams[i]);
        ASSERT_TRUE(slow) << "stream " << i;
        EXPECT_EQ(quick->value.ToList(), slow->value) << "stream " << i;
        // Both have to stop at the same byte, as well as agree on the entries.
        EXPECT_EQ(quick->end, slow->end) << "stream " << i;
    }
    int taken = 0;
    for (size_t at = 0; at < small.size(); ++at) {
        // Flips the lowest bit, the highest bit and then all bits of each byte in turn, always
        // starting from the unchanged stream.
        for (uint8_t change : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> bytes = small;
            bytes[at] ^= change;
            const auto quick = nrbf::ReadPlainGridList(bytes);
            // The quick reader may turn down any stream. What it must not do is accept one that
            // the general reader refuses or reads differently.
            if (!quick) continue;
            ++taken;
            const auto slow = general(bytes);
            ASSERT_TRUE(slow) << "byte " << at << " ^ " << int{change} << " read quickly, not generally";
            EXPECT_EQ(quick->value.ToList(), slow->value) << "byte " << at << " ^ " << int{change};
            EXPECT_EQ(quick->end, slow->end) << "byte " << at << " ^ " << int{change};
        }
    }
    // Without this the loop would also pass if every change were refused and nothing had been
    // compared.
    EXPECT_GT(taken, 0);  // changed strings and values it does take
    // A null entry is the general reader's.
    EXPECT_FALSE(nrbf::ReadPlainGridList(ObjectStream::WriteGridList({"a", std::nullopt})));
}

TEST(ObjectStreamReader, IntegerArrayAsBinaryArray) {
    Bytes b;
    // The general array record spells out its kind 0, rank 1, length 3 and element type. It
    // carries the root's id, here 4 instead of the usual 1.
    b.Header(4).Hex("07 04000000 00 01000000 03000000 00 08").I32(7).I32(-8).I32(9).End();
    EXPECT_EQ(ObjectStream::ReadInt32Array(b).get(), (std::vector<int32_t>{7, -8, 9}));
}

// A piece set list with one Block layout reused, an empty array shared by two lists, one inner list
// referred to twice, an absent inner list and Block members in another order with an extra one.
TEST(ObjectStreamReader, PieceSetListSharingAndReorderedMembers) {
    Bytes b;
    b.Header().Library(99).ListClass(1, 3).Ref(2).I32(5).I32(0);
    // Five slots: list 3, list 4, list 3 again, a null and list 5.
    b.Hex("07 02000000 00 01000000 05000000 03").Str("S").Ref(3).Ref(4).Ref(3).U8(0x0A).Ref(5);
    b.ListClass(3, 4).Ref(6).I32(2).I32(0);
    // Lists 4 and 5 borrow the layout of list 3, and both name array 7, which is empty.
    b.Hex("01 04000000 03000000").Ref(7).I32(0).I32(0);
    b.Hex("01 05000000 03000000").Ref(7).I32(0).I32(0);
    b.Hex("07 06000000 00 01000000 02000000 04").Str("Block").I32(99).Ref(8).Ref(9);
    b.Hex("07 07000000 00 01000000 00000000 04").Str("Block").I32(99);
    b.U8(0x05).I32(8).Str("Block").I32(5).Str("rotation").Str("name").Str("yPos").Str("xPos").Str("type");
    // The second member is a string and the others are primitive, so four primitive types follow
    // for five members.
    b.Hex("00 01 00 00 00 | 08 0B 0B 08").I32(99);
    // In the declared order this is rotation 3, the string, yPos -2.5, xPos 1.5 and type 11.
    // Values matched by position instead of by name would come out wrong.
    b.I32(3).String(10, "extra").F32(-2.5f).F32(1.5f).I32(11);
    // The second block has a null for its string member and borrows the order of block 8.
    b.Hex("01 09000000 08000000").I32(1).U8(0x0A).F32(0.25f).F32(0).I32(12).End();

    auto read = ObjectStream::ReadBlockList(b);
    ASSERT_TRUE(read) << read.error().message;
    // This set is expected twice, once for each reference to list 3.
    const PieceSet first{Block{11, 1.5f, -2.5f, 3}, Block{12, 0, 0.25f, 1}};
    EXPECT_TRUE(SameBits(*read, BlockList{first, PieceSet{}, first, std::nullopt, PieceSet{}}));
}

// Block classes with members of other primitive types, of fixed size and not, are read past.
TEST(ObjectStreamReader, BlockMembersOfOtherPrimitiveTypesAreSkipped) {
    Bytes fixed;
    fixed.U8(0x05).I32(5).Str("Block").I32(7).Str("type").Str("wide").Str("xPos").Str("ratio").Str("yPos");
    // The members to skip take 8, 8 and 1 bytes. Miscounting any of them would shift the fields
    // after it, and rotation comes last.
    fixed.Str("flag").Str("rotation").Hex("00 00 00 00 00 00 00 | 08 09 0B 06 0B 01 08").I32(99);
    fixed.I32(4).Hex("0102030405060708").F32(1.5f).Hex("000000000000F03F").F32(-2).U8(1).I32(3);
    Bytes variable;
    variable.U8(0x05).I32(5).Str("Block").I32(6).Str("letter").Str("type").Str("price").Str("xPos");
    variable.Str("yPos").Str("rotation").Hex("00 00 00 00 00 00 | 03 08 05 0B 0B 08").I32(99);
    // The letter takes as many bytes as its UTF-8 form, here two, and the price is stored as text
    // with a length. The size of such a block cannot be worked out from its class alone.
    variable.Hex("C3A9").I32(4).Str("1.5").F32(1.5f).F32(-2).I32(3);
    // Both layouts hold the same four block fields, so one expected value serves for both.
    for (const Bytes* block : {&fixed, &variable}) {
        Bytes b;
        b.Header().Library(99).ListClass(1, 3).Ref(2).I32(1).I32(0);
        b.Hex("07 02000000 00 01000000 01000000 03").Str("S").Ref(3);
        b.ListClass(3, 4).Ref(4).I32(1).I32(0);
        b.Hex("07 04000000 00 01000000 01000000 04").Str("Block").I32(99).Ref(5);
        b.Append(*block).End();
        auto read = ObjectStream::ReadBlockList(b);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_TRUE(SameBits(*read, BlockList{PieceSet{Block{4, 1.5f, -2, 3}}}));
    }
}

// ---------------------------------------------------------------- reader: failures

enum class Shape { kInts, kGrids, kBlocks };

// A good read gives an empty string, so callers can tell success from failure by the text alone.
template <class T>
std::string ErrorOf(const Result<T>& read) {
    return read ? std::string() : read.error().message;
}

std::string ReadError(Shape shape, std::span<const uint8_t> bytes) {
    switch (shape) {
        case Shape::kInts:
            return ErrorOf(ObjectStream::ReadInt32Array(bytes));
        case Shape::kGrids:
            return ErrorOf(ObjectStream::ReadGridList(bytes));
        default:
            return ErrorOf(ObjectStream::ReadBlockList(bytes));
    }
}

// Uses the same three readers as ReadError but answers yes or no, for tests that do not care about
// the reason.
bool Decodes(Shape shape, std::span<const uint8_t> bytes) {
    switch (shape) {
        case Shape::kInts:
            return ObjectStream::ReadInt32Array(bytes).ok();
        case Shape::kGrids:
            return ObjectStream::ReadGridList(bytes).ok();
        default:
            return ObjectStream::ReadBlockList(bytes).ok();
    }
}

// The root id is 1, so a record meant to be read as the array has to define id 1.
Bytes IntArray(std::string_view record) {
    return Bytes().Header().Hex(record).End();
}
// The bytes are written as given, without a UTF-8 check, so the reader is the one to judge them.
Bytes OneString(std::string_view text) {
    return StringList(1, Bytes().StringArray(2, 1).U8(0x06).I32(3).Str(text));
}
// The whole string record comes from hex, its length prefix included, so the prefix can disagree
// with the text or be badly formed.
Bytes OneStringRaw(std::string_view stringRecordHex) {
    return StringList(1, Bytes().StringArray(2, 1).Hex(stringRecordHex));
}
// A piece set list of one piece set holding one Block whose class record is given.
Bytes OneBlock(const Bytes& blockRecord) {
    Bytes b;
    // The block record has to define id 5, which the inner array refers to. Library 99 is defined
    // up front because the inner list and its array name it.
    b.Header().Library(99).ListClass(1, 3).Ref(2).I32(1).I32(0);
    b.Hex("07 02000000 00 01000000 01000000 03").Str("S").Ref(3);
    b.ListClass(3, 4).Ref(4).I32(1).I32(0);
    b.Hex("07 04000000 00 01000000 01000000 04").Str("Block").I32(99).Ref(5);
    return b.Append(blockRecord).End();
}

TEST(ObjectStreamReader, FailsWithAReasonOnEveryBrokenStream) {
    const Bytes goodInts(ObjectStream::WriteInt32Array(std::vector<int32_t>{1, 2, 3}));
    Bytes version00, version11;
    // The last two header numbers are the major and minor version. The reader wants 1 and 0, as
    // Header writes them, so 0.0 and 1.1 are both refused.
    version00.U8(0).I32(1).I32(-1).I32(0).I32(0).Hex("0F 01000000 00000000 08 0B");
    version11.U8(0).I32(1).I32(-1).I32(1).I32(1).Hex("0F 01000000 00000000 08 0B");
    Bytes badBlockType;
    badBlockType.U8(0x05).I32(5).Str("Block").I32(4).Str("type").Str("xPos").Str("yPos").Str("rotation");
    // The first primitive type is that of a float, though the member is called type, and its value
    // is written as a float to match. The stream is well formed and fails on the member's type
    // alone.
    badBlockType.Hex("00 00 00 00 0B 0B 0B 08").I32(99).F32(1).F32(0).F32(0).I32(0);
    Bytes noRotation;
    noRotation.U8(0x05).I32(5).Str("Block").I32(3).Str("type").Str("xPos").Str("yPos");
    // Three members with three matching types: a proper class record that lacks a field every
    // block must have.
    noRotation.Hex("00 00 00 08 0B 0B").I32(99).I32(1).F32(0).F32(0);
    Bytes undefinedLibrary;
    // The class names library 42 and no record defines it. With no members, nothing else can go
    // wrong first.
    undefinedLibrary.Header().U8(0x05).I32(1).Str("L").I32(0).I32(42).End();

    // The two long string lengths test different limits. FF FF FF FF 08 decodes to 8FFFFFFF, which
    // fits in 32 bits but is above the largest signed integer, and FF FF FF FF 10 reaches bit 32
    // and does not fit at all.
    const struct {
        const char* name;
        Shape shape;
        Bytes bytes;
        const char* reason;  // a part of the message
    } cases[] = {
        {"empty input", Shape::kInts, Bytes(), "ends"},
        {"no header", Shape::kInts, Bytes("0B"), "header"},
        {"version 0.0", Shape::kInts, version00, "version 0.0"},
        {"version 1.1", Shape::kInts, version11, "version 1.1"},
        {"missing MessageEnd", Shape::kInts,
         Bytes(std::vector<uint8_t>(goodInts.data().begin(), goodInts.data().end() - 1)), "MessageEnd"},
        {"MemberPrimitiveTyped", Shape::kInts, IntArray("08 08 01000000"), "record type 8"},
        {"SystemClassWithMembers", Shape::kInts, IntArray("02 01000000 01 41 00000000"), "record type 2"},
        {"record type 0xFF", Shape::kInts, IntArray("FF"), "record type 255"},
        {"second header", Shape::kInts, IntArray("00 01000000 FFFFFFFF 01000000 00000000"), "second header"},
        {"reference at top level", Shape::kInts, IntArray("09 01000000"), "reference"},
        {"negative length", Shape::kInts, IntArray("0F 01000000 FFFFFFFF 08"), "negative array length"},
        {"length 0x7FFFFFFF, 10 bytes left", Shape::kInts,
         Bytes().Header().Hex("0F 01000000 FFFFFF7F 08 0102030405060708090A"), "ends"},
        {"array rank 2", Shape::kInts, IntArray("07 01000000 00 02000000 01000000 01000000 00 08 00000000"),
         "rank 2"},
        {"jagged array", Shape::kInts, IntArray("07 01000000 01 01000000 01000000 00 08 00000000"), "kind 1"},
        {"offset array", Shape::kInts, IntArray("07 01000000 03 01000000 01000000 00000000 00 08 00000000"),
         "kind 3"},
        {"array of Char", Shape::kInts, IntArray("0F 01000000 01000000 03 41"), "primitive array type 3"},
        {"primitive type String", Shape::kInts, IntArray("07 01000000 00 01000000 00000000 00 12"),
         "primitive type 18"},
        {"unknown member type", Shape::kGrids,
         Bytes().Header().Hex("04 01000000 01 4C 01000000 01 61 09").End(), "member type 9"},
        {"null run overshoots", Shape::kGrids, StringList(0, Bytes().StringArray(2, 5).Hex("0D 06")),
         "past the end"},
        {"null run of 0", Shape::kGrids, StringList(0, Bytes().StringArray(2, 5).Hex("0D 00")), "run of 0"},
        {"null run of -1", Shape::kGrids, StringList(0, Bytes().StringArray(2, 5).Hex("0E FFFFFFFF")),
         "run of -1"},
        {"null run as a member", Shape::kGrids,
         Bytes().Header().ListClass(1).Hex("0D 02").I32(0).I32(0).End(), "member value"},
        {"string length FF FF FF FF 08", Shape::kGrids, OneStringRaw("06 03000000 FFFFFFFF08"),
         "out of range"},
        {"string length FF FF FF FF 10", Shape::kGrids, OneStringRaw("06 03000000 FFFFFFFF10"),
         "out of range"},
        {"six-byte string length", Shape::kGrids, OneStringRaw("06 03000000 808080808001"), "longer than 5"},
        {"string longer than the stream", Shape::kGrids, OneStringRaw("06 03000000 7F 6162"), "ends"},
        {"UTF-8 C0 41", Shape::kGrids, OneString("\xC0\x41"), "UTF-8"},
        {"UTF-8 truncated E4 B8", Shape::kGrids, OneString("\xE4\xB8"), "UTF-8"},
        {"UTF-8 surrogate ED A0 80", Shape::kGrids, OneString("\xED\xA0\x80"), "UTF-8"},
        {"UTF-8 C0 before digits", Shape::kGrids,
         OneString("\xC0"
                   "0123456789"),
         "UTF-8"},
        {"UTF-8 FF among digits", Shape::kGrids,
         OneString("0123456\xFF"
                   "89"),
         "UTF-8"},
        {"UTF-8 in a class name", Shape::kGrids, Bytes().Header().Hex("04 01000000 02 C0AF 00000000").End(),
         "UTF-8"},
        {"reference to an undefined id", Shape::kGrids, StringList(1, Bytes().StringArray(2, 1).Ref(77)),
         "undefined object 77"},
        {"reference to a library", Shape::kGrids, StringList(1, Bytes().Library(3).StringArray(2, 1).Ref(3)),
         "library 3"},
        {"int array as a grid entry", Shape::kGrids,
         StringList(1, Bytes().StringArray(2, 1).Ref(3).Hex("0F 03000000 00000000 08")), "entry 0"},
        {"_items refers to the list", Shape::kGrids, Bytes().Header().ListClass(1).Ref(1).I32(0).I32(0).End(),
         "not an array"},
        {"_items refers to a string", Shape::kGrids,
         Bytes().Header().ListClass(1).Ref(2).I32(0).I32(0).String(2, "x").End(), "not an array"},
        {"_items is a StringArray BinaryArray", Shape::kGrids,
         StringList(0, Bytes().Hex("07 02000000 00 01000000 00000000 06")), "not an array"},
        {"two records, one id", Shape::kGrids,
         StringList(2, Bytes().StringArray(2, 2).String(3, "a").String(3, "b")), "id 3 defined twice"},
        {"library id equal to an object id", Shape::kGrids,
         StringList(0, Bytes().StringArray(2, 0).Library(2)), "id 2 defined twice"},
        {"object id 0", Shape::kGrids, StringList(1, Bytes().StringArray(2, 1).String(0, "z")), "id 0"},
        {"negative object id", Shape::kGrids, StringList(1, Bytes().StringArray(2, 1).String(-4, "z")),
         "id -4"},
        {"ClassWithId of an undefined class", Shape::kGrids,
         Bytes().Header().Hex("01 01000000 4D000000").End(), "metadata id 77"},
        {"ClassWithId of a string", Shape::kGrids,
         Bytes().Header(2).String(1, "s").Hex("01 02000000 01000000").End(), "metadata id 1"},
        {"root never defined", Shape::kGrids, Bytes().Header(5).StringArray(2, 0).End(), "root id 5"},
        {"root is a library", Shape::kGrids, Bytes().Header(5).Library(5).End(), "root id 5"},
        {"library id never defined", Shape::kGrids, undefinedLibrary, "library id 42"},
        {"list where integers belong", Shape::kInts, ReferenceWriterStringList(), "not an integer array"},
        {"integers where a list belongs", Shape::kGrids, goodInts, "not a list"},
        {"strings where piece sets belong", Shape::kBlocks, ReferenceWriterStringList(), "piece set 0"},
        {"_size past the array", Shape::kGrids, StringList(3, Bytes().StringArray(2, 2).Hex("0D 02")),
         "_size 3"},
        {"negative _size", Shape::kGrids, StringList(-1, Bytes().StringArray(2, 0)), "_size -1"},
        {"_items null, _size 1", Shape::kGrids, Bytes().Header().ListClass(1).U8(0x0A).I32(1).I32(0).End(),
         "_size 1"},
        {"_size is a Single", Shape::kGrids,
         Bytes()
             .Header()
             .U8(0x04)
             .I32(1)
             .Str("L")
             .I32(3)
             .Str("_items")
             .Str("_size")
             .Str("_version")
             .Hex("06 00 00 0B 08 0A")
             .F32(0)
             .I32(0)
             .End(),
         "_size is not an Int32"},
        {"no _version", Shape::kGrids,
         Bytes()
             .Header()
             .U8(0x04)
             .I32(1)
             .Str("L")
             .I32(2)
             .Str("_items")
             .Str("_size")
             .Hex("06 00 08 0A 00000000")
             .End(),
         "_version"},
        {"Block type is a Single", Shape::kBlocks, OneBlock(badBlockType), "type is not an Int32"},
        {"Block without rotation", Shape::kBlocks, OneBlock(noRotation), "rotation"},
        {"string where a Block belongs", Shape::kBlocks, OneBlock(Bytes().String(5, "b")), "not a Block"},
    };
    for (const auto& c : cases) {
        // If a stream is read after all, the text is empty and no reason is found in it, so the
        // case fails as it should.
        const std::string error = ReadError(c.shape, c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

// Every proper prefix of a good stream ends before its MessageEnd or inside a record.
TEST(ObjectStreamReader, EveryPrefixOfAGoodStreamFails) {
    const BlockList sets{PieceSet{Block{1, 2, 3, 4}, std::nullopt}, std::nullopt,
                         PieceSet{Block{5, 6, 7, 0}}};
    const struct {
        Shape shape;
        std::vector<uint8_t> bytes;
    } streams[] = {
        {Shape::kInts, ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 0, 0, 0})},
        {Shape::kGrids, ReferenceWriterStringList()},
        {Shape::kGrids, ObjectStream::WriteGridList({"4,4,1,2", std::nullopt, "\xC3\xA9"})},
        {Shape::kBlocks, ObjectStream::WriteBlockList(sets)},
    };
    for (const auto& s : streams) {
        // The whole stream has to decode first; otherwise every prefix would fail for a reason
        // that has nothing to do with its length.
        ASSERT_TRUE(Decodes(s.shape, s.bytes));
        // Starts with the empty prefix and stops one byte short of the full stream.
        for (size_t n = 0; n < s.bytes.size(); ++n) {
            EXPECT_FALSE(Decodes(s.shape, std::span(s.bytes).first(n))) << n << " of " << s.bytes.size();
        }
    }
}

// ---------------------------------------------------------------- reader: hostile streams

// Lengths and counts that claim far more than the stream holds must fail fast and allocate nothing
// in proportion to the claim.
TEST(ObjectStreamReader, HugeClaimsFailQuickly) {
    // The size, the array length and the null run all claim 2147483647 and agree with each other,
    // so no mismatch between them can be the reason for refusing the stream.
    Bytes billionNulls = StringList(0x7FFFFFFF, Bytes().StringArray(2, 0x7FFFFFFF).Hex("0E FFFFFF7F"));
    Bytes bigMemberCount;
    // The member count is followed by a single byte, so space reserved for that many names would
    // be wasted.
    bigMemberCount.Header().Hex("04 01000000 01 4C FFFFFF7F").End();
    // One piece set of 1,000 Blocks referred to from 5,000 levels: 5 million Blocks from 100 KB.
    Bytes shared;
    shared.Header().Library(99).ListClass(1, 3).Ref(2).I32(5000).I32(0);
    // The array length 88 13 00 00 is 5000, and E8 03 00 00 below is 1000. Each reference takes
    // five bytes, while the blocks it stands for multiply when the lists are copied out.
    shared.Hex("07 02000000 00 01000000 88130000 03").Str("S");
    for (int i = 0; i < 5000; ++i) shared.Ref(3);
    shared.ListClass(3, 4).Ref(4).I32(1000).I32(0);
    shared.Hex("07 04000000 00 01000000 E8030000 04").Str("Block").I32(99);
    for (int i = 0; i < 1000; ++i) shared.Ref(5);
    shared.BlockClass(5).I32(0).F32(0).F32(0).I32(0).End();
    // One 10 KB string referred to 20,000 times.
    Bytes sharedString;
    // Copied out, the string would take 10,000 * 20,000 = 200 million bytes, from a stream of
    // roughly 110,000.
    sharedString.Header().ListClass(1).Ref(2).I32(20000).I32(0).StringArray(2, 20000).String(
        3, std::string(10000, 's'));
    // Starts at 1 because the string's own record fills the first slot.
    for (int i = 1; i < 20000; ++i) sharedString.Ref(3);
    sharedString.End();

    const struct {
        const char* name;
        Shape shape;
        const Bytes& bytes;
    } cases[] = {
        {"a list of 2^31 - 1 nulls", Shape::kGrids, billionNulls},
        {"member count 2^31 - 1", Shape::kGrids, bigMemberCount},
        {"one piece set everywhere", Shape::kBlocks, shared},
        {"one string everywhere", Shape::kGrids, sharedString},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // An error is required, so reading the whole claim within the time allowed does not pass
        // either.
        EXPECT_FALSE(ReadError(c.shape, c.bytes).empty()) << c.name;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::seconds(5)) << c.name;  // a hang guard, not a speed target
    }
}

// Records nested in place 10,000 deep are read with an explicit stack, not recursion.
TEST(ObjectStreamReader, DeepNestingFailsCleanly) {
    const int depth = 10000;
    Bytes classes;
    // A class with one member that may hold any object, so the next object can be written in place
    // as its value.
    classes.Header().U8(0x04).I32(1).Str("N").I32(1).Str("next").U8(2);
    // Each record is the member value of the one before it, so none is complete until the null
    // after the loop closes the innermost.
    for (int i = 2; i <= depth; ++i) classes.Hex("01").I32(i).I32(1);
    classes.U8(0x0A).End();
    Bytes arrays;
    arrays.Header();
    // The same depth through arrays of one element, each of them holding the next.
    for (int i = 1; i <= depth; ++i) arrays.Hex("10").I32(i).I32(1);
    arrays.U8(0x0A).End();
    // The message is about what the root is, so the nesting was read through and the graph then
    // refused for not being a list.
    EXPECT_NE(ReadError(Shape::kGrids, classes).find("without the members"), std::string::npos);
    EXPECT_NE(ReadError(Shape::kGrids, arrays).find("not a list"), std::string::npos);
}

// Decodes in the shape, and for a stream that decodes, the bytes its value writes, written again after a
// read; empty when it does not decode. Fails the test when a read gives both or neither of value and reason.
std::optional<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> Rewrite(Shape shape,
                                                                             std::span<const uint8_t> bytes) {
    // Takes the result of the first read together with the matching reader and writer, so the
    // three shapes share the same steps.
    auto twice = [](const auto& read, auto reader,
                    auto writer) -> std::optional<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> {
        if (!read) {
            // A refusal is a normal outcome here, but it has to come with a reason.
            EXPECT_FALSE(read.error().message.empty());
            return std::nullopt;
        }
        std::vector<uint8_t> once = writer(*read);
        auto again = reader(once);
        // The writer's own output must be readable. The next line leaves before a failed result
        // would be used.
        EXPECT_TRUE(again) << again.error().message;
        if (!again) return std::nullopt;
        return std::pair{once, writer(*again)};
    };
    switch (shape) {
        case Shape::kInts:
            return twice(ObjectStream::ReadInt32Array(bytes), ObjectStream::ReadInt32Array,
                         [](const auto& v) { return ObjectStream::WriteInt32Array(v); });
        case Shape::kGrids:
            return twice(ObjectStream::ReadGridList(bytes), ObjectStream::ReadGridList,
                         ObjectStream::WriteGridList);
        default:
            return twice(ObjectStream::ReadBlockList(bytes), ObjectStream::ReadBlockList,
                         ObjectStream::WriteBlockList);
    }
}

// The fuzz corpus, each folder in its target's shape: the reference streams (ours and the reference
// writer's) decode, and whatever decodes survives a write and a read unchanged, as the fuzz targets check.
TEST(ObjectStreamReader, FuzzCorpusReplays) {
    const std::filesystem::path root = std::filesystem::path(DOGBED_SOURCE_DIR) / "fuzz" / "corpus";
    const std::pair<const char*, Shape> folders[] = {{"fuzz_object_stream_ints", Shape::kInts},
                                                     {"fuzz_object_stream_grids", Shape::kGrids},
                                                     {"fuzz_object_stream_blocks", Shape::kBlocks}};
    for (const auto& [folder, shape] : folders) {
        size_t references = 0, decoded = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const auto bytes = testing::ReadFileBytes(entry.path().string());
            const auto rewritten = Rewrite(shape, bytes);
            const std::string name = entry.path().filename().string();
            // Streams with these prefixes must decode. Others may be refused, and are then skipped
            // below.
            if (name.starts_with("mono-") || name.starts_with("ours-")) {
                ++references;
                EXPECT_TRUE(rewritten) << entry.path();
            }
            if (!rewritten) continue;
            ++decoded;
            // The two written forms are compared with each other, not with the input: the reader
            // accepts many layouts for one value, while the writer has to give the same bytes for
            // it each time.
            EXPECT_EQ(rewritten->first, rewritten->second) << entry.path();
        }
        // The fixed count catches a reference stream that was removed or renamed, which the loop
        // by itself would pass over.
        EXPECT_EQ(references, 6u) << folder;
        EXPECT_GT(decoded, references) << folder;  // mutated streams that still decode are replayed too
    }
}

}  // namespace
}  // namespace dogbed
