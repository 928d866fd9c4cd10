# rublemer_embed_resource(TARGET NAME FILE)
# Embeds FILE in TARGET as the resource NAME (components/application/resources.h).
# TARGET should be an executable or an OBJECT library, so that the
# registration is never dropped by the linker.
function(rublemer_embed_resource target name file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/resource_${target}_${name}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND embed_resource "${name}" "${abs}" "${out}"
    DEPENDS embed_resource "${abs}"
    COMMENT "Embedding resource ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# rublemer_embed_form(TARGET NAME FORM [DEPENDS FILE...])
# Compiles the window definition FORM (the readable text) into a component
# stream with the form compiler and embeds the stream in TARGET as the
# resource NAME, the name of the window class it defines. The compiler lists
# the files the definition reads (its pictures) for the build to depend on;
# DEPENDS names them again for a first build that has no such list yet.
function(rublemer_embed_form target name form)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  get_filename_component(abs "${form}" ABSOLUTE)
  get_filename_component(form_name "${form}" NAME_WE)
  set(stream "${CMAKE_CURRENT_BINARY_DIR}/${target}_${form_name}.tpf")
  add_custom_command(
    OUTPUT "${stream}"
    COMMAND form_compiler "${abs}" "${stream}" "${stream}.d"
    DEPENDS form_compiler "${abs}" ${arg_DEPENDS}
    DEPFILE "${stream}.d"
    COMMENT "Compiling the window definition ${form_name}.form for ${target}"
    VERBATIM)
  rublemer_embed_resource(${target} ${name} "${stream}")
endfunction()

# rublemer_form_fields(TARGET FORM HEADER)
# Writes the C++ part of the window class that the definition FORM gives
# (its controls' fields and the table of fields and handlers the loader
# binds through) into HEADER, a path under the build tree's generated/
# folder, which TARGET takes as an include folder; TARGET's sources include
# it by that path.
function(rublemer_form_fields target form header)
  get_filename_component(abs "${form}" ABSOLUTE)
  get_filename_component(form_name "${form}" NAME_WE)
  set(out "${CMAKE_BINARY_DIR}/generated/${header}")
  get_filename_component(out_dir "${out}" DIRECTORY)
  file(MAKE_DIRECTORY "${out_dir}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND form_compiler --fields "${abs}" "${out}"
    DEPENDS form_compiler "${abs}"
    COMMENT "Writing the fields of the window definition ${form_name}.form"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_include_directories(${target} PUBLIC "${CMAKE_BINARY_DIR}/generated")
endfunction()
