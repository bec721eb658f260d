// Composing the output of the backdrop and the layer above it, block by block.
#include "backends/sdl/LayeredOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
// On Linux, a private anonymous mapping given up with MADV_DONTNEED reads as zero when touched
// again, and Pixels::Release builds on that.
#define DOGBED_LAYER_RELEASES 1
#endif

namespace dogbed {
namespace {

constexpr uint32_t kAlpha = 0xff000000u;

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
    // Rounds without a division: 127 gives 0, 128 gives (256 + 1) >> 8 = 1, and the largest input,
    // 65025, gives (65153 + 254) >> 8 = 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The premultiplied layer pixel over the opaque backdrop pixel.
inline uint32_t Over(uint32_t layer, uint32_t under) {
    // The layer's colours already carry their alpha, so only the backdrop is scaled. Layer
    // 0x80400000 over red 255 has keep = 127 and gives red 64 + 127 = 191.
    const uint32_t keep = 255 - (layer >> 24);
    const uint32_t r = ((layer >> 16) & 0xff) + Div255(((under >> 16) & 0xff) * keep);
    const uint32_t g = ((layer >> 8) & 0xff) + Div255(((under >> 8) & 0xff) * keep);
    const uint32_t b = (layer & 0xff) + Div255((under & 0xff) * keep);
    // Without the limit, a colour larger than its alpha allows could push a sum past 255 and carry
    // into the neighbouring channel.
    return kAlpha | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

int PositiveModulo(int a, int b) {
    // In C++ the remainder takes the sign of a, so a pixel left of or above the tile's origin
    // needs the second step: for (-70, 64), -6 + 64 = 58.
    return ((a % b) + b) % b;
}

}  // namespace

// The layer's memory: pages of their own, which a strip let go of gives back to the system (and which then
// read as zero), where the system allows it; elsewhere plain memory, and nothing is let go of.
struct LayeredOutput::Pixels {
    uint8_t* data = nullptr;
    size_t bytes = 0;
    // Records where the memory came from: the destructor must give it back the same way, and
    // Release does nothing for plain memory.
    bool paged = false;

    // `orPlain`: plain memory where pages of their own cannot be had.
    Pixels(size_t size, bool orPlain) : bytes(size) {
#ifdef DOGBED_LAYER_RELEASES
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            data = static_cast<uint8_t*>(mapped);
            paged = true;
            return;
        }
#endif
        // Memory from calloc is zeroed like fresh pages, so the layer starts clear either way.
        // Without orPlain, data stays null and the caller has to check it.
        if (orPlain) data = static_cast<uint8_t*>(std::calloc(size, 1));
    }
    ~Pixels() {
#ifdef DOGBED_LAYER_RELEASES
        if (paged) {
            munmap(data, bytes);
            return;
        }
#endif
        std::free(data);
    }
    // The struct owns its raw memory; a copy would give the same block back twice.
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    // The pages wholly inside bytes [from, to) go back to the system.
    void Release(size_t from, size_t to) {
#ifdef DOGBED_LAYER_RELEASES
        static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // The start is rounded up and the end down, so that bytes outside the range keep their
        // values. With pages of 4096, the range 1000 to 10000 lets go of 4096 to 8192 only; a
        // range holding no whole page lets go of nothing.
        const size_t first = (from + page - 1) / page * page, last = to / page * page;
        if (paged && last > first) madvise(data + first, last - first, MADV_DONTNEED);
#else
        (void)from;
        (void)to;
#endif
    }
};

bool LayeredOutput::Suits(const SDL_Surface* output) {
    // The alpha mask is not looked at, so a format with an unused top byte suits too. A null or
    // empty surface does not.
    const SDL_PixelFormat* f = output ? output->format : nullptr;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
           f->Bmask == 0x000000ffu && output->w > 0 && output->h > 0;
}

LayeredOutput::LayeredOutput(SDL_Surface* output) : output_(output), width_(output->w), height_(output->h) {
    const int pitch = width_ * 4;
    pixels_ = std::make_unique<Pixels>(static_cast<size_t>(pitch) * height_, true);
    // The surface only borrows this memory. If the memory cannot be had, layer_ stays null and
    // Update returns no areas.
    if (pixels_->data)
        layer_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_->data, width_, height_, 32, pitch,
                                                    SDL_PIXELFORMAT_ARGB8888);
    // Rounded up, so the last column may be narrower: a width of 1000 gives 16 blocks, the last
    // one 40 pixels wide.
    blocksX_ = (width_ + kBlock - 1) / kBlock;
    blocksY_ = (height_ + kBlock - 1) / kBlock;
    cover_.assign(static_cast<size_t>(blocksX_) * blocksY_, Cover::Clear);
    uniform_.assign(cover_.size(), 0);
    changed_.assign(cover_.size(), true);
    if (pixels_->paged) {
        // Each block has a full-size slot at its own index, so no table of places is needed. The
        // range is as large as the whole layer, but its pages take up memory only once they are
        // written.
        kept_ = std::make_unique<Pixels>(cover_.size() * kBlockBytes, false);
        if (!kept_->data) kept_.reset();
    }
    resident_.assign(static_cast<size_t>(blocksY_), true);
    drawnNow_.assign(resident_.size(), false);
    // Set so far back that no strip counts as recently drawn in frame 0: 0 - (-8) is not below 8.
    smallDrawn_.assign(resident_.size(), -kKeepFrames);
    keep_.assign(resident_.size(), false);
    row_.resize(static_cast<size_t>(width_));
}

