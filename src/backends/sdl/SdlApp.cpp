// Starting SDL, the window or the headless surface, and the frame loop with its event translation.
#include "backends/sdl/SdlApp.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>

#include "services/SimulatedGameServices.h"
#include "services/SimulatedServices.h"
#include "storage/BundledAssets.h"
#include "storage/Log.h"

#ifndef DOGBED_ASSETS_DIR
#define DOGBED_ASSETS_DIR ""
#endif

namespace dogbed {
namespace {

// A frame after a stall (a debugger, the app coming back from the background) counts as at most this.
constexpr double kMaxFrameTime = 1.0 / 3.0;
// The window's frame rate cap.
constexpr double kFrameTime = 1.0 / 60.0;

// OpenGL's entry points use the system's calling convention, which on 32-bit Windows is not C's.
#if defined(_WIN32)
#define DOGBED_GL_CALL __stdcall
#else
#define DOGBED_GL_CALL
#endif

// The name of the OpenGL implementation a renderer draws with ("llvmpipe (LLVM 15.0.6, 256 bits)"), or
// empty when it draws without OpenGL. Its context is current once the renderer is made.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char*(DOGBED_GL_CALL*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool IsVirtualVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

Result<std::unique_ptr<SdlApp>> SdlApp::Create(const SdlAppOptions& options) {
    std::unique_ptr<SdlApp> app(new SdlApp());
    if (Status started = app->Init(options); !started) return started.error();
    return app;
}

std::filesystem::path SdlApp::ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
}

std::filesystem::path SdlApp::FindAssets() {
    std::error_code ec;
    std::filesystem::path beside = ProgramFolder() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return std::filesystem::path(DOGBED_ASSETS_DIR);
}

namespace {

// What stops a start is the machine's (no display, no video driver): said, not thrown.
Error NoStart(std::string reason) {
    return {ErrorKind::Unreadable, std::move(reason)};
}

}  // namespace

namespace {

// glibc serves a large block from the heap once a block that large was freed (its mmap threshold follows
// the largest freed), and a heap seldom shrinks: the pictures rasterised and let go as the screens change
// left their memory resident. Large blocks are mapped and unmapped on their own instead.
void ReturnLargeBlocks() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

Status SdlApp::Init(const SdlAppOptions& options) {
    ReturnLargeBlocks();
    if (Status sdl = StartSdl(options); !sdl) return sdl;
    if (Status renderer = OpenRenderer(options); !renderer) return renderer;
    StartEngine(options);
    return {};
}

Status SdlApp::StartSdl(const SdlAppOptions& options) {
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // Headless, nothing reads SDL's quit event: the program's own handlers end a script on SIGINT or
        // SIGTERM, and SDL must not take those signals over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    // The left mouse button comes in as a touch of its own device, so the game plays with it and still
    // tells it from a finger; a real touch is not also turned into a mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a display server SDL's attempts print their own puzzling lines; say it plainly instead.
    if (!options.headless && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return NoStart("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return NoStart(std::string("SDL could not start: ") + SDL_GetError());
    sdlStarted_ = true;
    if (!options.headless && IsVirtualVideoDriver()) return NoStart("no display found");
    // Without an audio device the mixer says "no sound" once when it fails to open (SdlAudio).
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) Log::Warning(std::string("SDL_ttf: ") + TTF_GetError());
    return {};
}

Status SdlApp::OpenRenderer(const SdlAppOptions& options) {
    if (options.headless) {
        // The textures' own pixel layout: copies onto it are plain copies, not conversions (three times
        // quicker in the software renderer).
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) LogRendererChoice("headless");
    } else {
#ifdef __EMSCRIPTEN__
        // The page's canvas keeps its alpha: where the game leaves it clear the page shows what lies under
        // it (the wallpaper the page scrolls itself).
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif
        window_ =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return NoStart(std::string("no window: ") + SDL_GetError());
        // No vertical sync: the frame loop keeps to 60 frames a second itself, and draws none when nothing
        // changed (a present that waits for the display would spend the frame's time asleep there).
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        std::string why;
        if (!driver || std::strcmp(driver, "software") != 0)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ && !driver) why = LeaveSoftwareOpenGl();
        if (!renderer_) OpenWindowSurfaceRenderer();
        if (renderer_) LogRendererChoice(why.empty() && driver ? "as SDL_RENDER_DRIVER asks" : why);
    }
    if (!renderer_) return NoStart(std::string("no renderer: ") + SDL_GetError());
    return {};
}

// OpenGL drawn by the processor (Mesa's llvmpipe and softpipe, SwiftShader): SDL's OpenGL renderer there
// draws and uploads the whole window for every frame, several times the processor time of SDL's own
// software renderer, which sends only the changed areas.
bool SdlApp::IsSoftwareRasteriser(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* known : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"}) {
        if (name.find(known) != std::string::npos) return true;
    }
    return false;
}

