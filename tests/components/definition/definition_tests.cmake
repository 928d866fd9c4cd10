# The window-definition stream's tests: plain C++ with no window system, so
# that they also run cross-built for other processors (tests/cross/). They
# read the real definition as this build's form compiler writes it (run
# through the emulator in a cross build) and the resource embedder embeds it.
#   rublemer_definition_tests(ROOT GTEST_MAIN [PREFIX])
# ROOT is the top of the source tree, GTEST_MAIN the GoogleTest main to link,
# PREFIX goes before each CTest test's name.
function(rublemer_definition_tests root gtest_main)
  set(here ${root}/tests/components/definition)
  add_executable(definition_tests
    ${here}/component_stream_test.cpp
    ${here}/definition_test.cpp
    ${here}/embedded_definition.h
    ${root}/components/application/resources.cpp)
  target_link_libraries(definition_tests PRIVATE components_definition ${gtest_main})
  rublemer_embed_form(definition_tests TFORM1 "${root}/resources/Unit1.form"
    DEPENDS "${root}/resources/photograph.jpg")
  include(GoogleTest)
  set(prefix)
  if(ARGC GREATER 2)
    set(prefix TEST_PREFIX "${ARGV2}")
  endif()
  gtest_discover_tests(definition_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES ${prefix})
endfunction()
