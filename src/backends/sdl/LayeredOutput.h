// The software path's frame in two parts: the backdrop (the scrolling wallpaper, one picture tiled over the
// whole output, or a plain colour) and a layer of everything above it, kept with its see-through pixels.
// The output is composed of the two: when only the backdrop moves, nothing of the scene is drawn again,
// and the layer is laid over the backdrop's new place block by block, copying where the layer is wholly
// clear or wholly opaque and blending only where it is partly see-through.
//
// The layer is a whole screen of pixels only while it is drawn. Once composed, a row of blocks (a strip)
// lets go of its memory: its clear blocks are nothing, its opaque ones are the output's pixels already,
// those of one see-through colour are that colour, and only the other partly see-through blocks, which
// the backdrop moving needs again, are kept aside. A strip is put back as it was before it is drawn
// again; the strips of a small area drawn frame after frame (a dog dragged) stay as they are, so that
// they are not put back every frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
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
    // The backdrop's tile: opaque ARGB pixels (copied). The tile takes effect with UseTile.
    void SetTile(const uint32_t* pixels, int pitchPixels, int width, int height);
    // The backdrop is the tile repeated from the origin on, as a list's backdrop describes it; or a plain
    // colour. A change makes the whole output composed again.
    void UseTile(int originX, int originY);
    void UseColour(Rgba8 colour);
    // Draws the layer again in these areas (`draw` draws it in a piece of one, clipped to that piece, and
    // has it drawn by the time it returns) and composes the output where the layer or the backdrop
    // changed; gives the output's areas that changed. The layer is drawn and composed a band of strips at
    // a time, so that a screen drawn anew never needs a whole screen of layer pixels at once.
    using DrawLayer = std::function<void(const PixelRect& piece)>;
    std::vector<PixelRect> Update(const std::vector<PixelRect>& drawn, const DrawLayer& draw);
    // Everything is composed again at the next Update (the output's pixels were lost).
    void Invalidate() { whole_ = true; }

  private:
    // Uniform: every pixel the same see-through colour (under a fade or a dimming cover), kept as that one
    // colour when the strip is let go of.
    enum class Cover : uint8_t { Clear, Opaque, Uniform, Mixed };
    static constexpr int kBlock = 64;
    static constexpr int kBandStrips = 4;  // strips drawn and composed at a time
    static constexpr int kKeepFrames = 8;  // frames a strip a small area drew stays
    static constexpr size_t kBlockBytes = size_t{kBlock} * kBlock * 4;

    // The layer's pixels (those of the kept blocks included): released strips read as clear until
    // they are put back.
    struct Pixels;

    void Classify(int bx, int by);
    void ComposeBlock(int bx, int by, bool backdropMoved);
    // A strip's pixels as they were before it was let go; the blocks wholly inside `drawnOver` are
    // left, as they are drawn over whole.
    void Restore(int by, const std::vector<PixelRect>& drawnOver);
    // Keeps a strip's partly see-through blocks aside and lets go of its memory.
    void Release(int by);
    // Which strips stay in the layer after this frame (keep_).
    void ChooseStripsToKeep();
    // The blocks under these pieces changed, and their strips were drawn in this frame.
    void MarkDrawn(const std::vector<PixelRect>& pieces);
    // Composes the strip's blocks that need it; adds the areas composed.
    void ComposeStrip(int by, bool backdropMoved, std::vector<PixelRect>* areas);
    // Row y of block (bx, by) of the layer from the block's left edge, wherever it is kept.
    const uint32_t* LayerBlockRow(int bx, int by, int y) const;
    uint32_t* KeptBlock(size_t index) const;
    // One row of the backdrop from x0 to x1 at output row y.
    void BackdropRow(int y, int x0, int x1, uint32_t* out) const;
    uint32_t* OutputRow(int y) const;
    const uint32_t* LayerRow(int y) const;

    SDL_Surface* output_;
    std::unique_ptr<Pixels> pixels_;
    SDL_Surface* layer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int blocksX_ = 0;
    int blocksY_ = 0;
    std::vector<Cover> cover_;
    std::vector<uint32_t> uniform_;  // per block: the colour of a uniform one
    std::vector<bool> changed_;      // per block: the layer changed there since the last composing
    // Per strip: its pixels are in the layer, and whether it is drawn in this frame.
    std::vector<bool> resident_;
    std::vector<bool> drawnNow_;
    std::vector<int64_t> smallDrawn_;  // the frame a small area last drew it
    std::vector<bool> keep_;           // kept as it is after this frame
    int64_t frame_ = 0;
    // The partly see-through blocks of released strips, a block's pixels after another (kBlock x kBlock
    // each, the block's width a row), in pages of their own that go when the strip is put back; none
    // where memory cannot be let go of, and then no strip is.
    std::unique_ptr<Pixels> kept_;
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
