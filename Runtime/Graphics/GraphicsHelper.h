#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"

#include <cstdint>
#include <vector>

class ShaderPropertySheet;
namespace Vesperine
{
class SubProgram;
}

// Turns the variants a pass chose, one per shader stage, into what a
// threadable device binds: each stage's GPU program, its parameter record
// and the position of its values in one buffer this helper owns. The
// positions stay valid until the next flattening. Main thread.
class GraphicsHelper
{
public:
    struct StageShaders
    {
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        uint32_t sizes[kShaderStageCount] = {};
    };

    // Stages without a variant (or whose variant has no GPU program) stay
    // null. Each value comes from the draw sheet, the global sheet, then the
    // device's built-in values. `patches`, when given, is cleared and
    // receives where each stage's values came from.
    void FlattenShaderParameters(Vesperine::SubProgram* const subPrograms[kShaderStageCount],
                                 const ShaderPropertySheet& draw, const ShaderPropertySheet& global,
                                 StageShaders& out, ShaderValuePatches* patches);

private:
    std::vector<uint8_t> m_Buffer;
};