std::string SdlApp::LeaveSoftwareOpenGl() {
    const std::string gl = OpenGlRendererName(renderer_);
    if (gl.empty()) return "SDL's choice";
    if (!IsSoftwareRasteriser(gl)) return "SDL's choice, OpenGL on " + gl;
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return "SDL's choice was OpenGL on " + gl +
           ", a software rasteriser that draws the whole window every frame; the software renderer sends "
           "only the changed areas";
}

void SdlApp::LogRendererChoice(const std::string& why) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return;
    std::string chosen = std::string("renderer ") + info.name;
    if (windowSurface_) chosen += " on the window's own pixels";
    // Said once the engine has opened the log file, so that the line is in dogbed.log too.
    rendererChoice_ = why.empty() ? chosen : chosen + " (" + why + ")";
}

bool SdlApp::OpenWindowSurfaceRenderer() {
    // The software renderer draws straight into the window's own pixels, which stay from one frame to the
    // next, and only the changed areas are sent to the display. (SDL would otherwise show the window's
    // pixels through an OpenGL texture, uploading all of them every frame.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    renderer_ = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    windowSurface_ = renderer_ != nullptr;
    return windowSurface_;
}

void SdlApp::ReopenWindowSurfaceRenderer() {
    // A resized window has new pixels, and the textures belong to the renderer that made them.
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (!OpenWindowSurfaceRenderer()) {
        Log::Error(std::string("the window lost its renderer: ") + SDL_GetError());
        return;
    }
    NewScene();
}

std::filesystem::path SdlApp::DataFolder(const SdlAppOptions& options) {
    if (!options.dataFolder.empty()) return options.dataFolder;
    if (options.headless) {
        tempData_ = TempFolder::ForThisRun("dogbed-data");
        return tempData_->path();
    }
    char* pref = SDL_GetPrefPath("Korvel", "DogBed");
    if (!pref) {
        Log::Warning(std::string("no data folder (") + SDL_GetError() +
                     "): progress and settings last only while the game runs");
        return {};
    }
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

void SdlApp::StartEngine(const SdlAppOptions& options) {
    EngineConfig config;
    config.dataFolder = DataFolder(options);
    config.assetsRoot = options.assetsRoot.empty() ? FindAssets() : options.assetsRoot;
#ifdef __ANDROID__
    // The APK's assets are no files: copied out once per app version, they are read as on the desktop.
    if (options.assetsRoot.empty() && !config.dataFolder.empty()) {
        auto read = [](const std::string& path) { return ReadPackagedFile(path); };
        if (Result<std::filesystem::path> unpacked = UnpackAssets(read, config.dataFolder))
            config.assetsRoot = *unpacked;
        else
            Log::Error("assets: " + unpacked.error().message);
    }
#endif
    // A window can start minimised, with no pixels yet: then the asked size stands until it has some.
    int w = 0, h = 0;
    bool sized = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0;
    config.screenWidth = sized ? w : options.width;
    config.screenHeight = sized ? h : options.height;
    config.seed = options.seed;
    config.logFileName = options.logFileName;
    config.date = options.date;
    config.servicesFolder = options.servicesFolder;
    config.services = options.services ? options.services : SimulatedServices();
    engine_ = std::make_unique<Engine>(config);
    Log::Info("data folder " + config.dataFolder.string() + ", assets " + config.assetsRoot.string() +
              ", game services " + engine_->servicesFolder().string());
    if (!rendererChoice_.empty()) Log::Info(rendererChoice_);

    engine_->art().LoadManifest(engine_->assets());
    audio_ = std::make_unique<SdlAudio>(engine_->assets());
    if (audio_->open()) engine_->audio().SetOutput(audio_.get());
    fontFile_ = FindGameFont(ProgramFolder(), config.assetsRoot);
    NewScene();
    ConnectServices(options);
}

void SdlApp::ConnectServices(const SdlAppOptions& options) {
    engine_->SetScreenCapture([this] {
        DrawStillFrame();
        Picture picture;
        picture.rgba = scene_->ReadPixels(&picture.width, &picture.height);
        return picture;
    });
    // In the window the player answers the sign-in prompt; headless the account file answers.
    if (auto* simulated = dynamic_cast<SimulatedGameServices*>(&engine_->gameServices()))
        simulated->settings.promptOnScreen = !options.headless;
}

SdlApp::~SdlApp() {
    if (engine_) {
        engine_->audio().SetOutput(nullptr);
        engine_->SetScreenCapture(nullptr);
    }
    scene_.reset();
    if (audio_ && endsProcess_) audio_->LeaveOpenAtExit();
    const bool audioLeftOpen = audio_ && audio_->leftOpen();
    audio_.reset();
    engine_.reset();
    tempData_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        TTF_Quit();
        IMG_Quit();
        // SDL_Quit would close the audio device left open, and wait for it.
        if (audioLeftOpen)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        else
            SDL_Quit();
    }
}

