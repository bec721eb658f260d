// The game on a web page: the page's animation frames drive the SDL backend's frame loop.
#pragma once

#include "backends/sdl/SdlApp.h"

namespace dogbed {

#ifdef __EMSCRIPTEN__
// Hands the frames to the page and returns at once: the app lives on after it, until the page goes.
void RunInBrowser(SdlApp& app);
#endif

}  // namespace dogbed
