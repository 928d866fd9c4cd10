# Building for 64-bit Windows on this machine with Debian's mingw-w64 (the
# POSIX threads flavour, whose C++ library has std::thread and std::mutex):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# (`make windows` does it). Everything is linked statically: the executables
# carry the C++ runtime, libgcc and winpthread in themselves and import only
# Windows' own DLLs, so that one .exe runs as it is. Programs of the build run
# under Wine (cmake/WineRun.cmake): the tests through CTest's emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_rublemer_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_rublemer_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_rublemer_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_rublemer_mingw}-windres)

# Headers and libraries of the target only; the build's programs from this
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_rublemer_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A library is found as its static archive, never as the import library of
# a DLL (zlib's libz.dll.a beside libz.a).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# No libstdc++, libgcc or winpthread DLL beside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
