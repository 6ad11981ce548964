# cmake -DOUTPUT=FILE -DSOURCES="A.shader;B.shader" -P EmbedShaders.cmake: writes
# each shader file as one initialiser {"A.shader", R"(...)"} of a table the
# builder includes, so the built-in shaders kept as files need no second copy.
set(text "// Written by EmbedShaders.cmake from Tools/OrvelBuild/Shaders; edit the shader files.\n")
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
