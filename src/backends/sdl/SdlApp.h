// The SDL2 backend: a resizable portrait window (or, headless, the software renderer on a surface), the
// frame loop with real frame times, and SDL's touch, mouse, key and app events turned into engine input.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "base/Result.h"
#include "engine/Engine.h"
#include "storage/TempFolder.h"

namespace dogbed {

struct SdlAppOptions {
    bool headless = false;
    int width = 540;  // window size in points, or the headless picture in pixels
    int height = 960;
    std::filesystem::path dataFolder;      // empty: SDL's per-app folder (a temporary one when headless)
    std::filesystem::path assetsRoot;      // empty: found beside the program or in the source tree
    std::filesystem::path servicesFolder;  // the simulated game services' folder; empty: in the data folder
    ServiceMakers services;                // empty: the simulators
    std::optional<uint64_t> seed;
    std::optional<CivilDate> date;  // today for the game, in place of the device's clock
    std::string title = "Dog Bed";
    std::string logFileName = "dogbed.log";  // in the data folder, or a path of its own
};

class SdlApp {
  public:
    // Starts SDL and the engine; null with the reason in `error` when that is not possible (no display).
    static Result<std::unique_ptr<SdlApp>> Create(const SdlAppOptions& options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    Engine& engine() { return *engine_; }
    SceneRenderer& renderer() { return *scene_; }

    // Runs frames until the window is closed, or for at most `seconds` (benchmarks leave it alone a while).
    // In the browser the page's animation frames run them instead (RunInBrowser in backends/web).
    void Run(double seconds = std::numeric_limits<double>::infinity());
    // One turn of the frame loop: SDL's events, a step of `dt` seconds, and the frame presented when
    // something on screen changed. False when the program is asked to quit.
    bool StepFrame(double dt);
    // Draws the current scene into the renderer without presenting it, then saves it as a PNG.
    bool Screenshot(const std::filesystem::path& file);
    // The headless picture (or the window) gets a new size in pixels, as a phone turned or a window
    // resized; tells whether it worked. The game sees the new size from its next frame on.
    bool Resize(int width, int height);
    void DrawFrame();
    // Draws the current scene as a picture to keep (every picture rasterised at its drawn size).
    void DrawStillFrame();
    // After a step: draws the frame as the window loop does and presents it, when anything on screen
    // changed; tells whether it did.
    bool ShowFrame();
    // The frames presented so far.
    uint64_t framesPresented() const { return framesPresented_; }
    // The scrolling wallpaper is drawn by this painter from now on (the browser's page), not by the
    // renderer; it must outlive the app.
    void SetBackdropPainter(BackdropPainter* painter);

    // The program ends once this app is gone: what the game keeps is written as always when the engine
    // goes, but the audio device is left for the process's end to close (SdlAudio::LeaveOpenAtExit), so
    // quitting takes no longer than the game's own shutting down.
    void EndProcessWithApp() { endsProcess_ = true; }

    // Turns one SDL event into engine input; true when it asks the program to quit. Run pumps SDL's queue
    // through it.
    bool HandleEvent(const SDL_Event& event);

    // Whether the window is on screen with the app in the foreground (the loop draws only then).
    bool drawing() const { return !hidden_ && !background_; }

    // Where the program's files are found.
    static std::filesystem::path ProgramFolder();
    static std::filesystem::path FindAssets();
    // Whether an OpenGL implementation of this name draws on the processor (llvmpipe, softpipe,
    // SwiftShader): the window then takes SDL's software renderer instead.
    static bool IsSoftwareRasteriser(std::string glRendererName);
    // SDL's key name as the game asks for keys ("R", "Escape", "1"); Android's back key is "Escape".
    static std::string KeyName(const SDL_KeyboardEvent& key);
    // A file packed with the app, by its relative path, through SDL (the APK's assets on Android), at most
    // `maxBytes` long.
    static Result<Bytes> ReadPackagedFile(const std::string& relativePath,
                                          size_t maxBytes = ReadLimit::kMedia);

  private:
    SdlApp() = default;
    Status Init(const SdlAppOptions& options);
    Status StartSdl(const SdlAppOptions& options);
    Status OpenRenderer(const SdlAppOptions& options);
    // The asked folder, else a temporary one for a headless run, else SDL's per-app folder (empty when
    // SDL has none).
    std::filesystem::path DataFolder(const SdlAppOptions& options);
    void StartEngine(const SdlAppOptions& options);
    void ConnectServices(const SdlAppOptions& options);
    void PumpEvents(bool* quit);
    void HandleWindowEvent(const SDL_WindowEvent& window);
    // When the renderer SDL chose draws with OpenGL on the processor, closes it (the software renderer on
    // the window's pixels takes its place); tells why the renderer is the one it is.
    std::string LeaveSoftwareOpenGl();
    void LogRendererChoice(const std::string& why);
    // The software renderer on the window's own pixels; tells whether it opened.
    bool OpenWindowSurfaceRenderer();
    void ReopenWindowSurfaceRenderer();
    // The headless picture and the window's own pixels keep what was drawn; a window's renderer may not
    // (then null).
    SDL_Surface* KeptOutput() const {
        return surface_ ? surface_ : windowSurface_ ? SDL_GetWindowSurface(window_) : nullptr;
    }
    // The renderer of the scene made afresh (a new output, or the old one's textures lost).
    void NewScene();
    void HandleFinger(const SDL_TouchFingerEvent& finger);
    void SyncScreenSize();
    int FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool create);

    bool sdlStarted_ = false;
    bool endsProcess_ = false;
    bool hidden_ = false;
    std::string rendererChoice_;  // the renderer's line for the log
    bool windowSurface_ = false;  // drawing into the window's own pixels (the software path)
    bool background_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the headless picture
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TempFolder> tempData_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SceneRenderer> scene_;
    BackdropPainter* backdropPainter_ = nullptr;
    uint64_t framesPresented_ = 0;
    std::filesystem::path fontFile_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
};

}  // namespace dogbed
