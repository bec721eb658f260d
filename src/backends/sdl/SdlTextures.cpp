// Rasterising art into textures, by name and size step.
#include "backends/sdl/SdlTextures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "storage/Log.h"

namespace dogbed {
namespace {

constexpr int kMinStep = 8;
constexpr int kMaxStep = 4096;
constexpr float kStepRatio = 1.25f;

bool LooksLikeSvg(const Bytes& bytes) {
    size_t n = std::min<size_t>(bytes.size(), 512);
    std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return head.find("<svg") != std::string::npos || head.find("<?xml") != std::string::npos;
}

// SDL_image 2.6 keeps (leaks) a small parse result when an SVG parses to no picture. Two frames of our
// own around the call let a leak checker name it (its frame-pointer unwinder skips the innermost one).
[[gnu::noinline]] SDL_Surface* LoadSizedSvg(SDL_RWops* src, int size) {
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(src, size, size);
    return surface;
}
[[gnu::noinline]] SDL_Surface* RasteriseSvg(SDL_RWops* src, int size) {
    SDL_Surface* surface = LoadSizedSvg(src, size);
    return surface;
}

// Every pixel fully opaque: such a picture drawn at full strength replaces what is under it, which a
// plain copy does far quicker than blending.
bool AllOpaque(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0) return true;
    if (format->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & format->Amask) != format->Amask) return false;
        }
    }
    return true;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, const ArtLibrary& art, const Assets& assets,
                           size_t budgetBytes)
    : renderer_(renderer), art_(art), assets_(assets), budget_(budgetBytes) {
    // SDL's software renderer samples its triangles at the nearest texel; its copies do the same, so that
    // a picture looks alike drawn either way. The accelerated renderers filter both.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        scaleMode_ = SDL_ScaleModeNearest;
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        if (entry.ref.texture && entry.ref.texture != placeholder_) SDL_DestroyTexture(entry.ref.texture);
    }
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

int TextureCache::SizeStep(float pixels) {
    if (!(pixels > kMinStep)) return kMinStep;
    if (pixels >= kMaxStep) return kMaxStep;
    float k = std::ceil(std::log(pixels / kMinStep) / std::log(kStepRatio) - 1e-4f);
    return std::min(kMaxStep, static_cast<int>(std::ceil(kMinStep * std::pow(kStepRatio, k))));
}

TextureRef TextureCache::Get(const std::string& name, float pixelWidth, float pixelHeight, bool exact) {
    if (name.empty()) return TextureRef{};
    // Rounded up: a picture drawn at a fraction of a pixel covers the next whole one too.
    float longer = std::max(pixelWidth, pixelHeight);
    int size = 0;  // bitmap art: one picture whatever the size asked
    if (!fixedSize_.contains(name))
        size =
            exact ? std::clamp(static_cast<int>(std::ceil(longer - 0.01f)), 1, kMaxStep) : SizeStep(longer);
    int revision = art_.revision(name);
    nameDrawn_[name] = Drawn{frame_, size};
    auto it = entries_.find(Key(name, size));
    if (it != entries_.end() && it->second.revision == revision) {
        it->second.lastUsed = frame_;
        return it->second.ref;
    }
    if (it != entries_.end()) Drop(it);
    // A size asked for the first time borrows the nearest picture, unless it was asked last frame too, or
    // the nearest is less than half as large: a picture blown up more than twice is a blot of its colour.
    if (Entry* nearest = borrowing_ ? Nearest(name, size, revision) : nullptr) {
        Wish& wish = wishes_[name];
        bool steady = wish.size == size && wish.frame == frame_ - 1;
        if (!steady) {
            if (wish.size != size || wish.frame != frame_) wish = Wish{size, frame_};
            nearest->lastUsed = frame_;
            return nearest->ref;
        }
    }
    wishes_.erase(name);
    // Art that scales is rasterised into at most a size x size square.
    MakeRoom(size > 0 ? static_cast<size_t>(size) * static_cast<size_t>(size) * 4 : 0);
    bool scalable = true;
    TextureRef ref = Rasterise(name, size, &scalable);
    if (!scalable) {
        fixedSize_.insert(name);
        size = 0;
    }
    size_t bytes = ref.placeholder ? 0 : static_cast<size_t>(ref.width) * static_cast<size_t>(ref.height) * 4;
    bytes_ += bytes;
    entries_[Key(name, size)] = Entry{ref, revision, frame_, bytes};
    return ref;
}

