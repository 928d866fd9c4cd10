# The program built with a damaged window definition, for the tests of its
# start-up failures, provoked without any help from the program:
#   rublemer_damaged_definitions(MAKER)
# makes rublemer_without_definition (no definition at all) and
# rublemer_with_cut_photograph (a definition whose photograph is cut short
# to 300 bytes), each with MAKER(NAME), the caller's function that adds the
# program's executable NAME as its platform builds it, without the
# definition.
function(rublemer_damaged_definitions maker)
  cmake_language(CALL ${maker} rublemer_without_definition)

  set(form "${PROJECT_SOURCE_DIR}/resources/Unit1.form")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${form}")
  file(READ "${form}" form_text)
  string(REPLACE "\"photograph.jpg\"" "\"photograph-cut.jpg\"" cut_form_text "${form_text}")
  set(cut_dir "${CMAKE_CURRENT_BINARY_DIR}/cut_photograph")
  file(WRITE "${cut_dir}/Unit1.form" "${cut_form_text}")
  add_custom_command(
    OUTPUT "${cut_dir}/photograph-cut.jpg"
    COMMAND head -c 300 "${PROJECT_SOURCE_DIR}/resources/photograph.jpg" > "${cut_dir}/photograph-cut.jpg"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/photograph.jpg"
    COMMENT "Cutting the photograph short for a damaged window definition")
  cmake_language(CALL ${maker} rublemer_with_cut_photograph)
  rublemer_embed_form(rublemer_with_cut_photograph TFORM1 "${cut_dir}/Unit1.form"
    DEPENDS "${cut_dir}/photograph-cut.jpg")
endfunction()
