// The texture cache: pictures at the size they are drawn, a size that keeps changing borrowing the nearest
// picture, and the byte budget kept by dropping the least recently used (never one drawn this frame).
#include <gtest/gtest.h>

#include "backends/sdl/SdlTextures.h"

namespace dogbed {
namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        for (const char* name : {"a", "b", "c"})
            art.RegisterSvg(name,
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                            "<rect width=\"10\" height=\"10\" fill=\"#f00\"/></svg>");
    }
    void TearDown() override {
        cache.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    TextureCache& Cache(size_t budget) {
        cache = std::make_unique<TextureCache>(renderer, art, assets, budget);
        return *cache;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ArtLibrary art;
    Assets assets;
    std::unique_ptr<TextureCache> cache;
};

TEST_F(TextureCacheTest, PicturesComeAtTheirDrawnSizeOnceTheSizeHolds) {
    TextureCache& textures = Cache(1u << 20);
    EXPECT_EQ(textures.Get("a", 40.2f, 40.2f).width, 41);  // the first picture: at once, rounded up
    // A new size borrows the nearest picture for a frame; held a second frame, it gets its own.
    textures.EndFrame();
    EXPECT_EQ(textures.Get("a", 20.0f, 20.0f).width, 41);
    textures.EndFrame();
    EXPECT_EQ(textures.Get("a", 20.0f, 20.0f).width, 20);
    textures.EndFrame();
    EXPECT_EQ(textures.Get("a", 40.0f, 40.0f).width, 41);
}

// A picture less than half the size asked is no stand-in (blown up, it is a blot of its colour): the size
// gets its own picture at once.
TEST_F(TextureCacheTest, APictureLessThanHalfTheSizeAskedIsNotBorrowed) {
    TextureCache& textures = Cache(1u << 20);
    EXPECT_EQ(textures.Get("a", 4.0f, 4.0f, true).width, 4);
    textures.EndFrame();
    EXPECT_EQ(textures.Get("a", 30.0f, 30.0f, true).width, 30);
    textures.EndFrame();
    EXPECT_EQ(textures.Get("a", 50.0f, 50.0f, true).width, 30);  // more than half: borrowed for a frame
}

TEST_F(TextureCacheTest, TheBudgetDropsTheLeastRecentlyUsedButNeverThisFramesOnes) {
    const size_t picture = 50 * 50 * 4;
    TextureCache& textures = Cache(2 * picture);
    std::vector<SDL_Texture*> told;
    textures.onDrop = [&told](SDL_Texture* texture) { told.push_back(texture); };
    SDL_Texture* a = textures.Get("a", 50, 50).texture;
    textures.EndFrame();
    SDL_Texture* b = textures.Get("b", 50, 50).texture;
    textures.EndFrame();
    // Three pictures, room for two: "a" goes, the oldest, and before "c" is rasterised, so the pictures of
    // a screen left behind and the next one's are never all held at once.
    textures.Get("c", 50, 50);
    EXPECT_EQ(textures.size(), 2u);
    EXPECT_LE(textures.bytes(), 2 * picture);
    textures.EndFrame();
    EXPECT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures.dropped(), 1);
    EXPECT_EQ(told, std::vector<SDL_Texture*>{a});    // the renderer forgets its handle
    EXPECT_EQ(textures.Get("b", 50, 50).texture, b);  // still there
    // One frame that needs more than the budget keeps all it drew.
    textures.Get("a", 50, 50);
    textures.Get("c", 50, 50);
    textures.EndFrame();
    EXPECT_EQ(textures.size(), 3u);
}

// An animation's sizes come round again (a button that pulses a few per cent): over the budget, the sizes
// near the one drawn now stay, while a size far from it (another screen's) goes.
TEST_F(TextureCacheTest, OverTheBudgetAPulsingPicturesSizesStayAndOthersGo) {
    TextureCache& textures = Cache(50 * 50 * 4);
    auto draw = [&](float size, int frames) {
        SDL_Texture* texture = nullptr;
        for (int i = 0; i < frames; ++i) {
            texture = textures.Get("a", size, size).texture;
            textures.EndFrame();
        }
        return texture;
    };
    draw(30, 1);
    SDL_Texture* small = draw(50, 2);
    SDL_Texture* large = draw(53, 2);
    EXPECT_EQ(textures.size(), 2u);  // the far size (30) went; 50 stays beside 53
    EXPECT_EQ(draw(50, 1), small);
    EXPECT_EQ(draw(53, 1), large);
    EXPECT_EQ(textures.dropped(), 1);
}

}  // namespace
}  // namespace dogbed
