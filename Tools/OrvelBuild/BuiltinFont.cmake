# The built-in font's file, DejaVu Sans of fonts-dejavu-core, compiled into a
# target that builds the builder's sources: orvel_embed_builtin_font(TARGET)
# gives BuiltinFont.cpp its path (ORVEL_BUILTIN_FONT_FILE).
find_file(ORVEL_BUILTIN_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
function(orvel_embed_builtin_font target)
  target_compile_definitions(${target} PRIVATE ORVEL_BUILTIN_FONT_FILE="${ORVEL_BUILTIN_FONT_FILE}")
  set_source_files_properties(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BuiltinFont.cpp TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS ${ORVEL_BUILTIN_FONT_FILE})
endfunction()
