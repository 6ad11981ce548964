#pragma once

#include "Runtime/Shaders/Vesperine/ParserShader.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vesperine
{
// What loading asks of the asset that holds a shader's source: its name for
// messages, whether it came from a file, and the binary sub-program records
// of its blob that sources point at by index.
class ShaderLoadAsset
{
public:
    virtual ~ShaderLoadAsset() = default;
    virtual const char* GetName() const = 0;
    virtual bool IsPersistent() const = 0;
    // False when the blob holds no record of that number.
    virtual bool GetBinaryRecord(int32_t index, const uint8_t*& bytes, size_t& length) const = 0;
};

// Where one load's names and records come from and go to. referenced
// receives the instance identifiers of every shader found by name (emptied
// first unless keepReferenced); asset may be null (a shader made in code).
struct ShaderLoadRequest
{
    std::vector<int32_t>* referenced = nullptr;
    bool keepReferenced = false;
    const ShaderLoadAsset* asset = nullptr;
    // The renderer sub-programs are chosen for; on the OpenGL ES renderers
    // they are matched against the capability record's API tags.
    int32_t renderer = 4;
};

// Parses source and builds its runtime shader, removing what the current
// device cannot run and resolving fallback and dependencies by name. Null on
// any error in messages, or when no subshader is left (then, unless the
// source said FALLBACK OFF, the warning "Shader is not supported on this GPU
// (none of subshaders/fallbacks are suitable)", or for a shader made in
// code "Shader is not supported. Are you creating a fixed function shader
// using Material(string) constructor?"). The shader answered is summarised.
// parsed (when given) receives the parse tree. The current shader name stays
// set to the parsed name.
std::unique_ptr<RuntimeShader> ParseShader(const char* source, size_t length,
                                           const ShaderLoadRequest& request,
                                           std::unique_ptr<ParserShader>* parsed, ShaderErrors& messages);

// The runtime form of a parse tree: defaults, subshaders, passes, programs
// and sub-programs (binary ones decoded); then fallback and dependencies are
// resolved and what the device cannot run is removed. Not yet summarised.
std::unique_ptr<RuntimeShader> ConvertParsedShader(const ParserShader& parsed,
                                                   const ShaderLoadRequest& request, ShaderErrors& messages);
} // namespace Vesperine
