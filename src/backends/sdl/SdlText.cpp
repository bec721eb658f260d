// Rendering text lines into cached textures.
#include "backends/sdl/SdlText.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneDrawer.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {
// A line not drawn for half a second goes: a screen's texts are left behind with it, and a line is quick to
// render again. (At 1440 x 3120 a screen's texts take some 3 MB.)
constexpr int64_t kUnusedFrames = 30;
// Sweeps fall on frame counts divisible by ten and the age test is strict, so a line goes 31 to 40
// frames after its last use: one last used at frame 0 is still kept at frame 30 and goes at 40.
constexpr int64_t kSweepEvery = 10;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& fontFile) : renderer_(renderer) {
    Result<std::string> bytes = Files::ReadText(fontFile, ReadLimit::kMedia);
    if (bytes) fontBytes_ = std::move(*bytes);
    // With no bytes hasFont() stays false, and Get returns an empty TextTexture for every text
    // from then on.
    if (fontBytes_.empty())
        Log::Error("no font found (" + fontFile.string() + (bytes ? "" : ": " + bytes.error().message) +
                   "): texts are not drawn");
}

// The textures belong to the renderer, so the cache must go before it does. onDrop is not called
// here, unlike in a sweep.
TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.tex.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

int TextCache::SizeStep(float pixels) {
    return TextSizeStep(pixels);
}

TTF_Font* TextCache::Font(int pixelSize, int outline) {
    auto key = std::make_tuple(pixelSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // The stream reads fontBytes_ in place and the open font keeps loading glyphs through it, so
    // those bytes must not change or move while a font is open. The 1 passed below hands the
    // stream to SDL_ttf to close.
    SDL_RWops* src = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    TTF_Font* font = TTF_OpenFontRW(src, 1, pixelSize);
    if (!font) {
        Log::Error(std::string("font does not open: ") + TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // A font that failed to open is stored as null too, so each size and outline is tried, and
    // logged, only once.
    fonts_[key] = font;
    return font;
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, int outline, int wrapWidth, int align) {
    if (text.empty() || !hasFont() || pixelSize <= 0) return {};
    auto key = std::make_tuple(text, pixelSize, outline, wrapWidth, align);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    TextTexture tex;
    if (TTF_Font* font = Font(pixelSize, outline)) {
        // Alignment is a state of the font, which texts of different alignments share, so it is
        // set before each rendering.
        TTF_SetFontWrappedAlign(font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_LEFT);
        SDL_Color white{255, 255, 255, 255};
        // Wrapped rendering also honours line breaks; a wrap width of 0 breaks only at them.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                              static_cast<Uint32>(std::max(0, wrapWidth)));
        if (surface) {
            tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            tex.width = surface->w;
            tex.height = surface->h;
            SDL_FreeSurface(surface);
            if (tex.texture) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A failed rendering is kept as well, with a null texture: it is not tried again until a sweep
    // removes the entry.
    entries_[key] = Entry{tex, frame_};
    return tex;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % kSweepEvery != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            if (it->second.tex.texture) {
                if (onDrop) onDrop(it->second.tex.texture);
                SDL_DestroyTexture(it->second.tex.texture);
            }
            ++dropped_;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::filesystem::path FindGameFont(const std::filesystem::path& exeDir,
                                   const std::filesystem::path& assetsRoot) {
    const std::filesystem::path candidates[] = {
        exeDir / "fonts" / "game.ttf",
        assetsRoot / "fonts" / "game.ttf",
        "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    for (const auto& path : candidates) {
        std::error_code ec;
        // The error code overload makes a path that cannot be examined count as no font instead of
        // throwing.
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
    }
    // Nothing was found: the path beside the program is returned all the same, for TextCache to
    // name in its log.
    return candidates[0];
}

}  // namespace dogbed
