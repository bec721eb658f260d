// BedCells: the layout, the searches and the claims of a bed's cells.
#include "rules/BedCells.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// A point counts as at a cell's centre when its squared distance is below this (as a 32-bit float).
constexpr float kExactDistanceSquared = 1e-10f;
// The running minimum of the nearest-cell search starts here, farther than any cell a dog is dropped near.
constexpr float kFarAway = 100.0f;

}  // namespace

// The members initialise in the order the header declares them, so origin_ can use the already
// clamped columns_ and rows_. A negative size becomes zero and gives a bed with no cells.
BedCells::BedCells(const GridString& grid, glm::vec3 step)
    : columns_(std::max(grid.columns, 0)),
      rows_(std::max(grid.rows, 0)),
      origin_(GridOrigin(columns_, rows_, step)),
      step_(step) {
    const auto cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    centres_.reserve(cells);
    // Row by row, so a cell's index is row * columns + column, the numbering grid.blocked uses.
    // With 3 x 2 cells and step (1, -1, 0) the origin is (-1.5, 1, 0), and cell 4 (row 1, column
    // 1) is centred at (0, -0.5, 0).
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < columns_; ++c) centres_.push_back(CellCentre(origin_, step_, r, c));
    }
    holders_.assign(cells, kFree);
    for (int32_t cell : grid.blocked) {
        if (IsCell(cell)) holders_[static_cast<size_t>(cell)] = kBlocked;
    }
}

glm::vec3 BedCells::Centre(int32_t cell) const {
    return IsCell(cell) ? centres_[static_cast<size_t>(cell)] : glm::vec3(0.0f);
}

int32_t BedCells::HolderOf(int32_t cell) const {
    // Answering kBlocked off the bed lets IsFree, Take, Free and Claim refuse a bad index without
    // a range check of their own.
    return IsCell(cell) ? holders_[static_cast<size_t>(cell)] : kBlocked;
}

std::vector<bool> BedCells::Occupancy() const {
    std::vector<bool> occupied(holders_.size());
    std::transform(holders_.begin(), holders_.end(), occupied.begin(),
                   [](int32_t holder) { return holder != kFree; });
    return occupied;
}

// With no cells this is 0, which equals count(), so IsFull is true for an empty bed.
int32_t BedCells::OccupiedCount() const {
    return static_cast<int32_t>(
        std::count_if(holders_.begin(), holders_.end(), [](int32_t holder) { return holder != kFree; }));
}

int32_t BedCells::NearestFree(glm::vec3 point, float playDistance) const {
    float best = kFarAway;
    int32_t result = -1;
    for (int32_t i = 0; i < count(); ++i) {
        const float d = glm::distance(point, centres_[static_cast<size_t>(i)]);
        if (d < best) {
            if (IsFree(i) && d <= playDistance) result = i;
            // Lowered for taken and too distant cells as well, while result stays. With play
            // distance 1 and distances 0.8 (free), 0.3 (taken), 0.5 (free), the answer is the
            // first cell: the second only lowers best, and the third no longer beats it.
            best = d;
        }
    }
    return result;
}

int32_t BedCells::ExactFree(glm::vec3 point) const {
    return ExactFreeFor(point, {}, kFree);
}

int32_t BedCells::ExactFreeFor(glm::vec3 point, std::span<const int32_t> passed, int32_t own) const {
    int32_t result = -1;
    for (int32_t i = 0; i < count(); ++i) {
        const int32_t holder = holders_[static_cast<size_t>(i)];
        // The own >= 0 test keeps a negative `own` from opening blocked cells; callers with no dog
        // of their own pass kFree.
        const bool open = holder == kFree || (holder == own && own >= 0);
        // Skipping the passed cells stops two offsets of one dog from settling on the same cell.
        if (!open || std::find(passed.begin(), passed.end(), i) != passed.end()) continue;
        const glm::vec3 gap = point - centres_[static_cast<size_t>(i)];
        if (glm::dot(gap, gap) < kExactDistanceSquared) result = i;
    }
    return result;
}

void BedCells::Take(int32_t cell, int32_t dog) {
    if (IsFree(cell) && dog >= 0) holders_[static_cast<size_t>(cell)] = dog;
}

void BedCells::Free(int32_t cell) {
    // Only a dog's number is 0 or more, so blocked cells stay blocked.
    if (HolderOf(cell) >= 0) holders_[static_cast<size_t>(cell)] = kFree;
}

std::vector<int32_t> BedCells::Fit(glm::vec3 position, std::span<const glm::vec3> offsets,
                                   float playDistance) const {
    if (offsets.empty()) return {};
    const int32_t anchor = NearestFree(position + offsets[0], playDistance);
    if (anchor < 0) return {};
    std::vector<int32_t> cells{anchor};
    // The other cells are measured from the anchor's centre, not from the drop point, so an
    // inexact drop still matches exactly. Offsets (0, 0) and (1, 0) dropped at x = 0.3 with the
    // anchor centred at 0.5 look for the second cell at 1.5.
    const glm::vec3 anchorCentre = Centre(anchor);
    for (size_t k = 1; k < offsets.size(); ++k) {
        const int32_t cell = ExactFreeFor(anchorCentre + (offsets[k] - offsets[0]), cells, kFree);
        if (cell < 0) return {};
        cells.push_back(cell);
    }
    return cells;
}

std::vector<int32_t> BedCells::FitInPlace(glm::vec3 position, std::span<const glm::vec3> offsets) const {
    std::vector<int32_t> cells;
    for (const glm::vec3& offset : offsets) {
        // Nothing snaps here: each point must already lie within about 0.00001 units of a centre.
        const int32_t cell = ExactFreeFor(position + offset, cells, kFree);
        if (cell < 0) return {};
        cells.push_back(cell);
    }
    return cells;
}

bool BedCells::Claim(std::span<const int32_t> cells, int32_t dog) {
    if (dog < 0) return false;
    // All cells are checked before any is written, so a refusal leaves the bed unchanged. {3, 5,
    // 3} fails at its third entry, which the search finds among those before it. An empty list
    // succeeds and takes nothing.
    for (size_t k = 0; k < cells.size(); ++k) {
        if (!IsFree(cells[k]) || std::find(cells.begin(), cells.begin() + k, cells[k]) != cells.begin() + k)
            return false;
    }
    for (int32_t cell : cells) holders_[static_cast<size_t>(cell)] = dog;
    return true;
}

bool BedCells::TurnFits(int32_t dog, glm::vec3 position, std::span<const glm::vec3> offsets,
                        glm::vec3 about) const {
    if (offsets.empty()) return false;
    // The reference point moves so that the pivot stays put. With `about` (1, 0, 0), which turns
    // to (0, -1, 0), it moves by (1, 1, 0), and the pivot is again at position + (1, 0, 0).
    const glm::vec3 turnedAt = position + about - QuarterTurn(about);
    std::vector<int32_t> cells;
    for (const glm::vec3& offset : offsets) {
        const int32_t cell = ExactFreeFor(turnedAt + QuarterTurn(offset), cells, dog);
        if (cell < 0) return false;
        cells.push_back(cell);
    }
    return true;
}

}  // namespace dogbed
