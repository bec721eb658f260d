// libFuzzer target for the script reader: every line of the input is carried out against a small headless
// scene (a camera and a button). Lines that write files (screenshot, state) are left out, and frames run at
// a minute each so a wait of an hour stays quick. Beyond crashes: a refused line always says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/headless/HeadlessBackend.h"
#include "backends/headless/ScriptRunner.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "storage/Log.h"

namespace {

bool WritesFiles(std::string_view line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return false;
    line.remove_prefix(start);
    return line.starts_with("screenshot") || line.starts_with("state");
}

// N frames at a minute each is quick for any N a script may ask; more than this many are not.
bool RunsTooManyFrames(std::string_view line) {
    return line.find("frames") != std::string_view::npos && line.size() > 12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    dogbed::HeadlessBackend backend;
    dogbed::Engine& engine = backend.engine();
    engine.Build([&] {
        dogbed::GameObject& camera = engine.CreateObject("Main Camera");
        camera.tag = "MainCamera";
        camera.AddComponent<dogbed::Camera>();
        dogbed::GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<dogbed::Canvas>();
        dogbed::GameObject& button = engine.CreateObject("Button", &canvas.transform());
        button.AddComponent<dogbed::UIRect>();
        button.AddComponent<dogbed::Button>();
    });
    dogbed::ScriptRunner runner(engine, 60.0f);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (WritesFiles(line) || RunsTooManyFrames(line)) continue;
        dogbed::Status ran = runner.RunLine(line);
        if (!ran && ran.error().message.empty()) std::abort();
    }
    return 0;
}
