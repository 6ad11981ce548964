# The kit's shaders, made at build time from one template (ShaderVariants.cmake) and embedded as a
# table (Tools/OrvelBuild/Shaders/EmbedShaders.cmake) that KitShaders.cpp includes:
# orvel_widget_kit_shaders(TARGET...) gives each target the table's folder and builds it first. The
# names agree with Core/KitTexts.h (a test compares them).
set(ORVEL_WIDGET_KIT_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
function(orvel_widget_kit_shaders)
  set(here ${ORVEL_WIDGET_KIT_SHADER_DIR})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/kit-shaders)
  set(table ${folder}/KitShaderSources.inc)
  set(shaders "")
  foreach(base Default Premultiplied)
    foreach(variant "" -Clip1 -Clip2 -Clip3 -Clip4 -Mask)
      list(APPEND shaders ${folder}/${base}${variant}.shader)
    endforeach()
  endforeach()
  foreach(variant -Clip1 -Clip2 -Clip3 -Clip4 -Mask)
    list(APPEND shaders ${folder}/Text${variant}.shader)
  endforeach()
  set(templates ${here}/Widget.shader.in ${here}/Widget.gles3.in ${here}/Widget.gles2.in
    ${here}/Widget.metal-vertex.in ${here}/Widget.metal-fragment.in ${here}/ClipMath.glsl)
  set(embed ${CMAKE_SOURCE_DIR}/Tools/OrvelBuild/Shaders/EmbedShaders.cmake)
  add_custom_command(OUTPUT ${shaders} ${table}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${here} -DOUTPUT_DIR=${folder} "-DDEFAULT_NAME=Widget Kit/Default"
      "-DPREMULTIPLIED_NAME=Widget Kit/Premultiplied Default" "-DTEXT_NAME=GUI/Text Shader" -DHIDDEN_PREFIX=Hidden/
      "-DMASK_SUFFIX= (Texture Mask)" -P ${here}/ShaderVariants.cmake
    COMMAND ${CMAKE_COMMAND} "-DSOURCES=${shaders}" -DOUTPUT=${table} -P ${embed}
    DEPENDS ${templates} ${here}/ShaderVariants.cmake ${embed}
    COMMENT "Making and embedding the widget kit's shaders" VERBATIM)
  add_custom_target(widget_kit_shaders DEPENDS ${table})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} widget_kit_shaders)
    target_include_directories(${target} PRIVATE ${folder})
  endforeach()
endfunction()
