# rublemer_add_msi(TARGET OUTPUT VERSION PROGRAM_TARGET)
# Builds the Windows installer OUTPUT (an MSI, installer/build-msi.sh) of
# version VERSION holding the executable of PROGRAM_TARGET, as part of the
# build (target TARGET). Each version is a product of its own, with a product
# code derived from the version under the installer's upgrade code (which
# installer/rublemer.wxs holds), so that the same version always has the
# same code and a newer one upgrades an older one in place.
function(rublemer_add_msi target output version program_target)
  set(installer ${PROJECT_SOURCE_DIR}/installer)
  file(STRINGS ${installer}/rublemer.wxs line REGEX "UpgradeCode=\"[0-9A-F-]+\"")
  string(REGEX REPLACE ".*UpgradeCode=\"([0-9A-F-]+)\".*" "\\1" upgrade_code "${line}")
  string(UUID product_code NAMESPACE ${upgrade_code} NAME "Rublemer ${version}" TYPE SHA1 UPPER)
  set(icon ${PROJECT_SOURCE_DIR}/resources/rublemer.ico)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${installer}/build-msi.sh ${output} ${version} ${product_code}
            $<TARGET_FILE:${program_target}> ${icon}
    DEPENDS ${installer}/build-msi.sh ${installer}/rublemer.wxs ${icon} ${program_target}
    COMMENT "Building the installer ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
