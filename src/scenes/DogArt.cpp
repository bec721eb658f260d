// DogArt: draws a dog piece as SVG text from its cells, with its hint, highlight, shadow and edge overlay.
#include "scenes/DogArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <queue>
#include <set>
#include <stdexcept>
#include <utility>

namespace dogbed {
namespace {

// ---------------------------------------------------------------------------------------------- small maths

DogPoint operator+(DogPoint a, DogPoint b) {
    return {a.x + b.x, a.y + b.y};
}
DogPoint operator-(DogPoint a, DogPoint b) {
    return {a.x - b.x, a.y - b.y};
}
DogPoint operator*(DogPoint a, float k) {
    return {a.x * k, a.y * k};
}
DogPoint Centre(DogCell c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}
DogPoint Dir(DogCell d) {
    return {static_cast<float>(d.x), static_cast<float>(d.y)};
}
// The side to the right of a forward direction, with y up.
DogPoint RightOf(DogPoint f) {
    return {f.y, -f.x};
}
DogPoint Rotated(DogPoint v, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

constexpr std::array<DogCell, 4> kSteps{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};  // up, right, down, left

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

// Deterministic scatter for markings: the same kind always gets the same spots.
class Scatter {
  public:
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>((state_ >> 8) & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// ---------------------------------------------------------------------------------------------- cell sets

std::vector<DogCell> Normalised(std::vector<DogCell> cells) {
    if (cells.empty()) throw std::invalid_argument("a dog needs at least one cell");
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool Has(const std::set<DogCell>& set, DogCell c) {
    return set.count(c) != 0;
}

int Neighbours(const std::set<DogCell>& set, DogCell c) {
    int n = 0;
    for (DogCell d : kSteps) n += Has(set, {c.x + d.x, c.y + d.y}) ? 1 : 0;
    return n;
}

// Breadth-first distances from one cell; parents let us walk the spine back.
struct Distances {
    std::map<DogCell, int> dist;
    std::map<DogCell, DogCell> parent;
};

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

// Of the free sides of an end cell, the one that points most away from the body's centre (up, right, down,
// left breaking ties), so the face looks out of the dog and the tail reaches out of it.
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
        float score = away.x * d.x + away.y * d.y;
        if (d == avoid) score -= 0.5f;  // head and tail of a round dog look different ways
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

DogPoint CentreOf(const std::vector<DogCell>& cells) {
    DogPoint sum;
    for (DogCell c : cells) sum = sum + Centre(c);
    return sum * (1.0f / static_cast<float>(cells.size()));
}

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

// Boundary loops of the union of the cells, corners on the lattice of cell corners, interior on the left.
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

// The union's outline moved inwards by inset (outwards when negative), with rounded corners: convex corners
// get radius convexR, concave ones concaveR.
std::vector<Loop> RoundedOutline(const std::vector<DogCell>& cells, float inset, float convexR,
                                 float concaveR) {
    std::vector<Loop> out;
    for (const auto& edges : BoundaryLoops(cells)) {
        // Keep only the corners where the direction changes.
        Loop loop;
        const size_t n = edges.size();
        for (size_t i = 0; i < n; ++i) {
            const DogCell dirIn = edges[(i + n - 1) % n].second;
            const DogCell dirOut = edges[i].second;
            if (dirIn == dirOut) continue;
            const DogPoint in = Dir(dirIn), outDir = Dir(dirOut);
            const DogPoint normals = DogPoint{-in.y, in.x} + DogPoint{-outDir.y, outDir.x};
            const DogPoint lattice{edges[i].first.x - 0.5f, edges[i].first.y - 0.5f};
            const bool convex = in.x * outDir.y - in.y * outDir.x > 0;
            loop.push_back({lattice + normals * inset, in, outDir, convex ? convexR : concaveR});
        }
        out.push_back(std::move(loop));
    }
    return out;
}

// Samples one rounded corner (a cubic close to a quarter circle) from its entry to its exit point.
constexpr float kKappa = 0.5523f;

struct CornerCurve {
    DogPoint a, c1, c2, b;
};
CornerCurve CurveOf(const Corner& k) {
    const DogPoint a = k.at - k.in * k.radius;
    const DogPoint b = k.at + k.out * k.radius;
    return {a, a + k.in * (k.radius * kKappa), b - k.out * (k.radius * kKappa), b};
}

std::vector<std::vector<DogPoint>> Sample(const std::vector<Loop>& loops, int stepsPerCorner = 8) {
    std::vector<std::vector<DogPoint>> out;
    for (const Loop& loop : loops) {
        std::vector<DogPoint> pts;
        for (const Corner& k : loop) {
            const CornerCurve c = CurveOf(k);
            for (int i = 0; i <= stepsPerCorner; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(stepsPerCorner), u = 1 - t;
                pts.push_back(c.a * (u * u * u) + c.c1 * (3 * u * u * t) + c.c2 * (3 * u * t * t) +
                              c.b * (t * t * t));
            }
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------- coats

enum class Ears { Floppy, Pointy, Round, Folded };
enum class TailStyle { Wag, Curly, Fluffy, Stub };
enum class Marking { Plain, Spots, Patches, Saddle, Brindle, Merle, Curls, Sweater, Ridge, Heart };
enum class Eyes { Open, Sleepy, Happy };
enum class Neckwear { None, Collar, Bandana, Bow };

// A coat: colours, ear and tail shapes, markings and an accessory. Kinds differ in at least two of shape,
// marking and accessory, so they stay apart for a player who cannot tell the colours apart.
struct Coat {
    const char* base;
    const char* outline;
    const char* light;  // muzzle, belly, paws
    const char* ear;
    Ears ears;
    TailStyle tail;
    Marking marking;
    const char* markColour;
    Eyes eyes;
    Neckwear neckwear;
    const char* neckColour;
    const char* mask = nullptr;      // face patch over eyes and muzzle
    const char* bib = nullptr;       // chest patch behind the head
    const char* socks = nullptr;     // paws in their own colour, drawn larger
    const char* tailTip = nullptr;   // tip of the tail
    const char* eyePatch = nullptr;  // a patch round one eye
    bool tongue = false;
    bool beard = false;              // big whiskered muzzle with brows
    const char* eyeSpots = nullptr;  // light patches under the eyes, so eyes show on a dark coat
};

const std::array<Coat, 23>& Coats() {
    static const std::array<Coat, 23> coats{{
        // 0: a curled-up golden puppy, asleep
        {"#F3CB8A", "#94602F", "#FFF1D8", "#C98743", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Sleepy, Neckwear::None, "#000000"},
        // 1: beagle, black saddle and white chest
        {"#DC9650", "#764522", "#FFF6E6", "#8F552A", Ears::Floppy, TailStyle::Wag, Marking::Saddle, "#3A2E2B",
         Eyes::Open, Neckwear::None, "#000000", nullptr, "#FFF6E6", nullptr, "#FFFFFF"},
        // 2: dalmatian with a red collar
        {"#FBF7F1", "#6B5B55", "#FFFFFF", "#3A3333", Ears::Floppy, TailStyle::Wag, Marking::Spots, "#2F2A2A",
         Eyes::Happy, Neckwear::Collar, "#E0463C"},
        // 3: chubby chow, sleepy, curly tail
        {"#E8924A", "#86461C", "#FBD9B0", "#C9702F", Ears::Round, TailStyle::Curly, Marking::Plain, "#000000",
         Eyes::Sleepy, Neckwear::None, "#000000", nullptr, "#FBD9B0"},
        // 4: chocolate dachshund with tan socks and a blue collar
        {"#8E5431", "#4A2712", "#DDAA78", "#5E3119", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#3F8FD8", nullptr, nullptr, "#DDAA78", nullptr, nullptr, true},
        // 5: husky, dark back and white face
        {"#8D96A8", "#444B5D", "#FFFFFF", "#5D6478", Ears::Pointy, TailStyle::Fluffy, Marking::Saddle,
         "#5A6175", Eyes::Open, Neckwear::None, "#000000", "#FFFFFF", nullptr, nullptr, "#FFFFFF"},
        // 6: corgi, white socks and chest, stubby tail
        {"#EC9F4E", "#8A4C20", "#FFF6EA", "#D9863A", Ears::Pointy, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Happy, Neckwear::None, "#000000", nullptr, "#FFF6EA", "#FFF6EA", nullptr, nullptr, true},
        // 7: black labrador with a yellow collar
        {"#47413F", "#1E1A19", "#726968", "#2F2A29", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#F6C945", nullptr, nullptr, nullptr, nullptr, nullptr, false, false,
         "#8C827F"},
        // 8: St Bernard, big brown patches, sleepy
        {"#FFF8EE", "#7B5236", "#FFFFFF", "#A8602F", Ears::Floppy, TailStyle::Fluffy, Marking::Patches,
         "#B7662F", Eyes::Sleepy, Neckwear::None, "#000000", nullptr, nullptr, nullptr, "#FFFFFF", "#B7662F"},
        // 9: border collie, white ruff, socks and tail tip
        {"#3A3536", "#161213", "#FFFFFF", "#2A2627", Ears::Folded, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Happy, Neckwear::Collar, "#FFFFFF", nullptr, nullptr, "#FFFFFF", "#FFFFFF", nullptr,
         false, false, "#FFFFFF"},
        // 10: brindle greyhound with a green collar
        {"#D3A56C", "#6E4A26", "#F2DFC0", "#8A6037", Ears::Folded, TailStyle::Wag, Marking::Brindle,
         "#6B4426", Eyes::Open, Neckwear::Collar, "#5DB85B"},
        // 11: pug, black mask and ears, curly tail
        {"#E3C28F", "#7A5A32", "#F4DDB6", "#3B302B", Ears::Round, TailStyle::Curly, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::None, "#000000", "#3B302B", nullptr, nullptr, nullptr, nullptr, true},
        // 12: apricot poodle, curls all over and a pink bow
        {"#F3B59A", "#A0604A", "#FFE3D6", "#E3957A", Ears::Round, TailStyle::Fluffy, Marking::Curls,
         "#FFE3D6", Eyes::Happy, Neckwear::Bow, "#E5508A"},
        // 13: wheaten terrier in a red sweater
        {"#F1E3C8", "#8E7552", "#FFFFFF", "#D4B98E", Ears::Pointy, TailStyle::Wag, Marking::Sweater,
         "#D9443C", Eyes::Open, Neckwear::None, "#000000"},
        // 14: blue merle with white socks and an orange collar, asleep
        {"#AEB7C6", "#505A6B", "#F0F2F6", "#3A3F4A", Ears::Floppy, TailStyle::Wag, Marking::Merle, "#3D434F",
         Eyes::Sleepy, Neckwear::Collar, "#F08A3C", nullptr, nullptr, "#F0F2F6"},
        // 15: boxer, dark muzzle, white chest and socks
        {"#D48B4F", "#74431F", "#FFFFFF", "#9C5A2C", Ears::Folded, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Happy, Neckwear::None, "#000000", "#5A3A2C", "#FFFFFF", "#FFFFFF"},
        // 16: shiba, cream chest, curly tail and a blue bandana
        {"#E57F3E", "#873C12", "#FFF3E4", "#C8672B", Ears::Pointy, TailStyle::Curly, Marking::Plain,
         "#000000", Eyes::Open, Neckwear::Bandana, "#4C8FD6", nullptr, "#FFF3E4", nullptr, "#FFF3E4"},
        // 17: golden retriever, plumed tail and a red bandana
        {"#F0B657", "#94622A", "#FFE7B8", "#D99A3F", Ears::Floppy, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Happy, Neckwear::Bandana, "#E0463C", nullptr, nullptr, nullptr, nullptr, nullptr,
         true},
        // 18: schnauzer, beard and brows, a purple collar
        {"#A59C94", "#524B45", "#EDE8E2", "#6E665F", Ears::Folded, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#8E5BC8", nullptr, nullptr, "#EDE8E2", nullptr, nullptr, false, true},
        // 19: bulldog, a heart on its back and a patch on one eye
        {"#FBF5EC", "#7E6450", "#FFFFFF", "#C48A5A", Ears::Round, TailStyle::Stub, Marking::Heart, "#D98B5F",
         Eyes::Happy, Neckwear::Collar, "#E0463C", nullptr, nullptr, nullptr, nullptr, "#C48A5A", true},
        // 20: bernese, white chest, tan socks, asleep
        {"#322D2E", "#120F10", "#FFFFFF", "#322D2E", Ears::Floppy, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Sleepy, Neckwear::None, "#000000", nullptr, "#FFFFFF", "#D07A3C", "#FFFFFF",
         nullptr, false, false, "#D07A3C"},
        // 21: ridgeback, a dark ridge along its back, a teal collar
        {"#C8703E", "#6A3415", "#F1C9A2", "#9A4E24", Ears::Floppy, TailStyle::Wag, Marking::Ridge, "#8A4019",
         Eyes::Open, Neckwear::Collar, "#2FB3A3"},
        // 22: chocolate dog with cream spots and a yellow bandana
        {"#7A4B33", "#3E2415", "#E9CFA9", "#5A3422", Ears::Pointy, TailStyle::Wag, Marking::Spots, "#F1DDBE",
         Eyes::Happy, Neckwear::Bandana, "#F4C542"},
    }};
    return coats;
}

// ---------------------------------------------------------------------------------------------- SVG writing

// The image frame: the cells' box plus padding, mapped to an SVG view box of 100 units per cell, y down.
struct Frame {
    float x0 = 0, y1 = 0, widthUnits = 0, heightUnits = 0;
    static constexpr float kSvgPerUnit = 100;

    explicit Frame(const std::vector<DogCell>& cells) {
        int minX = cells[0].x, maxX = cells[0].x, minY = cells[0].y, maxY = cells[0].y;
        for (DogCell c : cells) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        const float pad = DogArt::kFramePadding;
        x0 = static_cast<float>(minX) - 0.5f - pad;
        y1 = static_cast<float>(maxY) + 0.5f + pad;
        widthUnits = static_cast<float>(maxX - minX + 1) + 2 * pad;
        heightUnits = static_cast<float>(maxY - minY + 1) + 2 * pad;
    }
};

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    std::string s = buf;
    if (s == "-0.0") s = "0.0";
    return s;
}

class Svg {
  public:
    explicit Svg(const Frame& frame) : frame_(frame) {}

    std::string X(DogPoint p) const { return Num((p.x - frame_.x0) * Frame::kSvgPerUnit); }
    std::string Y(DogPoint p) const { return Num((frame_.y1 - p.y) * Frame::kSvgPerUnit); }
    std::string P(DogPoint p) const { return X(p) + "," + Y(p); }
    static std::string U(float units) { return Num(units * Frame::kSvgPerUnit); }
    // Degrees of an SVG rotation that turns the image's x axis onto the world direction d.
    static std::string Angle(DogPoint d) { return Num(std::atan2(-d.y, d.x) * 180.0f / 3.14159265f); }

    void Add(const std::string& element) { body_ += element + "\n"; }

    void Circle(DogPoint c, float r, const std::string& style) {
        Add("<circle cx=\"" + X(c) + "\" cy=\"" + Y(c) + "\" r=\"" + U(r) + "\" style=\"" + style + "\"/>");
    }
    // An ellipse whose first radius lies along the world direction along.
    void Ellipse(DogPoint c, float rAlong, float rAcross, DogPoint along, const std::string& style) {
        Add("<ellipse cx=\"" + X(c) + "\" cy=\"" + Y(c) + "\" rx=\"" + U(rAlong) + "\" ry=\"" + U(rAcross) +
            "\" transform=\"rotate(" + Angle(along) + " " + X(c) + " " + Y(c) + ")\" style=\"" + style +
            "\"/>");
    }
    void Path(const std::string& d, const std::string& style) {
        Add("<path d=\"" + d + "\" style=\"" + style + "\"/>");
    }
    void Polygon(const std::vector<DogPoint>& pts, const std::string& style) {
        std::string d = "M" + P(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) d += " L" + P(pts[i]);
        Path(d + " Z", style);
    }
    std::string Outline(const std::vector<Loop>& loops) const {
        std::string d;
        for (const Loop& loop : loops) {
            const CornerCurve first = CurveOf(loop[0]);
            d += "M" + P(first.b);
            for (size_t i = 1; i <= loop.size(); ++i) {
                const CornerCurve c = CurveOf(loop[i % loop.size()]);
                d += " L" + P(c.a) + " C" + P(c.c1) + " " + P(c.c2) + " " + P(c.b);
            }
            d += " Z ";
        }
        return d;
    }

    std::string Document(const std::string& defs) const {
        const int w = static_cast<int>(std::lround(frame_.widthUnits * DogArt::kPixelsPerUnit));
        const int h = static_cast<int>(std::lround(frame_.heightUnits * DogArt::kPixelsPerUnit));
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" viewBox=\"0 0 " + U(frame_.widthUnits) + " " + U(frame_.heightUnits) +
               "\">\n" + (defs.empty() ? "" : "<defs>\n" + defs + "</defs>\n") + body_ + "</svg>\n";
    }

  private:
    const Frame& frame_;
    std::string body_;
};

std::string Opacity(float opacity) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(opacity));
    return buf;
}
std::string Fill(const char* colour, float opacity = 1) {
    std::string s = std::string("fill:") + colour;
    if (opacity < 1) s += ";fill-opacity:" + Opacity(opacity);
    return s;
}
std::string FillStroke(const char* fill, const char* stroke, float strokeUnits) {
    return std::string("fill:") + fill + ";stroke:" + stroke + ";stroke-width:" + Svg::U(strokeUnits) +
           ";stroke-linejoin:round;stroke-linecap:round";
}
std::string Stroke(const char* stroke, float strokeUnits, float opacity = 1) {
    std::string s = std::string("fill:none;stroke:") + stroke + ";stroke-width:" + Svg::U(strokeUnits) +
                    ";stroke-linejoin:round;stroke-linecap:round";
    if (opacity < 1) s += ";stroke-opacity:" + Opacity(opacity);
    return s;
}

// ---------------------------------------------------------------------------------------------- the painter

constexpr float kConvexRadius = 0.32f;
// Small enough that the fillet and half the stroke stay inside the cells: r (1 - 1/sqrt 2) + w/2 < margin.
constexpr float kConcaveRadius = 0.09f;
constexpr const char* kEyeColour = "#2B211E";
constexpr const char* kBlush = "#FF7F7F";
constexpr const char* kTongue = "#F27A86";

class DogPainter {
  public:
    DogPainter(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg)
        : cells_(cells), set_(cells.begin(), cells.end()), ends_(ends), coat_(coat), kind_(kind), svg_(svg) {
        const Distances fromHead = Bfs(set_, ends.head);
        for (DogCell c = ends.tail; !(c == ends.head); c = fromHead.parent.at(c)) spine_.push_back(c);
        spine_.push_back(ends.head);
        std::reverse(spine_.begin(), spine_.end());  // head first
    }

    void Dog() {
        Body();
        Markings();
        if (coat_.bib) Bib();
        LegEnds();
        if (spine_.size() > 1) {
            HindPaws();
            Tail();
            Neckwear();
        }
        const LocalFrame head(Centre(ends_.head) + Dir(ends_.headFacing) * 0.04f, Dir(ends_.headFacing),
                              1.12f);
        Head(head);
        FrontPaws();
    }

    // A single cell: a round puppy curled up asleep, its tail wrapped round to its nose.
    void Puppy() {
        const DogPoint c = Centre(cells_[0]);
        svg_.Circle(c, 0.5f - DogArt::kBodyMargin - DogArt::kStrokeWidth / 2,
                    FillStroke(coat_.base, coat_.outline, DogArt::kStrokeWidth));
        svg_.Circle(c + DogPoint{-0.04f, -0.04f}, 0.30f, Fill("#FFFFFF", 0.15f));
        // Back paws tucked at the bottom left, the tail curled along the rim to the front.
        const LocalFrame body(c, {1, 0});
        svg_.Ellipse(body.L(-0.20f, 0.26f), 0.085f, 0.07f, {1, 0},
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        TailStroke("M" + svg_.P(body.L(-0.30f, 0.05f)) + " C" + svg_.P(body.L(-0.36f, 0.34f)) + " " +
                   svg_.P(body.L(-0.05f, 0.40f)) + " " + svg_.P(body.L(0.16f, 0.33f)));
        const DogPoint facing = DogPoint{0.6f, -0.8f};
        const LocalFrame head(c + DogPoint{0.06f, 0.08f}, facing, 0.78f);
        svg_.Ellipse(head.L(0.36f, -0.30f), 0.085f, 0.07f, facing,
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        svg_.Ellipse(head.L(0.40f, 0.06f), 0.085f, 0.07f, facing,
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        Head(head);
    }

  private:
    DogPoint HeadDir() const { return Dir(ends_.headFacing); }

    void Body() {
        const auto outline = RoundedOutline(cells_, DogArt::kBodyMargin, kConvexRadius, kConcaveRadius);
        svg_.Path(svg_.Outline(outline), FillStroke(coat_.base, coat_.outline, DogArt::kStrokeWidth));
        // A soft sheen that does not depend on the turn: two nested insets of the same outline.
        svg_.Path(svg_.Outline(RoundedOutline(cells_, 0.14f, 0.25f, 0.10f)), Fill("#FFFFFF", 0.10f));
        svg_.Path(svg_.Outline(RoundedOutline(cells_, 0.22f, 0.18f, 0.10f)), Fill("#FFFFFF", 0.08f));
    }

    std::vector<DogCell> BodyCells(bool withTail) const {
        std::vector<DogCell> out;
        for (DogCell c : cells_)
            if (!(c == ends_.head) && (withTail || !(c == ends_.tail) || cells_.size() <= 2))
                out.push_back(c);
        return out;
    }

    // The direction along the body at a cell: towards its neighbour on the spine, or any neighbour.
    DogPoint AxisAt(DogCell c) const {
        for (size_t i = 0; i + 1 < spine_.size(); ++i)
            if (spine_[i] == c || spine_[i + 1] == c) {
                const DogCell a = spine_[i], b = spine_[i + 1];
                return Dir({b.x - a.x, b.y - a.y});
            }
        for (DogCell d : kSteps)
            if (Has(set_, {c.x + d.x, c.y + d.y})) return Dir(d);
        return {1, 0};
    }

    void Markings() {
        Scatter rnd(static_cast<uint32_t>(kind_ * 7919 + 17));
        switch (coat_.marking) {
            case Marking::Plain:
                break;
            case Marking::Spots:
                for (DogCell c : BodyCells(true))
                    for (int i = 0; i < 3; ++i) {
                        const DogPoint p =
                            Centre(c) + DogPoint{rnd.Between(-0.27f, 0.27f), rnd.Between(-0.27f, 0.27f)};
                        svg_.Ellipse(p, rnd.Between(0.055f, 0.085f), rnd.Between(0.045f, 0.07f),
                                     Rotated({1, 0}, rnd.Between(0, 180)), Fill(coat_.markColour));
                    }
                break;
            case Marking::Merle:
                for (DogCell c : BodyCells(true))
                    for (int i = 0; i < 3; ++i) {
                        const DogPoint p =
                            Centre(c) + DogPoint{rnd.Between(-0.22f, 0.22f), rnd.Between(-0.22f, 0.22f)};
                        const DogPoint along = Rotated({1, 0}, rnd.Between(0, 180));
                        svg_.Ellipse(p, rnd.Between(0.08f, 0.13f), rnd.Between(0.05f, 0.08f), along,
                                     Fill(coat_.markColour, 0.85f));
                        svg_.Ellipse(p + along * 0.07f, rnd.Between(0.04f, 0.07f), 0.04f, Rotated(along, 60),
                                     Fill(coat_.markColour, 0.85f));
                    }
                break;
            case Marking::Patches: {
                std::vector<DogCell> patch;
                const auto body = BodyCells(true);
                for (size_t i = 0; i < body.size(); ++i)
                    if ((body[i].x * 3 + body[i].y * 5 + kind_) % 2 == 0) patch.push_back(body[i]);
                if (patch.empty()) patch.push_back(body.back());
                svg_.Path(svg_.Outline(RoundedOutline(patch, 0.11f, 0.30f, 0.12f)), Fill(coat_.markColour));
                break;
            }
            case Marking::Saddle: {
                const auto saddle = BodyCells(false);
                svg_.Path(svg_.Outline(RoundedOutline(saddle, 0.10f, 0.30f, 0.12f)), Fill(coat_.markColour));
                break;
            }
            case Marking::Sweater: {
                const auto knit = BodyCells(false);
                const auto shape = RoundedOutline(knit, 0.08f, 0.28f, 0.12f);
                svg_.Path(svg_.Outline(shape), FillStroke(coat_.markColour, "#9E2A24", 0.04f));
                for (DogCell c : knit) {
                    const LocalFrame f(Centre(c), AxisAt(c));
                    for (float a : {-0.16f, 0.16f}) {
                        std::string d = "M" + svg_.P(f.L(a, -0.30f));
                        for (int i = 1; i <= 6; ++i)
                            d += " L" + svg_.P(f.L(a + (i % 2 ? 0.06f : 0.0f), -0.30f + 0.1f * i));
                        svg_.Path(d, Stroke("#FFFFFF", 0.035f, 0.9f));
                    }
                }
                break;
            }
            case Marking::Brindle:
                for (DogCell c : BodyCells(true)) {
                    const LocalFrame f(Centre(c), AxisAt(c));
                    for (float a : {-0.24f, -0.05f, 0.14f}) {
                        const float w = rnd.Between(-0.05f, 0.05f);
                        svg_.Path("M" + svg_.P(f.L(a + w, -0.30f)) + " Q" + svg_.P(f.L(a + 0.09f, 0.0f)) +
                                      " " + svg_.P(f.L(a - w, 0.30f)),
                                  Stroke(coat_.markColour, 0.05f, 0.75f));
                    }
                }
                break;
            case Marking::Curls:
                for (DogCell c : cells_) {
                    if (c == ends_.head) continue;
                    for (int i = 0; i < 5; ++i) {
                        const DogPoint p =
                            Centre(c) + DogPoint{rnd.Between(-0.28f, 0.28f), rnd.Between(-0.28f, 0.28f)};
                        svg_.Circle(p, 0.06f, Stroke(coat_.markColour, 0.03f, 0.9f));
                    }
                }
                break;
            case Marking::Ridge: {
                if (spine_.size() < 2) break;
                const DogPoint start = (Centre(spine_[0]) + Centre(spine_[1])) * 0.5f;
                std::string d = "M" + svg_.P(start);
                for (size_t i = 1; i < spine_.size(); ++i) d += " L" + svg_.P(Centre(spine_[i]));
                svg_.Path(d, Stroke(coat_.markColour, 0.16f));
                svg_.Path(d, Stroke("#FFFFFF", 0.04f, 0.18f));
                break;
            }
            case Marking::Heart: {
                const DogCell mid = spine_.size() > 2 ? spine_[spine_.size() / 2] : ends_.tail;
                HeartShape(Centre(mid), 0.36f, AxisAt(mid), coat_.markColour);
                break;
            }
        }
    }

    void HeartShape(DogPoint c, float size, DogPoint up, const char* colour) {
        const LocalFrame f(c, up, size);
        const std::string d =
            "M" + svg_.P(f.L(-0.55f, 0)) + " C" + svg_.P(f.L(-0.2f, -0.55f)) + " " +
            svg_.P(f.L(0.45f, -0.75f)) + " " + svg_.P(f.L(0.45f, -0.35f)) + " C" + svg_.P(f.L(0.55f, 0)) +
            " " + svg_.P(f.L(0.35f, 0)) + " " + svg_.P(f.L(0.2f, 0)) + " C" + svg_.P(f.L(0.35f, 0)) + " " +
            svg_.P(f.L(0.55f, 0)) + " " + svg_.P(f.L(0.45f, 0.35f)) + " C" + svg_.P(f.L(0.45f, 0.75f)) + " " +
            svg_.P(f.L(-0.2f, 0.55f)) + " " + svg_.P(f.L(-0.55f, 0)) + " Z";
        svg_.Path(d, Fill(colour));
    }

    void Bib() {
        if (spine_.size() < 2) return;
        const DogCell neck = spine_[1];
        const DogPoint toHead = Centre(ends_.head) - Centre(neck);
        svg_.Ellipse(Centre(neck) + toHead * 0.56f, 0.2f, 0.3f, toHead, Fill(coat_.bib));
    }

    void Paw(DogPoint at, DogPoint along, float size) {
        const char* colour = coat_.socks ? coat_.socks : coat_.light;
        const float k = coat_.socks ? 1.15f : 1.0f;
        svg_.Ellipse(at, 0.095f * size * k, 0.08f * size * k, along,
                     FillStroke(colour, coat_.outline, 0.03f));
        const DogPoint side = RightOf(along);
        for (float b : {-0.03f, 0.03f})
            svg_.Path("M" + svg_.P(at + along * (0.05f * size * k) + side * (b * size * k)) + " L" +
                          svg_.P(at + along * (0.085f * size * k) + side * (b * 1.1f * size * k)),
                      Stroke(coat_.outline, 0.018f, 0.7f));
    }

    // Cells where the body branches off and ends, other than head and tail, are legs stretched out.
    void LegEnds() {
        for (DogCell c : cells_) {
            if (c == ends_.head || c == ends_.tail || Neighbours(set_, c) != 1) continue;
            DogPoint out{1, 0};
            for (DogCell d : kSteps)
                if (Has(set_, {c.x + d.x, c.y + d.y})) out = Dir({-d.x, -d.y});
            const LocalFrame f(Centre(c), out);
            svg_.Path("M" + svg_.P(f.L(-0.35f, 0)) + " L" + svg_.P(f.L(0.18f, 0)),
                      Stroke(coat_.outline, 0.26f, 0.12f));
            Paw(f.L(0.27f, 0), out, 1.35f);
        }
    }

    void HindPaws() {
        const LocalFrame f(Centre(ends_.tail), Dir(ends_.tailFacing));
        for (float b : {-0.30f, 0.30f}) Paw(f.L(-0.12f, b), Dir(ends_.tailFacing), 1.0f);
    }

    void TailStroke(const std::string& d) {
        svg_.Path(d, Stroke(coat_.outline, 0.19f));
        svg_.Path(d, Stroke(coat_.base, 0.125f));
    }

    void Tail() {
        const DogPoint g = Dir(ends_.tailFacing);
        const LocalFrame f(Centre(ends_.tail), g);
        switch (coat_.tail) {
            case TailStyle::Wag: {
                const std::string d = "M" + svg_.P(f.L(-0.16f, 0.0f)) + " C" + svg_.P(f.L(0.10f, -0.02f)) +
                                      " " + svg_.P(f.L(0.22f, -0.20f)) + " " + svg_.P(f.L(0.33f, 0.06f));
                TailStroke(d);
                if (coat_.tailTip)
                    svg_.Path("M" + svg_.P(f.L(0.30f, -0.03f)) + " L" + svg_.P(f.L(0.33f, 0.06f)),
                              Stroke(coat_.tailTip, 0.125f));
                break;
            }
            case TailStyle::Curly: {
                // A curl lying on the rump: from the body, round most of a circle, ending inside it.
                std::string d;
                for (int i = 0; i <= 16; ++i) {
                    const float t = static_cast<float>(i) / 16.0f, ang = 3.14159265f * (0.85f - 1.6f * t);
                    const float r = 0.2f - 0.1f * t;
                    d += (i ? " L" : "M") + svg_.P(f.L(0.1f + r * std::cos(ang), r * std::sin(ang)));
                }
                TailStroke(d);
                if (coat_.tailTip) svg_.Path(d, Stroke(coat_.tailTip, 0.06f, 0.8f));
            } break;
            case TailStyle::Fluffy:
                svg_.Ellipse(f.L(0.14f, 0.05f), 0.22f, 0.12f, Rotated(g, -12),
                             FillStroke(coat_.base, coat_.outline, 0.035f));
                svg_.Ellipse(f.L(0.17f, 0.05f), 0.13f, 0.06f, Rotated(g, -12), Fill("#FFFFFF", 0.22f));
                if (coat_.tailTip)
                    svg_.Ellipse(f.L(0.29f, 0.03f), 0.07f, 0.075f, Rotated(g, -12), Fill(coat_.tailTip));
                break;
            case TailStyle::Stub:
                svg_.Circle(f.L(0.27f, 0), 0.085f, FillStroke(coat_.base, coat_.outline, 0.035f));
                break;
        }
    }

    void Neckwear() {
        const DogPoint n = Centre(ends_.head) - Centre(spine_[1]);
        const DogPoint mid = (Centre(ends_.head) + Centre(spine_[1])) * 0.5f;
        const LocalFrame f(mid, n);
        switch (coat_.neckwear) {
            case Neckwear::None:
            case Neckwear::Bow:
                break;
            case Neckwear::Collar: {
                // A white collar on a dark coat is a ruff: wider, soft, no tag.
                const bool ruff = std::string(coat_.neckColour) == "#FFFFFF";
                if (ruff) {
                    svg_.Ellipse(f.L(0.12f, 0), 0.17f, 0.43f, n, Fill(coat_.neckColour));
                    break;
                }
                svg_.Polygon({f.L(-0.06f, -0.42f), f.L(0.08f, -0.42f), f.L(0.08f, 0.42f), f.L(-0.06f, 0.42f)},
                             FillStroke(coat_.neckColour, coat_.outline, 0.025f));
                svg_.Circle(f.L(-0.1f, 0.0f), 0.06f, FillStroke("#F8D35E", "#A67A16", 0.02f));
                break;
            }
            case Neckwear::Bandana: {
                svg_.Polygon({f.L(0.12f, -0.40f), f.L(0.12f, 0.40f), f.L(-0.30f, 0.0f)},
                             FillStroke(coat_.neckColour, coat_.outline, 0.03f));
                for (auto [a, b] : {std::pair{0.0f, -0.15f}, {0.0f, 0.15f}, {-0.12f, 0.0f}})
                    svg_.Circle(f.L(a, b), 0.025f, Fill("#FFFFFF", 0.85f));
                break;
            }
        }
    }

    // The chin rests between the front paws.
    void FrontPaws() {
        const LocalFrame f(Centre(ends_.head), HeadDir());
        for (float b : {-0.24f, 0.24f}) Paw(f.L(-0.31f, b), HeadDir(), 1.1f);
    }

    // The head is drawn raised, looking at the player: the top of the head (f) points out of the body, the
    // chin towards it, between the front paws.
    void Ears(const LocalFrame& h, bool over) {
        const std::string earStyle = FillStroke(coat_.ear, coat_.outline, 0.035f);
        for (float side : {-1.0f, 1.0f}) {
            switch (coat_.ears) {
                case Ears::Floppy:
                    if (!over)
                        svg_.Ellipse(h.L(0.04f, side * 0.30f), h.R(0.23f), h.R(0.115f),
                                     Rotated(h.f, side * 22), earStyle);
                    break;
                case Ears::Pointy:
                    if (over) break;
                    svg_.Polygon(
                        {h.L(0.27f, side * 0.04f), h.L(0.10f, side * 0.31f), h.L(0.40f, side * 0.34f)},
                        earStyle);
                    svg_.Polygon(
                        {h.L(0.25f, side * 0.10f), h.L(0.15f, side * 0.27f), h.L(0.34f, side * 0.29f)},
                        Fill("#F6A9A0", 0.9f));
                    break;
                case Ears::Round:
                    if (!over) svg_.Circle(h.L(0.22f, side * 0.26f), h.R(0.13f), earStyle);
                    break;
                case Ears::Folded:
                    // Flaps that fold forward over the forehead, so they go on top of the head.
                    if (over)
                        svg_.Polygon(
                            {h.L(0.30f, side * 0.09f), h.L(0.20f, side * 0.35f), h.L(0.06f, side * 0.25f)},
                            earStyle);
                    break;
            }
        }
    }

    void Head(const LocalFrame& h) {
        Ears(h, false);
        svg_.Circle(h.L(0, 0), h.R(0.33f), FillStroke(coat_.base, coat_.outline, DogArt::kStrokeWidth));
        svg_.Circle(h.L(0.05f, -0.03f), h.R(0.22f), Fill("#FFFFFF", 0.12f));
        if (coat_.ears == Ears::Floppy)
            svg_.Ellipse(h.L(0.24f, 0), h.R(0.07f), h.R(0.11f), h.f, Fill(coat_.ear, 0.6f));
        if (coat_.mask) svg_.Ellipse(h.L(-0.06f, 0), h.R(0.22f), h.R(0.28f), h.f, Fill(coat_.mask));
        if (coat_.eyePatch) svg_.Circle(h.L(0.05f, 0.14f), h.R(0.11f), Fill(coat_.eyePatch));
        Ears(h, true);
        const bool darkMask = coat_.mask && std::string(coat_.mask) != "#FFFFFF";
        const char* muzzle = darkMask ? coat_.mask : coat_.light;
        if (coat_.beard) {
            svg_.Ellipse(h.L(-0.15f, 0), h.R(0.15f), h.R(0.21f), h.f, Fill(coat_.light));
            for (float side : {-1.0f, 1.0f})
                svg_.Path("M" + svg_.P(h.L(0.12f, side * 0.06f)) + " L" + svg_.P(h.L(0.15f, side * 0.22f)),
                          Stroke(coat_.light, h.R(0.05f)));
        } else {
            svg_.Ellipse(h.L(-0.13f, 0), h.R(0.13f), h.R(0.17f), h.f, Fill(muzzle));
        }
        Face(h);
    }

    void Face(const LocalFrame& h) {
        for (float side : {-1.0f, 1.0f}) {
            const float b = side * 0.14f;
            if (coat_.eyeSpots) svg_.Ellipse(h.L(0.04f, b), h.R(0.1f), h.R(0.09f), h.f, Fill(coat_.eyeSpots));
            switch (coat_.eyes) {
                case Eyes::Open:
                    svg_.Ellipse(h.L(0.04f, b), h.R(0.062f), h.R(0.055f), h.f, Fill(kEyeColour));
                    svg_.Circle(h.L(0.065f, b + 0.02f), h.R(0.02f), Fill("#FFFFFF"));
                    break;
                case Eyes::Sleepy:
                    svg_.Path("M" + svg_.P(h.L(0.04f, b - 0.055f)) + " Q" + svg_.P(h.L(-0.02f, b)) + " " +
                                  svg_.P(h.L(0.04f, b + 0.055f)),
                              Stroke(kEyeColour, h.R(0.028f)));
                    break;
                case Eyes::Happy:
                    svg_.Path("M" + svg_.P(h.L(0.02f, b - 0.055f)) + " Q" + svg_.P(h.L(0.10f, b)) + " " +
                                  svg_.P(h.L(0.02f, b + 0.055f)),
                              Stroke(kEyeColour, h.R(0.03f)));
                    break;
            }
            svg_.Circle(h.L(-0.08f, side * 0.23f), h.R(0.045f), Fill(kBlush, 0.35f));
        }
        const char* mouth = (coat_.mask && std::string(coat_.mask) != "#FFFFFF") ? "#1A1210" : coat_.outline;
        if (coat_.tongue)
            svg_.Ellipse(h.L(-0.205f, 0.0f), h.R(0.055f), h.R(0.045f), h.f,
                         FillStroke(kTongue, "#B84A5A", 0.015f));
        svg_.Path("M" + svg_.P(h.L(-0.10f, 0)) + " L" + svg_.P(h.L(-0.145f, 0)) + " Q" +
                      svg_.P(h.L(-0.19f, -0.03f)) + " " + svg_.P(h.L(-0.165f, -0.07f)) + " M" +
                      svg_.P(h.L(-0.145f, 0)) + " Q" + svg_.P(h.L(-0.19f, 0.03f)) + " " +
                      svg_.P(h.L(-0.165f, 0.07f)),
                  Stroke(mouth, h.R(0.02f)));
        svg_.Ellipse(h.L(-0.075f, 0), h.R(0.05f), h.R(0.07f), h.f, Fill(kEyeColour));
        svg_.Ellipse(h.L(-0.06f, 0.025f), h.R(0.015f), h.R(0.022f), h.f, Fill("#FFFFFF", 0.8f));
        if (coat_.neckwear == Neckwear::Bow) {
            const DogPoint knot = h.L(0.27f, 0.13f);
            const DogPoint s = h.s * h.scale, f = h.f * h.scale;
            const std::string style = FillStroke(coat_.neckColour, "#A82E5E", 0.02f);
            svg_.Polygon({knot, knot + s * 0.14f + f * 0.09f, knot + s * 0.14f - f * 0.09f}, style);
            svg_.Polygon({knot, knot - s * 0.14f + f * 0.09f, knot - s * 0.14f - f * 0.09f}, style);
            svg_.Circle(knot, h.R(0.04f), style);
        }
    }

    const std::vector<DogCell>& cells_;
    std::set<DogCell> set_;
    const DogEnds& ends_;
    const Coat& coat_;
    int kind_;
    Svg& svg_;
    std::vector<DogCell> spine_;  // head to tail
};

void PawPrint(Svg& svg, DogPoint c, const std::string& style) {
    svg.Ellipse(c + DogPoint{0, -0.06f}, 0.1f, 0.085f, {1, 0}, style);
    for (auto [x, y] : {std::pair{-0.11f, 0.05f}, {-0.04f, 0.11f}, {0.04f, 0.11f}, {0.11f, 0.05f}})
        svg.Ellipse(c + DogPoint{x, y}, 0.035f, 0.045f, {1, 0}, style);
}

}  // namespace

// ---------------------------------------------------------------------------------------------- DogArt

int DogArt::CoatCount() {
    return static_cast<int>(Coats().size());
}

DogEnds DogArt::ChooseEnds(const std::vector<DogCell>& input) {
    const std::vector<DogCell> cells = Normalised(input);
    const std::set<DogCell> set(cells.begin(), cells.end());
    if (Bfs(set, cells[0]).dist.size() != cells.size())
        throw std::invalid_argument("a dog's cells must be joined edge to edge");
    if (cells.size() == 1) return {cells[0], cells[0], {1, 0}, {-1, 0}};

    // The head: an end of a longest path (largest eccentricity), fewest neighbours, then highest, then
    // rightmost.
    DogCell head = cells[0];
    int bestEcc = -1, bestNeighbours = 5;
    for (DogCell c : cells) {
        int ecc = 0;
        for (const auto& [cell, d] : Bfs(set, c).dist) ecc = std::max(ecc, d);
        const int nb = Neighbours(set, c);
        const bool better =
            ecc > bestEcc || (ecc == bestEcc && nb < bestNeighbours) ||
            (ecc == bestEcc && nb == bestNeighbours && std::pair(c.y, c.x) > std::pair(head.y, head.x));
        if (better) {
            head = c;
            bestEcc = ecc;
            bestNeighbours = nb;
        }
    }
    const DogPoint centre = CentreOf(cells);
    const DogCell headFacing = Facing(set, head, centre, {0, 0});

    // The tail: farthest from the head, fewest neighbours, then most straight behind the face, then
    // lowest-left.
    const Distances fromHead = Bfs(set, head);
    DogCell tail = head;
    std::tuple<int, int, float, int, int> bestKey{-1, 0, 0, 0, 0};
    for (DogCell c : cells) {
        const float behind = -((c.x - head.x) * headFacing.x + (c.y - head.y) * headFacing.y);
        const std::tuple<int, int, float, int, int> key{fromHead.dist.at(c), -Neighbours(set, c), behind,
                                                        -c.y, -c.x};
        if (key > bestKey) {
            bestKey = key;
            tail = c;
        }
    }
    const DogCell tailFacing = Facing(set, tail, centre, headFacing);
    return {head, tail, headFacing, tailFacing};
}

DogArt::DogArt(std::vector<DogCell> cells, int kind) : cells_(Normalised(std::move(cells))) {
    const int n = CoatCount();
    coat_ = ((kind % n) + n) % n;
    ends_ = ChooseEnds(cells_);
}

std::vector<std::vector<DogPoint>> DogArt::BodyOutline() const {
    if (IsPuppy()) {
        std::vector<DogPoint> circle;
        const float r = 0.5f - kBodyMargin - kStrokeWidth / 2;
        for (int i = 0; i < 48; ++i) {
            const float a = static_cast<float>(i) * 2 * 3.14159265f / 48;
            circle.push_back(Centre(cells_[0]) + DogPoint{r * std::cos(a), r * std::sin(a)});
        }
        return {circle};
    }
    return Sample(RoundedOutline(cells_, kBodyMargin, kConvexRadius, kConcaveRadius));
}

DogSvg DogArt::Sprite(DogSprite which) const {
    const Frame frame(cells_);
    Svg svg(frame);
    std::string defs;
    const auto outlineAt = [&](float inset) {
        const float grow = std::max(0.0f, kBodyMargin - inset);
        return svg.Outline(
            RoundedOutline(cells_, inset, kConvexRadius + grow, std::max(0.02f, kConcaveRadius - grow)));
    };
    switch (which) {
        case DogSprite::Body: {
            DogPainter painter(cells_, ends_, Coats()[static_cast<size_t>(coat_)], coat_, svg);
            if (IsPuppy())
                painter.Puppy();
            else
                painter.Dog();
            break;
        }
        case DogSprite::Hint:
            // A soft silhouette with a dashed rim and paw prints: "a dog lies here".
            svg.Path(outlineAt(0.07f),
                     "fill:#7A4A2E;fill-opacity:0.30;stroke:#7A4A2E;stroke-opacity:0.55;"
                     "stroke-width:" +
                         Svg::U(0.075f) + ";stroke-linejoin:round");
            svg.Path(outlineAt(0.07f), "fill:none;stroke:#FFFFFF;stroke-width:" + Svg::U(0.035f) +
                                           ";stroke-dasharray:" + Svg::U(0.11f) + "," + Svg::U(0.07f) +
                                           ";stroke-linecap:round;stroke-linejoin:round");
            for (DogCell c : cells_) PawPrint(svg, Centre(c), "fill:#FFFFFF;fill-opacity:0.75");
            break;
        case DogSprite::Highlight:
            // A warm glow round the outline; the held dog draws over its middle.
            svg.Path(outlineAt(-0.13f), Fill("#FFD75E", 0.30f));
            svg.Path(outlineAt(-0.08f), Fill("#FFD75E", 0.55f));
            svg.Path(outlineAt(-0.03f), Fill("#FFE99A", 0.95f));
            break;
        case DogSprite::Shadow:
            // White, so the game's tint gives it its colour; a lighter rim softens the edge.
            svg.Path(outlineAt(0.0f), Fill("#FFFFFF", 0.5f));
            svg.Path(outlineAt(0.04f), Fill("#FFFFFF", 1.0f));
            break;
        case DogSprite::Edge:
            // Drawn over a dog lying in the bed: a darker rim and a thin light bevel just inside it.
            svg.Path(outlineAt(kBodyMargin), "fill:none;stroke:#4A2C1C;stroke-opacity:0.55;stroke-width:" +
                                                 Svg::U(0.05f) + ";stroke-linejoin:round");
            svg.Path(outlineAt(kBodyMargin + 0.05f),
                     "fill:none;stroke:#FFFFFF;stroke-opacity:0.35;stroke-width:" + Svg::U(0.025f) +
                         ";stroke-linejoin:round");
            break;
    }
    DogSvg out;
    out.svg = svg.Document(defs);
    out.widthUnits = frame.widthUnits;
    out.heightUnits = frame.heightUnits;
    out.widthPx = static_cast<int>(std::lround(frame.widthUnits * kPixelsPerUnit));
    out.heightPx = static_cast<int>(std::lround(frame.heightUnits * kPixelsPerUnit));
    out.pivotX = (0.0f - frame.x0) / frame.widthUnits;
    out.pivotY = (frame.y1 - 0.0f) / frame.heightUnits;
    return out;
}

}  // namespace dogbed
