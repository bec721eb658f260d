// LevelFiles: file names, the all-or-nothing write of a set's two lists, and reading them back.
#include "editor/LevelFiles.h"

#include <system_error>
#include <utility>

#include "editor/LevelFolder.h"
#include "platform/Files.h"
#include "rules/LevelCheck.h"

namespace dogbed {
namespace {

std::filesystem::path Staged(const std::filesystem::path& target) {
    std::filesystem::path staged = target;
    staged += ".new";
    return staged;
}

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

Error RenameFailed(const std::filesystem::path& target, const std::error_code& ec) {
    return Error{ErrorKind::WriteFailed, "cannot be replaced: " + ec.message()}.About(target.string());
}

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
    const std::filesystem::path gridStaged = Staged(gridFile), blockStaged = Staged(blockFile);
    for (const auto& [path, bytes] : {std::pair{gridStaged, ObjectStream::WriteGridList(grids)},
                                      std::pair{blockStaged, ObjectStream::WriteBlockList(blocks)}}) {
        if (Status staged = Files::WriteAtomic(path, bytes); !staged) {
            RemoveQuietly(gridStaged);
            RemoveQuietly(blockStaged);
            return staged.error().About(path.string());
        }
    }
    // Both lists are on disk under their staged names. Should the second rename fail after the first
    // went through, the first file gets its old bytes back, so the two files never disagree.
    const bool hadGrids = Files::Exists(gridFile);
    const std::optional<Bytes> oldGrids = hadGrids ? ReadLevelFile(gridFile).get() : std::nullopt;
    std::error_code ec;
    std::filesystem::rename(gridStaged, gridFile, ec);
    if (ec) {
        RemoveQuietly(gridStaged);
        RemoveQuietly(blockStaged);
        return RenameFailed(gridFile, ec);
    }
    std::filesystem::rename(blockStaged, blockFile, ec);
    if (ec) {
        RemoveQuietly(blockStaged);
        if (oldGrids) {
            (void)Files::WriteAtomic(gridFile, *oldGrids);  // the best that can be done; the error says why
        } else if (!hadGrids) {
            RemoveQuietly(gridFile);
        }
        return RenameFailed(blockFile, ec);
    }
    return {};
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

std::string PieceListingLine(const std::optional<PieceSet>& pieces) {
    std::string line = "B";
    if (!pieces) return line;
    for (const std::optional<Block>& piece : *pieces) {
        if (piece) line += "," + std::to_string(piece->type);
    }
    return line;
}

}  // namespace dogbed
