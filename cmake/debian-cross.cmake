# Cross-building for another Debian architecture on this machine, chosen
# with RUBLEMER_ARCH (Debian's name: arm64, armhf, i386, s390x, ...):
#   cmake -S . -B build/armhf -DRUBLEMER_ARCH=armhf -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake
# The compiler is Debian's cross compiler g++-<GNU type>. The whole program
# also needs that architecture's libraries from their :<arch> packages
# (multiarch, beside this machine's: tools/install-deps.sh ARCH); the static
# tests of tests/cross/ need none. What is built runs under qemu-user, and
# i386 code natively: the kernel runs 32-bit x86 programs itself.
if(NOT RUBLEMER_ARCH)
  message(FATAL_ERROR "Name the architecture: -DRUBLEMER_ARCH=arm64 (or armel, armhf, i386, mips64el, mipsel, ppc64el, riscv64, s390x)")
endif()
# Checks of the compiler configure small projects of their own, which read
# this file again and need the architecture too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUBLEMER_ARCH)

# Debian architecture, GNU type (the compiler's prefix), multiarch folder of
# its libraries, processor as CMake names it, and what runs its programs.
set(_rublemer_architectures
  "arm64    aarch64-linux-gnu        aarch64-linux-gnu        aarch64     qemu-aarch64 -L /"
  "armel    arm-linux-gnueabi        arm-linux-gnueabi        arm         qemu-arm -L /"
  "armhf    arm-linux-gnueabihf      arm-linux-gnueabihf      arm         qemu-arm -L /"
  "i386     i686-linux-gnu           i386-linux-gnu           i686        setarch i686"
  "mips64el mips64el-linux-gnuabi64  mips64el-linux-gnuabi64  mips64el    qemu-mips64el -cpu MIPS64R2-generic -L /"
  "mipsel   mipsel-linux-gnu         mipsel-linux-gnu         mipsel      qemu-mipsel -L /"
  "ppc64el  powerpc64le-linux-gnu    powerpc64le-linux-gnu    powerpc64le qemu-ppc64le -L /"
  "riscv64  riscv64-linux-gnu        riscv64-linux-gnu        riscv64     qemu-riscv64 -L /"
  "s390x    s390x-linux-gnu          s390x-linux-gnu          s390x       qemu-s390x -L /")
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
list(SUBLIST _rublemer_row 4 -1 _rublemer_runner)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_rublemer_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${_rublemer_multiarch})
set(CMAKE_C_COMPILER ${_rublemer_gnu_type}-gcc)
set(CMAKE_CXX_COMPILER ${_rublemer_gnu_type}-g++)

# pkg-config reads that architecture's libraries' files only.
set(PKG_CONFIG_EXECUTABLE ${_rublemer_gnu_type}-pkg-config CACHE FILEPATH "pkg-config for ${RUBLEMER_ARCH}")

# Tests, build steps that run a program of the build (in tests/cross/) and
# anything else started through CMake run under user-mode qemu, with / as the
# root where the loader and libraries of the architecture are found; i386
# programs run as they are, setarch only naming the machine i686 to them.
# mips64el runs on a MIPS64 release 2 processor, Debian's baseline: qemu's
# default one keeps no rounding mode set in its floating-point control
# register, so fesetround would seem to do nothing.
set(CMAKE_CROSSCOMPILING_EMULATOR ${_rublemer_runner})
