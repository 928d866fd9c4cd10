# rublemer_launcher(TARGET VARIABLE)
# Sets VARIABLE to a command file that starts the executable TARGET from a
# test (a child process, the end-to-end suite): the executable itself, or in
# a cross build a script that execs it through the emulator of the toolchain
# file, so that the process id stays the program's.
function(rublemer_launcher target variable)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${variable} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "A cross build that runs its programs needs CMAKE_CROSSCOMPILING_EMULATOR")
  endif()
  set(emulator)
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator "'${word}' ")
  endforeach()
  set(script "${CMAKE_BINARY_DIR}/launchers/${target}")
  set(${variable} "${script}" PARENT_SCOPE)
  get_property(written GLOBAL PROPERTY rublemer_launcher_${target})
  if(written)
    return()
  endif()
  set_property(GLOBAL PROPERTY rublemer_launcher_${target} TRUE)
  file(GENERATE OUTPUT "${script}"
    CONTENT "#!/bin/sh\nexec ${emulator}'$<TARGET_FILE:${target}>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endfunction()
