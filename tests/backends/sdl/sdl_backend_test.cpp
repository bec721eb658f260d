// The SDL backend below the renderer: SDL's touch events turned into engine fingers (slots, the y flip,
// focus loss), text rendered with SDL2_ttf, and one-shot sounds through SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "backends/sdl/SdlApp.h"
#include "backends/sdl/SdlText.h"
#include "storage/Log.h"
#include "storage/TempFolder.h"

namespace dogbed {
namespace {

// Feeds hand-made SDL events to a headless SdlApp, steps its engine once and compares what the
// input system then reports. Text goes through a TextCache on a software renderer whose pixels can
// be read back, and sounds go through the engine's AudioSystem, with the mixer's channels and the
// log as evidence. HeadlessApp starts the app for the input, text and mixer tests; on failure it
// records the error and gives null, so callers assert on the pointer before using it. The other
// tests call static functions, read the shipped sounds directly, or start an app with a data
// folder of their own.
std::unique_ptr<SdlApp> HeadlessApp(int width, int height, const std::filesystem::path& assets) {
    SdlAppOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.assetsRoot = assets;
    Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
    EXPECT_TRUE(started) << started.error().message;
    return started ? std::move(*started) : nullptr;
}

// Positions are fractions of the window, as SDL sends them, not pixels. The braces zero the fields
// that are not set here.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Keeps just the fields of a Touch that the tests compare, so a whole frame's touches can be
// checked in one EXPECT_EQ, order included. The positions compare exactly, without a tolerance.
struct Seen {
    int finger;
    TouchPhase phase;
    glm::vec2 at;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Each call advances the engine by one frame, and with it the phases: a finger that Began in one
// call is Stationary or Moved in the next. Call it once for each batch of events, after the last
// of them.
std::vector<Seen> Touches(SdlApp& app) {
    app.engine().Step(1.0f / 60.0f);
    std::vector<Seen> seen;
    for (const Touch& t : app.engine().input().touches()) seen.push_back({t.fingerId, t.phase, t.position});
    return seen;
}

TEST(SdlInputTest, FingersTakeTheLowestFreeSlotAndCountPixelsFromTheBottom) {
    auto app = HeadlessApp(200, 100, DOGBED_SOURCE_DIR "/assets");
    ASSERT_TRUE(app);
    // SDL gives 0..1 from the top-left; the same finger id on another touch device is another finger.
    EXPECT_FALSE(app->HandleEvent(Finger(SDL_FINGERDOWN, 1, 500, 0.25f, 0.25f)));
    app->HandleEvent(Finger(SDL_FINGERDOWN, 2, 500, 0.5f, 1.0f));
    // On the 200 by 100 screen, (0.25, 0.25) becomes x = 0.25 * 200 = 50 and y = (1 - 0.25) * 100
    // = 75; the second finger, at the bottom edge, gets y = 0.
    EXPECT_EQ(Touches(*app),
              (std::vector<Seen>{{0, TouchPhase::Began, {50, 75}}, {1, TouchPhase::Began, {100, 0}}}));

    app->HandleEvent(Finger(SDL_FINGERUP, 1, 500, 0.25f, 0.25f));
    app->HandleEvent(Finger(SDL_FINGERMOTION, 2, 500, 1.0f, 0.0f));
    app->HandleEvent(Finger(SDL_FINGERMOTION, 3, 9, 0.1f, 0.1f));  // a finger never put down: nothing
    // A lifted finger is still listed for one frame as Ended, and the unknown finger from device 3
    // adds no entry.
    EXPECT_EQ(Touches(*app),
              (std::vector<Seen>{{0, TouchPhase::Ended, {50, 75}}, {1, TouchPhase::Moved, {200, 100}}}));

    app->HandleEvent(Finger(SDL_FINGERDOWN, 1, 501, 0.0f, 0.5f));  // slot 0 is free again
    // The finger that stayed down comes first although its slot is the higher one: the list does
    // not follow slot numbers.
    EXPECT_EQ(Touches(*app),
              (std::vector<Seen>{{1, TouchPhase::Stationary, {200, 100}}, {0, TouchPhase::Began, {0, 50}}}));

    // Losing the focus cancels every finger and forgets their slots.
    SDL_Event focus{};
    focus.window.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app->HandleEvent(focus);
    for (const Seen& t : Touches(*app)) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.finger;
    // This finger held slot 1 and was never lifted; getting slot 0 now shows that the focus loss
    // cleared the slots.
    app->HandleEvent(Finger(SDL_FINGERDOWN, 2, 500, 0.5f, 0.5f));
    EXPECT_EQ(Touches(*app), (std::vector<Seen>{{0, TouchPhase::Began, {100, 50}}}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // HandleEvent answers true for a quit, where a touch gave false.
    EXPECT_TRUE(app->HandleEvent(quit));
}

// Every key keyboard play reads comes in under the name the game asks for.
TEST(SdlInputTest, KeysComeInByTheNamesTheGameReads) {
    auto app = HeadlessApp(200, 100, DOGBED_SOURCE_DIR "/assets");
    ASSERT_TRUE(app);
    // Both Enter keys share one name, and Ctrl or the GUI key turns Z into the same shortcut. The
    // Ctrl key pressed by itself keeps its plain name, though its own modifier bit is set.
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        const char* name;
    } keys[] = {
        {SDLK_TAB, KMOD_NONE, "Tab"},
        {SDLK_RETURN, KMOD_NONE, "Return"},
        {SDLK_KP_ENTER, KMOD_NONE, "Return"},
        {SDLK_SPACE, KMOD_NONE, "Space"},
        {SDLK_UP, KMOD_NONE, "Up"},
        {SDLK_DOWN, KMOD_NONE, "Down"},
        {SDLK_LEFT, KMOD_NONE, "Left"},
        {SDLK_RIGHT, KMOD_NONE, "Right"},
        {SDLK_ESCAPE, KMOD_NONE, "Escape"},
        {SDLK_r, KMOD_NONE, "R"},
        {SDLK_u, KMOD_NONE, "U"},
        {SDLK_z, KMOD_LCTRL, "Ctrl+Z"},
        {SDLK_z, KMOD_RGUI, "Ctrl+Z"},
        {SDLK_LCTRL, KMOD_LCTRL, "Left Ctrl"},
    };
    // No key-up is sent between entries, and each press has a step of its own before it is read.
    for (const auto& key : keys) {
        SDL_Event event{};
        event.key.type = SDL_KEYDOWN;
        event.key.keysym.sym = key.sym;
        event.key.keysym.mod = key.mod;
        app->HandleEvent(event);
        app->engine().Step(1.0f / 60.0f);
        EXPECT_TRUE(app->engine().input().GetKeyDown(key.name)) << key.name;
    }
}

// The renderer draws into a plain memory surface, which lets Brightest read the result straight
// from its pixels. The app is a member, so it outlives TearDown and is still there when the
// renderer and surface are released.
class SdlTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = HeadlessApp(64, 64, DOGBED_SOURCE_DIR "/assets");
        ASSERT_TRUE(app);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        font = FindGameFont({}, DOGBED_SOURCE_DIR "/assets");
    }
    // GoogleTest runs this even when an assertion ended SetUp early, hence the null checks. The
    // renderer goes before the surface it draws into; each test's TextCache is a local and is gone
    // by then.
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // The brightest red channel the texture leaves on black.
    int Brightest(const TextTexture& tex) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect to{0, 0, tex.width, tex.height};
        SDL_RenderCopy(renderer, tex.texture, nullptr, &to);
        int best = 0;
        auto* pixels = static_cast<const uint8_t*>(surface->pixels);
        // Text larger than the 400 by 200 surface is read only as far as the surface reaches. In
        // RGBA32 red is the first byte of a pixel, so x * 4 lands on it.
        for (int y = 0; y < std::min(tex.height, surface->h); ++y)
            for (int x = 0; x < std::min(tex.width, surface->w); ++x)
                best = std::max<int>(best, pixels[y * surface->pitch + x * 4]);
        return best;
    }

