// LevelFiles: file names, the all-or-nothing write of a set's two lists, and reading them back.
#include "tools/LevelFiles.h"

#include <system_error>

#include "platform/Files.h"
#include "tools/LevelCheck.h"

namespace dogbed {
namespace {

// Builds the file names of a size set and writes and reads its grid and piece set lists.
// WriteListPair first writes each list to a staged name, the target's name plus ".new" in the same
// folder, and only then renames them into place, grids before blocks. WriteLevelSet is the same
// operation on the set's standard names. The readers go through ReadWhole and then the object
// stream's decoder, and `error` may be null throughout.
std::filesystem::path Staged(const std::filesystem::path& target) {
    std::filesystem::path staged = target;
    staged += ".new";
    return staged;
}

// The error_code overload reports failures without throwing, and a file that is not there is no
// error, so this can be called for a staged file that was never written.
void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::optional<Bytes> ReadWhole(const std::filesystem::path& file, std::string* error) {
    std::optional<Bytes> bytes = Files::Read(file);
    if (!bytes && error) *error = file.string() + ": cannot be read";
    return bytes;
}

}  // namespace

std::string SortedGridFileName(int32_t sizeSet) {
    return "dataGridsA" + std::to_string(sizeSet) + ".txt";
}
std::string SortedBlockFileName(int32_t sizeSet) {
    return "dataBlocksA" + std::to_string(sizeSet) + ".txt";
}
std::string PieceListingFileName(int32_t sizeSet) {
    return "dataBlocksTemp" + std::to_string(sizeSet) + ".txt";
}

bool WriteListPair(const std::filesystem::path& gridFile, const GridList& grids,
                   const std::filesystem::path& blockFile, const BlockList& blocks, std::string* error) {
    const std::filesystem::path gridStaged = Staged(gridFile), blockStaged = Staged(blockFile);
    std::string why;
    // The second write is skipped when the first fails, so `why` holds the reason of the one that
    // failed.
    if (!Files::WriteAtomic(gridStaged, ObjectStream::WriteGridList(grids), &why) ||
        !Files::WriteAtomic(blockStaged, ObjectStream::WriteBlockList(blocks), &why)) {
        RemoveQuietly(gridStaged);
        RemoveQuietly(blockStaged);
        if (error) *error = why;
        return false;
    }
    // Both lists are on disk under their staged names. Should the second rename fail after the first
    // went through, the first file gets its old bytes back, so the two files never disagree.
    const bool hadGrids = Files::Exists(gridFile);
    // The old bytes must be read before the rename, which replaces them. hadGrids is kept
    // separately because an empty optional could also mean a failed read.
    std::optional<Bytes> oldGrids = hadGrids ? Files::Read(gridFile) : std::nullopt;
    std::error_code ec;
    std::filesystem::rename(gridStaged, gridFile, ec);
    // Neither target has changed yet, so removing the staged files is enough.
    if (ec) {
        RemoveQuietly(gridStaged);
        RemoveQuietly(blockStaged);
        if (error) *error = "cannot replace " + gridFile.string() + ": " + ec.message();
        return false;
    }
    std::filesystem::rename(blockStaged, blockFile, ec);
    if (ec) {
        // The staged grid file has already become gridFile, so only the staged block file is left
        // to remove. A grid file that did not exist before is deleted again below.
        RemoveQuietly(blockStaged);
        if (oldGrids)
            Files::WriteAtomic(gridFile, *oldGrids);
        else if (!hadGrids)
            RemoveQuietly(gridFile);
        if (error) *error = "cannot replace " + blockFile.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteLevelSet(const std::filesystem::path& folder, int32_t sizeSet, const GridList& grids,
                   const BlockList& blocks, std::string* error) {
    return WriteListPair(folder / GridFileName(sizeSet), grids, folder / BlockFileName(sizeSet), blocks, error);
}

std::optional<GridList> ReadGridFile(const std::filesystem::path& file, std::string* error) {
    std::optional<Bytes> bytes = ReadWhole(file, error);
    if (!bytes) return std::nullopt;
    StreamResult<GridList> decoded = ObjectStream::ReadGridList(*bytes);
    // `error` is written only on failure, so a caller must test the returned optional and not the
    // text.
    if (!decoded && error) *error = file.string() + ": not a grid list: " + decoded.error;
    return std::move(decoded.value);
}

std::optional<BlockList> ReadBlockFile(const std::filesystem::path& file, std::string* error) {
    std::optional<Bytes> bytes = ReadWhole(file, error);
    if (!bytes) return std::nullopt;
    StreamResult<BlockList> decoded = ObjectStream::ReadBlockList(*bytes);
    if (!decoded && error) *error = file.string() + ": not a piece set list: " + decoded.error;
    return std::move(decoded.value);
}

std::string PieceListingLine(const std::optional<PieceSet>& pieces) {
    std::string line = "B";
    if (!pieces) return line;
    // Empty entries are skipped without a placeholder: types 3, none and 12 give "B,3,12", and a
    // level without a piece set gives just "B".
    for (const std::optional<Block>& piece : *pieces) {
        if (piece) line += "," + std::to_string(piece->type);
    }
    return line;
}

}  // namespace dogbed
