# Cross-building for another Debian architecture on this machine, chosen
# with RUBLEMER_ARCH (Debian's name: arm64, armhf, i386, s390x, ...):
#   cmake -S . -B build/armhf -DRUBLEMER_ARCH=armhf -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake
# The compiler is Debian's cross compiler g++-<GNU type>. The whole program
# also needs that architecture's libraries from their :<arch> packages
# (multiarch, beside this machine's: tools/install-deps.sh ARCH); the static
# tests of tests/cross/ need none. What is built runs under qemu-user, and
# i386 code natively: the kernel runs 32-bit x86 programs itself.
if(NOT RUBLEMER_ARCH)
  message(FATAL_ERROR "Name the architecture: -DRUBLEMER_ARCH=arm64 (or another of cmake/debian-architectures.txt)")
endif()
# Checks of the compiler configure small projects of their own, which read
# this file again and need the architecture too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUBLEMER_ARCH)

# The architecture's row of the table: Debian's name, GNU type (the
# compiler's prefix), multiarch folder of its libraries, processor as CMake
# names it, whole or static, and what runs its programs.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian-architectures.txt _rublemer_architectures REGEX "^[a-z0-9]")
set(_rublemer_row)
foreach(row IN LISTS _rublemer_architectures)
  string(REGEX REPLACE " +" ";" fields "${row}")
  list(GET fields 0 name)
  if(name STREQUAL RUBLEMER_ARCH)
    set(_rublemer_row ${fields})
  endif()
endforeach()
if(NOT _rublemer_row)
  message(FATAL_ERROR "Unknown architecture ${RUBLEMER_ARCH}")
endif()
list(GET _rublemer_row 1 _rublemer_gnu_type)
list(GET _rublemer_row 2 _rublemer_multiarch)
list(GET _rublemer_row 3 _rublemer_processor)
list(SUBLIST _rublemer_row 5 -1 _rublemer_runner)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_rublemer_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${_rublemer_multiarch})
set(CMAKE_C_COMPILER ${_rublemer_gnu_type}-gcc)
set(CMAKE_CXX_COMPILER ${_rublemer_gnu_type}-g++)

# pkg-config reads that architecture's libraries' files only.
set(PKG_CONFIG_EXECUTABLE ${_rublemer_gnu_type}-pkg-config CACHE FILEPATH "pkg-config for ${RUBLEMER_ARCH}")

# Tests, build steps that run a program of the build (in tests/cross/) and
# anything else started through CMake run as the table says: under
# user-mode qemu, with / as the root where the loader and libraries of the
# architecture are found, or (i386) natively.
set(CMAKE_CROSSCOMPILING_EMULATOR ${_rublemer_runner})
