// DogGeometry: walks through a dog's cells and the rounded outline of their union.
#include "art/DogGeometry.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace dogbed::dogart {
// Turns a list of cells into the shapes the dog drawings are built from. Normalised sorts the
// cells and drops repeats, which BoundaryLoops relies on: it walks the list, so a repeated cell
// would add its edges twice. Bfs, Neighbours and Facing answer questions about a set of cells,
// such as the shortest way between two or where an end looks. For an outline, RoundedOutline takes
// the edges from BoundaryLoops and keeps the turns as Corners, then CurveOf makes a curve of a
// Corner and Sample makes points of the curves.
std::vector<DogCell> Normalised(std::vector<DogCell> cells) {
    if (cells.empty()) throw std::invalid_argument("a dog needs at least one cell");
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

int Neighbours(const std::set<DogCell>& set, DogCell c) {
    int n = 0;
    for (DogCell d : kSteps) n += Has(set, {c.x + d.x, c.y + d.y}) ? 1 : 0;
    return n;
}

// The queue hands cells out in order of distance, so a cell is first reached by a shortest way,
// and dist doubles as the visited mark. The start has a distance but no parent; cells it cannot
// reach are in neither map.
Distances Bfs(const std::set<DogCell>& set, DogCell from) {
    Distances out;
    std::queue<DogCell> todo;
    out.dist[from] = 0;
    todo.push(from);
    while (!todo.empty()) {
        const DogCell c = todo.front();
        todo.pop();
        for (DogCell d : kSteps) {
            const DogCell n{c.x + d.x, c.y + d.y};
            if (!Has(set, n) || out.dist.count(n)) continue;
            out.dist[n] = out.dist[c] + 1;
            out.parent[n] = c;
            todo.push(n);
        }
    }
    return out;
}

// A free side scores by its dot product with the vector from the body's centre to the end. In a
// 2x2 block with end (0, 0) and centre (0.5, 0.5), down and left both score 0.5 and down wins as
// the earlier step; if avoid is down, it drops to 0 and left wins. With no side free, avoid itself
// comes back.
DogCell Facing(const std::set<DogCell>& set, DogCell end, DogPoint bodyCentre, DogCell avoid) {
    const DogPoint away = Centre(end) - bodyCentre;
    DogCell best = avoid;
    float bestScore = -1e9f;
    // A single neighbour fixes the facing: straight out of the body.
    if (Neighbours(set, end) == 1) {
        for (DogCell d : kSteps)
            if (Has(set, {end.x + d.x, end.y + d.y})) return {-d.x, -d.y};
    }
    for (DogCell d : kSteps) {
        if (Has(set, {end.x + d.x, end.y + d.y})) continue;
        float score = glm::dot(away, Dir(d));
        if (d == avoid) score -= 0.5f;  // head and tail of a round dog look different ways
        // The small margin keeps rounding noise from deciding a tie.
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

DogPoint CentreOf(const std::vector<DogCell>& cells) {
    DogPoint sum(0.0f);
    for (DogCell c : cells) sum += Centre(c);
    // Divides by the count, so cells must not be empty.
    return sum * (1.0f / static_cast<float>(cells.size()));
}

std::vector<std::vector<std::pair<DogCell, DogCell>>> BoundaryLoops(const std::vector<DogCell>& cells) {
    const std::set<DogCell> set(cells.begin(), cells.end());
    // Corner (i, j) of the lattice is the world point (i - 0.5, j - 0.5). Directed edges, counter-clockwise.
    std::multimap<DogCell, DogCell> edges;  // from corner -> direction
    for (DogCell c : cells) {
        if (!Has(set, {c.x, c.y - 1})) edges.insert({{c.x, c.y}, {1, 0}});
        if (!Has(set, {c.x + 1, c.y})) edges.insert({{c.x + 1, c.y}, {0, 1}});
        if (!Has(set, {c.x, c.y + 1})) edges.insert({{c.x + 1, c.y + 1}, {-1, 0}});
        if (!Has(set, {c.x - 1, c.y})) edges.insert({{c.x, c.y + 1}, {0, -1}});
    }
    std::vector<std::vector<std::pair<DogCell, DogCell>>> loops;
    while (!edges.empty()) {
        std::vector<std::pair<DogCell, DogCell>> loop;
        auto it = edges.begin();
        const DogCell start = it->first;
        DogCell at = it->first;
        DogCell dir = it->second;
        // start, at and dir are copies taken first, because erase invalidates the iterator.
        edges.erase(it);
        loop.push_back({at, dir});
        at = {at.x + dir.x, at.y + dir.y};
        while (!(at == start)) {
            // Where two edges leave one corner (cells touching diagonally), turn left first: loops stay
            // simple.
            const DogCell left{-dir.y, dir.x};
            const DogCell right{dir.y, -dir.x};
            auto pick = edges.end();
            for (DogCell want : {left, dir, right}) {
                auto [lo, hi] = edges.equal_range(at);
                for (auto e = lo; e != hi; ++e)
                    if (e->second == want) pick = e;
                if (pick != edges.end()) break;
            }
            if (pick == edges.end()) break;  // cannot happen for a closed union of squares
            dir = pick->second;
            edges.erase(pick);
            loop.push_back({at, dir});
            at = {at.x + dir.x, at.y + dir.y};
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

std::vector<Loop> RoundedOutline(const std::vector<DogCell>& cells, float inset, float convexR,
                                 float concaveR) {
    std::vector<Loop> out;
    for (const auto& edges : BoundaryLoops(cells)) {
        // Keep only the corners where the direction changes.
        Loop loop;
        const size_t n = edges.size();
        for (size_t i = 0; i < n; ++i) {
            // Adding n before the remainder lets i = 0 look back at the last edge without going
            // below zero.
            const DogCell dirIn = edges[(i + n - 1) % n].second;
            const DogCell dirOut = edges[i].second;
            if (dirIn == dirOut) continue;
            const DogPoint in = Dir(dirIn), outDir = Dir(dirOut);
            // The two left-hand normals point into the body. At the lower left corner of cell (0,
            // 0) they sum to (1, 1), so an inset of 0.14 moves (-0.5, -0.5) to (-0.36, -0.36).
            const DogPoint normals = DogPoint{-in.y, in.x} + DogPoint{-outDir.y, outDir.x};
            const DogPoint lattice{edges[i].first.x - 0.5f, edges[i].first.y - 0.5f};
            const bool convex = in.x * outDir.y - in.y * outDir.x > 0;
            loop.push_back({lattice + normals * inset, in, outDir, convex ? convexR : concaveR});
        }
        out.push_back(std::move(loop));
    }
    return out;
}

// The control points a quarter of the way round a unit circle are this far along its tangents.
constexpr float kKappa = 0.5523f;

CornerCurve CurveOf(const Corner& k) {
    // The arc starts and ends one radius from the corner. Nothing shortens a radius to fit, so
    // callers pick radii that leave room for both arcs on a side.
    const DogPoint a = k.at - k.in * k.radius;
    const DogPoint b = k.at + k.out * k.radius;
    return {a, a + k.in * (k.radius * kKappa), b - k.out * (k.radius * kKappa), b};
}

std::vector<std::vector<DogPoint>> Sample(const std::vector<Loop>& loops, int stepsPerCorner) {
    std::vector<std::vector<DogPoint>> out;
    for (const Loop& loop : loops) {
        std::vector<DogPoint> pts;
        for (const Corner& k : loop) {
            const CornerCurve c = CurveOf(k);
            for (int i = 0; i <= stepsPerCorner; ++i) {
                // Needs at least one step, or this divides by zero. Straight sides are simply the
                // gaps between one corner's last point and the next one's first.
                const float t = static_cast<float>(i) / static_cast<float>(stepsPerCorner), u = 1 - t;
                pts.push_back(c.a * (u * u * u) + c.c1 * (3 * u * u * t) + c.c2 * (3 * u * t * t) +
                              c.b * (t * t * t));
            }
        }
        out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace dogbed::dogart
