/*
 * Gathers the values of all shader stages into one byte buffer and reports where each stage's
 * values lie. The first loop appends stage after stage and notes offsets; the second turns those
 * offsets into pointers. Both skip a stage without a GPU program.
 */
#include "Runtime/Graphics/GraphicsHelper.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

void GraphicsHelper::FlattenShaderParameters(Vesperine::SubProgram* const subPrograms[kShaderStageCount],
                                             const ShaderPropertySheet& draw,
                                             const ShaderPropertySheet& global, StageShaders& out,
                                             ShaderValuePatches* patches)
{
    out = StageShaders();
    if (patches != nullptr)
        patches->Clear();
    // clear() keeps the vector's capacity, so later calls of similar size need not allocate.
    m_Buffer.clear();
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    size_t offsets[kShaderStageCount] = {};
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        Vesperine::SubProgram* sub = subPrograms[stage];
        if (sub == nullptr || sub->GetGpuProgram() == nullptr)
            continue;
        GpuProgramParameters& params = sub->GetParams();
        // A record that is not sealed yet is sealed here, before its values are prepared.
        if (params.GetStatus() != GpuProgramParameters::kSealed)
            params.SealParams();
        offsets[stage] = m_Buffer.size();
        params.PrepareValues(&draw, &global, builtins, m_Buffer, 0,
                             patches ? &patches->stages[stage] : nullptr,
                             patches ? &patches->missingTexture : nullptr);
        // The size is what the buffer grew by, so PrepareValues must only append: stages of 64 and
        // 32 bytes start at 0 and 64.
        out.sizes[stage] = uint32_t(m_Buffer.size() - offsets[stage]);
        out.programs[stage] = sub->GetGpuProgram();
        out.params[stage] = &params;
    }
    // The buffer may move while it grows: positions are taken once it is complete.
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (out.programs[stage] != nullptr)
            out.values[stage] = m_Buffer.data() + offsets[stage];
    }
}
