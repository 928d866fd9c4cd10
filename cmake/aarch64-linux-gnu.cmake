# Cross-building for arm64 (aarch64) on a Debian machine with the arm64
# architecture added: the cross compiler from g++-aarch64-linux-gnu, the
# arm64 libraries from their :arm64 packages (multiarch, beside this
# machine's), and qemu-aarch64 to run what is built (tests, the program).
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config reads the arm64 libraries' files only.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Tests (and anything else started through CMake) run under user-mode qemu,
# with / as the root where the arm64 loader and libraries are found.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