LayeredOutput::~LayeredOutput() {
    // Freed here, while pixels_ still exists: the members go only after this body, and the surface
    // points into their memory.
    if (layer_) SDL_FreeSurface(layer_);
}

uint32_t* LayeredOutput::OutputRow(int y) const {
    // Stepped in bytes by the surface's own pitch, which can be larger than four times the width.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                       static_cast<ptrdiff_t>(y) * output_->pitch);
}

const uint32_t* LayeredOutput::LayerRow(int y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(layer_->pixels) +
                                             static_cast<ptrdiff_t>(y) * layer_->pitch);
}

const uint32_t* LayeredOutput::LayerBlockRow(int bx, int by, int y) const {
    if (resident_[static_cast<size_t>(by)]) return LayerRow(y) + bx * kBlock;
    // Kept rows are packed at the block's real width, just as Release writes them. In a layer 1000
    // wide, block column 15 has w = 40, so its fourth row starts 120 pixels in.
    const int w = std::min(width_ - bx * kBlock, kBlock);
    return KeptBlock(static_cast<size_t>(by) * blocksX_ + bx) + static_cast<ptrdiff_t>(y - by * kBlock) * w;
}

uint32_t* LayeredOutput::KeptBlock(size_t index) const {
    return reinterpret_cast<uint32_t*>(kept_->data + index * kBlockBytes);
}

