// ExactCover: the bitboard search over lowest-empty-cell placements.
#include "rules/ExactCover.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace dogbed {

namespace {

// Appends every placement of `shape` that avoids the blocked cells, by the reference cell in row-major
// order.
void AppendPlacements(const CoverBoard& board, const std::vector<glm::ivec2>& shape, int32_t piece,
                      int32_t index, std::vector<CoverPlacement>& out) {
    if (shape.empty()) return;
    int minX = shape[0].x, maxX = shape[0].x, minY = shape[0].y, maxY = shape[0].y;
    for (const glm::ivec2& c : shape) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A shape wider or taller than the board has no place (and its mask below would not fit a word).
    if (maxX - minX >= board.columns || maxY - minY >= board.rows) return;
    // A cell at offset (dx, dy) lies in row r - dy, column c + dx: keep every such row and column inside.
    CellMask atOrigin = 0;  // the shape with its reference on cell (maxY, -minX), the first place it fits
    for (const glm::ivec2& o : shape)
        atOrigin |= CellMask{1} << ((maxY - o.y) * board.columns + (o.x - minX));
    for (int r = maxY; r - minY < board.rows; ++r) {
        for (int c = -minX; c + maxX < board.columns; ++c) {
            const CellMask cells = atOrigin << ((r - maxY) * board.columns + (c + minX));
            if (cells & board.blocked) continue;
            out.push_back({piece, index, cells, r, c});
        }
    }
}

}  // namespace

std::vector<CoverPlacement> PlacementsOf(const CoverBoard& board, const std::vector<glm::ivec2>& shape) {
    std::vector<CoverPlacement> out;
    AppendPlacements(board, shape, 0, 0, out);
    return out;
}

namespace {

std::vector<int32_t> IdentityOrder(int32_t cells) {
    std::vector<int32_t> rank(static_cast<size_t>(cells));
    for (int32_t c = 0; c < cells; ++c) rank[static_cast<size_t>(c)] = c;
    return rank;
}

CellMask Reordered(CellMask cells, const std::vector<int32_t>& rank) {
    CellMask out = 0;
    for (CellMask bits = cells; bits != 0; bits &= bits - 1) {
        out |= CellMask{1} << rank[static_cast<size_t>(std::countr_zero(bits))];
    }
    return out;
}

// The row-major scan from each corner of the board, along rows or (on a square board) along columns;
// rank[cell] is the cell's position in the scan.
using ScanRanks = std::array<int32_t, 64>;

std::vector<ScanRanks> SymmetricScans(const CoverBoard& board) {
    const int32_t rows = board.rows, columns = board.columns;
    std::vector<ScanRanks> scans;
    for (int t = 0; t < (rows == columns ? 8 : 4); ++t) {
        ScanRanks rank{};
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t rr = (t & 1) ? rows - 1 - r : r;
                const int32_t cc = (t & 2) ? columns - 1 - c : c;
                rank[static_cast<size_t>(r * columns + c)] = (t & 4) ? cc * rows + rr : rr * columns + cc;
            }
        }
        scans.push_back(rank);
    }
    return scans;
}

