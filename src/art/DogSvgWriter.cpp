// DogSvgWriter: the frame round the cells, numbers, shapes and styles as SVG text.
#include "art/DogSvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dogbed::dogart {
namespace {

// Turns world-space shapes into the text of one SVG image. A Frame fixes the view box from the
// cells; Svg converts points and lengths through it and appends an element per shape to its body,
// and Document wraps that body with a size and optional definitions. Elements paint in the order
// they were added, later ones over earlier ones. Svg holds the Frame by reference, so the Frame
// must outlive it.
std::string Opacity(float opacity) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(opacity));
    return buf;
}

}  // namespace

// Needs at least one cell, as the first seeds the bounds. Cells are centred on whole coordinates,
// hence the half unit: x from 0 to 1 spans -0.5 to 1.5 before padding, two units wide.
Frame::Frame(const std::vector<DogCell>& cells) {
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

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    std::string s = buf;
    // A value such as -0.04 prints as "-0.0"; zero gets a single spelling.
    if (s == "-0.0") s = "0.0";
    return s;
}

// y is negated because the image's y runs down: world up (0, 1) gives -90 degrees.
std::string Svg::Angle(DogPoint d) {
    return Num(glm::degrees(std::atan2(-d.y, d.x)));
}

void Svg::Circle(DogPoint c, float r, const std::string& style) {
    Add("<circle cx=\"" + X(c) + "\" cy=\"" + Y(c) + "\" r=\"" + U(r) + "\" style=\"" + style + "\"/>");
}

void Svg::Ellipse(DogPoint c, float rAlong, float rAcross, DogPoint along, const std::string& style) {
    // Rotating about the ellipse's own centre keeps that centre in place.
    Add("<ellipse cx=\"" + X(c) + "\" cy=\"" + Y(c) + "\" rx=\"" + U(rAlong) + "\" ry=\"" + U(rAcross) +
        "\" transform=\"rotate(" + Angle(along) + " " + X(c) + " " + Y(c) + ")\" style=\"" + style + "\"/>");
}

void Svg::Path(const std::string& d, const std::string& style) {
    Add("<path d=\"" + d + "\" style=\"" + style + "\"/>");
}

// Needs at least one point.
void Svg::Polygon(const std::vector<DogPoint>& pts, const std::string& style) {
    std::string d = "M" + P(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) d += " L" + P(pts[i]);
    Path(d + " Z", style);
}

std::string Svg::Outline(const std::vector<Loop>& loops) const {
    std::string d;
    for (const Loop& loop : loops) {
        const CornerCurve first = CurveOf(loop[0]);
        d += "M" + P(first.b);
        // The path starts where corner 0's curve ends, so the index runs on to the loop's size and
        // wraps: four corners are visited as 1, 2, 3, 0, and corner 0's curve ends at the start.
        for (size_t i = 1; i <= loop.size(); ++i) {
            const CornerCurve c = CurveOf(loop[i % loop.size()]);
            d += " L" + P(c.a) + " C" + P(c.c1) + " " + P(c.c2) + " " + P(c.b);
        }
        d += " Z ";
    }
    return d;
}

std::string Svg::Document(const std::string& defs) const {
    const int w = static_cast<int>(std::lround(frame_.widthUnits * DogArt::kPixelsPerUnit));
    const int h = static_cast<int>(std::lround(frame_.heightUnits * DogArt::kPixelsPerUnit));
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + U(frame_.widthUnits) + " " + U(frame_.heightUnits) +
           "\">\n" + (defs.empty() ? "" : "<defs>\n" + defs + "</defs>\n") + body_ + "</svg>\n";
}

std::string Fill(const char* colour, float opacity) {
    std::string s = std::string("fill:") + colour;
    if (opacity < 1) s += ";fill-opacity:" + Opacity(opacity);
    return s;
}

std::string Darkened(const char* colour, float keep) {
    unsigned r = 0, g = 0, b = 0;
    // Anything that doesn't read as three hex pairs comes back unchanged.
    if (std::sscanf(colour, "#%02x%02x%02x", &r, &g, &b) != 3) return colour;
    auto scaled = [keep](unsigned v) {
        // With keep 0.5, "#804020" becomes "#402010". Keep must stay within 0 to 1 so that each
        // channel still fits two digits.
        return static_cast<unsigned>(std::lround(static_cast<float>(v) * keep));
    };
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", scaled(r), scaled(g), scaled(b));
    return out;
}

std::string FillStroke(const char* fill, const char* stroke, float strokeUnits) {
    return std::string("fill:") + fill + ";stroke:" + stroke + ";stroke-width:" + Svg::U(strokeUnits) +
           ";stroke-linejoin:round;stroke-linecap:round";
}

std::string Stroke(const char* stroke, float strokeUnits, float opacity) {
    std::string s = std::string("fill:none;stroke:") + stroke + ";stroke-width:" + Svg::U(strokeUnits) +
                    ";stroke-linejoin:round;stroke-linecap:round";
    if (opacity < 1) s += ";stroke-opacity:" + Opacity(opacity);
    return s;
}

}  // namespace dogbed::dogart