void LayeredOutput::Restore(int by, const std::vector<PixelRect>& drawnOver) {
    const int y0 = by * kBlock, y1 = std::min(height_, y0 + kBlock);
    for (int bx = 0; bx < blocksX_; ++bx) {
        const size_t index = static_cast<size_t>(by) * blocksX_ + bx;
        const int x0 = bx * kBlock, w = std::min(width_ - x0, kBlock);
        const PixelRect block{x0, y0, w, y1 - y0};
        // One area must hold the whole block. A block covered only by several areas together is
        // put back, which costs a copy but loses nothing.
        const bool drawnWhole = std::any_of(drawnOver.begin(), drawnOver.end(), [&](const PixelRect& area) {
            return Intersection(area, block) == block;
        });
        if (!drawnWhole) {
            for (int y = y0; y < y1; ++y) {
                uint32_t* layer = const_cast<uint32_t*>(LayerRow(y)) + x0;
                switch (cover_[index]) {
                    case Cover::Clear:
                        // Written out even though released pages read as zero: a page shared with
                        // a neighbouring strip is not let go of and can still hold old pixels.
                        std::fill(layer, layer + w, 0u);
                        break;
                    case Cover::Uniform:
                        std::fill(layer, layer + w, uniform_[index]);
                        break;
                    case Cover::Opaque: {
                        // The output shows the layer's pixels where it is opaque.
                        const uint32_t* out = OutputRow(y) + x0;
                        // Full alpha is set whatever the output's top byte holds, so that Classify
                        // finds the block opaque again.
                        for (int i = 0; i < w; ++i) layer[i] = out[i] | kAlpha;
                        break;
                    }
                    case Cover::Mixed:
                        std::memcpy(layer, KeptBlock(index) + static_cast<ptrdiff_t>(y - y0) * w,
                                    static_cast<size_t>(w) * 4);
                        break;
                }
            }
        }
        // The kept copy has served its purpose, also where the block is about to be drawn over
        // whole; Release writes a new one if the block is still mixed.
        if (kept_ && cover_[index] == Cover::Mixed)
            kept_->Release(index * kBlockBytes, (index + 1) * kBlockBytes);
    }
    resident_[static_cast<size_t>(by)] = true;
}

void LayeredOutput::Release(int by) {
    // Without kept_, strips stay resident, so LayerBlockRow and Restore have no need of a kept
    // block.
    if (!kept_) return;
    const int y0 = by * kBlock, y1 = std::min(height_, y0 + kBlock);
    for (int bx = 0; bx < blocksX_; ++bx) {
        const size_t index = static_cast<size_t>(by) * blocksX_ + bx;
        if (cover_[index] != Cover::Mixed) continue;
        const int x0 = bx * kBlock, w = std::min(width_ - x0, kBlock);
        uint32_t* kept = KeptBlock(index);
        // This copy must come before the layer's pages are let go of below, since they then read
        // as zero.
        for (int y = y0; y < y1; ++y)
            std::memcpy(kept + static_cast<ptrdiff_t>(y - y0) * w, LayerRow(y) + x0,
                        static_cast<size_t>(w) * 4);
    }
    const size_t pitch = static_cast<size_t>(layer_->pitch);
    pixels_->Release(static_cast<size_t>(y0) * pitch, static_cast<size_t>(y1) * pitch);
    resident_[static_cast<size_t>(by)] = false;
}

void LayeredOutput::SetTile(const uint32_t* pixels, int pitchPixels, int width, int height) {
    // Rows are packed without the source's pitch, so BackdropRow can step by tileWidth_ alone.
    tile_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&tile_[static_cast<size_t>(y) * width], pixels + static_cast<ptrdiff_t>(y) * pitchPixels,
                    static_cast<size_t>(width) * 4);
    tileWidth_ = width;
    tileHeight_ = height;
    // Needed for a new picture at an unchanged origin, where UseTile returns early.
    backdropMoved_ = true;
}

void LayeredOutput::UseTile(int originX, int originY) {
    if (tiled_ && originX == originX_ && originY == originY_) return;
    // While no tile has been set the plain colour stays in force, which keeps BackdropRow from
    // taking a remainder by a tile size of 0.
    tiled_ = !tile_.empty();
    originX_ = originX;
    originY_ = originY;
    backdropMoved_ = true;
}

