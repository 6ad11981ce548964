# orvel_add_bundle(Name MANIFEST file [DEPENDS file...])
#
# Builds the bundle folder ${CMAKE_BINARY_DIR}/Data/Name (Info.txt and Data/)
# from a manifest with orvel-build, as part of the normal build. The script
# libraries of this project's orvel_add_script_assembly calls are built first
# and laid out from ${CMAKE_BINARY_DIR}/Managed; those the manifest's
# [[assemblies]] name are copied into the bundle's Data/Managed/. DEPENDS
# names the files the manifest reads (meshes, images, shaders), so the bundle
# is built again when one changes. The target is Name_bundle.
function(orvel_add_bundle name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MANIFEST" "DEPENDS")
  if(NOT arg_MANIFEST OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "usage: orvel_add_bundle(Name MANIFEST file [DEPENDS file...])")
  endif()
  get_filename_component(manifest ${arg_MANIFEST} ABSOLUTE)
  set(bundle ${CMAKE_BINARY_DIR}/Data/${name})
  get_property(assemblies GLOBAL PROPERTY ORVEL_SCRIPT_ASSEMBLIES)
  # A bundle built from scratch each time: nothing of an earlier build lingers.
  add_custom_command(OUTPUT ${bundle}/Info.txt
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}
    COMMAND Orvel::orvel-build ${manifest} ${bundle} --assembly-dir ${CMAKE_BINARY_DIR}/Managed
    DEPENDS Orvel::orvel-build ${manifest} ${arg_DEPENDS} ${assemblies}
    COMMENT "Building the bundle Data/${name} from ${arg_MANIFEST}"
    VERBATIM)
  add_custom_target(${name}_bundle ALL DEPENDS ${bundle}/Info.txt)
endfunction()
