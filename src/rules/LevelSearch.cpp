// LevelSearch: the board's best symmetry, each shape's possible first cells as a bitboard, and the search.
#include "rules/LevelSearch.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

constexpr int kSymmetries = 8;
// The most cells of any kind; the loops over a shape's cells always run this many times (the extra
// entries repeat the first cell), as loops of varying length cost more in mispredicted exits than the
// few idle rounds.
constexpr int kMaxPieceCells = 6;
using CellOffsets = std::array<int32_t, kMaxPieceCells>;

// A piece's cells in one turn and one board symmetry, packed into the top-left corner of a frame 8 cells
// wide (as ShapeKey packs them), with the frame's extent, and each cell's row and column in the frame.
// The first cell (lowest, row by row) is in row 0, column firstColumn.
struct ShapeForm {
    uint64_t key = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;
    int32_t firstColumn = 0;
    CellOffsets rows{}, columns{};
};
using FormsOfTurn = std::array<ShapeForm, kSymmetries>;

ShapeForm FormOfKey(uint64_t key) {
    ShapeForm form;
    form.key = key;
    form.firstColumn = std::countr_zero(key);
    form.columns.fill(form.firstColumn);
    for (uint64_t bits = key; bits != 0; bits &= bits - 1) {
        const int index = std::countr_zero(bits);
        if (form.size == kMaxPieceCells)
            throw std::logic_error("a piece kind has more cells than the search holds");
        form.rows[static_cast<size_t>(form.size)] = index / 8;
        form.columns[static_cast<size_t>(form.size)] = index % 8;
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

// The level's board and shapes, as every layout starts from them.
struct Source {
    int32_t rows = 0, columns = 0;
    int32_t blockedCount = 0;
    std::array<int32_t, 64> blockedRow, blockedColumn;
    int32_t shapes = 0;
    std::array<const FormsOfTurn*, LevelSearch::kMaxShapes> forms;
};

// The board in one symmetry: its width and blocked cells, and for each shape its cells with its first
// cell on cell 0 (as offsets and as a mask) and the cells where that first cell can go (the shape inside
// the board, off the blocked cells).
struct Layout {
    int32_t width = 0;
    CellMask blocked = 0;
    std::array<CellOffsets, LevelSearch::kMaxShapes> offsets;
    std::array<CellMask, LevelSearch::kMaxShapes> cells, starts;
};

void LayOut(const Source& source, int symmetry, Layout& layout) {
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
    layout.width = width;
    layout.blocked = 0;
    for (int32_t b = 0; b < source.blockedCount; ++b) {
        const auto at = static_cast<size_t>(b);
        layout.blocked |= CellMask{1}
                          << (base + down * source.blockedRow[at] + across * source.blockedColumn[at]);
    }
    CellMask firstColumn = 0;
    for (int32_t r = 0; r < height; ++r) firstColumn |= CellMask{1} << (r * width);
    for (int32_t s = 0; s < source.shapes; ++s) {
        const auto u = static_cast<size_t>(s);
        const ShapeForm& form = (*source.forms[u])[static_cast<size_t>(symmetry)];
        CellOffsets& offsets = layout.offsets[u];
        CellMask cells = 0, clash = 0;
        for (size_t k = 0; k < kMaxPieceCells; ++k) {
            offsets[k] = form.rows[k] * width + form.columns[k] - form.firstColumn;
            cells |= CellMask{1} << offsets[k];
            clash |= layout.blocked >> offsets[k];
        }
        // Where the frame's corner may lie: the columns and rows that leave room for the whole frame
        // (one run of columns per row, laid out by a multiplication that cannot carry).
        const CellMask corners =
            (firstColumn * AllCells(width - form.width + 1)) & AllCells((height - form.height + 1) * width);
        layout.cells[u] = cells;
        layout.starts[u] = (corners << form.firstColumn) & ~clash;
    }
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
    // smallest tree. Each layout is made in whichever of two slots does not hold the best so far.
    std::array<Layout, 2> layouts;
    size_t best = 0;
    uint64_t bestScore = 0;
    for (int symmetry = 0; symmetry < kSymmetries; ++symmetry) {
        Layout& layout = layouts[symmetry == 0 ? 0 : 1 - best];
        LayOut(source, symmetry, layout);
        const uint64_t score =
            EarlyChoices(AllCells(cells) & ~layout.blocked, shapeCount_, layout.starts.data());
        if (symmetry == 0 || score < bestScore) {
            bestScore = score;
            best = symmetry == 0 ? 0 : 1 - best;
            symmetry_ = symmetry;
        }
    }
    const Layout& layout = layouts[best];
    width_ = layout.width;
    start_ = layout.blocked;
    full_ = AllCells(cells);
    CellMask firstColumn = 0;
    for (int32_t cell = 0; cell < cells; cell += width_) firstColumn |= CellMask{1} << cell;
    notFirstColumn_ = full_ & ~firstColumn;
    notLastColumn_ = full_ & ~(firstColumn << (width_ - 1));
    // A board one row high has nothing above or below: a shift by 0 (a word cannot be shifted by 64)
    // makes every cell its own neighbour there, which only turns the lone-cell test off.
    rowStep_ = width_ < 64 ? width_ : 0;
    std::copy_n(layout.cells.begin(), shapeCount_, shape_.begin());
    std::copy_n(layout.starts.begin(), shapeCount_, firstStarts_.begin());
    // Shape t with its first cell on y overlaps shape s with its first cell on x when y = x + a - c for
    // a cell a of s and a cell c of t (counted from their first cells).
    for (size_t s = 0; s < static_cast<size_t>(shapeCount_); ++s) {
        for (size_t t = 0; t < static_cast<size_t>(shapeCount_); ++t) {
            CellMask lost = 0;
            for (int32_t c : layout.offsets[t]) lost |= shape_[s] >> c;
            lost_[s][t] = lost;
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
    Search();
    return solutions_;
}

CellMask LevelSearch::Neighbours(CellMask cells) const {
    return ((cells & notLastColumn_) << 1) | ((cells & notFirstColumn_) >> 1) | (cells << rowStep_) |
           (cells >> rowStep_);
}

// Depth first, with an explicit stack of steps. Each step fills the first empty cell in every way that
// leaves each remaining shape somewhere to go, some shape to start on the next empty cell, and no lone
// cell without a single-cell piece for it.
void LevelSearch::Search() {
    struct Step {
        CellMask filled;
        uint32_t untried;  // bit s: shape s still to try on the cell
        int32_t cell;      // the first empty cell
    };
    std::array<Step, kMaxRecords + 1> steps;
    // Every shape's possible first cells at each depth; only the shapes with copies left are kept up to
    // date, as the others are not needed further down.
    std::array<ShapeMasks, kMaxRecords + 1> starts;
    starts[0] = firstStarts_;
    {
        // Which shapes can have their first cell there, worked out for all at once without branches:
        // which ones fit is hard to predict.
        const int32_t cell = std::countr_zero(~start_);
        uint32_t fitting = 0;
        for (int32_t s = 0; s < shapeCount_; ++s)
            fitting |= static_cast<uint32_t>((firstStarts_[static_cast<size_t>(s)] >> cell) & 1) << s;
        steps[0] = {start_, fitting, cell};
    }
    int32_t depth = 0;
    while (true) {
        Step& step = steps[static_cast<size_t>(depth)];
        if (step.untried == 0) {
            if (depth == 0) return;
            --depth;
            const int32_t placed = pathShape_[static_cast<size_t>(depth)];
            ++left_[static_cast<size_t>(placed)];
            available_ |= 1u << placed;
            continue;
        }
        const int32_t s = std::countr_zero(step.untried);
        step.untried &= step.untried - 1;
        const auto u = static_cast<size_t>(s);
        const CellMask next = step.filled | (shape_[u] << step.cell);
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
        pathCell_[static_cast<size_t>(depth)] = static_cast<int8_t>(step.cell);
        if (next == full_) {
            ++nodes_;
            if (solutions_++ == 0) {
                firstDepth_ = depth + 1;
                firstShape_ = pathShape_;
                firstCell_ = pathCell_;
            }
            if (solutions_ >= limit_) return;
            continue;
        }
        if (--left_[u] == 0) available_ &= ~(1u << s);
        // Every shape left loses the first cells that would overlap the new piece; one left with none
        // ends the branch. The next step's cell and the shapes that can start there come in the same
        // pass, again without branches.
        const ShapeMasks& before = starts[static_cast<size_t>(depth)];
        ShapeMasks& after = starts[static_cast<size_t>(depth) + 1];
        const ShapeMasks& lost = lost_[u];
        const int32_t nextCell = std::countr_zero(~next);
        uint32_t stuck = 0, fitting = 0;
        for (uint32_t a = available_; a != 0; a &= a - 1) {
            const int32_t t = std::countr_zero(a);
            const auto v = static_cast<size_t>(t);
            after[v] = before[v] & ~(lost[v] << step.cell);
            stuck |= static_cast<uint32_t>(after[v] == 0);
            fitting |= static_cast<uint32_t>((after[v] >> nextCell) & 1) << t;
        }
        // A next cell that no shape can start on is as good as a stuck shape.
        if ((stuck != 0) | (fitting == 0)) {
            ++left_[u];
            available_ |= 1u << s;
            continue;
        }
        ++nodes_;
        steps[static_cast<size_t>(++depth)] = {next, fitting, nextCell};
    }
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
    // Copies of a shape are interchangeable: records take their shape's placements in the order made.
    std::array<CellMask, kMaxRecords> placed;
    for (int32_t d = 0; d < firstDepth_; ++d) {
        const auto s = static_cast<size_t>(firstShape_[static_cast<size_t>(d)]);
        CellMask cells = 0;
        for (CellMask bits = shape_[s] << firstCell_[static_cast<size_t>(d)]; bits != 0; bits &= bits - 1)
            cells |= CellMask{1} << original[static_cast<size_t>(std::countr_zero(bits))];
        placed[static_cast<size_t>(d)] = cells;
    }
    std::vector<CellMask> out(static_cast<size_t>(recordCount_));
    std::array<int32_t, kMaxShapes> next{};
    for (int32_t i = 0; i < recordCount_; ++i) {
        const int8_t s = shapeOfRecord_[static_cast<size_t>(i)];
        int32_t& d = next[static_cast<size_t>(s)];
        while (firstShape_[static_cast<size_t>(d)] != s) ++d;
        out[static_cast<size_t>(i)] = placed[static_cast<size_t>(d++)];
    }
    return out;
}

}  // namespace dogbed
