// DogSvgWriter: SVG text for the dog drawings: the image frame round a dog's cells, world points turned into
// view-box numbers, shapes, and the style strings they are drawn with.
#pragma once

#include <string>
#include <vector>

#include "art/DogArt.h"
#include "art/DogGeometry.h"

namespace dogbed::dogart {

// The image frame: the cells' box plus padding, mapped to an SVG view box of 100 units per cell, y down.
struct Frame {
    float x0 = 0, y1 = 0, widthUnits = 0, heightUnits = 0;
    static constexpr float kSvgPerUnit = 100;

    explicit Frame(const std::vector<DogCell>& cells);
};

// A number for the view box, to a tenth.
std::string Num(float v);

class Svg {
  public:
    explicit Svg(const Frame& frame) : frame_(frame) {}

    std::string X(DogPoint p) const { return Num((p.x - frame_.x0) * Frame::kSvgPerUnit); }
    std::string Y(DogPoint p) const { return Num((frame_.y1 - p.y) * Frame::kSvgPerUnit); }
    std::string P(DogPoint p) const { return X(p) + "," + Y(p); }
    static std::string U(float units) { return Num(units * Frame::kSvgPerUnit); }
    // Degrees of an SVG rotation that turns the image's x axis onto the world direction d.
    static std::string Angle(DogPoint d);

    void Add(const std::string& element) { body_ += element + "\n"; }
    void Circle(DogPoint c, float r, const std::string& style);
    // An ellipse whose first radius lies along the world direction along.
    void Ellipse(DogPoint c, float rAlong, float rAcross, DogPoint along, const std::string& style);
    void Path(const std::string& d, const std::string& style);
    void Polygon(const std::vector<DogPoint>& pts, const std::string& style);
    // Path data for rounded outlines.
    std::string Outline(const std::vector<Loop>& loops) const;

    std::string Document(const std::string& defs) const;

  private:
    const Frame& frame_;
    std::string body_;
};

std::string Fill(const char* colour, float opacity = 1);
// A "#RRGGBB" colour with each channel scaled by keep (0 to 1): a darker tone of it.
std::string Darkened(const char* colour, float keep);
std::string FillStroke(const char* fill, const char* stroke, float strokeUnits);
std::string Stroke(const char* stroke, float strokeUnits, float opacity = 1);

}  // namespace dogbed::dogart
