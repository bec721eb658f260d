// DogPainter: the body sprite, part by part.
#include "art/DogPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <utility>

#include "art/DogGeometry.h"
#include "engine/Random.h"

namespace dogbed::dogart {
namespace {

// Draws a dog into an Svg as layered shapes, where what is drawn later covers what came before.
// PaintBody builds a DogPainter and picks Puppy for a single cell or Dog for a longer body, while
// PaintFace draws just the head through Portrait. The constructor finds the spine from head to
// tail, and the parts place themselves by it or by the two ends. Most parts set up a LocalFrame
// and give their points as steps forward and to the right, so one set of numbers serves each turn.
// PawPrint stands apart and needs no painter.
constexpr const char* kEyeColour = "#2B211E";
constexpr const char* kBlush = "#FF7F7F";
constexpr const char* kTongue = "#F27A86";
// Rim hands this to Darkened for the line round body, head and ears; paws, tail and neckwear are
// lined in the coat's plain outline colour.
constexpr float kRimKeep = 0.55f;

// Lives for one drawing. It keeps references to the cells, ends, coat and Svg it is given, so
// these must outlive it.
class DogPainter {
  public:
    DogPainter(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg)
        : cells_(cells), set_(cells.begin(), cells.end()), ends_(ends), coat_(coat), kind_(kind), svg_(svg) {
        // The search starts at the head because parents lead back to the start: following them
        // from the tail gives a shortest way to the head, which is then reversed. A tail that the
        // head cannot reach has no parent, and at() throws std::out_of_range.
        const Distances fromHead = Bfs(set_, ends.head);
        for (DogCell c = ends.tail; !(c == ends.head); c = fromHead.parent.at(c)) spine_.push_back(c);
        spine_.push_back(ends.head);
        std::reverse(spine_.begin(), spine_.end());  // head first
    }

    // The order is the stacking order. Markings and pattern go straight on the body, the head then
    // covers the near part of bib and neckwear, and the front paws come last to lie over the chin.
    // Hind paws, tail and neckwear need a second spine cell; Neckwear reads spine_[1] without
    // checking.
    void Dog() {
        Body();
        Markings();
        CoatPattern();
        if (coat_.bib) Bib();
        LegEnds();
        if (spine_.size() > 1) {
            HindPaws();
            Tail();
            Neckwear();
        }
        Head(HeadFrame());
        FrontPaws();
    }

    // Only the head, where the dog's own drawing has it: the face its hint carries.
    void Portrait() {
        // The same offset, direction and scale as the head in Puppy; change both together or the
        // face no longer matches the drawing.
        if (cells_.size() == 1) {
            Head(LocalFrame(Centre(cells_[0]) + DogPoint{0.06f, 0.08f}, DogPoint{0.6f, -0.8f}, 0.78f));
            return;
        }
        Head(HeadFrame());
    }