std::string SdlApp::KeyName(const SDL_KeyboardEvent& key) {
    if (key.keysym.scancode == SDL_SCANCODE_AC_BACK) return "Escape";
    if (key.keysym.sym == SDLK_KP_ENTER) return "Return";  // the keypad's Enter presses as Return does
    const char* name = SDL_GetKeyName(key.keysym.sym);
    if (!name) return "";
    // A key pressed with Ctrl (Cmd on a Mac) is its own key to the game: "Ctrl+Z" takes a move back.
    const bool modifier = key.keysym.sym == SDLK_LCTRL || key.keysym.sym == SDLK_RCTRL ||
                          key.keysym.sym == SDLK_LGUI || key.keysym.sym == SDLK_RGUI;
    if (!modifier && (key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) return std::string("Ctrl+") + name;
    return name;
}

Result<Bytes> SdlApp::ReadPackagedFile(const std::string& relativePath, size_t maxBytes) {
    SDL_RWops* file = SDL_RWFromFile(relativePath.c_str(), "rb");
    if (!file) return Error{ErrorKind::Missing, SDL_GetError()};
    const Sint64 size = SDL_RWsize(file);
    Result<Bytes> result = Error{ErrorKind::Unreadable, "size unknown"};
    if (size > static_cast<Sint64>(maxBytes)) {
        result = Error{ErrorKind::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes"};
    } else if (size >= 0) {
        Bytes bytes(static_cast<size_t>(size));
        const bool whole = bytes.empty() || SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
        result = whole ? Result<Bytes>(std::move(bytes)) : Error{ErrorKind::Unreadable, SDL_GetError()};
    }
    SDL_RWclose(file);
    return result;
}

int SdlApp::FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest id not held by another finger, as phones number their touches.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[key] = id;
    return id;
}

void SdlApp::HandleFinger(const SDL_TouchFingerEvent& finger) {
    const Screen& screen = engine_->screen();
    // SDL gives 0..1 across the window from its top-left; the engine counts pixels from the bottom-left.
    glm::vec2 at(finger.x * static_cast<float>(screen.width),
                 (1.0f - finger.y) * static_cast<float>(screen.height));
    Input& input = engine_->input();
    switch (finger.type) {
        case SDL_FINGERDOWN:
            // SDL hands the left mouse button in as a touch of its own device.
            input.FingerDown(FingerSlot(finger.touchId, finger.fingerId, true), at,
                             finger.touchId == SDL_MOUSE_TOUCHID ? TouchSource::Mouse : TouchSource::Finger);
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerSlot(finger.touchId, finger.fingerId, false); id >= 0)
                input.FingerMove(id, at);
            break;
        case SDL_FINGERUP:
            if (int id = FingerSlot(finger.touchId, finger.fingerId, false); id >= 0) {
                input.FingerUp(id, at);
                fingers_.erase(std::make_pair(finger.touchId, finger.fingerId));
            }
            break;
        default:
            break;
    }
}

