// Composing the output of the backdrop and the layer above it, block by block.
#include "backends/sdl/LayeredOutput.h"

#include <algorithm>
#include <cstring>

namespace dogbed {
namespace {

constexpr uint32_t kAlpha = 0xff000000u;

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The premultiplied layer pixel over the opaque backdrop pixel.
inline uint32_t Over(uint32_t layer, uint32_t under) {
    const uint32_t keep = 255 - (layer >> 24);
    const uint32_t r = ((layer >> 16) & 0xff) + Div255(((under >> 16) & 0xff) * keep);
    const uint32_t g = ((layer >> 8) & 0xff) + Div255(((under >> 8) & 0xff) * keep);
    const uint32_t b = (layer & 0xff) + Div255((under & 0xff) * keep);
    return kAlpha | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

int PositiveModulo(int a, int b) {
    return ((a % b) + b) % b;
}

}  // namespace

bool LayeredOutput::Suits(const SDL_Surface* output) {
    const SDL_PixelFormat* f = output ? output->format : nullptr;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
           f->Bmask == 0x000000ffu && output->w > 0 && output->h > 0;
}

LayeredOutput::LayeredOutput(SDL_Surface* output) : output_(output), width_(output->w), height_(output->h) {
    layer_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (layer_) SDL_FillRect(layer_, nullptr, 0);
    blocksX_ = (width_ + kBlock - 1) / kBlock;
    blocksY_ = (height_ + kBlock - 1) / kBlock;
    cover_.assign(static_cast<size_t>(blocksX_) * blocksY_, Cover::Clear);
    changed_.assign(cover_.size(), true);
    row_.resize(static_cast<size_t>(width_));
}

LayeredOutput::~LayeredOutput() {
    if (layer_) SDL_FreeSurface(layer_);
}

uint32_t* LayeredOutput::OutputRow(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                       static_cast<ptrdiff_t>(y) * output_->pitch);
}

const uint32_t* LayeredOutput::LayerRow(int y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(layer_->pixels) +
                                             static_cast<ptrdiff_t>(y) * layer_->pitch);
}

void LayeredOutput::LayerChanged(const std::vector<PixelRect>& areas) {
    for (const PixelRect& area : areas) {
        const PixelRect a = Intersection(area, PixelRect{0, 0, width_, height_});
        if (a.empty()) continue;
        for (int by = a.y / kBlock; by <= (a.y + a.h - 1) / kBlock; ++by) {
            for (int bx = a.x / kBlock; bx <= (a.x + a.w - 1) / kBlock; ++bx) {
                changed_[static_cast<size_t>(by) * blocksX_ + bx] = true;
            }
        }
    }
}

void LayeredOutput::SetTile(const uint32_t* pixels, int pitchPixels, int width, int height) {
    tile_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&tile_[static_cast<size_t>(y) * width], pixels + static_cast<ptrdiff_t>(y) * pitchPixels,
                    static_cast<size_t>(width) * 4);
    tileWidth_ = width;
    tileHeight_ = height;
    backdropMoved_ = true;
}

void LayeredOutput::UseTile(int originX, int originY) {
    if (tiled_ && originX == originX_ && originY == originY_) return;
    tiled_ = !tile_.empty();
    originX_ = originX;
    originY_ = originY;
    backdropMoved_ = true;
}

void LayeredOutput::UseColour(Rgba8 colour) {
    const uint32_t c = kAlpha | (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
    if (!tiled_ && c == colour_) return;
    tiled_ = false;
    colour_ = c;
    backdropMoved_ = true;
}

void LayeredOutput::BackdropRow(int y, int x0, int x1, uint32_t* out) const {
    if (!tiled_) {
        std::fill(out, out + (x1 - x0), colour_);
        return;
    }
    const uint32_t* source =
        &tile_[static_cast<size_t>(PositiveModulo(y - originY_, tileHeight_)) * tileWidth_];
    int column = PositiveModulo(x0 - originX_, tileWidth_);
    for (int x = x0; x < x1;) {
        const int n = std::min(tileWidth_ - column, x1 - x);
        std::memcpy(out, source + column, static_cast<size_t>(n) * 4);
        out += n;
        x += n;
        column = 0;
    }
}

void LayeredOutput::Classify(int bx, int by) {
    const int x0 = bx * kBlock, x1 = std::min(width_, x0 + kBlock);
    const int y0 = by * kBlock, y1 = std::min(height_, y0 + kBlock);
    uint32_t all = kAlpha, any = 0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = LayerRow(y);
        for (int x = x0; x < x1; ++x) {
            all &= row[x];
            any |= row[x];
        }
    }
    Cover& cover = cover_[static_cast<size_t>(by) * blocksX_ + bx];
    if ((all & kAlpha) == kAlpha)
        cover = Cover::Opaque;
    else if (any == 0)
        cover = Cover::Clear;
    else
        cover = Cover::Mixed;
}

void LayeredOutput::ComposeBlock(int bx, int by, bool backdropMoved) {
    const size_t index = static_cast<size_t>(by) * blocksX_ + bx;
    const bool layerChanged = changed_[index];
    if (layerChanged) Classify(bx, by);
    const Cover cover = cover_[index];
    // Wholly opaque where only the backdrop moved: the layer hides it, and the output already shows it.
    if (!layerChanged && !backdropMoved) return;
    if (!layerChanged && cover == Cover::Opaque) return;
    const int x0 = bx * kBlock, x1 = std::min(width_, x0 + kBlock);
    const int y0 = by * kBlock, y1 = std::min(height_, y0 + kBlock);
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = OutputRow(y) + x0;
        const uint32_t* layer = LayerRow(y) + x0;
        switch (cover) {
            case Cover::Clear:
                BackdropRow(y, x0, x1, out);
                break;
            case Cover::Opaque:
                std::memcpy(out, layer, static_cast<size_t>(x1 - x0) * 4);
                break;
            case Cover::Mixed: {
                uint32_t* under = row_.data();
                BackdropRow(y, x0, x1, under);
                for (int i = 0; i < x1 - x0; ++i) {
                    const uint32_t l = layer[i];
                    out[i] = l >= kAlpha ? l : l == 0 ? under[i] : Over(l, under[i]);
                }
                break;
            }
        }
    }
}

std::vector<PixelRect> LayeredOutput::Compose() {
    if (!layer_) return {};
    const bool backdropMoved = backdropMoved_ || whole_;
    if (whole_) std::fill(changed_.begin(), changed_.end(), true);
    std::vector<PixelRect> areas;
    if (SDL_MUSTLOCK(output_)) SDL_LockSurface(output_);
    for (int by = 0; by < blocksY_; ++by) {
        int runStart = -1;
        for (int bx = 0; bx <= blocksX_; ++bx) {
            const bool composed =
                bx < blocksX_ && (backdropMoved || changed_[static_cast<size_t>(by) * blocksX_ + bx]);
            if (bx < blocksX_ && composed) ComposeBlock(bx, by, backdropMoved);
            // Each row of blocks composed gives its runs as areas.
            if (composed && runStart < 0) runStart = bx;
            if (!composed && runStart >= 0) {
                const int x0 = runStart * kBlock, y0 = by * kBlock;
                areas.push_back(PixelRect{x0, y0, std::min(width_, bx * kBlock) - x0,
                                          std::min(height_, y0 + kBlock) - y0});
                runStart = -1;
            }
        }
    }
    if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
    std::fill(changed_.begin(), changed_.end(), false);
    whole_ = false;
    backdropMoved_ = false;
    if (backdropMoved) return {PixelRect{0, 0, width_, height_}};
    return MergeRects(std::move(areas));
}

}  // namespace dogbed
