// The software path's frame in two parts: the backdrop (the scrolling wallpaper, one picture tiled over the
// whole output, or a plain colour) and a layer of everything above it, kept with its see-through pixels.
// The output is composed of the two: when only the backdrop moves, nothing of the scene is drawn again,
// and the layer is laid over the backdrop's new place block by block, copying where the layer is wholly
// clear or wholly opaque and blending only where it is partly see-through.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

namespace dogbed {

class LayeredOutput {
  public:
    // Whether the output's pixels are 32-bit (A)RGB, which the composing writes directly.
    static bool Suits(const SDL_Surface* output);
    // `output` must suit, and outlive this.
    explicit LayeredOutput(SDL_Surface* output);
    ~LayeredOutput();
    LayeredOutput(const LayeredOutput&) = delete;
    LayeredOutput& operator=(const LayeredOutput&) = delete;

    // What lies above the backdrop, the output's size in ARGB8888: its colours are premultiplied by their
    // alpha (what blending onto clear pixels leaves), its clear pixels are (0, 0, 0, 0).
    SDL_Surface* layer() { return layer_; }
    // The layer was drawn again in these areas.
    void LayerChanged(const std::vector<PixelRect>& areas);
    // The backdrop's tile: opaque ARGB pixels (copied). The tile takes effect with UseTile.
    void SetTile(const uint32_t* pixels, int pitchPixels, int width, int height);
    // The backdrop is the tile repeated from the origin on, as a list's backdrop describes it; or a plain
    // colour. A change makes the whole output composed again.
    void UseTile(int originX, int originY);
    void UseColour(Rgba8 colour);
    // Composes the output where the layer or the backdrop changed since the last time; gives those areas.
    std::vector<PixelRect> Compose();
    // Everything is composed again at the next Compose (the output's pixels were lost).
    void Invalidate() { whole_ = true; }

  private:
    enum class Cover : uint8_t { Clear, Opaque, Mixed };
    static constexpr int kBlock = 64;

    void Classify(int bx, int by);
    void ComposeBlock(int bx, int by, bool backdropMoved);
    // One row of the backdrop from x0 to x1 at output row y.
    void BackdropRow(int y, int x0, int x1, uint32_t* out) const;
    uint32_t* OutputRow(int y) const;
    const uint32_t* LayerRow(int y) const;

    SDL_Surface* output_;
    SDL_Surface* layer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int blocksX_ = 0;
    int blocksY_ = 0;
    std::vector<Cover> cover_;
    std::vector<bool> changed_;  // per block: the layer changed there since the last composing
    bool whole_ = true;
    bool backdropMoved_ = true;
    // The backdrop.
    std::vector<uint32_t> tile_;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    bool tiled_ = false;
    uint32_t colour_ = 0xff000000u;
    std::vector<uint32_t> row_;
};

}  // namespace dogbed
