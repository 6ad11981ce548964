#pragma once

#include "Runtime/Graphics/DeviceSupport/GpuProgramParameterRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vesperine
{
// One sub-program as shader source or a binary record describes it: its
// program type, code, the keywords it was compiled for (names, in order) and
// the parameters it declares.
struct ParserSubProgram
{
    int programType = 0;
    std::string code;
    int binaryIndex = -1; // a binary record of the shader's blob holds the rest
    std::vector<ShaderChannelBindingRecord> channels;
    uint32_t flags = 0;
    std::vector<std::string> keywords;
    std::vector<ShaderValueParameterRecord> values; // outside constant buffers
    std::vector<ShaderMatrixParameterRecord> matrices;
    std::vector<ShaderTextureParameterRecord> textures;
    std::vector<ShaderBufferParameterRecord> buffers;
    std::vector<ShaderConstantBufferRecord> constantBuffers;
    std::vector<ShaderConstantBufferBindingRecord> constantBufferBindings;
};

// Vertex source channels by name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD",
// "TEXCOORD1" to "TEXCOORD3", "TANGENT": 0 to 7, any letter case); -1 when
// the name is none of them.
int ChannelSourceFromName(const std::string& name);

// Whether a source channel may feed a shader input: the position to the
// vertex input, the normal to the normal, the colour to the colour, texture
// coordinates and tangent to texture coordinates, anything to a numbered
// attribute (12 to 27).
bool IsValidChannelBinding(int source, int target);
} // namespace Vesperine
