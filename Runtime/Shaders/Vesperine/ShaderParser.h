#pragma once

#include "Runtime/Shaders/Vesperine/ParserShader.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vesperine
{
// What decides which sub-programs a parse keeps: the renderer the shader
// loads for and, on the OpenGL ES renderers (8, 11, 17), the API names the
// context answers to ("gles3 "); a sub-program is kept when its API string
// contains one of them. Renderers without a name of their own keep them all.
struct ShaderParseOptions
{
    int renderer = 4;
    std::vector<std::string> glesApiNames;
};

// Parses one shader source (a leading UTF-8 byte-order mark skipped) into its
// parse tree. Errors and warnings go to messages with their lines; a syntax
// error ("Parse error: syntax error"), a scanner failure or a too deeply
// nested source ("Parse error: memory exhausted") gives null. Other errors
// (a bad program type) leave a tree and an error in messages.
std::unique_ptr<ParserShader> ParseShaderSource(const char* source, size_t length,
                                                const ShaderParseOptions& options, ShaderErrors& messages);

// The parser's limit on open scopes, counted two entries per scope.
constexpr int kParserStackLimit = 10000;
} // namespace Vesperine
