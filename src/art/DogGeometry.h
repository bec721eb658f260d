// DogGeometry: the cell and outline geometry the dog drawings are built on: steps between cells, a local
// drawing frame, walks through a dog's cells, and the rounded outline of a union of cells.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "art/DogArt.h"

namespace dogbed::dogart {

// The body outline's corner radii. The concave one is small enough that the fillet and half the stroke
// stay inside the cells: r (1 - 1/sqrt 2) + w/2 < margin.
constexpr float kConvexRadius = 0.32f;
constexpr float kConcaveRadius = 0.09f;

constexpr std::array<DogCell, 4> kSteps{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};  // up, right, down, left

inline DogPoint Centre(DogCell c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}
inline DogPoint Dir(DogCell d) {
    return {static_cast<float>(d.x), static_cast<float>(d.y)};
}
// The side to the right of a forward direction, with y up.
inline DogPoint RightOf(DogPoint f) {
    return {f.y, -f.x};
}
// v turned counter-clockwise by the angle.
inline DogPoint Rotated(DogPoint v, float degrees) {
    const float a = glm::radians(degrees);
    return glm::mat2(std::cos(a), std::sin(a), -std::sin(a), std::cos(a)) * v;
}

// A local drawing frame on one cell: forward f, side s to its right. L(a, b) = origin + a f + b s.
struct LocalFrame {
    DogPoint origin;
    DogPoint f;
    DogPoint s;
    float scale = 1;
    LocalFrame(DogPoint o, DogPoint forward, float k = 1)
        : origin(o), f(forward), s(RightOf(forward)), scale(k) {}
    DogPoint L(float a, float b) const { return origin + f * (a * scale) + s * (b * scale); }
    float R(float r) const { return r * scale; }
};

// ---------------------------------------------------------------------------------------------- cell sets

// Sorted, each cell once; throws std::invalid_argument for no cells.
std::vector<DogCell> Normalised(std::vector<DogCell> cells);
inline bool Has(const std::set<DogCell>& set, DogCell c) {
    return set.count(c) != 0;
}
int Neighbours(const std::set<DogCell>& set, DogCell c);

// Breadth-first distances from one cell; parents let us walk the spine back.
struct Distances {
    std::map<DogCell, int> dist;
    std::map<DogCell, DogCell> parent;
};
Distances Bfs(const std::set<DogCell>& set, DogCell from);

// Of the free sides of an end cell, the one that points most away from the body's centre (up, right, down,
// left breaking ties), so the face looks out of the dog and the tail reaches out of it.
DogCell Facing(const std::set<DogCell>& set, DogCell end, DogPoint bodyCentre, DogCell avoid);
DogPoint CentreOf(const std::vector<DogCell>& cells);

// ---------------------------------------------------------------------------------------------- outlines

// One corner of a rounded outline: where the straight edges would meet, the edge directions in and out, and
// the radius of the arc that replaces the sharp corner.
struct Corner {
    DogPoint at;
    DogPoint in;
    DogPoint out;
    float radius = 0;
};
using Loop = std::vector<Corner>;

// Boundary loops of the union of the cells, corners on the lattice of cell corners, interior on the left;
// each edge as its start corner and direction.
std::vector<std::vector<std::pair<DogCell, DogCell>>> BoundaryLoops(const std::vector<DogCell>& cells);

// The union's outline moved inwards by inset (outwards when negative), with rounded corners: convex corners
// get radius convexR, concave ones concaveR.
std::vector<Loop> RoundedOutline(const std::vector<DogCell>& cells, float inset, float convexR,
                                 float concaveR);

// One rounded corner as a cubic close to a quarter circle, from its entry to its exit point.
struct CornerCurve {
    DogPoint a, c1, c2, b;
};
CornerCurve CurveOf(const Corner& k);

// The loops as polylines, each corner sampled at stepsPerCorner + 1 points.
std::vector<std::vector<DogPoint>> Sample(const std::vector<Loop>& loops, int stepsPerCorner = 8);

}  // namespace dogbed::dogart
