// What the browser build's tests cannot do under node (no FIFOs, no child processes, no file size limits,
// no files of 4 GiB): such a test is skipped there, saying why, and runs everywhere else.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define DOGBED_SKIP_IN_BROWSER(why) GTEST_SKIP() << "not under the browser's engine: " << why
#else
#define DOGBED_SKIP_IN_BROWSER(why) static_cast<void>(0)
#endif
