// The texture cache: art rasterised by name at the pixel size the screen draws it, so that it is drawn
// with plain copies; kept within a byte budget (the least recently used go first), with a visible
// placeholder for art that is missing or damaged.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>

#include "engine/ArtLibrary.h"
#include "storage/Files.h"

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
    // About what the art of a few screens takes at 1536 x 2048. The renderer sets one after the screen's
    // size (SetBudget).
    static constexpr size_t kDefaultBudget = 40u << 20;

    TextureCache(SDL_Renderer* renderer, const ArtLibrary& art, const Assets& assets,
                 size_t budgetBytes = kDefaultBudget);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The art drawn `pixelWidth` x `pixelHeight` pixels on screen. SVG art is rasterised at that size once
    // it is drawn at it two frames running (or when there is no picture of it yet); a size that keeps
    // changing (an animation) borrows the nearest picture there is. `exact` false: sizes in steps of 25%
    // (particles, which change size all the time).
    TextureRef Get(const std::string& name, float pixelWidth, float pixelHeight, bool exact = true);
    // Keeps to the budget, dropping the least recently used pictures (never one of this frame); call
    // once per frame, after drawing. Room is also made before a picture is rasterised, so the pictures
    // of a screen left behind go before the next screen's come, not after.
    void EndFrame();
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t budget() const { return budget_; }
    // Told of each texture just before it is destroyed (its address may come back for another).
    std::function<void(SDL_Texture*)> onDrop;
    // Off: every size asked gets a picture of its own at once, as for a frame kept as a picture (a
    // screenshot), which has no next frame to mend a borrowed one.
    void SetBorrowing(bool borrowing) { borrowing_ = borrowing; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    // Whether every pixel of this picture is fully opaque.
    bool IsOpaque(SDL_Texture* texture) const { return opaque_.contains(texture); }
    // How many textures were let go so far.
    int64_t dropped() const { return dropped_; }

    static int SizeStep(float pixels);

  private:
    struct Entry {
        TextureRef ref;
        int revision = 0;
        int64_t lastUsed = 0;
        size_t bytes = 0;
    };
    using Key = std::tuple<std::string, int>;
    struct Wish {
        int size = 0;
        int64_t frame = -1;
    };
    TextureRef Rasterise(const std::string& name, int size, bool* scalable);
    TextureRef Placeholder();
    SDL_Texture* Upload(SDL_Surface* surface);
    // The picture of this name nearest in size, or null.
    Entry* Nearest(const std::string& name, int size, int revision);
    void Drop(std::map<Key, Entry>::iterator it);
    // Drops the least recently used pictures not kept until `incoming` more bytes fit.
    void MakeRoom(size_t incoming);
    // Whether the budget leaves this picture alone: it was drawn this frame, or it is within a tenth of
    // the size its art is drawn at now and was drawn itself within kAnimationFrames.
    bool Kept(const Key& key, const Entry& entry) const;
    static constexpr int64_t kAnimationFrames = 120;

    SDL_Renderer* renderer_;
    const ArtLibrary& art_;
    const Assets& assets_;
    std::map<Key, Entry> entries_;
    std::map<std::string, Wish> wishes_;
    struct Drawn {
        int64_t frame = 0;
        int size = 0;
    };
    std::map<std::string, Drawn> nameDrawn_;  // when and at what size each name was last drawn  // the size
                                              // each name was last asked for without a picture
    std::unordered_set<SDL_Texture*> opaque_;
    std::set<std::string> fixedSize_;  // bitmap art: one picture whatever the size asked
    std::map<std::string, bool> reported_;
    SDL_Texture* placeholder_ = nullptr;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
    int64_t frame_ = 0;
    bool borrowing_ = true;
    int64_t dropped_ = 0;
    size_t budget_;
    size_t bytes_ = 0;
};

}  // namespace dogbed