// The scan that meets the fewest choices early: the search tree's size is mostly settled by how many
// placements compete for the first cells it fills. Scored by the product of (1 + the placements whose
// first cell it is) over the first dozen free cells of the scan.
std::vector<int32_t> BestScanOrder(const CoverBoard& board, const std::vector<CoverPlacement>& placements) {
    constexpr int kEarlyCells = 12;
    const int32_t cells = CellCount(board);
    const std::vector<ScanRanks> scans = SymmetricScans(board);
    const size_t count = scans.size();
    std::array<std::array<int32_t, 64>, 8> perCell{};
    for (const CoverPlacement& p : placements) {
        std::array<int32_t, 8> first;
        first.fill(64);
        for (CellMask bits = p.cells; bits != 0; bits &= bits - 1) {
            const auto cell = static_cast<size_t>(std::countr_zero(bits));
            for (size_t t = 0; t < count; ++t) first[t] = std::min(first[t], scans[t][cell]);
        }
        for (size_t t = 0; t < count; ++t) ++perCell[t][static_cast<size_t>(first[t])];
    }
    size_t best = 0;
    double bestScore = 0;
    for (size_t t = 0; t < count; ++t) {
        CellMask blocked = 0;
        for (CellMask bits = board.blocked & AllCells(cells); bits != 0; bits &= bits - 1) {
            blocked |= CellMask{1} << scans[t][static_cast<size_t>(std::countr_zero(bits))];
        }
        double score = 1;
        int counted = 0;
        for (int32_t k = 0; k < cells && counted < kEarlyCells; ++k) {
            if ((blocked >> k) & 1) continue;
            score *= 1.0 + perCell[t][static_cast<size_t>(k)];
            ++counted;
        }
        if (t == 0 || score < bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return std::vector<int32_t>(scans[best].begin(), scans[best].begin() + cells);
}

}  // namespace

ExactCover::ExactCover(const CoverBoard& board, std::vector<CoverPiece> pieces, const Options& options)
    : board_(board),
      cellCount_(CellCount(board)),
      pieces_(std::move(pieces)),
      pruneRegions_(options.pruneRegions) {
    if (board.columns <= 0 || board.rows <= 0 || cellCount_ > 64) {
        throw std::invalid_argument("the exact cover search takes boards of 1 to 64 cells");
    }
    int64_t pieceArea = 0;
    for (size_t p = 0; p < pieces_.size(); ++p) {
        const CoverPiece& piece = pieces_[p];
        if (piece.shapes.empty()) throw std::invalid_argument("a piece needs at least one shape");
        const auto size = static_cast<int32_t>(piece.shapes[0].size());
        pieceArea += int64_t{piece.count} * size;
        smallestPiece_ = p == 0 ? size : std::min(smallestPiece_, size);
        sizeDivisor_ = p == 0 ? size : std::gcd(sizeDivisor_, size);
        const size_t firstOfPiece = placements_.size();
        for (size_t s = 0; s < piece.shapes.size(); ++s) {
            const size_t firstOfShape = placements_.size();
            AppendPlacements(board, piece.shapes[s], static_cast<int32_t>(p), static_cast<int32_t>(s),
                             placements_);
            size_t kept = firstOfShape;
            for (size_t i = firstOfShape; i < placements_.size(); ++i) {
                const CoverPlacement& placement = placements_[i];
                if (options.keep && !options.keep(placement)) continue;
                // Two shapes of one piece covering the same cells are one way to lie, not two.
                const bool seen =
                    s > 0 && std::any_of(placements_.begin() + static_cast<std::ptrdiff_t>(firstOfPiece),
                                         placements_.begin() + static_cast<std::ptrdiff_t>(kept),
                                         [&](const CoverPlacement& q) { return q.cells == placement.cells; });
                if (!seen) placements_[kept++] = placement;
            }
            placements_.resize(kept);
        }
    }
    // The search fills cells in scan order: bit k of a scan mask is the k-th cell of that order.
    const std::vector<int32_t> rank = options.chooseScanOrder && !pruneRegions_
                                          ? BestScanOrder(board, placements_)
                                          : IdentityOrder(cellCount_);
    std::vector<CellMask> scanned;
    scanned.reserve(placements_.size());
    for (const CoverPlacement& p : placements_) scanned.push_back(Reordered(p.cells, rank));
    scanBlocked_ = Reordered(board.blocked & AllCells(cellCount_), rank);
    // A stable counting sort by lowest cell keeps the placements' own order within each cell.
    firstCandidate_.assign(static_cast<size_t>(cellCount_) + 1, 0);
    for (CellMask m : scanned) ++firstCandidate_[static_cast<size_t>(std::countr_zero(m)) + 1];
    for (size_t c = 1; c < firstCandidate_.size(); ++c) firstCandidate_[c] += firstCandidate_[c - 1];
    for (size_t c = 0; c + 1 < firstCandidate_.size(); ++c) {
        if (firstCandidate_[c + 1] - firstCandidate_[c] > 64) {
            throw std::invalid_argument("the exact cover search takes at most 64 placements per lowest cell");
        }
    }
    std::vector<uint32_t> fill(firstCandidate_.begin(), firstCandidate_.end() - 1);
    candidateCells_.resize(placements_.size());
    candidatePiece_.resize(placements_.size());
    candidatePlacement_.resize(placements_.size());
    for (size_t i = 0; i < placements_.size(); ++i) {
        const uint32_t at = fill[static_cast<size_t>(std::countr_zero(scanned[i]))]++;
        candidateCells_[at] = scanned[i];
        candidatePiece_[at] = placements_[i].piece;
        candidatePlacement_[at] = static_cast<int32_t>(i);
    }
    pruneLoneCells_ = options.pruneLoneCells && !pruneRegions_;
    for (size_t p = 0; p < pieces_.size() && pruneLoneCells_; ++p) {
        if (pieces_[p].shapes[0].size() != 1) continue;
        if (singleCellPiece_ >= 0) pruneLoneCells_ = false;  // the count below assumes one such piece
        singleCellPiece_ = static_cast<int32_t>(p);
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
    // A board one row high has nothing above or below: a shift by 0 (a word cannot be shifted by 64)
    // adds the cells themselves, which only turns the lone-cell test off and leaves regions as they are.
    const int columns = board_.columns < 64 ? board_.columns : 0;
    return ((cells & notLastColumn_) << 1) | ((cells & notFirstColumn_) >> 1) | (cells << columns) |
           (cells >> columns);
}

// Depth-first with an explicit stack: each frame holds the covered cells and the next candidate to try
// for the lowest empty cell. Every placement made counts as a node.
CoverResult ExactCover::Count(uint64_t limit) const {
    CoverResult result;
    const CellMask full = AllCells(cellCount_);
    const CellMask start = scanBlocked_;
    if (!areaMatches_ || limit == 0) return result;
    if (start == full) {
        result.solutions = 1;
        return result;
    }
    // A frame keeps the covered cells, the first candidate of its lowest empty cell and, one bit per
    // candidate, those still to try. Which candidates fit is worked out once per frame without branches:
    // the pieces left do not change between siblings, since each try gives its piece back.
    struct Frame {
        CellMask filled;
        uint64_t untried;
        uint32_t base;
    };
    std::vector<Frame> stack(static_cast<size_t>(cellCount_) + 1);
    std::vector<uint32_t> path(static_cast<size_t>(cellCount_) + 1);
    std::vector<int32_t> remaining;
    remaining.reserve(pieces_.size());
    for (const CoverPiece& p : pieces_) remaining.push_back(p.count);
    const uint32_t* first = firstCandidate_.data();
    const CellMask* cells = candidateCells_.data();
    const int32_t* piece = candidatePiece_.data();
    int32_t* left = remaining.data();
    auto open = [&](CellMask filled) {
        const auto cell = static_cast<size_t>(std::countr_zero(~filled));
        const uint32_t base = first[cell];
        const uint32_t count = first[cell + 1] - base;
        uint64_t fits = 0;
        for (uint32_t k = 0; k < count; ++k) {
            const bool free = (cells[base + k] & filled) == 0;
            const bool available = left[piece[base + k]] != 0;
            fits |= static_cast<uint64_t>(free & available) << k;
        }
        return Frame{filled, fits, base};
    };

    size_t depth = 0;
    stack[0] = open(start);
    while (true) {
        Frame& frame = stack[depth];
        if (frame.untried == 0) {
            if (depth == 0) return result;
            --depth;
            ++left[piece[path[depth]]];
            continue;
        }
        const uint32_t i = frame.base + static_cast<uint32_t>(std::countr_zero(frame.untried));
        frame.untried &= frame.untried - 1;
        const CellMask filled = frame.filled | cells[i];
        if (pruneRegions_ && !RegionsCanBeFilled(full & ~filled)) continue;
        if (pruneLoneCells_) {
            // Lone empty cells need single-cell pieces, one each.
            const CellMask empty = full & ~filled;
            const CellMask lone = empty & ~Neighbours(empty);
            const int32_t singles =
                singleCellPiece_ < 0 ? 0 : left[singleCellPiece_] - (piece[i] == singleCellPiece_);
            // Checked without a bit count where it can be: the build may have no instruction for one.
            if (lone != 0 && (singles == 0 || std::popcount(lone) > singles)) continue;
        }
        ++result.nodes;
        path[depth] = i;
        if (filled == full) {
            if (result.solutions == 0) {
                for (size_t d = 0; d <= depth; ++d) {
                    result.first.push_back(placements_[static_cast<size_t>(candidatePlacement_[path[d]])]);
                }
            }
            if (++result.solutions >= limit) return result;
            continue;
        }
        --left[piece[i]];
        stack[++depth] = open(filled);
    }
}

}  // namespace dogbed
