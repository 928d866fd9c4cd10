# The main window's definition: compiled from resources/Unit1.form into the
# component stream at build time and embedded as the resource TFORM1.
add_library(ui_resources OBJECT)
target_link_libraries(ui_resources PRIVATE components)
rublemer_embed_form(ui_resources TFORM1 "${PROJECT_SOURCE_DIR}/resources/Unit1.form"
  DEPENDS "${PROJECT_SOURCE_DIR}/resources/photograph.jpg")
