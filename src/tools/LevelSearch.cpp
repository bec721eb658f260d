// LevelSearch: the board's best symmetry, each shape's possible first cells as a bitboard, and the search.
#include "tools/LevelSearch.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "pieces/PieceKinds.h"

namespace dogbed {
namespace {

constexpr int kSymmetries = 8;

// A piece's cells in one turn and one board symmetry, packed into the top-left corner of a frame 8 cells
// wide (as ShapeKey packs them), with the frame's extent and the number of cells.
struct ShapeForm {
    uint64_t key = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;
};
using FormsOfTurn = std::array<ShapeForm, kSymmetries>;

ShapeForm FormOfKey(uint64_t key) {
    ShapeForm form{key, 0, 0, 0};
    for (uint64_t bits = key; bits != 0; bits &= bits - 1) {
        const int index = std::countr_zero(bits);
        form.width = std::max(form.width, index % 8 + 1);
        form.height = std::max(form.height, index / 8 + 1);
        ++form.size;
    }
    return form;
}

// Worked out once for every kind and turn: loading a level then only looks them up.
const FormsOfTurn& FormsOf(int32_t type, int32_t rotation) {
    using Table = std::array<std::array<FormsOfTurn, 4>, kPieceKindCount>;
    static const Table table = [] {
        Table t;
        for (int32_t k = 0; k < kPieceKindCount; ++k) {
            for (int32_t r = 0; r < 4; ++r) {
                const uint64_t key = ShapeKey(k, r);
                for (int s = 0; s < kSymmetries; ++s) {
                    t[static_cast<size_t>(k)][static_cast<size_t>(r)][static_cast<size_t>(s)] =
                        FormOfKey(SymmetricShapeKey(key, s));
                }
            }
        }
        return t;
    }();
    if (!IsPieceKind(type)) throw std::out_of_range("unknown piece kind " + std::to_string(type));
    return table[static_cast<size_t>(type)][static_cast<size_t>(NormalizedRotation(rotation))];
}

// A packed shape laid on a board `width` cells wide with its frame's corner on cell 0.
CellMask OnBoard(uint64_t key, int32_t width) {
    CellMask cells = 0;
    for (int32_t row = 0; key != 0; ++row, key >>= 8) cells |= (key & 0xff) << (row * width);
    return cells;
}

// The level's board and shapes, as every layout starts from them.
struct Source {
    int32_t rows = 0, columns = 0;
    int32_t blockedCount = 0;
    std::array<int32_t, 64> blockedRow{}, blockedColumn{};
    int32_t shapes = 0;
    std::array<const FormsOfTurn*, LevelSearch::kMaxShapes> forms{};
};

struct Layout {
    int32_t width = 0;
    CellMask blocked = 0;
};

// The board in one symmetry: its blocked cells, and for each shape its cells with its first cell on
// cell 0 and the cells where that first cell can go (the shape inside the board, off the blocked cells).
Layout LayOut(const Source& source, int symmetry, CellMask* shapeCells, CellMask* starts) {
    const bool swapped = symmetry >= 4;
    const int32_t width = swapped ? source.rows : source.columns;
    const int32_t height = swapped ? source.columns : source.rows;
    // A symmetry moves cells affinely, so a cell's index in the layout is base + row x down + column x
    // across.
    auto index = [&](int32_t r, int32_t c) {
        const auto [lr, lc] = SymmetricCell(symmetry, r, c, source.rows, source.columns);
        return lr * width + lc;
    };
    const int32_t base = index(0, 0), down = index(1, 0) - base, across = index(0, 1) - base;
    Layout layout{width, 0};
    for (int32_t b = 0; b < source.blockedCount; ++b) {
        const auto at = static_cast<size_t>(b);
        layout.blocked |= CellMask{1}
                          << (base + down * source.blockedRow[at] + across * source.blockedColumn[at]);
    }
    CellMask firstColumn = 0;
    for (int32_t r = 0; r < height; ++r) firstColumn |= CellMask{1} << (r * width);
    for (int32_t s = 0; s < source.shapes; ++s) {
        const ShapeForm& form = (*source.forms[static_cast<size_t>(s)])[static_cast<size_t>(symmetry)];
        const CellMask framed = OnBoard(form.key, width);
        const int lowest = std::countr_zero(framed);
        const CellMask cells = framed >> lowest;
        // Where the frame's corner may lie: the columns and rows that leave room for the whole frame
        // (one run of columns per row, laid out by a multiplication that cannot carry).
        const CellMask corners =
            (firstColumn * AllCells(width - form.width + 1)) & AllCells((height - form.height + 1) * width);
        CellMask clash = 0;
        for (CellMask bits = cells; bits != 0; bits &= bits - 1)
            clash |= layout.blocked >> std::countr_zero(bits);
        shapeCells[s] = cells;
        starts[s] = (corners << lowest) & ~clash;
    }
    return layout;
}

// How hard the first cells of the search are: the product of (1 + the shapes whose first cell can go
// there) over the first dozen free cells. The tree's size is mostly settled by how many choices compete
// for the cells filled first.
uint64_t EarlyChoices(CellMask free, int32_t shapes, const CellMask* starts) {
    constexpr int kEarlyCells = 12;
    uint64_t score = 1;
    int counted = 0;
    for (CellMask bits = free; bits != 0 && counted < kEarlyCells; bits &= bits - 1, ++counted) {
        const int cell = std::countr_zero(bits);
        uint64_t choices = 1;
        for (int32_t s = 0; s < shapes; ++s) choices += (starts[s] >> cell) & 1;
        score *= choices;
    }
    return score;
}

}  // namespace

bool LevelSearch::Load(const Level& level) {
    solutions_ = 0;
    if (level.pieces.size() > static_cast<size_t>(kMaxRecords)) return false;
    Source source;
    std::array<uint64_t, kMaxShapes> keys{};
    recordCount_ = static_cast<int32_t>(level.pieces.size());
    shapeCount_ = 0;
    singleCell_ = -1;
    int64_t pieceArea = 0;
    for (int32_t i = 0; i < recordCount_; ++i) {
        const Block& b = level.pieces[static_cast<size_t>(i)];
        const FormsOfTurn& forms = FormsOf(b.type, b.rotation);
        const uint64_t key = forms[0].key;
        pieceArea += forms[0].size;
        int32_t s = 0;
        while (s < shapeCount_ && keys[static_cast<size_t>(s)] != key) ++s;
        if (s == shapeCount_) {
            if (shapeCount_ == kMaxShapes) return false;
            keys[static_cast<size_t>(s)] = key;
            source.forms[static_cast<size_t>(s)] = &forms;
            copies_[static_cast<size_t>(s)] = 0;
            if (forms[0].size == 1) singleCell_ = s;
            ++shapeCount_;
        }
        ++copies_[static_cast<size_t>(s)];
        shapeOfRecord_[static_cast<size_t>(i)] = static_cast<int8_t>(s);
    }
    source.shapes = shapeCount_;

    const CellMask blocked = BlockedMask(level.grid);
    columns_ = level.grid.columns;
    rows_ = level.grid.rows;
    const int32_t cells = level.grid.cellCount();
    source.rows = rows_;
    source.columns = columns_;
    for (CellMask bits = blocked; bits != 0; bits &= bits - 1, ++source.blockedCount) {
        const int cell = std::countr_zero(bits);
        source.blockedRow[static_cast<size_t>(source.blockedCount)] = cell / columns_;
        source.blockedColumn[static_cast<size_t>(source.blockedCount)] = cell % columns_;
    }
    solvable_ = pieceArea == cells - source.blockedCount;
    for (int32_t s = 0; s < shapeCount_; ++s) {
        const ShapeForm& form = (*source.forms[static_cast<size_t>(s)])[0];
        if (form.width > columns_ || form.height > rows_) solvable_ = false;
    }
    if (!solvable_) return true;

    // Every symmetry gives the same count; the one whose first cells have the fewest choices gives the
    // smallest tree.
    ShapeMasks scratchCells, scratchStarts;
    uint64_t bestScore = 0;
    for (int symmetry = 0; symmetry < kSymmetries; ++symmetry) {
        const Layout layout = LayOut(source, symmetry, scratchCells.data(), scratchStarts.data());
        const uint64_t score =
            EarlyChoices(AllCells(cells) & ~layout.blocked, shapeCount_, scratchStarts.data());
        if (symmetry == 0 || score < bestScore) {
            bestScore = score;
            symmetry_ = symmetry;
        }
    }
    const Layout layout = LayOut(source, symmetry_, shape_.data(), firstStarts_.data());
    width_ = layout.width;
    start_ = layout.blocked;
    full_ = AllCells(cells);
    CellMask firstColumn = 0;
    for (int32_t cell = 0; cell < cells; cell += width_) firstColumn |= CellMask{1} << cell;
    notFirstColumn_ = full_ & ~firstColumn;
    notLastColumn_ = full_ & ~(firstColumn << (width_ - 1));
    // Shape t with its first cell on y overlaps shape s with its first cell on x when y = x + a - c for
    // a cell a of s and a cell c of t (counted from their first cells).
    for (int32_t s = 0; s < shapeCount_; ++s) {
        for (int32_t t = 0; t < shapeCount_; ++t) {
            CellMask lost = 0;
            for (CellMask bits = shape_[static_cast<size_t>(t)]; bits != 0; bits &= bits - 1)
                lost |= shape_[static_cast<size_t>(s)] >> std::countr_zero(bits);
            lost_[static_cast<size_t>(s)][static_cast<size_t>(t)] = lost;
        }
    }
    return true;
}

uint64_t LevelSearch::Count(uint64_t limit) {
    solutions_ = 0;
    nodes_ = 0;
    firstDepth_ = 0;
    limit_ = limit;
    if (!solvable_ || limit == 0) return 0;
    // No free cells and no pieces: placing nothing is the one solution.
    if (start_ == full_) return solutions_ = 1;
    available_ = 0;
    for (int32_t s = 0; s < shapeCount_; ++s) {
        const auto u = static_cast<size_t>(s);
        if (firstStarts_[u] == 0) return 0;
        left_[u] = copies_[u];
        available_ |= 1u << s;
    }
    Extend(start_, firstStarts_, 0);
    return solutions_;
}

CellMask LevelSearch::Neighbours(CellMask cells) const {
    return ((cells & notLastColumn_) << 1) | ((cells & notFirstColumn_) >> 1) | (cells << width_) |
           (cells >> width_);
}

// Fills the first empty cell in every way that leaves each remaining shape somewhere to go and no lone
// cell without a single-cell piece for it. True once the limit is reached.
bool LevelSearch::Extend(CellMask filled, const ShapeMasks& starts, int32_t depth) {
    const int32_t cell = std::countr_zero(~filled);
    // Which shapes can have their first cell here, worked out for all at once without branches: which
    // ones fit is hard to predict.
    uint32_t candidates = 0;
    for (uint32_t a = available_; a != 0; a &= a - 1) {
        const int32_t s = std::countr_zero(a);
        candidates |= static_cast<uint32_t>((starts[static_cast<size_t>(s)] >> cell) & 1) << s;
    }
    for (; candidates != 0; candidates &= candidates - 1) {
        const int32_t s = std::countr_zero(candidates);
        const auto u = static_cast<size_t>(s);
        const CellMask next = filled | (shape_[u] << cell);
        const CellMask empty = full_ & ~next;
        const CellMask lone = empty & ~Neighbours(empty);
        if (lone != 0) {
            // Lone empty cells need single-cell pieces, one each; counted only when there are two.
            const int32_t singles =
                singleCell_ < 0 ? 0 : left_[static_cast<size_t>(singleCell_)] - (s == singleCell_);
            const bool several = (lone & (lone - 1)) != 0;
            if (singles == 0 || (several && (singles == 1 || std::popcount(lone) > singles))) continue;
        }
        pathShape_[static_cast<size_t>(depth)] = static_cast<int8_t>(s);
        pathCell_[static_cast<size_t>(depth)] = static_cast<int8_t>(cell);
        if (next == full_) {
            ++nodes_;
            if (solutions_++ == 0) {
                firstDepth_ = depth + 1;
                firstShape_ = pathShape_;
                firstCell_ = pathCell_;
            }
            if (solutions_ >= limit_) return true;
            continue;
        }
        const uint32_t availableBefore = available_;
        if (--left_[u] == 0) available_ &= ~(1u << s);
        // Every shape left loses the first cells that would overlap the new piece; one left with none
        // ends the branch. The entries of shapes used up are not needed below and stay unset.
        ShapeMasks after;
        uint32_t stuck = 0;
        const ShapeMasks& lost = lost_[u];
        for (uint32_t a = available_; a != 0; a &= a - 1) {
            const auto t = static_cast<size_t>(std::countr_zero(a));
            after[t] = starts[t] & ~(lost[t] << cell);
            stuck |= static_cast<uint32_t>(after[t] == 0);
        }
        bool done = false;
        if (stuck == 0) {
            ++nodes_;
            done = Extend(next, after, depth + 1);
        }
        ++left_[u];
        available_ = availableBefore;
        if (done) return true;
    }
    return false;
}

std::vector<CellMask> LevelSearch::FirstSolution() const {
    if (solutions_ == 0) return {};
    // Where each cell of the searched layout lies on the level's own board.
    std::array<int32_t, 64> original{};
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < columns_; ++c) {
            const auto [lr, lc] = SymmetricCell(symmetry_, r, c, rows_, columns_);
            original[static_cast<size_t>(lr * width_ + lc)] = r * columns_ + c;
        }
    }
    std::vector<std::vector<CellMask>> placedOfShape(static_cast<size_t>(shapeCount_));
    for (int32_t d = 0; d < firstDepth_; ++d) {
        const auto s = static_cast<size_t>(firstShape_[static_cast<size_t>(d)]);
        CellMask cells = 0;
        for (CellMask bits = shape_[s] << firstCell_[static_cast<size_t>(d)]; bits != 0; bits &= bits - 1)
            cells |= CellMask{1} << original[static_cast<size_t>(std::countr_zero(bits))];
        placedOfShape[s].push_back(cells);
    }
    // Copies of a shape are interchangeable: they take its placements in the order they were made.
    std::vector<size_t> used(static_cast<size_t>(shapeCount_), 0);
    std::vector<CellMask> out;
    out.reserve(static_cast<size_t>(recordCount_));
    for (int32_t i = 0; i < recordCount_; ++i) {
        const auto s = static_cast<size_t>(shapeOfRecord_[static_cast<size_t>(i)]);
        out.push_back(placedOfShape[s][used[s]++]);
    }
    return out;
}

}  // namespace dogbed
