# orvel_add_script_assembly(Name SOURCES file... [LINKS OtherAssembly...])
#
# Builds the script assembly "Name.dll" as the shared object Name.so in
# ${CMAKE_BINARY_DIR}/Managed, the folder orvel-build finds script libraries in
# (a bundle holds them in Data/Managed/). One of its sources defines the entry
# function with ORVEL_SCRIPT_ASSEMBLY (Platform/Calvex/AssemblyLibraryEntry.h).
#
# It compiles against the engine's headers (target Orvel::ScriptApi) but links
# no engine code: the engine's symbols resolve against the player or builder
# that loads it, so a game has one copy of every engine global. LINKS names
# script assemblies it builds on: targets of orvel_add_script_assembly, or
# libraries the SDK ships (Orvel::Name). They load before it, from the same
# folder, and a bundle must list them too: a shipped one is copied, with the
# shipped ones it links, into ${CMAKE_BINARY_DIR}/Managed before it is built.
function(orvel_add_script_assembly name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  if(NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "usage: orvel_add_script_assembly(Name SOURCES file... [LINKS OtherAssembly...])")
  endif()
  add_library(${name} SHARED ${arg_SOURCES})
  # "Name.dll" is Name.so: no "lib" prefix and no version, so the file name is the soname a
  # dependent library records and the loader finds beside it.
  # No run path: what it needs of other script libraries is loaded before it, from its own folder.
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" SKIP_BUILD_RPATH ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/Managed)
  target_link_libraries(${name} PRIVATE Orvel::ScriptApi ${arg_LINKS})
  set_target_properties(${name} PROPERTIES ORVEL_SCRIPT_LINKS "${arg_LINKS}")
  _orvel_copy_shipped_libraries(${name} "${arg_LINKS}")
  # The libraries of LINKS are named in its note too (ORVEL_SCRIPT_ASSEMBLY): the linker records
  # only those it calls into, and a class that merely derives from one of theirs calls nothing.
  if(arg_LINKS)
    set(needs "")
    foreach(link IN LISTS arg_LINKS)
      string(APPEND needs "\"$<TARGET_FILE_NAME:${link}>\",")
    endforeach()
    target_compile_definitions(${name} PRIVATE "ORVEL_SCRIPT_ASSEMBLY_NEEDS=${needs}")
  endif()
  # orvel_add_bundle (cmake/Bundle.cmake) builds a project's libraries before its bundles.
  set_property(GLOBAL APPEND PROPERTY ORVEL_SCRIPT_ASSEMBLIES ${name})
endfunction()

# Each shipped (imported) script library among links and what those link in turn: copied into the
# project's Managed/ folder, where orvel_add_bundle finds a bundle's libraries, before target is built.
function(_orvel_copy_shipped_libraries target links)
  set(pending ${links})
  set(seen "")
  while(pending)
    list(POP_FRONT pending link)
    if(link IN_LIST seen OR NOT TARGET ${link})
      continue()
    endif()
    list(APPEND seen ${link})
    get_target_property(imported ${link} IMPORTED)
    get_target_property(type ${link} TYPE)
    if(NOT imported OR NOT type STREQUAL "SHARED_LIBRARY")
      continue()
    endif()
    get_target_property(more ${link} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
    get_target_property(source ${link} IMPORTED_LOCATION)
    get_filename_component(file_name ${source} NAME)
    string(MAKE_C_IDENTIFIER "orvel_managed_${file_name}" copy)
    if(NOT TARGET ${copy})
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Managed/${file_name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/Managed/${file_name}
        DEPENDS ${source}
        COMMENT "Copying the SDK's script library ${file_name} into Managed/"
        VERBATIM)
      add_custom_target(${copy} DEPENDS ${CMAKE_BINARY_DIR}/Managed/${file_name})
    endif()
    add_dependencies(${target} ${copy})
  endwhile()
endfunction()
