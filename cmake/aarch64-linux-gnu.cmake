# Toolchain for 64-bit ARM Linux (the phone's processor) with Debian's cross compiler and arm64 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(DOGBED_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${DOGBED_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DOGBED_TARGET_TRIPLE}-g++)
# Debian's multiarch folders: arm64 libraries in /usr/lib/aarch64-linux-gnu, headers shared with the host.
set(CMAKE_LIBRARY_ARCHITECTURE ${DOGBED_TARGET_TRIPLE})

# Never pick up a host (x86-64) library: only the cross sysroot and the arm64 multiarch folders.
set(CMAKE_FIND_ROOT_PATH /usr/${DOGBED_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Test programs and test discovery run under user-mode emulation, with the cross sysroot as their root.
find_program(DOGBED_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DOGBED_QEMU} -L /usr/${DOGBED_TARGET_TRIPLE})
