/*
 * Turns a pass plus the current keywords into bound GPU programs and render state, and tells
 * callers beforehand whether the device can run the pass. ApplyPass drives the drawing path: it
 * selects one variant per program slot, retries when a choice proves unusable, binds the result,
 * then applies the state objects. Failed choices are recorded in the programs themselves, so one
 * draw's failures affect later selections. The fallback hook is shared by all passes and runs
 * after selection but before binding.
 */
#include "Runtime/Shaders/Vesperine/ShaderPass.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/GrabPass.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include <algorithm>

namespace Vesperine
{
namespace
{
// Counts retries, not tries: the first selection plus 10 restarts gives at most 11 attempts before
// ApplyPass gives up.
constexpr int32_t kMaxSelectionRestarts = 10;

// One variant per stage for the keywords; false when a chosen variant turned
// out unusable. Every program of the pass then remembers the failed choice,
// so the next try skips it in all stages.
bool SelectSubPrograms(const ShaderState& state, const ShaderKeywordSet& keywords,
                       SubProgram* chosen[kProgramSlotCount])
{
    // Success does not mean every slot is filled. A slot without a program, or whose lookup ends
    // in any status but kVariantUnusable, is passed over, and its entry may be null. On false, the
    // slots after the failing one are not rewritten, so chosen must not be used as it stands.
    for (int32_t stage = 0; stage < kProgramSlotCount; ++stage)
    {
        chosen[stage] = nullptr;
        Program* program = state.GetProgram(stage);
        if (program == nullptr)
            continue;
        ShaderKeywordSet matched;
        int32_t status = kVariantFound;
        chosen[stage] = program->GetMatchingSubProgram(keywords, matched, status);
        if (status != kVariantUnusable)
            continue;
        for (int32_t other = 0; other < kProgramSlotCount; ++other)
        {
            if (Program* recording = state.GetProgram(other))
                recording->RecordUnusable(keywords, matched);
        }
        return false;
    }
    return true;
}

// Hands the chosen variants to the device by one of two routes. Threadable devices and those
// taking prepared values get parameters flattened here from the draw sheet and the context; other
// devices get the programs, their parameter tables and the draw sheet itself. Null entries in
// chosen are allowed.
void BindSubPrograms(SubProgram* const chosen[kProgramSlotCount], const ShaderPropertySheet& drawSheet,
                     const ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsThreadable() || device.TakesPreparedShaderValues())
    {
        static GraphicsHelper helper;
        static ShaderValuePatches patches;
        GraphicsHelper::StageShaders shaders;
        ShaderValuePatches* wanted = device.WantsShaderValuePatches() ? &patches : nullptr;
        helper.FlattenShaderParameters(chosen, drawSheet, context.properties, shaders, wanted);
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(shaders.programs, shaders.params,
                                                                           shaders.values);
        else
            device.SetShadersPrepared(shaders.programs, shaders.params, shaders.values, shaders.sizes,
                                      wanted);
        return;
    }
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    // Indexes chosen by shader stage, so kShaderStageCount must not exceed kProgramSlotCount.
    // Stages without a variant keep the null entries set above.
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (chosen[stage] != nullptr)
        {
            programs[stage] = chosen[stage]->GetGpuProgram();
            params[stage] = &chosen[stage]->GetParams();
        }
    }
    device.SetShadersMainThread(programs, params, &drawSheet);
}
} // namespace

Pass::Pass(int32_t type) : type(type)
{
}

Pass::~Pass() = default;

void Pass::AddProperty(int32_t name)
{
    // Keeps properties sorted and free of duplicates, which the binary search relies on. With {3,
    // 7}, adding 5 lands before 7 and gives {3, 5, 7}; adding 7 again finds it and changes
    // nothing.
    const auto at = std::lower_bound(properties.begin(), properties.end(), name);
    if (at == properties.end() || *at != name)
        properties.insert(at, name);
}

bool Pass::ProgramsUseShadowKeywords() const
{
    for (int32_t stage = 0; stage < kProgramSlotCount; ++stage)
    {
        const Program* program = state.GetProgram(stage);
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    }
    return false;
}

namespace
{
PassFallbackHook s_FallbackHook = nullptr;
} // namespace

void SetPassFallbackHook(PassFallbackHook hook)
{
    // Replaces any earlier hook; null turns the notification off.
    s_FallbackHook = hook;
}

const ChannelAssigns* Pass::ApplyPass(int32_t stateKey, const ShaderPropertySheet& drawSheet,
                                      ShaderPassContext& context, const RuntimeShader* shader)
{
    // A grab pass does its work here and then leaves through the next test, since it binds no
    // programs and has no vertex channels to return.
    if (type == kPassGrab)
        ApplyGrabPass(*this, context);
    if (type != kPassNormal)
        return nullptr;
    SubProgram* chosen[kProgramSlotCount] = {};
    bool selected = SelectSubPrograms(state, context.keywords, chosen);
    int32_t restarts = 0;
    for (; !selected && restarts < kMaxSelectionRestarts; ++restarts)
        selected = SelectSubPrograms(state, context.keywords, chosen);
    // Stripping destroys every variant any program found unusable, which
    // may include one just chosen in another stage: choose again from what is left.
    if (restarts > 0)
    {
        state.StripUnusableVariants();
        // When the retries ran out, selected is already false and the short circuit skips this
        // last choice.
        selected = selected && SelectSubPrograms(state, context.keywords, chosen);
    }
    // Binding a variant known not to run would draw with an invalid program.
    if (!selected)
        std::fill(std::begin(chosen), std::end(chosen), nullptr);
    // Also runs when a retry succeeded; the second argument tells the two outcomes apart.
    if ((restarts > 0 || !selected) && s_FallbackHook != nullptr)
        s_FallbackHook(shader, selected);
    BindSubPrograms(chosen, drawSheet, context);
    state.ApplyStateObjects(stateKey, &drawSheet, context);
    // Null tells the caller that no vertex variant was bound. Otherwise the result points at what
    // the variant hands out rather than at a copy made here.
    const SubProgram* vertex = chosen[kProgramStageVertex];
    return vertex != nullptr ? &vertex->GetChannels() : nullptr;
}

bool IsPassSupported(const Pass& pass)
{
    switch (pass.type)
    {
    case kPassUse:
        return false;
    case kPassGrab:
        return GetGraphicsCaps().hasRenderTextures && GetGraphicsCaps().npotRenderTextureSupport > 0;
    default:
        break;
    }
    // Only the first gap is reported: a pass lacking both programs is logged as having no vertex
    // shader.
    const char* missing = pass.state.GetProgram(kProgramStageVertex) == nullptr     ? "vertex"
                          : pass.state.GetProgram(kProgramStageFragment) == nullptr ? "fragment"
                                                                                    : nullptr;
    if (missing != nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no %s shader\n", GetCurrentShaderName().c_str(),
                      pass.name.c_str(), missing);
        return false;
    }
    return pass.state.IsStateSupported(GetGraphicsCaps());
}
} // namespace Vesperine
