# The build-time tools of a cross build (the window-definition compiler and
# the resource embedder) must run on the machine that builds, so they are
# built for it: this source tree configured again with RUBLEMER_TOOLS_ONLY,
# with the build machine's own compiler and none of the target's flags, in
# host-tools/ of the build tree. The cross build uses them as imported
# executables under the tools' usual names.
include(ExternalProject)

set(RUBLEMER_HOST_C_COMPILER cc CACHE STRING "C compiler of the build machine, for the build-time tools")
set(RUBLEMER_HOST_CXX_COMPILER c++ CACHE STRING "C++ compiler of the build machine, for the build-time tools")

set(_host_tools_dir "${CMAKE_BINARY_DIR}/host-tools")
set(_host_tools embed_resource form_compiler)
set(_host_tool_files)
foreach(tool IN LISTS _host_tools)
  list(APPEND _host_tool_files "${_host_tools_dir}/build_tools/${tool}")
endforeach()

ExternalProject_Add(host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${_host_tools_dir}"
  # The target's compiler flags and search paths (a package build passes
  # them in the environment) do not apply to the build machine.
  CMAKE_COMMAND env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u PKG_CONFIG_PATH
                    -u PKG_CONFIG_LIBDIR "${CMAKE_COMMAND}"
  CMAKE_ARGS
    -DRUBLEMER_TOOLS_ONLY=ON
    -DRUBLEMER_WERROR=${RUBLEMER_WERROR}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${RUBLEMER_HOST_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${RUBLEMER_HOST_CXX_COMPILER}
  INSTALL_COMMAND ""
  # The tools' sources are this tree's: let their own build decide what is new.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_host_tool_files}
  STEP_TARGETS build)

foreach(tool IN LISTS _host_tools)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${_host_tools_dir}/build_tools/${tool}")
  add_dependencies(${tool} host_tools)
endforeach()