    std::unique_ptr<SdlApp> app;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path font;
};

TEST_F(SdlTextTest, LinesComeOutWhiteSizedAndCached) {
    TextCache texts(renderer, font);
    ASSERT_TRUE(texts.hasFont()) << font;
    TextTexture line = texts.Get("Dog Bed", 32, 0, 0, 0);
    ASSERT_TRUE(line.texture);
    EXPECT_GT(line.height, 24);
    EXPECT_LT(line.height, 64);
    EXPECT_GT(line.width, 2 * line.height);  // seven characters wide
    // Get takes no colour, so the texture itself has to reach full white.
    EXPECT_EQ(Brightest(line), 255);
    EXPECT_EQ(texts.Get("Dog Bed", 32, 0, 0, 0).texture, line.texture);  // rendered once

    TextTexture larger = texts.Get("Dog Bed", 48, 0, 0, 0);
    EXPECT_GT(larger.width, line.width);
    TextTexture outline = texts.Get("Dog Bed", 32, 3, 0, 0);
    // An outline of 3 pixels widens the text on both sides: 2 * 3 = 6.
    EXPECT_GE(outline.width, line.width + 6);
    // A wrap width breaks the text into lines no wider than it; a line break always breaks.
    TextTexture wrapped = texts.Get("Dog Bed Dog Bed Dog Bed", 32, 0, 120, 1);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 2 * line.height);
    EXPECT_GE(texts.Get("Dog\nBed", 32, 0, 0, 0).height, 2 * line.height);

