// LevelFiles: the files of a size set in a level folder, as the game reads them and the level editor and
// levelkit write them: the grid list and piece set list, their difficulty-sorted copies and the editor's
// listing of the piece kinds. A set's two lists are always replaced together or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "codec/ObjectStream.h"

namespace dogbed {

// The names of the editor's own files of a size set (the grid list and piece set list names are in
// LevelCheck.h): the copies sorted by piece count, and the text listing of the piece kinds.
std::string SortedGridFileName(int32_t sizeSet);
std::string SortedBlockFileName(int32_t sizeSet);
std::string PieceListingFileName(int32_t sizeSet);

// Writes a grid list and a piece set list, two files of one folder, as one unit (WriteUnit, Folders.h):
// both are staged and flushed, a journal naming them is written, then both are renamed over their files.
// Killed part-way, the next start (FinishLevelFolder) shows the old pair or the new one, never a mix. A
// list larger than the game reads back (ReadLimit::kLevelSet) is refused before anything is written.
Status WriteListPair(const std::filesystem::path& gridFile, const GridList& grids,
                     const std::filesystem::path& blockFile, const BlockList& blocks);

// Finishes a pair write that was interrupted in the folder and removes our stale temporaries there: the
// first thing done before a level folder's sets are read.
void FinishLevelFolder(const std::filesystem::path& folder);

// The same for the set's own two files in `folder`.
Status WriteLevelSet(const std::filesystem::path& folder, int32_t sizeSet, const GridList& grids,
                     const BlockList& blocks);

// The decoded list in a file, or why it cannot be had (unreadable, too large, not the expected graph);
// the error names the file.
Result<GridList> ReadGridFile(const std::filesystem::path& file);
Result<BlockList> ReadBlockFile(const std::filesystem::path& file);

// The editor's listing line of one level: "B" and ",type" for each piece in order (B,3,7,12).
std::string PieceListingLine(const std::optional<PieceSet>& pieces);

}  // namespace dogbed
