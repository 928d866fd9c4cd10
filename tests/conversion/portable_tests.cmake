# The tests of the conversion that hold for either extended type: run
# against `conversion`, against `conversion_soft`, and cross-built for
# Debian's other architectures (tests/cross/).
set(CONVERSION_PORTABLE_TESTS)
foreach(source
    bad_input_test.cpp
    decimal_separator_test.cpp
    format_number_reference_test.cpp
    format_number_test.cpp
    parse_number_test.cpp
    recalculate_test.cpp
    software_environment_test.cpp
    store_double_test.cpp
    exact_text.cpp
    separators.cpp
    uint128_test.cpp)
  list(APPEND CONVERSION_PORTABLE_TESTS ${CMAKE_CURRENT_LIST_DIR}/${source})
endforeach()
