// Text drawing with SDL2_ttf: fonts opened per pixel size and outline, and rendered lines kept as white
// textures (tinted when drawn), so a fading or recoloured text is not rendered again.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace dogbed {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, const std::filesystem::path& fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool hasFont() const { return !fontBytes_.empty(); }
    // The text in white at this pixel size; with an outline of `outline` pixels it is the outline's shape.
    // wrapWidth > 0 breaks lines there; align 0 left, 1 centre, 2 right for the lines of a block.
    TextTexture Get(const std::string& text, int pixelSize, int outline, int wrapWidth, int align);
    void EndFrame();
    // How many textures were let go so far.
    int64_t dropped() const { return dropped_; }
    // Told of each texture just before it is destroyed (its address may come back for another).
    std::function<void(SDL_Texture*)> onDrop;

    // Fonts sizes go in steps so that a text that grows in an animation opens only a few sizes.
    static int SizeStep(float pixels);

  private:
    TTF_Font* Font(int pixelSize, int outline);
    struct Entry {
        TextTexture tex;
        int64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::string fontBytes_;
    std::map<std::tuple<int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, int, int>, Entry> entries_;
    int64_t frame_ = 0;
    int64_t dropped_ = 0;
};

// The game's font: beside the program, then in the assets, then the system's.
std::filesystem::path FindGameFont(const std::filesystem::path& exeDir,
                                   const std::filesystem::path& assetsRoot);

}  // namespace dogbed