void SdlApp::PumpEvents(bool* quit) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleEvent(event)) *quit = true;
    }
}

bool SdlApp::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger);
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) engine_->input().KeyDown(KeyName(event.key));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_->input().CancelAll();
            fingers_.clear();
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            scene_->Invalidate();  // what the window showed may be gone
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            // The textures are gone with the device: start the caches afresh.
            NewScene();
            break;
        default:
            break;
    }
    return false;
}

void SdlApp::HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine_->input().CancelAll();
            fingers_.clear();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (windowSurface_) ReopenWindowSurfaceRenderer();
            [[fallthrough]];
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
            hidden_ = false;
            if (scene_) scene_->Invalidate();  // the window's pixels were lost or are stale
            break;
        default:
            break;
    }
}

bool SdlApp::Resize(int width, int height) {
    if (!surface_) {
        SDL_SetWindowSize(window_, width, height);
        return true;  // the window's size event and SyncScreenSize carry it on
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Error(std::string("cannot resize the headless picture: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    // The textures belong to the renderer that made them: the drawing starts afresh on the new picture.
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    NewScene();
    SyncScreenSize();
    return true;
}

void SdlApp::SyncScreenSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) engine_->ResizeScreen(w, h);
}

void SdlApp::NewScene() {
    scene_ = std::make_unique<SceneRenderer>(renderer_, *engine_, fontFile_, KeptOutput());
    if (backdropPainter_) scene_->SetBackdropPainter(backdropPainter_);
}

void SdlApp::SetBackdropPainter(BackdropPainter* painter) {
    backdropPainter_ = painter;
    if (scene_) scene_->SetBackdropPainter(painter);
}

void SdlApp::DrawFrame() {
    SyncScreenSize();
    if (scene_) scene_->Draw();
}

void SdlApp::DrawStillFrame() {
    SyncScreenSize();
    if (scene_) scene_->DrawStill();
}

bool SdlApp::ShowFrame() {
    if (!scene_ || !scene_->Draw()) return false;
    ++framesPresented_;
    if (!windowSurface_) {
        SDL_RenderPresent(renderer_);
        return true;
    }
    std::vector<SDL_Rect> areas;
    for (const PixelRect& area : scene_->areasLastFrame()) areas.push_back(ToSdlRect(area));
    SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
    return true;
}

bool SdlApp::StepFrame(double dt) {
    bool quit = false;
    PumpEvents(&quit);
    if (quit) return false;
    SyncScreenSize();
    engine_->Step(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameTime)));
    if (engine_->quitRequested()) return false;
    // Presented only when something on screen changed.
    ShowFrame();
    return true;
}

void SdlApp::Run(double seconds) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto since = [frequency](Uint64 then) {
        return static_cast<double>(SDL_GetPerformanceCounter() - then) / frequency;
    };
    const Uint64 begin = SDL_GetPerformanceCounter();
    Uint64 last = begin;
    while (since(begin) < seconds) {
        if (!drawing()) {
            // Hidden or in the background: nothing is drawn and the game waits, asleep until SDL has news.
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100) && HandleEvent(event)) break;
            last = SDL_GetPerformanceCounter();
            continue;
        }
        double dt = since(last);
        last = SDL_GetPerformanceCounter();
        if (!StepFrame(dt)) break;
        // At most 60 frames a second, by the clock rather than the display's vertical sync.
        double spare = kFrameTime - since(last);
        if (spare > 0.0) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
    }
}

bool SdlApp::Screenshot(const std::filesystem::path& file) {
    DrawStillFrame();
    return scene_->SaveScreenshot(file);
}

}  // namespace dogbed
