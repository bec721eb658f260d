// BedCells: the cells of a bed as a value: where each cell's centre lies and whether it is free, blocked or
// taken by a dog. The board and the level editor's grid each hold one; a dog's drop, preview and turn are
// answered from it, and the win asks it whether the bed is full.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "rules/BoardGeometry.h"

namespace dogbed {

class BedCells {
  public:
    // Who holds a cell: a dog's number (0 or more; the dogs of one bed have numbers of their own), or one
    // of these.
    static constexpr int32_t kFree = -1;
    static constexpr int32_t kBlocked = -2;
    // The dog behind a one-cell claim whose caller does not say which dog it is.
    static constexpr int32_t kUnnamedDog = std::numeric_limits<int32_t>::max();

    BedCells() = default;  // no cells at all
    // The grid's cells, laid out `step` apart from the corner that centres them on the world origin (with
    // the game's step (1, -1, 0) row 0 is the top row); its blocked cells blocked, the others free. A
    // blocked index off the grid blocks nothing.
    BedCells(const GridString& grid, glm::vec3 step);

    int32_t columns() const { return columns_; }
    int32_t rows() const { return rows_; }
    // The corner the cells are laid out from, and the step from one column (x) and one row (y) to the next.
    glm::vec3 origin() const { return origin_; }
    glm::vec3 step() const { return step_; }
    int32_t count() const { return static_cast<int32_t>(holders_.size()); }
    bool IsCell(int32_t cell) const { return cell >= 0 && cell < count(); }
    // A cell's centre; the world's origin for an index off the bed.
    glm::vec3 Centre(int32_t cell) const;
    const std::vector<glm::vec3>& centres() const { return centres_; }
    // The line between the bed and the tray below it.
    float Bottom() const { return GridBottom(origin_, step_, rows_); }

    // kFree, kBlocked or the number of the dog on it; kBlocked for an index off the bed.
    int32_t HolderOf(int32_t cell) const;
    bool IsFree(int32_t cell) const { return HolderOf(cell) == kFree; }
    // Blocked or taken, one entry a cell: what the tiles and the full-bed check count.
    std::vector<bool> Occupancy() const;
    int32_t OccupiedCount() const;
    bool IsFull() const { return OccupiedCount() == count(); }

    // The last cell, in index order, that was strictly nearer the point than every cell before it while
    // free and within `playDistance` (so a nearer taken cell met earlier hides a farther free one, and of
    // two cells equally near the first holds), or -1. Distances are in three dimensions.
    int32_t NearestFree(glm::vec3 point, float playDistance) const;
    // The free cell whose centre lies at the point (squared distance below 1e-10), or -1.
    int32_t ExactFree(glm::vec3 point) const;

    // One cell at a time: a free cell becomes the dog's, a taken cell becomes free. A blocked cell and an
    // index off the bed are left as they are.
    void Take(int32_t cell, int32_t dog);
    void Free(int32_t cell);

    // Where a dog would land dropped with its reference point at `position`: its anchor cell (offsets[0])
    // on the nearest free cell within `playDistance`, and every other cell exactly on a free cell the same
    // step from the anchor's. One cell an offset, in offset order; empty when any cell finds none.
    // Claims nothing.
    std::vector<int32_t> Fit(glm::vec3 position, std::span<const glm::vec3> offsets,
                             float playDistance) const;
    // The free cells lying exactly under the dog's cells where it is; empty when any is not free.
    std::vector<int32_t> FitInPlace(glm::vec3 position, std::span<const glm::vec3> offsets) const;
    // Every one of these cells becomes the dog's, or, when any is off the bed, not free or listed twice,
    // none does. True when they were taken.
    bool Claim(std::span<const int32_t> cells, int32_t dog);
    // Whether the dog at `position`, turned a clockwise quarter turn about `about` (an offset from its
    // reference point), would cover only free cells and cells it holds itself. Claims nothing.
    bool TurnFits(int32_t dog, glm::vec3 position, std::span<const glm::vec3> offsets, glm::vec3 about) const;

  private:
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    glm::vec3 origin_{0.0f};
    glm::vec3 step_{1.0f, -1.0f, 0.0f};
    std::vector<glm::vec3> centres_;
    std::vector<int32_t> holders_;

    // ExactFree, also counting the cells in `passed` (a fit's own earlier cells) as taken, and the cells of
    // dog `own` as free.
    int32_t ExactFreeFor(glm::vec3 point, std::span<const int32_t> passed, int32_t own) const;
};

}  // namespace dogbed