void LayeredOutput::UseColour(Rgba8 colour) {
    // The colour's own alpha is ignored: Over relies on an opaque backdrop.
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
    // Only the first copy can start inside the tile. With a tile 100 wide, origin 30 and x from 0
    // to 64, column is 70: 30 pixels are copied, then 34 from column 0.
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
    // Reads the layer directly, so the strip must be resident; Update restores each strip that has
    // changed blocks before it is composed.
    const uint32_t first = LayerRow(y0)[x0];
    // One pass gathers three facts: all keeps the alpha bits set in every pixel, any stays 0 if
    // every pixel is clear, and other stays 0 if every pixel equals the first.
    uint32_t all = kAlpha, any = 0, other = 0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = LayerRow(y);
        for (int x = x0; x < x1; ++x) {
            all &= row[x];
            any |= row[x];
            other |= row[x] ^ first;
        }
    }
    const size_t index = static_cast<size_t>(by) * blocksX_ + bx;
    Cover& cover = cover_[index];
    // Opaque is tested first, so a block of one solid colour counts as opaque, not uniform, and is
    // copied instead of blended.
    if ((all & kAlpha) == kAlpha)
        cover = Cover::Opaque;
    else if (any == 0)
        cover = Cover::Clear;
    else if (other == 0)
        cover = Cover::Uniform;
    else
        cover = Cover::Mixed;
    uniform_[index] = cover == Cover::Uniform ? first : 0;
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
        const uint32_t* layer = LayerBlockRow(bx, by, y);
        switch (cover) {
            case Cover::Clear:
                BackdropRow(y, x0, x1, out);
                break;
            case Cover::Opaque:
                std::memcpy(out, layer, static_cast<size_t>(x1 - x0) * 4);
                break;
            case Cover::Uniform: {
                uint32_t* under = row_.data();
                BackdropRow(y, x0, x1, under);
                // Taken from uniform_ and not from the layer, so a released strip can be composed
                // without being put back.
                const uint32_t l = uniform_[index];
                for (int i = 0; i < x1 - x0; ++i) out[i] = Over(l, under[i]);
                break;
            }
            case Cover::Mixed: {
                uint32_t* under = row_.data();
                BackdropRow(y, x0, x1, under);
                for (int i = 0; i < x1 - x0; ++i) {
                    const uint32_t l = layer[i];
                    // Alpha is the top byte, so comparing the whole pixel with kAlpha tests for
                    // full alpha. Solid and clear pixels skip the blend.
                    out[i] = l >= kAlpha ? l : l == 0 ? under[i] : Over(l, under[i]);
                }
                break;
            }
        }
    }
}

void LayeredOutput::MarkDrawn(const std::vector<PixelRect>& pieces) {
    for (const PixelRect& piece : pieces) {
        // Pieces must be non-empty and inside the screen, as Update's are. The last pixel decides
        // the last block: y = 0 with h = 64 touches strip 0 only, y = 60 with h = 10 touches
        // strips 0 and 1.
        for (int by = piece.y / kBlock; by <= (piece.y + piece.h - 1) / kBlock; ++by) {
            drawnNow_[static_cast<size_t>(by)] = true;
            for (int bx = piece.x / kBlock; bx <= (piece.x + piece.w - 1) / kBlock; ++bx)
                changed_[static_cast<size_t>(by) * blocksX_ + bx] = true;
        }
    }
}

void LayeredOutput::ChooseStripsToKeep() {
    // A small area drawn frame after frame (a dog dragged, a button pulsing) keeps the strips it drew in
    // the last frames, up to a quarter of the screen, so that they are not put back and let go of every
    // frame; a screen drawn anew keeps none.
    const int most = blocksY_ / 4;
    // Counts the strips of the whole frame, so Update fills drawnNow_ for every area before the
    // first band. A height of 1080 has 17 strips, and up to 4 of them count as small.
    const int drawn = static_cast<int>(std::count(drawnNow_.begin(), drawnNow_.end(), true));
    if (drawn <= most) {
        for (int by = 0; by < blocksY_; ++by)
            if (drawnNow_[by]) smallDrawn_[by] = frame_;
    }
    int recent = 0;
    for (int by = 0; by < blocksY_; ++by) {
        // A strip last drawn small in frame 10 is kept through frame 17 and may go in frame 18.
        keep_[by] = frame_ - smallDrawn_[by] < kKeepFrames;
        recent += keep_[by];
    }
    if (recent <= most) return;
    // Reached when a small area has wandered over too many strips in the last frames: only those
    // it draws now stay, and none if this frame's drawing is large.
    for (int by = 0; by < blocksY_; ++by) keep_[by] = drawn <= most && drawnNow_[by];
}

