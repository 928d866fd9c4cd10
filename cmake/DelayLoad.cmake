# Windows' DLLs that the first window does not need are loaded at the first
# call of one of their functions instead of at process start, where every
# imported DLL (and every DLL it imports in turn) is loaded and attached
# before wWinMain runs:
#   winhttp   the exchange with the bank, on the first request (F5);
#   shlwapi   the fetcher's helpers, with it;
#   oleacc    the accessibility service's objects, when a screen reader asks;
#   oleaut32  the accessibility objects' strings and variants.
# ole32 (COM, started with the application) and comctl32 (the common
# controls, registered with it) are needed before the first window and stay
# ordinary imports.
#
# For each of them a delay-import library is made from the exports of
# mingw-w64's import library (dlltool --output-delaylib) and stands in its
# place under the same name: a target called `winhttp` is what every
# `target_link_libraries(... winhttp)` of the tree then links. The calls go
# through mingw-w64's delay-load helper (libdelayimp.a).
set(RUBLEMER_DELAY_LOADED winhttp shlwapi oleacc oleaut32)

find_program(RUBLEMER_DLLTOOL NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-dlltool x86_64-w64-mingw32-dlltool
  REQUIRED)
find_library(RUBLEMER_DELAYIMP_LIBRARY delayimp REQUIRED)
set(delay_dir "${CMAKE_BINARY_DIR}/delay-load")
file(MAKE_DIRECTORY "${delay_dir}")

foreach(dll IN LISTS RUBLEMER_DELAY_LOADED)
  find_library(RUBLEMER_IMPORT_LIBRARY_${dll} ${dll} REQUIRED)
  set(import_library "${RUBLEMER_IMPORT_LIBRARY_${dll}}")
  set(def "${delay_dir}/${dll}.def")
  set(delay_library "${delay_dir}/lib${dll}_delay.a")
  # Made again only when the import library changes.
  if(NOT EXISTS "${delay_library}" OR "${import_library}" IS_NEWER_THAN "${delay_library}")
    execute_process(COMMAND ${CMAKE_NM} -g --defined-only "${import_library}"
      OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot list the exports of ${import_library}")
    endif()
    # Each function's import stub defines __imp_NAME.
    string(REGEX MATCHALL "[0-9a-fA-F]+ I __imp_[A-Za-z0-9_@?$]+" entries "${symbols}")
    set(exports "")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^.* I __imp_" "" name "${entry}")
      string(APPEND exports "  ${name}\n")
    endforeach()
    if(exports STREQUAL "")
      message(FATAL_ERROR "${import_library} has no function to delay-load")
    endif()
    file(WRITE "${def}" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}")
    execute_process(COMMAND "${RUBLEMER_DLLTOOL}" --input-def "${def}" --dllname ${dll}.dll
        --output-delaylib "${delay_library}"
      WORKING_DIRECTORY "${delay_dir}" RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      file(REMOVE "${delay_library}")
      message(FATAL_ERROR "cannot make the delay-import library of ${dll}.dll: ${errors}")
    endif()
  endif()
  add_library(${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(${dll} PROPERTIES
    IMPORTED_LOCATION "${delay_library}"
    INTERFACE_LINK_LIBRARIES "${RUBLEMER_DELAYIMP_LIBRARY}")
endforeach()
