// ExactCover: the bitboard search over lowest-empty-cell placements.
#include "tools/ExactCover.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <stdexcept>

namespace dogbed {

// Counts the ways to fill a board's free cells with a stock of pieces, keeping sets of cells as
// bit masks in which row r, column c is bit r * columns + c. PlacementsOf slides one shape over
// the board, and the constructor files the results for all pieces under their lowest cell. Count
// hands these tables to a Search, which only reads them and keeps its own stock and path. At each
// step it fills the lowest empty cell, so a given set of placements is reached in one order only.
std::vector<CoverPlacement> PlacementsOf(const CoverBoard& board, const std::vector<glm::ivec2>& shape) {
    std::vector<CoverPlacement> out;
    if (shape.empty()) return out;
    int minX = shape[0].x, maxX = shape[0].x, minY = shape[0].y, maxY = shape[0].y;
    for (const glm::ivec2& c : shape) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A cell at offset (dx, dy) lies in row r - dy, column c + dx: keep every such row and column inside.
    for (int r = maxY; r - minY < board.rows; ++r) {
        for (int c = -minX; c + maxX < board.columns; ++c) {
            CellMask cells = 0;
            // The one being shifted must have the mask's type, since a plain int could not reach
            // the higher cells of a large board.
            for (const glm::ivec2& o : shape) cells |= CellMask{1} << ((r - o.y) * board.columns + (c + o.x));
            if (cells & board.blocked) continue;
            out.push_back({0, 0, cells, r, c});
        }
    }
    return out;
}

ExactCover::ExactCover(const CoverBoard& board, std::vector<CoverPiece> pieces, const Options& options)
    : board_(board),
      cellCount_(CellCount(board)),
      pieces_(std::move(pieces)),
      pruneRegions_(options.pruneRegions) {
    const PlacementFilter& keep = options.keep;
    if (board.columns <= 0 || board.rows <= 0 || cellCount_ > 64) {
        throw std::invalid_argument("the exact cover search takes boards of 1 to 64 cells");
    }
    byLowestCell_.resize(static_cast<size_t>(cellCount_));
    int64_t pieceArea = 0;
    for (size_t p = 0; p < pieces_.size(); ++p) {
        const CoverPiece& piece = pieces_[p];
        if (piece.shapes.empty()) throw std::invalid_argument("a piece needs at least one shape");
        // The first shape's size stands for the whole piece, so all shapes of a piece must have
        // the same number of cells.
        const auto size = static_cast<int32_t>(piece.shapes[0].size());
        pieceArea += int64_t{piece.count} * size;
        smallestPiece_ = p == 0 ? size : std::min(smallestPiece_, size);
        // Piece sizes 4 and 6 give a smallest size of 4 and a divisor of 2, so regions of 2 or 5
        // cells are rejected later and one of 8 passes.
        sizeDivisor_ = p == 0 ? size : std::gcd(sizeDivisor_, size);
        std::vector<CellMask> seen;
        for (size_t s = 0; s < piece.shapes.size(); ++s) {
            for (CoverPlacement placement : PlacementsOf(board, piece.shapes[s])) {
                placement.piece = static_cast<int32_t>(p);
                placement.shape = static_cast<int32_t>(s);
                // Two shapes of one piece covering the same cells are one way to lie, not two.
                if (std::find(seen.begin(), seen.end(), placement.cells) != seen.end()) continue;
                // A placement refused by the filter is not added to `seen`, so a later shape
                // covering the same cells still gets its turn.
                if (keep && !keep(placement)) continue;
                seen.push_back(placement.cells);
                const int lowest = std::countr_zero(placement.cells);
                // The stored index is the current size of placements_, so this must come before
                // the push_back below that fills that slot.
                byLowestCell_[static_cast<size_t>(lowest)].push_back(
                    {placement.cells, placement.piece, static_cast<int32_t>(placements_.size())});
                placements_.push_back(placement);
            }
        }
    }
    const int64_t freeArea = cellCount_ - std::popcount(board.blocked & AllCells(cellCount_));
    areaMatches_ = pieceArea == freeArea;
    for (int32_t cell = 0; cell < cellCount_; ++cell) {
        const CellMask bit = CellMask{1} << cell;
        if (cell % board.columns != 0) notFirstColumn_ |= bit;
        if (cell % board.columns != board.columns - 1) notLastColumn_ |= bit;
    }
}

// A region's size is settled once no other piece can reach into it, so every region of the empty cells
// must be fillable on its own.
bool ExactCover::RegionsCanBeFilled(CellMask empty) const {
    while (empty != 0) {
        // This isolates the lowest set bit, for example 0110 gives 0010. The loop below then grows
        // it through adjoining empty cells until a pass adds nothing.
        CellMask region = empty & (~empty + 1);
        for (CellMask grown = 0; grown != region;) {
            grown = region;
            region = (region | Neighbours(region)) & empty;
        }
        const int size = std::popcount(region);
        if (size < smallestPiece_ || size % sizeDivisor_ != 0) return false;
        empty &= ~region;
    }
    return true;
}

CellMask ExactCover::Neighbours(CellMask cells) const {
    const int columns = board_.columns;
    // The column masks stop sideways shifts from wrapping: on a board 4 wide, bit 3 would
    // otherwise spread to bit 4, the start of the next row. Bits that land off the board are
    // dropped by the caller's `& empty`.
    return ((cells & notLastColumn_) << 1) | ((cells & notFirstColumn_) >> 1) | (cells << columns) |
           (cells >> columns);
}

class ExactCover::Search {
  public:
    Search(const ExactCover& cover, uint64_t limit) : cover_(cover), limit_(limit) {
        remaining_.reserve(cover.pieces_.size());
        for (const CoverPiece& p : cover.pieces_) remaining_.push_back(p.count);
        full_ = AllCells(cover.cellCount_);
    }

