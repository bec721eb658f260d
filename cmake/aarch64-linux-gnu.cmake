# Toolchain for 64-bit ARM Linux (the phone's processor) with Debian's cross compiler and arm64 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(DOGBED_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${DOGBED_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DOGBED_TARGET_TRIPLE}-g++)
# Debian's multiarch folders: arm64 libraries in /usr/lib/aarch64-linux-gnu, headers shared with the host.
set(CMAKE_LIBRARY_ARCHITECTURE ${DOGBED_TARGET_TRIPLE})

# Libraries and packages come from the cross sysroot or the host's folders, where the architecture's own
# subfolders (lib/aarch64-linux-gnu) hold the arm64 ones and the header-only packages are shared; the
# host's x86-64 subfolders are never searched. Programs (the tools the build runs) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${DOGBED_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Test programs and test discovery run under user-mode emulation, with the cross sysroot as their root.
find_program(DOGBED_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DOGBED_QEMU} -L /usr/${DOGBED_TARGET_TRIPLE})