TextureCache::Entry* TextureCache::Nearest(const std::string& name, int size, int revision) {
    Entry* best = nullptr;
    int distance = 0;
    for (auto it = entries_.lower_bound(Key(name, 0)); it != entries_.end() && std::get<0>(it->first) == name;
         ++it) {
        if (it->second.revision != revision || it->second.ref.placeholder) continue;
        if (2 * std::get<1>(it->first) < size) continue;  // too small to stand in
        int d = std::abs(std::get<1>(it->first) - size);
        if (!best || d < distance) {
            best = &it->second;
            distance = d;
        }
    }
    return best;
}

void TextureCache::Drop(std::map<Key, Entry>::iterator it) {
    opaque_.erase(it->second.ref.texture);
    if (it->second.ref.texture && it->second.ref.texture != placeholder_) {
        if (onDrop) onDrop(it->second.ref.texture);
        SDL_DestroyTexture(it->second.ref.texture);
        ++dropped_;
    }
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

TextureRef TextureCache::Rasterise(const std::string& name, int size, bool* scalable) {
    std::optional<Bytes> bytes = art_.Load(assets_, name);  // logs a missing name or file once
    if (!bytes) return Placeholder();
    SDL_RWops* src = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = nullptr;
    if (LooksLikeSvg(*bytes)) {
        surface = RasteriseSvg(src, size);
        SDL_RWclose(src);
    } else {
        *scalable = false;
        surface = IMG_Load_RW(src, 1);
    }
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (!reported_[name]) {
            reported_[name] = true;
            Log::Error("art '" + name + "' does not decode: " + std::string(IMG_GetError()));
        }
        if (surface) SDL_FreeSurface(surface);
        return Placeholder();
    }
    TextureRef ref;
    ref.width = surface->w;
    ref.height = surface->h;
    ref.aspect = static_cast<float>(surface->w) / static_cast<float>(surface->h);
    ref.texture = Upload(surface);
    if (ref.texture && AllOpaque(surface)) opaque_.insert(ref.texture);
    SDL_FreeSurface(surface);
    if (!ref.texture) return Placeholder();
    return ref;
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scaleMode_);
    return texture;
}

TextureRef TextureCache::Placeholder() {
    // Magenta and white checks: impossible to miss, never mistaken for art.
    if (!placeholder_) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            auto* pixels = static_cast<uint32_t*>(surface->pixels);
            uint32_t magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
            uint32_t white = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x)
                    pixels[y * surface->pitch / 4 + x] = ((x / 4 + y / 4) % 2) ? white : magenta;
            }
            placeholder_ = SDL_CreateTextureFromSurface(renderer_, surface);
            if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
            SDL_FreeSurface(surface);
        }
    }
    TextureRef ref;
    ref.texture = placeholder_;
    ref.width = ref.height = 8;
    ref.placeholder = true;
    return ref;
}

bool TextureCache::Kept(const Key& key, const Entry& entry) const {
    if (entry.lastUsed >= frame_ || entry.bytes == 0) return true;
    // Sizes near one drawn now, drawn lately: an animation's, which come round again (a button that
    // pulses a few per cent). A picture drawn at another size altogether (the rug behind another screen's
    // bed) is not kept for it.
    auto drawn = nameDrawn_.find(std::get<0>(key));
    if (drawn == nameDrawn_.end() || drawn->second.frame < frame_ - 1) return false;
    const int size = std::get<1>(key), now = drawn->second.size;
    return entry.lastUsed >= frame_ - kAnimationFrames && 10 * std::abs(size - now) <= now;
}

void TextureCache::MakeRoom(size_t incoming) {
    if (bytes_ + incoming <= budget_) return;
    std::vector<std::map<Key, Entry>::iterator> byAge;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!Kept(it->first, it->second)) byAge.push_back(it);
    }
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : byAge) {
        if (bytes_ + incoming <= budget_) break;
        Drop(it);
    }
}

void TextureCache::EndFrame() {
    MakeRoom(0);
    ++frame_;
}

}  // namespace dogbed
