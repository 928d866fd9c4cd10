# libjpeg for the Windows build: Debian has no libjpeg for mingw-w64, so
# Debian's own source package of libjpeg-turbo, the one the Debian program
# links, is fetched with apt (cmake/debian-source.sh: a deb-src entry of the
# build's own, nothing of the machine's apt set-up changed) and cross-built
# with this build's toolchain into a static libjpeg in libjpeg-turbo/ of the
# build tree, once: later configurations of the same tree reuse it. Then
# find_package(JPEG) finds it as it finds Debian's on Debian.
set(_jpeg_dir "${CMAKE_BINARY_DIR}/libjpeg-turbo")
set(_jpeg_prefix "${_jpeg_dir}/install")
set(_jpeg_stamp "${_jpeg_dir}/built")

if(NOT EXISTS "${_jpeg_stamp}")
  message(STATUS "libjpeg for Windows: fetching Debian's source package libjpeg-turbo")
  execute_process(
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/debian-source.sh" libjpeg-turbo "${_jpeg_dir}"
    OUTPUT_VARIABLE _jpeg_dsc OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _jpeg_result)
  if(NOT _jpeg_result EQUAL 0)
    message(FATAL_ERROR "libjpeg for Windows: could not fetch Debian's source package libjpeg-turbo")
  endif()
  message(STATUS "libjpeg for Windows: building ${_jpeg_dsc} statically")
  include(ProcessorCount)
  ProcessorCount(_jpeg_jobs)
  if(_jpeg_jobs EQUAL 0 OR _jpeg_jobs GREATER 4)
    set(_jpeg_jobs 4)
  endif()
  # Without SIMD: its assembler (nasm) is not needed, and the decoder takes
  # the same C paths as everywhere. Without an explicit install prefix its
  # configuration asks for c:/libjpeg-turbo-gcc64.
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${_jpeg_dir}/source" -B "${_jpeg_dir}/build"
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
            -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${_jpeg_prefix}
            -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_SIMD=0 -DWITH_TURBOJPEG=0
    OUTPUT_FILE "${_jpeg_dir}/configure.log" ERROR_FILE "${_jpeg_dir}/configure.log"
    RESULT_VARIABLE _jpeg_result)
  if(_jpeg_result EQUAL 0)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --build "${_jpeg_dir}/build" --target install -j ${_jpeg_jobs}
      OUTPUT_FILE "${_jpeg_dir}/build.log" ERROR_FILE "${_jpeg_dir}/build.log"
      RESULT_VARIABLE _jpeg_result)
  endif()
  if(NOT _jpeg_result EQUAL 0)
    message(FATAL_ERROR "libjpeg for Windows: the build failed; see ${_jpeg_dir}/configure.log and build.log")
  endif()
  file(WRITE "${_jpeg_stamp}" "${_jpeg_dsc}\n")
endif()

# Named outright: the toolchain's search stays within the target's root.
set(JPEG_INCLUDE_DIR "${_jpeg_prefix}/include" CACHE PATH "libjpeg's headers, built for Windows" FORCE)
set(JPEG_LIBRARY_RELEASE "${_jpeg_prefix}/lib/libjpeg.a" CACHE FILEPATH "libjpeg, built for Windows" FORCE)
find_package(JPEG REQUIRED)
