/*
 * Manages a subshader's passes and derives from them what the subshader can render. Each pass in
 * the list stands for one reference, taken over by AddPass and given back by RemovePass or the
 * destructor. IsSubShaderSupported sets the passes' light modes from their tags while dropping
 * what cannot run, and ComputeSubShaderSummary reads those light modes, so its results fit the
 * passes present when it ran.
 */
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"

namespace Vesperine
{
namespace
{
int32_t PathBitMask(int32_t lightMode)
{
    return 1 << LightModePathBit(lightMode);
}

bool IsVertexLitLightModeValue(int32_t value)
{
    return value == kShaderTagVertex || value == kShaderTagVertexLM || value == kShaderTagVertexLMRGBM;
}

int32_t FindShadowCasterPass(const SubShader& subShader)
{
    for (int32_t i = 0; i < subShader.GetPassCount(); ++i)
    {
        const ShaderTagMap& tags = subShader.GetPass(i)->tags;
        const auto mode = tags.find(kShaderTagLightMode);
        if (mode != tags.end() && mode->second == kShaderTagShadowCaster)
            return i;
    }
    return -1;
}
} // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
}

void SubShader::RemovePass(int32_t index)
{
    m_Passes[size_t(index)]->Release();
    m_Passes.erase(m_Passes.begin() + index);
}

SubShader* SubShader::CreateFallbackCopy() const
{
    SubShader* copy = OrvelNew<SubShader>(kMemShader);
    for (Pass* pass : m_Passes)
    {
        // AddPass takes over a reference, so one is added first; otherwise both subshaders would
        // release the same one.
        pass->Retain();
        copy->AddPass(pass);
    }
    copy->tags = tags;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    copy->shadowCasterPass = shadowCasterPass;
    return copy;
}

int32_t SubShader::GetTag(int32_t name) const
{
    const auto found = tags.find(name);
    return found == tags.end() ? -1 : found->second;
}

void ComputeSubShaderSummary(SubShader& subShader)
{
    subShader.pathMask = 0;
    subShader.hasForwardAdd = false;
    subShader.forwardAddShadows = false;
    subShader.usesLighting = false;
    bool hasAlwaysPass = false;
    for (int32_t i = 0; i < subShader.GetPassCount(); ++i)
    {
        const Pass& pass = *subShader.GetPass(i);
        if (IsLightModeCountedInPathMask(pass.lightMode))
            subShader.pathMask |= PathBitMask(pass.lightMode);
        // 13 is bits 0, 2 and 3: vertex-lit, forward and light pre-pass. A mask of only bit 1 or
        // bit 4 leaves the flag false.
        subShader.usesLighting |= (subShader.pathMask & 13) != 0;
        hasAlwaysPass |= pass.lightMode == kLightModeAlways;
        if (pass.lightMode == kLightModeForwardAdd)
        {
            subShader.hasForwardAdd = true;
            subShader.forwardAddShadows |=
                pass.ProgramsUseShadowKeywords() || pass.tags.count(kShaderTagShadowSupport) != 0;
        }
    }
    // With nothing but uncounted passes, at least one of them in the always mode, the subshader
    // serves bits 0 and 2, 1 + 4 = 5. usesLighting was settled in the loop and is not raised by
    // this.
    if (subShader.pathMask == 0 && hasAlwaysPass)
        subShader.pathMask = 5;
    subShader.shadowCasterPass = FindShadowCasterPass(subShader);
    if (subShader.GetTag(kShaderTagForceNoShadowCasting) == kShaderTagTrue)
        subShader.castsShadows = false;
    subShader.renderQueue = -1;
    const int32_t queue = subShader.GetTag(kShaderTagQueue);
    if (queue >= 0 && !ParseRenderQueue(ShaderTagIDToName(queue), subShader.renderQueue))
    {
        subShader.renderQueue = -1;
        ORVEL_LOG_ERROR(("Undefined Queue: '" + ShaderTagIDToName(queue) + "'").c_str());
    }
}

bool IsSubShaderSupported(SubShader& subShader)
{
    // Read before passes go, since removal shifts indices: a shadow caster at 2 sits at 1 once
    // pass 0 is gone, and is looked up again below.
    const bool hadShadowCaster = subShader.shadowCasterPass >= 0;
    int32_t removedGroups = 0;
    bool removed = false;
    // i stays put after a removal, as the next pass has moved into its place.
    for (int32_t i = 0; i < subShader.GetPassCount();)
    {
        Pass& pass = *subShader.GetPass(i);
        const PassLightMode mode = GetPassLightMode(pass.tags);
        pass.lightMode = mode.lightMode;
        pass.requiresSoftVegetation = mode.requiresSoftVegetation;
        if (IsPassSupported(pass))
        {
            ++i;
            continue;
        }
        const auto lightModeTag = pass.tags.find(kShaderTagLightMode);
        if (lightModeTag == pass.tags.end() || IsVertexLitLightModeValue(lightModeTag->second))
            return false;
        // Noted before RemovePass, whose release may end the pass's life.
        removedGroups |= PathBitMask(pass.lightMode);
        subShader.RemovePass(i);
        removed = true;
    }
    // A second sweep is needed because a pass kept earlier may share the path bit of one that
    // failed later: if pass 2 fails, pass 0 with the same bit goes here.
    for (int32_t i = 0; i < subShader.GetPassCount();)
    {
        if ((removedGroups & PathBitMask(subShader.GetPass(i)->lightMode)) != 0)
            subShader.RemovePass(i);
        else
            ++i;
    }
    if (removed && hadShadowCaster)
        subShader.shadowCasterPass = FindShadowCasterPass(subShader);
    if (subShader.GetPassCount() > 0)
        return true;
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", GetCurrentShaderName().c_str());
    return false;
}
} // namespace Vesperine