    CoverResult Run() {
        // Blocked cells start out as filled. When the piece area differs from the free area the
        // count is 0 without a search, and matching areas are also why Visit need not check for
        // leftover pieces.
        if (cover_.areaMatches_ && limit_ > 0) Visit(cover_.board_.blocked & full_);
        return std::move(result_);
    }

  private:
    void Visit(CellMask filled) {
        if (filled == full_) {
            if (result_.solutions == 0) {
                for (int32_t index : path_)
                    result_.first.push_back(cover_.placements_[static_cast<size_t>(index)]);
            }
            ++result_.solutions;
            return;
        }
        // A free cell remains at this point, and it lies below the unused high bits that are also
        // set in ~filled.
        const int cell = std::countr_zero(~filled);
        for (const Candidate& c : cover_.byLowestCell_[static_cast<size_t>(cell)]) {
            if ((c.cells & filled) != 0 || remaining_[static_cast<size_t>(c.piece)] == 0) continue;
            // Pruning comes before the node count, so rejected placements are not included in
            // `nodes`.
            if (cover_.pruneRegions_ && !cover_.RegionsCanBeFilled(full_ & ~(filled | c.cells))) continue;
            ++result_.nodes;
            --remaining_[static_cast<size_t>(c.piece)];
            path_.push_back(c.placement);
            Visit(filled | c.cells);
            path_.pop_back();
            ++remaining_[static_cast<size_t>(c.piece)];
            // The limit is tested after the stock and path are restored. Each caller up the
            // recursion meets the same test, so the whole search unwinds.
            if (result_.solutions >= limit_) return;
        }
    }

    const ExactCover& cover_;
    uint64_t limit_;
    CellMask full_ = 0;
    std::vector<int32_t> remaining_;
    std::vector<int32_t> path_;
    CoverResult result_;
};

// Each call starts a new Search, so calls do not affect each other. A limit of 2 is enough to tell
// a unique solution from several.
CoverResult ExactCover::Count(uint64_t limit) const {
    return Search(*this, limit).Run();
}

}  // namespace dogbed
