// The browser build's side of the SDL backend: the frame loop on the page's animation frames, the data
// folder copied into the browser's storage after every save, and the calls the page makes into the game
// (the state dump, the back gesture, a sign-in link, a storage that failed). Empty in every other build.
#include "backends/web/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// The page scrolls the wallpaper itself, behind the canvas (index.html's dogbedBackdrop): its compositor
// moves it along its drift, so a screen where nothing else moves presents no frame at all.
class PageBackdrop : public BackdropPainter {
  public:
    void Show(const Backdrop& b, const std::vector<uint8_t>* tile, int outputWidth,
              int outputHeight) override {
        // The tile's pixels go over only when they are new: the page keeps the last ones.
        EM_ASM(
            {
                if (Module.dogbedBackdrop)
                    Module.dogbedBackdrop.show({
                        tile : $0 ? HEAPU8.subarray($0, $0 + $1 * $2 * 4) : null,
                        tileWidth : $1,
                        tileHeight : $2,
                        originX : $3,
                        originY : $4,
                        restX : $5,
                        restY : $6,
                        driftX : $7,
                        driftY : $8,
                        width : $9,
                        height : $10
                    });
            },
            tile ? tile->data() : nullptr, b.tileWidth, b.tileHeight, b.originX, b.originY, b.restX, b.restY,
            b.driftX, b.driftY, outputWidth, outputHeight);
    }
    void Hide() override {
        EM_ASM({
            if (Module.dogbedBackdrop) Module.dogbedBackdrop.hide();
        });
    }
};

PageBackdrop pageBackdrop;

// What phone guidelines ask of a touch target: 44 CSS pixels each way.
constexpr double kLeastButtonCssPixels = 44.0;

SdlApp* page = nullptr;
double lastFrameMs = 0.0;
std::string lastState;
// The time the game itself spent in each of the last frames (its step and drawing, not the browser's).
std::array<double, 120> frameWorkMs{};
size_t framesTimed = 0;

void BrowserFrame(void*) {
    const double now = emscripten_get_now();
    const double dt = lastFrameMs > 0.0 ? (now - lastFrameMs) / 1000.0 : 0.0;
    lastFrameMs = now;
    const uint64_t presented = page->framesPresented();
    const bool going = page->StepFrame(dt);
    frameWorkMs[framesTimed++ % frameWorkMs.size()] = emscripten_get_now() - now;
    // The page counts the frames the game presented (a screen where nothing moves presents none).
    if (page->framesPresented() != presented) {
        EM_ASM({
            if (Module.dogbedFramePresented) Module.dogbedFramePresented();
        });
    }
    if (going) return;
    // Back on the start screen quits, as at an app's root: the page goes back to what was before it.
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.dogbedQuit) Module.dogbedQuit();
    });
}

}  // namespace

void RunInBrowser(SdlApp& app) {
    page = &app;
    app.SetBackdropPainter(&pageBackdrop);
    // Buttons of 44 CSS pixels at least, in every orientation.
    const double pixelRatio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    app.engine().screen().minButtonPixels = static_cast<float>(kLeastButtonCssPixels * pixelRatio);
    // Every saved file is copied into the browser's storage at once (the page's dogbedPersist, which
    // queues a flush while one is under way).
    Files::SetPersistHook([](const std::filesystem::path&) {
        EM_ASM({
            if (Module.dogbedPersist) Module.dogbedPersist();
        });
    });
    // The page's animation frame drives the loop (0: the browser's own rate), and hidden pages get none.
    // The stack is left as it is: the app lives on after Run, until the page goes.
    emscripten_set_main_loop_arg(BrowserFrame, &app, 0, true);
}

}  // namespace dogbed

extern "C" {

// The same JSON as a script's `state FILE.json`, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* dogbed_state_json() {
    if (!dogbed::page) return "null";
    dogbed::Engine& engine = dogbed::page->engine();
    dogbed::lastState = engine.ui().DumpState(engine).dump();
    return dogbed::lastState.c_str();
}

// The median time the game spent in one of its last frames, in milliseconds (the page's speed figure).
EMSCRIPTEN_KEEPALIVE double dogbed_frame_work_ms() {
    const size_t n = std::min(dogbed::framesTimed, dogbed::frameWorkMs.size());
    if (n == 0) return 0.0;
    std::array<double, 120> sorted = dogbed::frameWorkMs;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    return sorted[n / 2];
}

// The browser's back gesture: the phone's back button.
EMSCRIPTEN_KEEPALIVE void dogbed_back() {
    if (dogbed::page) dogbed::page->engine().input().KeyDown("Escape");
}

// The page was opened again with a sign-in link (#code=...) while the game runs: the game signs in to that
// account and merges its progress, as at a start with the link.
EMSCRIPTEN_KEEPALIVE void dogbed_cloud_code(const char* code) {
    if (dogbed::page && code && !dogbed::page->engine().gameServices().UseTransferCode(code))
        dogbed::Log::Warning("the page's sign-in link carries no transfer code the game can use");
}

// The browser refused to keep the data folder (storage full or switched off).
EMSCRIPTEN_KEEPALIVE void dogbed_storage_failed(const char* reason) {
    dogbed::Log::Error(std::string("the browser's storage failed: ") + (reason ? reason : "unknown"));
    dogbed::Files::ReportPersistFailure();
}
}

#endif