void LayeredOutput::ComposeStrip(int by, bool backdropMoved, std::vector<PixelRect>* areas) {
    int runStart = -1;
    // Runs one step past the last block, so that a run reaching the right edge is closed too.
    // Blocks 2 and 3 composed give x = 128 and a width of 128.
    for (int bx = 0; bx <= blocksX_; ++bx) {
        const bool composed =
            bx < blocksX_ && (backdropMoved || changed_[static_cast<size_t>(by) * blocksX_ + bx]);
        if (bx < blocksX_ && composed) ComposeBlock(bx, by, backdropMoved);
        // The runs of blocks composed are the areas changed.
        if (composed && runStart < 0) runStart = bx;
        if (!composed && runStart >= 0) {
            const int x0 = runStart * kBlock, y0 = by * kBlock;
            areas->push_back(
                PixelRect{x0, y0, std::min(width_, bx * kBlock) - x0, std::min(height_, y0 + kBlock) - y0});
            runStart = -1;
        }
    }
}

std::vector<PixelRect> LayeredOutput::Update(const std::vector<PixelRect>& drawn, const DrawLayer& draw) {
    if (!layer_) return {};
    // Read before both flags are cleared at the end. Invalidate counts as a moved backdrop,
    // because every block then has to be written again.
    const bool backdropMoved = backdropMoved_ || whole_;
    const PixelRect screen{0, 0, width_, height_};
    // The strips drawn in this frame.
    for (const PixelRect& area : drawn) {
        const PixelRect a = Intersection(area, screen);
        for (int by = a.y / kBlock; !a.empty() && by <= (a.y + a.h - 1) / kBlock; ++by)
            drawnNow_[static_cast<size_t>(by)] = true;
    }
    ChooseStripsToKeep();

    std::vector<PixelRect> areas;
    std::vector<PixelRect> pieces;
    for (int band = 0; band < blocksY_; band += kBandStrips) {
        const int bandEnd = std::min(blocksY_, band + kBandStrips);
        const PixelRect rows{0, band * kBlock, width_, std::min(height_, bandEnd * kBlock) - band * kBlock};
        pieces.clear();
        for (const PixelRect& area : drawn) {
            const PixelRect piece = Intersection(area, rows);
            if (!piece.empty()) pieces.push_back(piece);
        }
        if (whole_)
            std::fill(changed_.begin() + band * blocksX_, changed_.begin() + bandEnd * blocksX_, true);
        // What is drawn over in part, or read whole to be classified, is put back first.
        for (int by = band; by < bandEnd; ++by) {
            const auto strip = changed_.begin() + static_cast<ptrdiff_t>(by) * blocksX_;
            // Changed blocks need their strip back because Classify reads it. Other released
            // strips are composed from cover_, uniform_ and the kept blocks alone.
            if (!resident_[by] &&
                (drawnNow_[by] || std::find(strip, strip + blocksX_, true) != strip + blocksX_))
                Restore(by, pieces);
        }
        for (const PixelRect& piece : pieces) draw(piece);
        // Must come before ComposeStrip, which goes by changed_ to choose the blocks it classifies
        // and composes.
        MarkDrawn(pieces);
        if (SDL_MUSTLOCK(output_)) SDL_LockSurface(output_);
        for (int by = band; by < bandEnd; ++by) ComposeStrip(by, backdropMoved, &areas);
        if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
        for (int by = band; by < bandEnd; ++by) {
            // Only after composing: an opaque block is not kept aside, so the output must already
            // show its pixels before the layer lets go of them.
            if (resident_[by] && !keep_[by]) Release(by);
        }
    }
    std::fill(changed_.begin(), changed_.end(), false);
    std::fill(drawnNow_.begin(), drawnNow_.end(), false);
    ++frame_;
    whole_ = false;
    backdropMoved_ = false;
    // The whole screen is reported, including opaque blocks that ComposeBlock left as they were.
    if (backdropMoved) return {screen};
    return MergeRects(std::move(areas));
}

}  // namespace dogbed
