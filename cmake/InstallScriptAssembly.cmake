# orvel_install_script_assembly(Name HEADERS folder [ALIAS Short])
#
# Ships the script assembly Name (a target of orvel_add_script_assembly) with
# the SDK, the one way every script library the engine provides is shipped:
# `cmake --install` puts Name.so under lib/orvel/Managed/ and the headers
# below folder (relative to the calling CMakeLists.txt) under include/orvel/
# at their paths in the tree, and the installed package gains the imported
# target Orvel::Name, which carries the library's own LINKS. In the tree
# Orvel::Name is an alias of Name, so the engine's samples and a game built
# against the SDK name it alike: orvel_add_script_assembly(Game ... LINKS
# Orvel::Name). A library whose file name is not a fit target name
# ("OrvelEngine.UI") is known as Orvel::Short instead.
set(ORVEL_MANAGED_DIR lib/orvel/Managed)

function(orvel_install_script_assembly name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADERS;ALIAS" "")
  if(NOT arg_HEADERS OR arg_UNPARSED_ARGUMENTS OR NOT TARGET ${name})
    message(FATAL_ERROR "usage: orvel_install_script_assembly(Name HEADERS folder [ALIAS Short]), Name a script assembly")
  endif()
  set(package_name ${name})
  if(arg_ALIAS)
    set(package_name ${arg_ALIAS})
  endif()
  add_library(Orvel::${package_name} ALIAS ${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${ORVEL_MANAGED_DIR})
  get_filename_component(folder ${arg_HEADERS} ABSOLUTE)
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${folder})
  install(DIRECTORY ${folder}/ DESTINATION include/orvel/${path} FILES_MATCHING PATTERN "*.h")

  # What the installed package knows of it: a file of its own beside OrvelConfig.cmake, which reads
  # every such file, so a new library needs no edit of the package.
  set(links "Orvel::ScriptApi")
  get_target_property(own_links ${name} ORVEL_SCRIPT_LINKS)
  foreach(link IN LISTS own_links)
    string(REGEX REPLACE "^Orvel::" "" link "${link}")
    list(APPEND links "Orvel::${link}")
  endforeach()
  set(file_name "${name}.so")
  set(description "${CMAKE_BINARY_DIR}/OrvelLibraries/${name}.cmake")
  file(WRITE ${description}
    "# The script library \"${name}.dll\" of the SDK (cmake/InstallScriptAssembly.cmake).\n"
    "add_library(Orvel::${package_name} SHARED IMPORTED)\n"
    "set_target_properties(Orvel::${package_name} PROPERTIES\n"
    "  IMPORTED_LOCATION \"\${ORVEL_SDK_PREFIX}/${ORVEL_MANAGED_DIR}/${file_name}\"\n"
    "  IMPORTED_SONAME \"${file_name}\"\n"
    "  INTERFACE_LINK_LIBRARIES \"${links}\")\n")
  install(FILES ${description} DESTINATION lib/cmake/Orvel/Libraries)
endfunction()
