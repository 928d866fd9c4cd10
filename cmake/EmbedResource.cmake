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
