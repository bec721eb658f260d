// DogArt: a dog piece's five sprites as SVG text, its ends and its outline; the drawing itself is
// DogPainter's, over DogGeometry's outlines, in DogCoats' colours, written by DogSvgWriter.
#include "art/DogArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>
#include <tuple>

#include "art/DogCoats.h"
#include "art/DogGeometry.h"
#include "art/DogPainter.h"
#include "art/DogSvgWriter.h"

namespace dogbed {

using namespace dogart;

namespace {
// A hint's outer rim: near black, at least 3 : 1 against every bed's cells even at the hint's tint.
constexpr const char* kHintRim = "#2B1D16";

const Coat& CoatOf(int coat, bool colourBlind) {
    return Coats(colourBlind ? Palette::ColourBlind : Palette::Usual)[static_cast<size_t>(coat)];
}
}  // namespace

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

DogArt::DogArt(std::vector<DogCell> cells, int kind, bool colourBlind)
    : cells_(Normalised(std::move(cells))), colourBlind_(colourBlind) {
    const int n = CoatCount();
    coat_ = ((kind % n) + n) % n;
    ends_ = ChooseEnds(cells_);
}

std::vector<std::vector<DogPoint>> DogArt::BodyOutline() const {
    if (IsPuppy()) {
        std::vector<DogPoint> circle;
        const float r = 0.5f - kBodyMargin - kStrokeWidth / 2;
        for (int i = 0; i < 48; ++i) {
            const float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 48;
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
        case DogSprite::Body:
            PaintBody(cells_, ends_, CoatOf(coat_, colourBlind_), coat_, svg);
            break;
        case DogSprite::Hint: {
            // "This dog lies here": a soft silhouette in its coat, a rim dark outside and light inside (one
            // of the two stands out from any bed), paw prints, and the dog's own face on its head cell, so a
            // hint is matched to its dog by more than colour (two dogs of one coat, a colour-blind player).
            const dogart::Coat& coat = CoatOf(coat_, colourBlind_);
            svg.Path(outlineAt(0.07f), Fill(coat.base, 0.5f));
            for (DogCell c : cells_) {
                if (!(c == ends_.head)) PawPrint(svg, Centre(c), "fill:#FFFFFF;fill-opacity:0.75");
            }
            PaintFace(cells_, ends_, coat, coat_, svg);  // under the rim, which an ear must not hide
            svg.Path(outlineAt(0.07f), "fill:none;stroke:" + std::string(kHintRim) +
                                           ";stroke-width:" + Svg::U(0.08f) + ";stroke-linejoin:round");
            svg.Path(outlineAt(0.135f), "fill:none;stroke:#FFFFFF;stroke-width:" + Svg::U(0.045f) +
                                            ";stroke-dasharray:" + Svg::U(0.11f) + "," + Svg::U(0.07f) +
                                            ";stroke-linecap:round;stroke-linejoin:round");
            break;
        }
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
