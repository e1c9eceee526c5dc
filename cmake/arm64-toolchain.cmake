# Cross build for 64-bit ARM (the phones' architecture) with Debian's
# aarch64-linux-gnu toolchain and the arm64 library packages (multiarch).
# Test programs run under qemu-user (scripts/test-arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Programs (pkg-config, the code generators) are the build machine's;
# libraries and their pkg-config files are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# The arm64 C library of the multiarch packages is the one the libraries were
# built against: qemu finds it at /lib/ld-linux-aarch64.so.1, with no -L.
# With the kernel's binfmt_misc running arm64 programs through qemu
# (scripts/test-arm64 registers it), they run as they are, and a program that
# starts itself again (/proc/self/exe) starts the arm64 program, not qemu.
if(NOT STREETLINE_ARM64_BINFMT)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
endif()