    // A single cell: a round puppy curled up asleep, its tail wrapped round to its nose.
    void Puppy() {
        const DogPoint c = Centre(cells_[0]);
        // Half the stroke falls outside the radius, so taking it off here puts the outer edge of
        // the line exactly one body margin inside the cell.
        svg_.Circle(c, 0.5f - DogArt::kBodyMargin - DogArt::kStrokeWidth / 2,
                    FillStroke(coat_.base, Rim().c_str(), DogArt::kStrokeWidth));
        svg_.Circle(c + DogPoint{-0.04f, -0.04f}, 0.30f, Fill("#FFFFFF", 0.15f));
        // Markings, Bib and Neckwear are not called for a puppy, so a single cell shows the
        // pattern but no marking, bib, collar or bandana. Mask, eye patch and bow still show, as
        // they belong to the head.
        CoatPattern();
        // Back paws tucked at the bottom left, the tail curled along the rim to the front.
        const LocalFrame body(c, {1, 0});
        // The frame looks along +x with y up, so its right side is down: (-0.20, 0.26) lands 0.20
        // left of and 0.26 below the centre.
        svg_.Ellipse(body.L(-0.20f, 0.26f), 0.085f, 0.07f, {1, 0},
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        TailStroke("M" + svg_.P(body.L(-0.30f, 0.05f)) + " C" + svg_.P(body.L(-0.36f, 0.34f)) + " " +
                   svg_.P(body.L(-0.05f, 0.40f)) + " " + svg_.P(body.L(0.16f, 0.33f)));
        // LocalFrame does not normalise its direction, so it must have length 1, as here: 0.36 +
        // 0.64 = 1. Any other length would stretch the drawing.
        const DogPoint facing = DogPoint{0.6f, -0.8f};
        const LocalFrame head(c + DogPoint{0.06f, 0.08f}, facing, 0.78f);
        // The paw's place goes through L and shrinks with the head's 0.78, but its radii are plain
        // cell units and do not.
        svg_.Ellipse(head.L(0.36f, -0.30f), 0.085f, 0.07f, facing,
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        svg_.Ellipse(head.L(0.40f, 0.06f), 0.085f, 0.07f, facing,
                     FillStroke(coat_.light, coat_.outline, 0.03f));
        Head(head);
    }

  private:
    DogPoint HeadDir() const { return Dir(ends_.headFacing); }
    // The body's outer line: a deep tone of the coat's outline, dark enough to stand out from any bed, so a
    // pale dog over a pale bed (or a pink one over the pink bed) keeps its shape.
    std::string Rim() const { return Darkened(coat_.outline, kRimKeep); }
    // The head circle has radius 0.33 * 1.12, about 0.37, and sits 0.04 forward, so without its
    // stroke it reaches 0.41 from the cell's centre, short of the cell's edge at 0.5.
    LocalFrame HeadFrame() const {
        return LocalFrame(Centre(ends_.head) + Dir(ends_.headFacing) * 0.04f, Dir(ends_.headFacing), 1.12f);
    }

    void Body() {
        const auto outline = RoundedOutline(cells_, DogArt::kBodyMargin, kConvexRadius, kConcaveRadius);
        // Rim returns a temporary string, so its c_str() is good only until the end of this
        // statement. Keep the call inside the expression that builds the style.
        svg_.Path(svg_.Outline(outline), FillStroke(coat_.base, Rim().c_str(), DogArt::kStrokeWidth));
        // A soft sheen that does not depend on the turn: two nested insets of the same outline.
        svg_.Path(svg_.Outline(RoundedOutline(cells_, 0.14f, 0.25f, 0.10f)), Fill("#FFFFFF", 0.10f));
        // The two layers add up: inside the inner outline the coat is covered by 1 - 0.90 * 0.92,
        // about 17% white, against 10% between the two.
        svg_.Path(svg_.Outline(RoundedOutline(cells_, 0.22f, 0.18f, 0.10f)), Fill("#FFFFFF", 0.08f));
    }

    // The head is left out in either case. Without the tail a two-cell dog would have nothing
    // left, so there the tail cell stays in. The result is therefore empty only for a single cell,
    // which CoatPattern handles itself; Markings runs only for longer dogs.
    std::vector<DogCell> BodyCells(bool withTail) const {
        std::vector<DogCell> out;
        for (DogCell c : cells_)
            if (!(c == ends_.head) && (withTail || !(c == ends_.tail) || cells_.size() <= 2))
                out.push_back(c);
        return out;
    }

    // The direction along the body at a cell: towards its neighbour on the spine, or any neighbour.
    DogPoint AxisAt(DogCell c) const {
        // The first pair that holds the cell wins, so a middle cell takes the step that leads into
        // it from the head's side. On the spine the axis thus points from head to tail, also at a
        // bend.
        for (size_t i = 0; i + 1 < spine_.size(); ++i)
            if (spine_[i] == c || spine_[i + 1] == c) {
                const DogCell a = spine_[i], b = spine_[i + 1];
                return Dir({b.x - a.x, b.y - a.y});
            }
        // Off the spine, on a branch, the first occupied side in the order of kSteps gives the
        // axis.
        for (DogCell d : kSteps)
            if (Has(set_, {c.x + d.x, c.y + d.y})) return Dir(d);
        return {1, 0};
    }

    // The colour-blind coats' pattern: one motif in the middle of every body cell, drawn the same in every
    // turn so a pattern reads the same wherever the dog lies.
    void CoatPattern() {
        // The usual coats have no pattern and leave here.
        if (coat_.pattern == Pattern::None || !coat_.patternColour) return;
        const std::string ink = Fill(coat_.patternColour, 0.85f);
        std::vector<DogCell> cells = BodyCells(true);
        if (cells.empty()) cells = cells_;  // the puppy wears it round its head
        for (DogCell cell : cells) {
            const DogPoint c = Centre(cell);
            switch (coat_.pattern) {
                case Pattern::None:
                    break;
                case Pattern::Stripes:
                    // Three upright bars 0.09 wide and 0.52 tall, with gaps of 0.08 that let the
                    // coat show through.
                    for (float x : {-0.17f, 0.0f, 0.17f})
                        svg_.Polygon({c + DogPoint{x - 0.045f, -0.26f}, c + DogPoint{x + 0.045f, -0.26f},
                                      c + DogPoint{x + 0.045f, 0.26f}, c + DogPoint{x - 0.045f, 0.26f}},
                                     ink);
                    break;
                case Pattern::Dots:
                    for (float x : {-0.15f, 0.15f})
                        for (float y : {-0.15f, 0.15f}) svg_.Circle(c + DogPoint{x, y}, 0.07f, ink);
                    break;
                case Pattern::Checks:
                    // Two squares of side 0.22 on a diagonal. They span 0.01 to 0.23 from the
                    // centre, so their corners stay just apart.
                    for (DogPoint d : {DogPoint{-0.12f, 0.12f}, DogPoint{0.12f, -0.12f}})
                        svg_.Polygon({c + d + DogPoint{-0.11f, -0.11f}, c + d + DogPoint{0.11f, -0.11f},
                                      c + d + DogPoint{0.11f, 0.11f}, c + d + DogPoint{-0.11f, 0.11f}},
                                     ink);
                    break;
                case Pattern::Rings:
                    // A stroke rather than the shared ink fill, so the coat shows inside the ring.
                    svg_.Circle(c, 0.2f, Stroke(coat_.patternColour, 0.065f, 0.85f));
                    break;
            }
        }
    }

    void Markings() {
        // The game's generator, seeded by the kind: the same kind always gets the same spots.
        RandomStream rnd(static_cast<uint64_t>(kind_));
        // The numbers are drawn in the order of the cells, so an extra or missing draw in a case
        // shifts the marks that follow it on the same dog.
        switch (coat_.marking) {
            case Marking::Plain:
                break;
            case Marking::Spots:
                for (DogCell c : BodyCells(true))
                    for (int i = 0; i < 3; ++i) {
                        // An offset of at most 0.27 either way plus a radius of at most 0.085
                        // reaches 0.355, so a spot stays inside its own cell.
                        const DogPoint p =
                            Centre(c) + DogPoint{rnd.Range(-0.27f, 0.27f), rnd.Range(-0.27f, 0.27f)};
                        svg_.Ellipse(p, rnd.Range(0.055f, 0.085f), rnd.Range(0.045f, 0.07f),
                                     Rotated({1, 0}, rnd.Range(0.0f, 180.0f)), Fill(coat_.markColour));
                    }
                break;
            case Marking::Merle:
                for (DogCell c : BodyCells(true))
                    for (int i = 0; i < 3; ++i) {
                        const DogPoint p =
                            Centre(c) + DogPoint{rnd.Range(-0.22f, 0.22f), rnd.Range(-0.22f, 0.22f)};
                        // Kept in a variable because the second blob is pushed 0.07 along the same
                        // direction and turned 60 degrees from it, which makes the pair an uneven
                        // splash. Where the two overlap, the see-through fill is darker.
                        const DogPoint along = Rotated({1, 0}, rnd.Range(0.0f, 180.0f));
                        svg_.Ellipse(p, rnd.Range(0.08f, 0.13f), rnd.Range(0.05f, 0.08f), along,
                                     Fill(coat_.markColour, 0.85f));
                        svg_.Ellipse(p + along * 0.07f, rnd.Range(0.04f, 0.07f), 0.04f, Rotated(along, 60),
                                     Fill(coat_.markColour, 0.85f));
                    }
                break;
            case Marking::Patches: {
                std::vector<DogCell> patch;
                const auto body = BodyCells(true);
                // 3x + 5y is odd or even just as x + y is, so patches alternate like a chessboard
                // and the kind chooses which half. For kind 8, cell (1, 1) gives 16 and gets a
                // patch, while (1, 2) gives 21 and does not. Testing against 0 also works for
                // negative sums.
                for (size_t i = 0; i < body.size(); ++i)
                    if ((body[i].x * 3 + body[i].y * 5 + kind_) % 2 == 0) patch.push_back(body[i]);
                // A short dog may have no cell on the chosen half; its last body cell then takes
                // the patch, so the marking still shows.
                if (patch.empty()) patch.push_back(body.back());
                svg_.Path(svg_.Outline(RoundedOutline(patch, 0.11f, 0.30f, 0.12f)), Fill(coat_.markColour));
                break;
            }
            case Marking::Saddle: {
                // The tail cell stays bare, except on a two-cell dog, where it is the whole body.
                const auto saddle = BodyCells(false);
                svg_.Path(svg_.Outline(RoundedOutline(saddle, 0.10f, 0.30f, 0.12f)), Fill(coat_.markColour));
                break;
            }
            case Marking::Sweater: {
                const auto knit = BodyCells(false);
                const auto shape = RoundedOutline(knit, 0.08f, 0.28f, 0.12f);
                // The trim is a fixed dark red and does not follow markColour.
                svg_.Path(svg_.Outline(shape), FillStroke(coat_.markColour, "#9E2A24", 0.04f));
                for (DogCell c : knit) {
                    const LocalFrame f(Centre(c), AxisAt(c));
                    for (float a : {-0.16f, 0.16f}) {
                        std::string d = "M" + svg_.P(f.L(a, -0.30f));
                        // Walks across the body from -0.30 to 0.30 in six steps of 0.1. Odd steps
                        // shift 0.06 along the body, which makes the zigzag.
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
                        // One draw moves the two ends opposite ways, so the stripe leans: with a =
                        // 0.14 and w = 0.05 it runs from 0.19 to 0.09. The control point at a +
                        // 0.09 bends its middle.
                        const float w = rnd.Range(-0.05f, 0.05f);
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
                            Centre(c) + DogPoint{rnd.Range(-0.28f, 0.28f), rnd.Range(-0.28f, 0.28f)};
                        svg_.Circle(p, 0.06f, Stroke(coat_.markColour, 0.03f, 0.9f));
                    }
                }
                break;
            case Marking::Ridge: {
                // The start below needs spine_[1]. It lies halfway between head and neck, and the
                // line then follows the spine to the tail, leaving branches without a ridge.
                if (spine_.size() < 2) break;
                const DogPoint start = (Centre(spine_[0]) + Centre(spine_[1])) * 0.5f;
                std::string d = "M" + svg_.P(start);
                for (size_t i = 1; i < spine_.size(); ++i) d += " L" + svg_.P(Centre(spine_[i]));
                svg_.Path(d, Stroke(coat_.markColour, 0.16f));
                svg_.Path(d, Stroke("#FFFFFF", 0.04f, 0.18f));
                break;
            }
            case Marking::Heart: {
                // The middle of the spine: index 1 of three cells, index 2 of four or five. A
                // shorter dog uses the tail cell, as the head would cover the heart.
                const DogCell mid = spine_.size() > 2 ? spine_[spine_.size() / 2] : ends_.tail;
                HeartShape(Centre(mid), 0.36f, AxisAt(mid), coat_.markColour);
                break;
            }
        }
    }

    void HeartShape(DogPoint c, float size, DogPoint up, const char* colour) {
        // The outline starts at the point, 0.55 behind the centre, rounds one lobe to the notch at
        // 0.2 and mirrors it back. With AxisAt as up, the lobes lie towards the tail and the point
        // towards the head.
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
        // Neighbouring spine cells are one apart, so toHead has length 1. The patch is centred at
        // 0.56 of that step, just past the shared edge, where the head drawn later hides part of
        // it.
        if (spine_.size() < 2) return;
        const DogCell neck = spine_[1];
        const DogPoint toHead = Centre(ends_.head) - Centre(neck);
        svg_.Ellipse(Centre(neck) + toHead * 0.56f, 0.2f, 0.3f, toHead, Fill(coat_.bib));
    }

    void Paw(DogPoint at, DogPoint along, float size) {
        // Without socks a paw takes the light colour at normal size; with them it is 15% larger,
        // and the toe lines grow along with it.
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
            // Exactly one neighbour means a dead end. Head and tail are skipped because they get
            // their own paws.
            if (c == ends_.head || c == ends_.tail || Neighbours(set_, c) != 1) continue;
            // The starting value is always replaced, as the single neighbour is found below; the
            // paw then points away from it.
            DogPoint out{1, 0};
            for (DogCell d : kSteps)
                if (Has(set_, {c.x + d.x, c.y + d.y})) out = Dir({-d.x, -d.y});
            const LocalFrame f(Centre(c), out);
            svg_.Path("M" + svg_.P(f.L(-0.35f, 0)) + " L" + svg_.P(f.L(0.18f, 0)),
                      Stroke(coat_.outline, 0.26f, 0.12f));
            // Even with socks the paw ends near 0.27 + 0.095 * 1.35 * 1.15, about 0.42, still
            // inside the cell.
            Paw(f.L(0.27f, 0), out, 1.35f);
        }
    }

    void HindPaws() {
        const LocalFrame f(Centre(ends_.tail), Dir(ends_.tailFacing));
        // Set 0.12 back towards the body, one on each side. Tail runs next, so the tail lies over
        // them.
        for (float b : {-0.30f, 0.30f}) Paw(f.L(-0.12f, b), Dir(ends_.tailFacing), 1.0f);
    }

    void TailStroke(const std::string& d) {
        // The wide stroke goes first and the narrow one on top, which leaves a border of (0.19 -
        // 0.125) / 2, about 0.03, on each side.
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
                // As wide as the tail's inner stroke, so the tip recolours the end and leaves the
                // border along its sides.
                if (coat_.tailTip)
                    svg_.Path("M" + svg_.P(f.L(0.30f, -0.03f)) + " L" + svg_.P(f.L(0.33f, 0.06f)),
                              Stroke(coat_.tailTip, 0.125f));
                break;
            }
            case TailStyle::Curly: {
                // A curl lying on the rump: from the body, round most of a circle, ending inside it.
                std::string d;
                // The angle runs from 153 degrees down to -135, a turn of 288, while the radius
                // shrinks from 0.2 to 0.1. The end therefore lies inside the curl and does not
                // meet its start.
                for (int i = 0; i <= 16; ++i) {
                    const float t = static_cast<float>(i) / 16.0f,
                                ang = std::numbers::pi_v<float> * (0.85f - 1.6f * t);
                    const float r = 0.2f - 0.1f * t;
                    d += (i ? " L" : "M") + svg_.P(f.L(0.1f + r * std::cos(ang), r * std::sin(ang)));
                }
                TailStroke(d);
                // On a curl the tip colour is a thin line along the whole tail, not just its end.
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
                // A stub ignores tailTip.
                svg_.Circle(f.L(0.27f, 0), 0.085f, FillStroke(coat_.base, coat_.outline, 0.035f));
                break;
        }
    }

    void Neckwear() {
        // Shares its name with the enum, but lookup before :: skips functions, so Neckwear::None
        // still means the enum. The frame sits on the edge between neck and head and looks towards
        // the head; n has length 1 as the two cells are neighbours.
        const DogPoint n = Centre(ends_.head) - Centre(spine_[1]);
        const DogPoint mid = (Centre(ends_.head) + Centre(spine_[1])) * 0.5f;
        const LocalFrame f(mid, n);
        switch (coat_.neckwear) {
            case Neckwear::None:
            // The bow sits on the head, so Face draws it.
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
                // The tag hangs on the body's side of the band, away from the head that is drawn
                // later.
                svg_.Circle(f.L(-0.1f, 0.0f), 0.06f, FillStroke("#F8D35E", "#A67A16", 0.02f));
                break;
            }
            case Neckwear::Bandana: {
                // The long side lies near the head and the point trails 0.30 over the back.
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
        // Uses the cell's own centre at scale 1 and not HeadFrame, so these paws keep their place
        // if the head is moved or resized.
        const LocalFrame f(Centre(ends_.head), HeadDir());
        for (float b : {-0.24f, 0.24f}) Paw(f.L(-0.31f, b), HeadDir(), 1.1f);
    }

    // The head is drawn raised, looking at the player: the top of the head (f) points out of the body, the
    // chin towards it, between the front paws.
    void Ears(const LocalFrame& h, bool over) {
        // Head calls this twice, before and after the head circle, and over tells which. Each ear
        // shape draws in just one of the two passes; drawing in both would paint it twice. The
        // side factor mirrors the pair.
        const std::string earStyle = FillStroke(coat_.ear, Rim().c_str(), 0.035f);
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
                    // The pink inner ear lies within the triangle above, so it must follow it.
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

    // h sets place, direction and size, so the same code draws the puppy's tilted head and the
    // larger one of a longer dog. Sizes go through h.R to scale along, but the outline widths of
    // head and ears do not.
    void Head(const LocalFrame& h) {
        Ears(h, false);
        svg_.Circle(h.L(0, 0), h.R(0.33f), FillStroke(coat_.base, Rim().c_str(), DogArt::kStrokeWidth));
        svg_.Circle(h.L(0.05f, -0.03f), h.R(0.22f), Fill("#FFFFFF", 0.12f));
        if (coat_.ears == Ears::Floppy)
            svg_.Ellipse(h.L(0.24f, 0), h.R(0.07f), h.R(0.11f), h.f, Fill(coat_.ear, 0.6f));
        if (coat_.mask) svg_.Ellipse(h.L(-0.06f, 0), h.R(0.22f), h.R(0.28f), h.f, Fill(coat_.mask));
        // Centred 0.14 to the right, the same offset Face gives its eyes; move them together.
        if (coat_.eyePatch) svg_.Circle(h.L(0.05f, 0.14f), h.R(0.11f), Fill(coat_.eyePatch));
        Ears(h, true);
        // A mask of any colour but white also colours the muzzle. A beard takes the light colour
        // in either case, so it stands out from the mask.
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
            // Goes under the eye, so it has to come before the switch.
            if (coat_.eyeSpots) svg_.Ellipse(h.L(0.04f, b), h.R(0.1f), h.R(0.09f), h.f, Fill(coat_.eyeSpots));
            switch (coat_.eyes) {
                case Eyes::Open:
                    svg_.Ellipse(h.L(0.04f, b), h.R(0.062f), h.R(0.055f), h.f, Fill(kEyeColour));
                    // The shift of 0.02 is not multiplied by side, so both eyes gleam on the same
                    // side, as under one light.
                    svg_.Circle(h.L(0.065f, b + 0.02f), h.R(0.02f), Fill("#FFFFFF"));
                    break;
                case Eyes::Sleepy:
                    // Forward is the top of the head, so a control point at -0.02 below ends at
                    // 0.04 makes a lid that sags. Happy eyes have theirs at 0.10 above ends at
                    // 0.02 and arch upwards.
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
        // The same test as darkMask in Head: on a dark muzzle the coat's outline colour could be
        // lost, so a near-black is used.
        const char* mouth = (coat_.mask && std::string(coat_.mask) != "#FFFFFF") ? "#1A1210" : coat_.outline;
        // Drawn before the mouth, whose lines then run over it.
        if (coat_.tongue)
            svg_.Ellipse(h.L(-0.205f, 0.0f), h.R(0.055f), h.R(0.045f), h.f,
                         FillStroke(kTongue, "#B84A5A", 0.015f));
        svg_.Path("M" + svg_.P(h.L(-0.10f, 0)) + " L" + svg_.P(h.L(-0.145f, 0)) + " Q" +
                      svg_.P(h.L(-0.19f, -0.03f)) + " " + svg_.P(h.L(-0.165f, -0.07f)) + " M" +
                      svg_.P(h.L(-0.145f, 0)) + " Q" + svg_.P(h.L(-0.19f, 0.03f)) + " " +
                      svg_.P(h.L(-0.165f, 0.07f)),
                  Stroke(mouth, h.R(0.02f)));
        // Covers the top of the mouth line, which starts at -0.10 while the nose reaches down to
        // -0.125.
        svg_.Ellipse(h.L(-0.075f, 0), h.R(0.05f), h.R(0.07f), h.f, Fill(kEyeColour));
        svg_.Ellipse(h.L(-0.06f, 0.025f), h.R(0.015f), h.R(0.022f), h.f, Fill("#FFFFFF", 0.8f));
        if (coat_.neckwear == Neckwear::Bow) {
            const DogPoint knot = h.L(0.27f, 0.13f);
            // Offsets from the knot bypass h.L, so the head's scale is put into both directions
            // here. The two triangles meet at the knot, and the circle drawn last hides the joint.
            const DogPoint s = h.s * h.scale, f = h.f * h.scale;
            const std::string style = FillStroke(coat_.neckColour, "#A82E5E", 0.02f);
            svg_.Polygon({knot, knot + s * 0.14f + f * 0.09f, knot + s * 0.14f - f * 0.09f}, style);
            svg_.Polygon({knot, knot - s * 0.14f + f * 0.09f, knot - s * 0.14f - f * 0.09f}, style);
            svg_.Circle(knot, h.R(0.04f), style);
        }
    }

    const std::vector<DogCell>& cells_;
    // The same cells as cells_, kept for quick neighbour lookups; cells_ keeps the order the
    // random marks depend on.
    std::set<DogCell> set_;
    const DogEnds& ends_;
    const Coat& coat_;
    // Seeds the random marks and picks which cells Patches colours.
    int kind_;
    Svg& svg_;
    // Has at least one entry. It holds only a shortest way between the two ends, so a branching
    // dog has cells that are not in it.
    std::vector<DogCell> spine_;  // head to tail
};

}  // namespace

// Head and tail must be among the cells and joined through them, or building the painter throws.
// The count decides the pose, so a cell listed twice would not be drawn as a puppy.
void PaintBody(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg) {
    DogPainter painter(cells, ends, coat, kind, svg);
    if (cells.size() == 1)
        painter.Puppy();
    else
        painter.Dog();
}

void PaintFace(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg) {
    DogPainter(cells, ends, coat, kind, svg).Portrait();
}

// One pad with four toes in an arc above it, at a fixed size and always upright. The style is used
// as given for all five shapes.
void PawPrint(Svg& svg, DogPoint c, const std::string& style) {
    svg.Ellipse(c + DogPoint{0, -0.06f}, 0.1f, 0.085f, {1, 0}, style);
    for (auto [x, y] : {std::pair{-0.11f, 0.05f}, {-0.04f, 0.11f}, {0.04f, 0.11f}, {0.11f, 0.05f}})
        svg.Ellipse(c + DogPoint{x, y}, 0.035f, 0.045f, {1, 0}, style);
}

}  // namespace dogbed::dogart
