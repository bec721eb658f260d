// LevelFiles: file names, the all-or-nothing write of a set's two lists, and reading them back.
#include "editor/LevelFiles.h"

#include <utility>

#include "editor/LevelFolder.h"
#include "rules/LevelCheck.h"
#include "storage/Files.h"
#include "storage/Folders.h"

namespace dogbed {
namespace {

// A list encoded larger than the game (and the editor) read back would load as nothing.
Status CheckReadable(const std::filesystem::path& file, const Bytes& bytes) {
    // A list of exactly the limit still passes. The error names the file without its folder.
    if (bytes.size() <= ReadLimit::kLevelSet) return {};
    return Error{ErrorKind::TooLarge, "would be " + std::to_string(bytes.size()) + " bytes, more than the " +
                                          std::to_string(ReadLimit::kLevelSet) +
                                          " the game and the editor read back; nothing written"}
        .About(file.filename().string());
}

// One reader for both kinds of list; `decode` supplies the format and `kind` the words for the
// message. A file that can't be read keeps its own error, while one that can't be decoded is
// reported as damaged, each with the path.
template <class List>
Result<List> ReadList(const std::filesystem::path& file, Result<List> (*decode)(std::span<const uint8_t>),
                      const char* kind) {
    Result<Bytes> bytes = ReadLevelFile(file);
    if (!bytes) return bytes.error().About(file.string());
    Result<List> decoded = decode(*bytes);
    if (!decoded)
        return Damaged(std::string("not ") + kind + ": " + decoded.error().message).About(file.string());
    return decoded;
}

}  // namespace

// The number is the size set: 2 gives "dataGridsA2.txt".
std::string SortedGridFileName(int32_t sizeSet) {
    return "dataGridsA" + std::to_string(sizeSet) + ".txt";
}
std::string SortedBlockFileName(int32_t sizeSet) {
    return "dataBlocksA" + std::to_string(sizeSet) + ".txt";
}
std::string PieceListingFileName(int32_t sizeSet) {
    return "dataBlocksTemp" + std::to_string(sizeSet) + ".txt";
}

Status WriteListPair(const std::filesystem::path& gridFile, const GridList& grids,
                     const std::filesystem::path& blockFile, const BlockList& blocks) {
    const std::filesystem::path folderPath = gridFile.parent_path();
    // Both files are written through one held folder as a single unit, which can't span two
    // folders.
    if (blockFile.parent_path() != folderPath)
        return Error{ErrorKind::WriteFailed, "the two lists of a set must lie in one folder"};
    // Both lists are encoded and measured before the folder is opened, so a piece set list that is
    // too large stops the write before the grid list has been touched.
    Bytes gridBytes = ObjectStream::WriteGridList(grids), blockBytes = ObjectStream::WriteBlockList(blocks);
    if (Status fits = CheckReadable(gridFile, gridBytes); !fits) return fits;
    if (Status fits = CheckReadable(blockFile, blockBytes); !fits) return fits;
    Result<HeldFolder> folder = OpenFolderBelow(folderPath, {}, MissingFolder::Absent);
    if (!folder) return folder.error().About(folderPath.string());
    const std::string gridName = gridFile.filename().string();
    const std::string blockName = blockFile.filename().string();
    // The unit names both files, so they are committed together; a new grid list beside an old
    // piece set list would pair levels wrongly.
    return WriteUnit(*folder, UnitOf({gridName, blockName}),
                     {{gridName, std::move(gridBytes)}, {blockName, std::move(blockBytes)}});
}

// Must run before the set's files are read, as LoadData does, or a save that was cut short could
// be read half done.
void FinishLevelFolder(const std::filesystem::path& folder) {
    RemoveLeftovers(folder, &LevelPairUnit);
}

Status WriteLevelSet(const std::filesystem::path& folder, int32_t sizeSet, const GridList& grids,
                     const BlockList& blocks) {
    return WriteListPair(folder / GridFileName(sizeSet), grids, folder / BlockFileName(sizeSet), blocks);
}

Result<GridList> ReadGridFile(const std::filesystem::path& file) {
    return ReadList<GridList>(file, &ObjectStream::ReadGridList, "a grid list");
}

Result<BlockList> ReadBlockFile(const std::filesystem::path& file) {
    return ReadList<BlockList>(file, &ObjectStream::ReadBlockList, "a piece set list");
}

// Kinds 3, 0, a missing piece and 5 give "B,3,0,5". A missing set gives a bare "B", just as an
// empty one does.
std::string PieceListingLine(const std::optional<PieceSet>& pieces) {
    std::string line = "B";
    if (!pieces) return line;
    for (const std::optional<Block>& piece : *pieces) {
        if (piece) line += "," + std::to_string(piece->type);
    }
    return line;
}

}  // namespace dogbed
