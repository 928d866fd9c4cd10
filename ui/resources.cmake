# The main window's definition: compiled from resources/Unit1.form into the
# component stream at build time and embedded as the resource TFORM1.
set(_form_source "${PROJECT_SOURCE_DIR}/resources/Unit1.form")
set(_form_stream "${CMAKE_CURRENT_BINARY_DIR}/Unit1.tpf")
add_custom_command(
  OUTPUT "${_form_stream}"
  COMMAND form_compiler "${_form_source}" "${_form_stream}" "${_form_stream}.d"
  DEPENDS form_compiler "${_form_source}" "${PROJECT_SOURCE_DIR}/resources/photograph.jpg"
  DEPFILE "${_form_stream}.d"
  COMMENT "Compiling the window definition Unit1.form"
  VERBATIM)

add_library(ui_resources OBJECT)
target_link_libraries(ui_resources PRIVATE components)
rublemer_embed_resource(ui_resources TFORM1 "${_form_stream}")
