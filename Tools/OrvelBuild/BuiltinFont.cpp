#include "Tools/OrvelBuild/BuiltinFont.h"

#include <cstddef>

// The font file, located by CMake (ORVEL_BUILTIN_FONT_FILE), taken in whole
// into read-only data.
__asm__(".section .rodata\n"
        ".balign 16\n"
        "orvel_builtin_font_begin:\n"
        ".incbin \"" ORVEL_BUILTIN_FONT_FILE "\"\n"
        "orvel_builtin_font_end:\n"
        ".previous\n");
extern "C" const char orvel_builtin_font_begin[];
extern "C" const char orvel_builtin_font_end[];

std::span<const char> BuiltinFontData()
{
    return {orvel_builtin_font_begin, size_t(orvel_builtin_font_end - orvel_builtin_font_begin)};
}
