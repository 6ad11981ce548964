# cmake -DOUTPUT=FILE -DSOURCES="A.shader;B.shader" -P EmbedShaders.cmake: writes
# each shader file as one initialiser {"A.shader", R"(...)"} of a table a
# source includes (the shaders a script library carries), so the shader
# files need no second copy.
set(text "// Written by EmbedShaders.cmake; edit the shader files it was made from.\n")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" shader)
  string(FIND "${shader}" ")orvelshader\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${source}: holds the text that ends the embedded string")
  endif()
  get_filename_component(name "${source}" NAME)
  string(APPEND text "{\"${name}\", R\"orvelshader(${shader})orvelshader\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
