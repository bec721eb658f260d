// What some test builds cannot do: the browser build's tests under node have no FIFOs, no child processes,
// no file size limits and no files of 4 GiB; the arm64 build's tests under qemu's user-mode emulation
// cannot fork (the child spins inside the emulator and never runs on). Such a test is skipped there,
// saying why, and runs everywhere else.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define DOGBED_SKIP_IN_BROWSER(why) GTEST_SKIP() << "not under the browser's engine: " << why
#define DOGBED_SKIP_WITHOUT_FORK(why) GTEST_SKIP() << "not under the browser's engine: " << why
#elif defined(DOGBED_TEST_EMULATOR)
#define DOGBED_SKIP_IN_BROWSER(why) static_cast<void>(0)
#define DOGBED_SKIP_WITHOUT_FORK(why) \
    GTEST_SKIP() << "not under user-mode emulation, where a forked child hangs: " << why
#else
#define DOGBED_SKIP_IN_BROWSER(why) static_cast<void>(0)
#define DOGBED_SKIP_WITHOUT_FORK(why) static_cast<void>(0)
#endif
