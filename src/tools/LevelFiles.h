// LevelFiles: the files of a size set in a level folder, as the game reads them and the level editor and
// levelkit write them: the grid list and piece set list, their difficulty-sorted copies and the editor's
// listing of the piece kinds. A set's two lists are always replaced together or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "state/ObjectStream.h"

namespace dogbed {

// The names of the editor's own files of a size set (the grid list and piece set list names are in
// LevelCheck.h): the copies sorted by piece count, and the text listing of the piece kinds.
std::string SortedGridFileName(int32_t sizeSet);
std::string SortedBlockFileName(int32_t sizeSet);
std::string PieceListingFileName(int32_t sizeSet);

// A size set's two lists as read from their files.
struct LevelSetLists {
    GridList grids;
    BlockList blocks;
};

// Writes a grid list and a piece set list as two files, all-or-nothing: both go to temporary names
// beside their targets and are flushed to disk, then both are renamed over the targets. When any step
// fails the reason is in `error`, the temporaries are gone and both targets hold what they held before.
bool WriteListPair(const std::filesystem::path& gridFile, const GridList& grids,
                   const std::filesystem::path& blockFile, const BlockList& blocks, std::string* error);

// The same for the set's own two files in `folder`.
bool WriteLevelSet(const std::filesystem::path& folder, int32_t sizeSet, const GridList& grids,
                   const BlockList& blocks, std::string* error);

// The decoded list in a file, or no value with the reason (unreadable, not the expected graph).
std::optional<GridList> ReadGridFile(const std::filesystem::path& file, std::string* error);
std::optional<BlockList> ReadBlockFile(const std::filesystem::path& file, std::string* error);

// The editor's listing line of one level: "B" and ",type" for each piece in order (B,3,7,12).
std::string PieceListingLine(const std::optional<PieceSet>& pieces);

}  // namespace dogbed
