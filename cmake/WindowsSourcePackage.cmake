# rublemer_windows_source_package(PACKAGE PREFIX_VARIABLE [CMAKE_ARGS...])
# Libraries that Debian has for Linux only, built for the Windows build:
# Debian's own source package PACKAGE is fetched with apt
# (cmake/debian-source.sh: a deb-src entry of the build's own, nothing of the
# machine's apt set-up changed) and built with this build's toolchain and
# CMAKE_ARGS into <build>/PACKAGE/install, whose path PREFIX_VARIABLE is set
# to. Once for the same CMAKE_ARGS: later configurations of the same build
# tree reuse it, and other arguments build it again.
function(rublemer_windows_source_package package prefix_variable)
  set(dir "${CMAKE_BINARY_DIR}/${package}")
  set(prefix "${dir}/install")
  string(SHA1 arguments "${ARGN}")
  set(stamp "${dir}/built-${arguments}")
  set(${prefix_variable} "${prefix}" PARENT_SCOPE)
  if(EXISTS "${stamp}")
    return()
  endif()
  message(STATUS "${package} for Windows: fetching Debian's source package")
  execute_process(
    COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/debian-source.sh" ${package} "${dir}"
    OUTPUT_VARIABLE dsc OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${package} for Windows: could not fetch Debian's source package")
  endif()
  message(STATUS "${package} for Windows: building ${dsc} statically")
  include(ProcessorCount)
  ProcessorCount(jobs)
  if(jobs EQUAL 0 OR jobs GREATER 4)
    set(jobs 4)
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${dir}/source" -B "${dir}/build"
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
            -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${prefix}
            ${ARGN}
    OUTPUT_FILE "${dir}/configure.log" ERROR_FILE "${dir}/configure.log"
    RESULT_VARIABLE result)
  if(result EQUAL 0)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target install -j ${jobs}
      OUTPUT_FILE "${dir}/build.log" ERROR_FILE "${dir}/build.log"
      RESULT_VARIABLE result)
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${package} for Windows: the build failed; see ${dir}/configure.log and build.log")
  endif()
  file(WRITE "${stamp}" "${dsc}\n")
endfunction()
