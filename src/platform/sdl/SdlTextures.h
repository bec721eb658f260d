// The texture cache: art rasterised by name at the pixel size the screen needs, kept per size step, with a
// visible placeholder for art that is missing or damaged.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/ArtLibrary.h"
#include "platform/Files.h"

namespace dogbed {

struct TextureRef {
    SDL_Texture* texture = nullptr;  // null: draw untextured (plain colour)
    int width = 0;
    int height = 0;
    float aspect = 1.0f;  // the art's own width / height
    bool placeholder = false;
};

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, const ArtLibrary& art, const Assets& assets);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The art drawn about `pixelWidth` x `pixelHeight` pixels on screen. SVG art is rasterised at the next
    // size step above (steps of 25%), so small changes of size reuse a picture and big ones re-rasterise.
    TextureRef Get(const std::string& name, float pixelWidth, float pixelHeight);
    // Drops pictures not used for a while; call once per frame.
    void EndFrame();
    size_t size() const { return entries_.size(); }

    static int SizeStep(float pixels);

  private:
    struct Entry {
        TextureRef ref;
        int revision = 0;
        int64_t lastUsed = 0;
    };
    TextureRef Rasterise(const std::string& name, int step, bool* scalable);
    TextureRef Placeholder();
    SDL_Texture* Upload(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    const ArtLibrary& art_;
    const Assets& assets_;
    std::map<std::tuple<std::string, int>, Entry> entries_;
    std::map<std::string, bool> fixedSize_;  // bitmap art: one picture whatever the size asked
    std::map<std::string, bool> reported_;
    SDL_Texture* placeholder_ = nullptr;
    int64_t frame_ = 0;
};

}  // namespace dogbed
