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

# libjpeg, from Debian's source package, built for Windows.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsLibjpeg.cmake)

# zlib (Debian's libz-mingw-w64-dev), for the HTTP answer's decompression:
# its static archive, not the import library of zlib1.dll beside it, which
# FindZLIB would take.
find_library(ZLIB_LIBRARY_RELEASE NAMES libz.a REQUIRED)
