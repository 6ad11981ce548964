# The render paths' built-in lighting shaders are shader files, compiled into
# the content builder as text: orvel_embed_path_shaders(TARGET) gives a target
# that compiles the builder's sources the generated PathShaderSources.inc
# that BuiltinShaders.cpp includes.
set(ORVEL_PATH_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
function(orvel_embed_path_shaders target)
  set(sources ${ORVEL_PATH_SHADER_DIR}/Internal-DeferredShading.shader
    ${ORVEL_PATH_SHADER_DIR}/Internal-PrePassLighting.shader)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-shaders)
  set(table ${folder}/PathShaderSources.inc)
  add_custom_command(OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} "-DSOURCES=${sources}" -DOUTPUT=${table}
      -P ${ORVEL_PATH_SHADER_DIR}/EmbedShaders.cmake
    DEPENDS ${sources} ${ORVEL_PATH_SHADER_DIR}/EmbedShaders.cmake
    COMMENT "Embedding the render paths' built-in shaders" VERBATIM)
  target_sources(${target} PRIVATE ${table})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