    // Empty text and a size of zero give a null texture, so whoever draws must check for one.
    EXPECT_FALSE(texts.Get("", 32, 0, 0, 0).texture);
    EXPECT_FALSE(texts.Get("Dog", 0, 0, 0, 0).texture);
}

TEST_F(SdlTextTest, WithoutAFontNothingIsDrawnAndTheLogSaysSo) {
    // The capture has to exist before the cache, whose constructor logs the missing font.
    LogCapture log;
    TextCache texts(renderer, "/no/such/font.ttf");
    EXPECT_FALSE(texts.hasFont());
    EXPECT_TRUE(log.Contains("no font found"));
    EXPECT_FALSE(texts.Get("Dog Bed", 32, 0, 0, 0).texture);
}

TEST(SdlTextSizes, FontSizesGoInSteps) {
    // Sizes round up: anything below 8 takes 8, then steps of 2 lead to 48 and steps of 8 follow.
    // So 8.5 becomes 10, 47 becomes 48, 48.5 becomes 56 and 100 becomes 104.
    const std::pair<float, int> steps[] = {{1, 8},   {8, 8},   {8.5f, 10},  {9, 10},   {46, 46},
                                           {47, 48}, {48, 48}, {48.5f, 56}, {100, 104}};
    for (auto [pixels, size] : steps) EXPECT_EQ(TextCache::SizeStep(pixels), size) << pixels;
}

// A second of a soft 440 Hz tone, 16-bit mono.
std::string ToneWav() {
    const uint32_t rate = 22050, samples = rate;
    std::string wav;
    auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus 44100
    // bytes of samples.
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 22050 samples of 2 bytes on one channel, 44100.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(
            8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / static_cast<double>(rate)))));
    return wav;
}

// Passing -1 asks the mixer for a value without changing it. The volumes come in channel order,
// idle channels left out.
std::vector<int> PlayingVolumes() {
    std::vector<int> volumes;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel)) volumes.push_back(Mix_Volume(channel, -1));
    return volumes;
}

TEST(SdlAudioTest, OneShotsOverlapAtTheirVolumeAndBadSoundsAreReportedOnce) {
    TempFolder assets;
    std::filesystem::create_directories(assets.path() / "sounds");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the app can read it.
    std::ofstream(assets.path() / "sounds" / "tone.wav", std::ios::binary) << ToneWav();
    std::ofstream(assets.path() / "sounds" / "broken.wav", std::ios::binary) << "RIFF and nothing else";
    auto app = HeadlessApp(64, 64, assets.path());
    ASSERT_TRUE(app);
    ASSERT_NE(Mix_AllocateChannels(-1), 0) << "the mixer did not open";
    AudioSystem& audio = app->engine().audio();

    LogCapture log;
    audio.Play(AudioClip{"tone", "sounds/tone.wav"}, 0.5f, 0);
    audio.Play(AudioClip{"tone", "sounds/tone.wav"}, 2.0f, 0);  // louder than full: full
    // Half volume is 64 of the mixer's 128, and 2.0 is held at 128. Two entries show that the
    // second play did not cut off the first.
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}));
    // The second round repeats the same failures; the log counts below must stay at one each, and
    // no failed sound may take up a channel.
    for (int i = 0; i < 2; ++i) {
        audio.Play(AudioClip{"broken", "sounds/broken.wav"}, 1.0f, 0);
        audio.Play(AudioClip{"missing", "sounds/missing.wav"}, 1.0f, 0);
    }
    EXPECT_EQ(log.Count("sounds/broken.wav does not decode"), 1u);
    EXPECT_EQ(log.Count("sounds/missing.wav: does not exist"), 1u);
    EXPECT_EQ(PlayingVolumes().size(), 2u);
}

