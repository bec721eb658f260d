// The engine's PNG encoding read back by SDL_image, and the screen capture the SDL backend gives the game.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "backends/sdl/SdlApp.h"
#include "engine/Picture.h"

namespace dogbed {
namespace {

// Encodes a tiny picture and has a separate library decode it, so the encoder is checked against
// an outside PNG reader rather than against itself. The second test starts the app headless and
// asks its engine for a capture, which must have the size given in the options and four bytes a
// pixel. The two tests share no state.
TEST(PicturePng, SdlImageReadsBackEveryPixel) {
    Picture picture = Picture::Blank(3, 2);
    // The bytes run 5, 42, 79, 116 and so on, wrapping at 256; all 24 differ, so swapped channels
    // or rows would show.
    for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<uint8_t>(i * 37 + 5);
    std::vector<uint8_t> png = EncodePng(picture);
    ASSERT_FALSE(png.empty());
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 3);
    EXPECT_EQ(rgba->h, 2);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < rgba->h; ++y) {
        // The pitch may exceed the 12 bytes a row holds, so rows are copied singly.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        pixels.insert(pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(pixels, picture.rgba);
    EXPECT_TRUE(EncodePng(Picture{}).empty());
    EXPECT_TRUE(EncodePng(Picture{2, 2, {1, 2, 3}}).empty()) << "too few bytes for its size";
}

TEST(PicturePng, TheBackendCapturesTheWholeScreen) {
    SdlAppOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 48;
    Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
    ASSERT_TRUE(started) << started.error().message;
    std::unique_ptr<SdlApp> app = std::move(*started);
    Picture screen = app->engine().CaptureScreen();
    EXPECT_EQ(screen.width, 64);
    EXPECT_EQ(screen.height, 48);
    EXPECT_EQ(screen.rgba.size(), 64u * 48u * 4u);
}

}  // namespace
}  // namespace dogbed
