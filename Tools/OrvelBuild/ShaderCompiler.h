#pragma once

#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <cstdint>
#include <string>

// Turns shader source into the shader asset a build ships: the source is
// checked with the engine's own parser, every OpenGL ES text sub-program
// ("gles3 " or "gles ") becomes a binary record of the blob (type 4 or 5),
// and its text in the source becomes "GpuProgramIndex N" (line count kept, so
// later messages name the author's lines). Other sub-programs stay as text.
struct ShaderCompileError
{
    std::string message;
    int line = 0;
};

class GlslCheck;

// False with the first error (and its line) when the source does not parse,
// or when `glsl` (may be null) finds an OpenGL ES program that does not
// compile or link (at the line of the program's text the driver names).
// channelsRead (may be null) receives the vertex channels any program binds
// (bit 1 << channel: position 0, normal 1, colour 2, texture coordinates 3
// to 6, tangent 7), real-time lightmap ("DYNAMICLIGHTMAP_ON") variants aside.
bool CompileShader(const std::string& source, ShaderBlobWriter::StoredShader& stored,
                   ShaderCompileError& error, GlslCheck* glsl = nullptr, uint32_t* channelsRead = nullptr);