// The game's own sounds are IMA ADPCM (a quarter of PCM's bytes, for the browser's download): SDL's own
// reader decodes each to the mixer's rate, as long as it was made and at the common peak soundgen gives it.
TEST(SdlAudioTest, ShippedSoundsDecodeAtTheirLengthAndPeak) {
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DOGBED_SOURCE_DIR "/assets/sounds")) {
        if (entry.path().extension() != ".wav") continue;
        ++sounds;
        const std::string name = entry.path().filename().string();
        std::ifstream file(entry.path(), std::ios::binary);
        // The format tag lies at byte 20, after the 12-byte RIFF header and the 8-byte head of the
        // fmt chunk, so 22 bytes reach just past it.
        std::string head(22, '\0');
        file.read(head.data(), 22);
        EXPECT_EQ(static_cast<uint8_t>(head[20]), 0x11) << name << " is not IMA ADPCM";
        SDL_AudioSpec decoded{};
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(entry.path().string().c_str(), &decoded, &buffer, &bytes), nullptr)
            << name << ": " << SDL_GetError();
        EXPECT_EQ(decoded.freq, 44100) << name;
        EXPECT_EQ(decoded.channels, 1) << name;
        // An assertion that stops the test, because the cast below reads the buffer as 16-bit
        // samples.
        ASSERT_EQ(decoded.format, AUDIO_S16SYS) << name;
        const auto* samples = reinterpret_cast<const int16_t*>(buffer);
        const size_t count = bytes / 2;
        int peak = 0;
        for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        SDL_FreeWAV(buffer);
        const double seconds = static_cast<double>(count) / decoded.freq;
        EXPECT_GE(seconds, 0.1) << name;
        EXPECT_LE(seconds, 2.0) << name;
        // -3 dBFS, within what the coding moves a peak.
        EXPECT_NEAR(20 * std::log10(peak / 32767.0), -3.0, 0.5) << name;
    }
    // Without this count an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(sounds, 8);
}

// The files packed with the app (on Android, the APK's assets) are read whole through SDL, within a cap.
TEST(SdlPackagedFiles, AreReadWholeWithinTheirCap) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "index.txt";
    std::ofstream(file, std::ios::binary) << "1\nlevels/dataGrids0.txt\n";

    Result<Bytes> read = SdlApp::ReadPackagedFile(file.string());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(std::string(read->begin(), read->end()), "1\nlevels/dataGrids0.txt\n");
    // The file has 24 bytes, so a cap of 4 must give an error and not the first 4 bytes.
    EXPECT_EQ(SdlApp::ReadPackagedFile(file.string(), 4).error().kind, ErrorKind::TooLarge);
    EXPECT_EQ(SdlApp::ReadPackagedFile((folder.path() / "none.txt").string()).error().kind,
              ErrorKind::Missing);
}

}  // namespace
}  // namespace dogbed

namespace dogbed {
namespace {

// The OpenGL implementations that draw on the processor, by the names they give (GL_RENDERER).
TEST(SdlRendererChoice, OpenGlOnTheProcessorIsLeftForTheSoftwareRenderer) {
    // The telling word may stand first or follow another, as the two SwiftShader entries show, so
    // comparing only the start of the name would not do.
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"SwiftShader Device (Subzero)", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Adreno (TM) 640", false},
        {"", false},
    };
    for (auto [name, software] : names) EXPECT_EQ(SdlApp::IsSoftwareRasteriser(name), software) << name;
}

// Which renderer draws is in the data folder's log, not only on the terminal: the renderer is chosen before
// the engine opens that file.
TEST(SdlRendererChoice, IsWrittenToTheLogFile) {
    Log::SetEcho(false);
    TempFolder data("dogbed-renderer-log");
    {
        // The inner scope destroys the app before its log is read, while the outer TempFolder
        // keeps the folder in place.
        SdlAppOptions options;
        options.headless = true;
        options.width = 90;
        options.height = 160;
        options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
        options.dataFolder = data.path();
        Result<std::unique_ptr<SdlApp>> app = SdlApp::Create(options);
        ASSERT_TRUE(app) << app.error().message;
    }
    Log::SetEcho(true);
    std::ifstream log(data.path() / "dogbed.log");
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("renderer software (headless)"), std::string::npos) << text;
}

}  // namespace
}  // namespace dogbed
