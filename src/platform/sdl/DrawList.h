// The drawing list of one frame: every picture, fill and turned quad in drawing order, as both the
// accelerated and the software SDL renderer draw it, and what changed since the frame before (the screen
// areas to draw again).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace dogbed {

struct DrawCommand {
    enum class Kind : uint8_t {
        Copy,  // an upright picture: a plain (or tinted) copy of part of a texture
        Quad,  // a turned picture: two textured triangles
        Fill,  // an upright plain rectangle
    };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    SDL_Color color{255, 255, 255, 255};
    SDL_Rect source{};  // Copy: texels
    SDL_Rect target{};  // Copy and Fill: whole output pixels
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool opaque = false;      // Copy: the picture has no see-through pixel, and is drawn at full strength
    SDL_Vertex corners[4]{};  // Quad: bottom-left, bottom-right, top-right, top-left
    SDL_Rect bounds{};        // the output pixels it may touch
    uint64_t hash = 0;        // of everything above: equal commands draw equal pixels
};

class DrawList {
  public:
    void Clear() { commands_.clear(); }
    void Add(DrawCommand command);
    const std::vector<DrawCommand>& commands() const { return commands_; }

    // The areas of the output where `now` draws differently from `before`: commands that came, went,
    // or changed places with others. Nearby areas are merged; many areas become one.
    static std::vector<SDL_Rect> Changes(const DrawList& before, const DrawList& now, SDL_Rect screen);

  private:
    std::vector<DrawCommand> commands_;
};

// Merges overlapping or nearby rectangles so that few remain, none overlapping.
std::vector<SDL_Rect> MergeRects(std::vector<SDL_Rect> rects);

}  // namespace dogbed
