# What `cmake --install` puts under a prefix: the SDK a game is built against
# outside this tree (docs/SDK.md).
#   bin/                  orvel-player, orvel-build, orvel-data
#   include/orvel/        the public headers, by their paths in this tree
#   lib/cmake/Orvel/      the CMake package: Orvel::ScriptApi,
#                         orvel_add_script_assembly and orvel_add_bundle, and
#                         Orvel::Name for each shipped script library, and
#                         EmbedShaders.cmake for libraries that carry shaders
#   lib/orvel/Managed/    the shipped script libraries (orvel_install_script_assembly)
# No engine library is installed: a script library links no engine code, it
# resolves the engine against the player or builder that loads it.
include(CMakePackageConfigHelpers)

install(TARGETS orvel-player orvel-build orvel-data RUNTIME DESTINATION bin)

# The headers scripts include and every header those include, found when
# installing, so a header that starts including another needs no list edited.
install(CODE "set(ORVEL_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallPublicHeaders.cmake)

set(ORVEL_PACKAGE_DIR lib/cmake/Orvel)
# The SDK version a script library records, as the scripting layer defines it (Platform/Calvex).
get_target_property(ORVEL_SDK_DEFINITION calvex INTERFACE_COMPILE_DEFINITIONS)
list(FILTER ORVEL_SDK_DEFINITION INCLUDE REGEX "^ORVEL_SDK_VERSION=")
configure_file(${CMAKE_SOURCE_DIR}/cmake/OrvelConfig.cmake.in ${CMAKE_BINARY_DIR}/OrvelConfig.cmake @ONLY)
# A script library runs only in a player of its own SDK version.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/OrvelConfigVersion.cmake COMPATIBILITY ExactVersion)
install(FILES ${CMAKE_BINARY_DIR}/OrvelConfig.cmake ${CMAKE_BINARY_DIR}/OrvelConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/ScriptAssembly.cmake ${CMAKE_SOURCE_DIR}/cmake/Bundle.cmake
  ${CMAKE_SOURCE_DIR}/Tools/OrvelBuild/Shaders/EmbedShaders.cmake
  DESTINATION ${ORVEL_PACKAGE_DIR})
