// ObjectStream: reads and writes the three object graphs that every save file and level asset holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/Result.h"
#include "codec/Block.h"

namespace dogbed {

// One grid string per level; an absent entry is a null in the stream.
using GridList = std::vector<std::optional<std::string>>;
// A grid list kept in one piece, every grid string's text in one buffer: what the game reads a level set's
// grid list into, with two allocations where a GridList takes one per level.
class GridTable {
  public:
    GridTable() = default;
    explicit GridTable(const GridList& list);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Entry i (below size()): its text, or nothing for a null entry.
    std::optional<std::string_view> at(size_t i) const {
        const Entry& e = entries_[i];
        if (!e.present) return std::nullopt;
        return std::string_view(text_).substr(e.begin, e.size);
    }
    std::optional<std::string_view> operator[](size_t i) const { return at(i); }
    GridList ToList() const;

    void Reserve(size_t entries, size_t textBytes) {
        entries_.reserve(entries);
        text_.reserve(textBytes);
    }
    void Add(std::string_view text) {
        entries_.push_back(
            Entry{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size()), true});
        text_.append(text);
    }
    void AddNull() { entries_.push_back(Entry{static_cast<uint32_t>(text_.size()), 0, false}); }

    bool operator==(const GridTable& other) const { return ToList() == other.ToList(); }

  private:
    struct Entry {
        uint32_t begin;
        uint32_t size;
        bool present;
    };
    std::string text_;
    std::vector<Entry> entries_;
};

// The pieces of one level's solution; an absent entry is a null in the stream.
using PieceSet = std::vector<std::optional<Block>>;
// One piece set per level; an absent entry is a null in the stream.
using BlockList = std::vector<std::optional<PieceSet>>;

// Whether two piece set lists hold the same records bit for bit, as a list written and read back must:
// unlike ==, a NaN in a solution point equals itself and -0 differs from 0.
bool SameBits(const BlockList& a, const BlockList& b);

// Whichever of the three graphs a stream holds.
using AnyGraph = std::variant<std::vector<int32_t>, GridList, BlockList>;

// A decoded value and where its stream's end record ends: bytes after it are not part of the stream.
template <class T>
struct Decoded {
    T value;
    size_t end = 0;
};

// The names the writer records for the types of the graphs. The reader never looks at names; these are
// the names the reference writer gives a game library called "Assembly-CSharp", so that the reference
// reader can turn our streams back into its own types.
struct ObjectStreamNames {
    static constexpr std::string_view kGameLibrary =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kGridListClass =
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";
    static constexpr std::string_view kPieceSetClass =
        "System.Collections.Generic.List`1[[Block, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]]";
    static constexpr std::string_view kPieceSetArray =
        "System.Collections.Generic.List`1[[Block, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]][]";
    static constexpr std::string_view kBlockClass = "Block";
    static constexpr std::string_view kBlockArray = "Block[]";
    static constexpr std::string_view kPieceSetListClass =
        "System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[Block, Assembly-CSharp, "
        "Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]], mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
};

// Pure functions from bytes to values and back. Reads accept any stream of the binary object format
// that holds the expected shape, whatever its numbering or record order, and fail with a reason on
// anything else; they never read past the bytes given, and the memory they use stays within a small
// multiple of the input's size whatever the records claim. Writes cannot fail.
class ObjectStream {
  public:
    static Result<std::vector<int32_t>> ReadInt32Array(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> WriteInt32Array(std::span<const int32_t> values);

    static Result<GridList> ReadGridList(std::span<const uint8_t> bytes);
    // The same list into one buffer (quicker: a level set's grid list is read at every start).
    static Result<GridTable> ReadGridTable(std::span<const uint8_t> bytes);
    // Strings are written as UTF-8; a byte sequence that is not valid UTF-8 is written with U+FFFD in
    // place of each bad sequence, so that every stream we write can be read back.
    static std::vector<uint8_t> WriteGridList(const GridList& entries);

    static Result<BlockList> ReadBlockList(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> WriteBlockList(const BlockList& sets);

    // For tools that look at a file of unknown kind. The shape is told by the structure alone: an
    // integer array, or a list whose first present entry is a string or a list; a list with no present
    // entry is a grid list when its array is declared to hold strings, else a piece set list.
    static Result<AnyGraph> ReadAny(std::span<const uint8_t> bytes);

    // Any of the reads above, with where the stream ended: for files that must hold nothing else, or
    // should say when they do. T is std::vector<int32_t>, GridList, GridTable, BlockList or AnyGraph.
    template <class T>
    static Result<Decoded<T>> Decode(std::span<const uint8_t> bytes);

  private:
    // Through the table of records, which takes every layout.
    template <class T>
    static Result<Decoded<T>> DecodeGeneral(std::span<const uint8_t> bytes);
};

}  // namespace dogbed
