// DogArt: draws a dog piece as SVG text from its cells, with its hint, highlight, shadow and edge overlay.
#pragma once

#include <compare>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace dogbed {

// One cell of a piece: whole-number offsets from the reference point, one unit per cell, y up.
struct DogCell {
    int x = 0;
    int y = 0;
    friend auto operator<=>(const DogCell&, const DogCell&) = default;
    friend bool operator==(const DogCell&, const DogCell&) = default;
};

// A point in the piece's own world units (y up, the reference point at the origin).
using DogPoint = glm::vec2;

// The five drawings a piece kind needs. They share one image frame, so one pivot places them all.
enum class DogSprite { Body, Hint, Highlight, Shadow, Edge };

// One rasterisable drawing. pivotX is measured from the image's left edge, pivotY from its top edge, both as
// fractions of the image size: the renderer puts that image point on the piece's reference point and turns
// the image about it, and the drawing turns with the cells.
struct DogSvg {
    std::string svg;
    int widthPx = 0;
    int heightPx = 0;
    float widthUnits = 0;
    float heightUnits = 0;
    float pivotX = 0;
    float pivotY = 0;
};

// Which end of the dog carries the head and which the tail, and where each faces (a unit step).
struct DogEnds {
    DogCell head;
    DogCell tail;
    DogCell headFacing;  // points out of the body, from the head cell to where the nose looks
    DogCell tailFacing;  // points out of the body, from the tail cell to where the tail reaches
};

// A dog drawn over a set of cells. The cells must be non-empty and edge-connected; duplicates count once.
// Throws std::invalid_argument otherwise. Any kind index picks a coat (indices wrap round the coat table).
class DogArt {
  public:
    static constexpr float kPixelsPerUnit = 128;
    // The body outline keeps this far inside the cells' edges, so neighbouring dogs in the bed never touch.
    static constexpr float kBodyMargin = 0.05f;
    // The body's own outline stroke, centred on the outline.
    static constexpr float kStrokeWidth = 0.045f;
    // Room around the cells for the highlight's glow; every sprite of a kind has the same frame.
    static constexpr float kFramePadding = 0.15625f;  // 20 px at 128 px per unit

    // `colourBlind` draws the kind in its colour-blind coat (its own colour and pattern).
    DogArt(std::vector<DogCell> cells, int kind, bool colourBlind = false);

    DogSvg Sprite(DogSprite which) const;

    const std::vector<DogCell>& Cells() const { return cells_; }
    const DogEnds& Ends() const { return ends_; }
    bool IsPuppy() const { return cells_.size() == 1; }
    int Coat() const { return coat_; }

    // The body outline as closed polylines (rounded corners sampled), in the piece's world units.
    std::vector<std::vector<DogPoint>> BodyOutline() const;

    // Head and tail choice on its own: the head goes on an end cell of a longest path through the cells
    // (fewest neighbours, then highest, then rightmost), the tail on the cell farthest from it.
    static DogEnds ChooseEnds(const std::vector<DogCell>& cells);
    static int CoatCount();

  private:
    std::vector<DogCell> cells_;
    int coat_ = 0;
    bool colourBlind_ = false;
    DogEnds ends_;
};

}  // namespace dogbed
