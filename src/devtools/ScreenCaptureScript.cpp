// ScreenCaptureScript: the C key's numbered screenshots.
#include "devtools/ScreenCaptureScript.h"

#include "engine/Engine.h"
#include "engine/Picture.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {

// On the C key, captures the screen and writes it as a numbered PNG. The number advances before
// the capture, so a failed attempt uses one up too. An empty capture or a failed write is logged
// and not retried.
void ScreenCaptureScript::Update() {
    if (!engine().input().GetKeyDown("C")) return;
    const std::string name = "iOS " + typePhone + " " + std::to_string(screenInt) + ".png";
    screenInt = screenInt + 1;
    const Picture screen = engine().CaptureScreen();
    if (screen.empty()) {
        Log::Error("cannot save the screenshot " + name + ": nothing draws the screen");
        return;
    }
    if (Status saved = Files::WriteAtomic(name, EncodePng(screen)); !saved)
        Log::Error("cannot save the screenshot " + saved.error().About(name).message);
}

}  // namespace dogbed
