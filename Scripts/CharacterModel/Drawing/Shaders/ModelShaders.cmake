# The model's shaders, made at build time from one template (ModelShaderVariants.cmake), and the hit-area
# line shader (Lines.shader), embedded as a table (EmbedShaders.cmake of the builder's shaders, shipped with
# the SDK) that ModelShaders.cpp includes:
# orvel_character_model_shaders(TARGET...) gives each target the table's folder and builds it first (the
# table is made once, whichever call comes first).
set(ORVEL_CHARACTER_MODEL_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
function(orvel_character_model_shaders)
  set(here ${ORVEL_CHARACTER_MODEL_SHADER_DIR})
  set(texts ${here}/../../CharacterTexts.h)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/character-model-shaders)
  set(table ${folder}/ModelShaderSources.inc)
  set(shaders ${folder}/Mask.shader)
  foreach(index RANGE 19)
    list(APPEND shaders ${folder}/Model${index}.shader)
  endforeach()
  set(templates ${here}/Model.shader.in ${here}/Model.gles3.in ${here}/Model.gles2.in
    ${here}/Model.metal-vertex.in ${here}/Model.metal-fragment.in)
  # In the engine's tree the builder's copy; built against the SDK, the one its package ships.
  set(embed ${CMAKE_SOURCE_DIR}/Tools/OrvelBuild/Shaders/EmbedShaders.cmake)
  if(NOT EXISTS ${embed})
    set(embed ${Orvel_DIR}/EmbedShaders.cmake)
  endif()
  if(NOT TARGET character_model_shaders)
    add_custom_command(OUTPUT ${shaders} ${table}
      COMMAND ${CMAKE_COMMAND} -DFOLDER=${here} -DOUTPUT_DIR=${folder} -DTEXTS=${texts}
        -P ${here}/ModelShaderVariants.cmake
      COMMAND ${CMAKE_COMMAND} "-DSOURCES=${shaders};${here}/Lines.shader" -DOUTPUT=${table} -P ${embed}
      DEPENDS ${templates} ${texts} ${here}/ModelShaderVariants.cmake ${embed} ${here}/Lines.shader
      COMMENT "Making and embedding the character model's shaders" VERBATIM)
    add_custom_target(character_model_shaders DEPENDS ${table})
  endif()
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} character_model_shaders)
    target_include_directories(${target} PRIVATE ${folder})
  endforeach()
endfunction()
