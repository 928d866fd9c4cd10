# The Windows build (cmake/mingw-w64.cmake): what it takes besides the
# toolchain. Its programs run under Wine through cmake/wine.sh, in a Wine
# prefix of the build tree's own (wine/prefix): wine/run is CTest's emulator,
# so that every test, GoogleTest's listing of tests included, runs there.
set(RUBLEMER_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
file(WRITE "${RUBLEMER_WINE_DIR}/run"
  "#!/bin/sh\nexec '${PROJECT_SOURCE_DIR}/cmake/wine.sh' '${RUBLEMER_WINE_DIR}' run \"$@\"\n")
file(CHMOD "${RUBLEMER_WINE_DIR}/run" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RUBLEMER_WINE_DIR}/run")

include(${CMAKE_CURRENT_LIST_DIR}/WindowsSourcePackage.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake)

# libjpeg: Debian has none for mingw-w64, so its source package of
# libjpeg-turbo, the one the Debian program links, is built statically.
# With its SIMD code, assembled by nasm, as Debian builds it: in its plain C
# the floating-point inverse DCT the program decodes with gives other
# pixels (16,281 of the photograph's bytes differ), and the Windows program
# shows the Debian program's pixels (tests/ui/photograph_pixels.txt).
# Without an explicit install prefix its configuration asks for
# c:/libjpeg-turbo-gcc64.
rublemer_windows_source_package(libjpeg-turbo jpeg_prefix
  -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_SIMD=1 -DREQUIRE_SIMD=1 -DCMAKE_ASM_NASM_COMPILER=nasm
  -DWITH_TURBOJPEG=0)
# Named outright: the toolchain's search stays within the target's root.
set(JPEG_INCLUDE_DIR "${jpeg_prefix}/include" CACHE PATH "libjpeg's headers, built for Windows" FORCE)
set(JPEG_LIBRARY_RELEASE "${jpeg_prefix}/lib/libjpeg.a" CACHE FILEPATH "libjpeg, built for Windows" FORCE)
find_package(JPEG REQUIRED)

# zlib (Debian's libz-mingw-w64-dev), for the HTTP answer's decompression:
# its static archive, not the import library of zlib1.dll beside it, which
# FindZLIB would take.
find_library(ZLIB_LIBRARY_RELEASE NAMES libz.a REQUIRED)

# Google Benchmark for the benchmarks built for Windows (bench/windows/),
# from Debian's source package likewise.
if(BUILD_TESTING)
  rublemer_windows_source_package(benchmark benchmark_prefix
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF
    -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF -DBUILD_SHARED_LIBS=OFF
    # Debian's patches take the version from here, not from git.
    -DGIT_VERSION=0.0.0)
  set(benchmark_DIR "${benchmark_prefix}/lib/cmake/benchmark" CACHE PATH "Google Benchmark, built for Windows" FORCE)
  find_package(benchmark REQUIRED CONFIG)
endif()
