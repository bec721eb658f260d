// The drawing list of one frame in the engine's own terms: every picture, fill and turned quad in drawing
// order, with pixel rectangles, colours and the backend's textures by handle, and what changed since the
// frame before (the screen areas to draw again). A backend turns it into its own drawing calls; tests read
// it to see what a scene draws.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace dogbed {

// A texture of the backend's, by number; numbers are never given out twice, so equal handles in two
// frames are the same pixels. 0 is none (a plain fill, or untextured triangles).
using TextureHandle = uint32_t;
inline constexpr TextureHandle kNoTexture = 0;

// Whole output pixels, y down from the top-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int64_t area() const { return empty() ? 0 : static_cast<int64_t>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

bool Intersects(const PixelRect& a, const PixelRect& b);
// The common part; empty when there is none.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);
// The smallest rectangle holding both (an empty one adds nothing).
PixelRect Union(const PixelRect& a, const PixelRect& b);

struct Rgba8 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const Rgba8&) const = default;
};

// A corner of a textured triangle: output pixels, tint, and the texture's fractions from its top-left.
struct DrawVertex {
    glm::vec2 position{0.0f};
    Rgba8 color;
    glm::vec2 uv{0.0f};
};

enum class DrawFlip : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

struct DrawCommand {
    enum class Kind : uint8_t {
        Copy,  // an upright picture: a plain (or tinted) copy of part of a texture
        Quad,  // a turned or scaled picture: two textured triangles
        Fill,  // an upright plain rectangle
    };
    Kind kind = Kind::Copy;
    TextureHandle texture = kNoTexture;
    Rgba8 color;
    PixelRect source;  // Copy: texels
    PixelRect target;  // Copy and Fill: whole output pixels
    DrawFlip flip = DrawFlip::None;
    bool opaque = false;      // Copy: the picture has no see-through pixel, and is drawn at full strength
    DrawVertex corners[4]{};  // Quad: bottom-left, bottom-right, top-right, top-left
    PixelRect bounds;         // the output pixels it may touch
    uint64_t hash = 0;        // of everything above: equal commands draw equal pixels
};

// One opaque picture repeated edge to edge over the whole output under everything else (the scrolling
// wallpaper), drawn by the list's first `commands` commands. A backend may draw it as one tiled copy and
// keep what lies above it apart, so that the backdrop moving does not draw the rest again.
struct Backdrop {
    TextureHandle texture = kNoTexture;  // none: there is no backdrop
    int tileWidth = 0;                   // pixels, one texel to a pixel
    int tileHeight = 0;
    // Where a tile's top-left corner lies, within [0, tileWidth) x [0, tileHeight): output pixel (x, y)
    // shows texel ((x - originX) mod tileWidth, (y - originY) mod tileHeight).
    int originX = 0;
    int originY = 0;
    size_t commands = 0;
    // A backdrop that drifts (its sprite's drift): its speed in output pixels a second (y down), and
    // where a tile's top-left would lie with the distance drifted taken out (as originX/Y). The rest place
    // stays put while only the drift moves the picture.
    float driftX = 0.0f;
    float driftY = 0.0f;
    int restX = 0;
    int restY = 0;
    // Its texels are not one to a pixel (a picture borrowed from another size while the size changes):
    // the commands scale it, and a tile of tileWidth x tileHeight pixels is the whole picture scaled.
    bool scaled = false;
    bool operator==(const Backdrop&) const = default;
    // The same picture laid out the same, wherever the drift has taken it.
    bool SameAtRest(const Backdrop& other) const {
        return texture == other.texture && tileWidth == other.tileWidth && tileHeight == other.tileHeight &&
               driftX == other.driftX && driftY == other.driftY && restX == other.restX &&
               restY == other.restY && scaled == other.scaled;
    }
};

class DrawList {
  public:
    void Clear() {
        commands_.clear();
        backdrop_ = {};
    }
    void Add(DrawCommand command);
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // The list's first commands are a backdrop as described.
    void SetBackdrop(const Backdrop& backdrop) { backdrop_ = backdrop; }
    const Backdrop& backdrop() const { return backdrop_; }

    // The areas of the output where `now` draws differently from `before`: commands that came, went,
    // or changed places with others. Nearby areas are merged; many areas become one. `aboveBackdrops`:
    // the commands of both lists' backdrops are left out.
    static std::vector<PixelRect> Changes(const DrawList& before, const DrawList& now, PixelRect screen,
                                          bool aboveBackdrops = false);

  private:
    std::vector<DrawCommand> commands_;
    Backdrop backdrop_;
};

// Merges overlapping or nearby rectangles so that few remain, none overlapping.
std::vector<PixelRect> MergeRects(std::vector<PixelRect> rects);

}  // namespace dogbed
