/*
 * Builds and maintains the form a shader draws with: an ordered list of owned subshaders and the
 * values derived from it. Loading appends the shader's own subshaders, then copies of the
 * fallback's, deletes those the device cannot run and computes the summary last. That order
 * matters because the summary stores indices into the list, which a removal can make stale. The
 * global LOD limit and the current shader name are shared by all shaders.
 */
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>
#include <climits>

namespace Vesperine
{
namespace
{
// INT_MAX lets subshaders of every LOD through until a limit is set.
constinit int32_t s_GlobalMaximumLOD = INT_MAX;

std::string& CurrentShaderName()
{
    // Constructed on the first call, so code that runs during static initialisation elsewhere
    // still finds a valid string.
    static std::string name;
    return name;
}

bool IsEligible(const SubShader& subShader, int32_t maximumLOD)
{
    // A subshader without passes is not eligible whatever its LOD; an LOD equal to the maximum
    // still is.
    return subShader.GetPassCount() > 0 && subShader.lod <= maximumLOD;
}

// A path is offered only when no earlier subshader already serves a simpler path.
void ChoosePathSubShaders(RuntimeShader& shader, int32_t maximumLOD)
{
    for (int32_t path = 0; path < kRenderPathCount; ++path)
    {
        shader.pathSubShaders[path] = -1;
        for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
        {
            const SubShader& subShader = shader.GetSubShader(i);
            if (IsEligible(subShader, maximumLOD) && (subShader.pathMask & (1 << path)) != 0)
            {
                shader.pathSubShaders[path] = i;
                break;
            }
        }
    }
    // A lower index means a better subshader. With vertex-lit at 0 and forward at 1, forward is
    // withdrawn; with both at 1 it stays, since one subshader serves both. The two vertex-lit
    // paths are not withdrawn themselves, they only rule out later paths, and an entry of -1 rules
    // out nothing.
    for (int32_t path = kRenderPathForward; path < kRenderPathCount; ++path)
    {
        for (int32_t lower = 0; lower < path; ++lower)
        {
            const int32_t chosen = shader.pathSubShaders[lower];
            if (chosen >= 0 && chosen < shader.pathSubShaders[path])
                shader.pathSubShaders[path] = -1;
        }
    }
}
} // namespace

RuntimeShader::RuntimeShader() : m_Defaults(OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader))
{
}

RuntimeShader::~RuntimeShader()
{
    m_Defaults->ReleaseWithLabel(kMemShader);
    for (SubShader* subShader : m_SubShaders)
        OrvelDelete(subShader, kMemShader);
}

void RuntimeShader::AddSubShader(SubShader* subShader)
{
    m_SubShaders.push_back(subShader);
}

void RuntimeShader::RemoveSubShader(int32_t index)
{
    // Later subshaders move down by one, so activeSubShader and pathSubShaders may point at the
    // wrong entry until ComputeShaderSummary runs again. The index must be in range.
    OrvelDelete(m_SubShaders[size_t(index)], kMemShader);
    m_SubShaders.erase(m_SubShaders.begin() + index);
}

int32_t RuntimeShader::GetTag(int32_t name, bool activeOnly) const
{
    // The bounds test covers a shader without subshaders, where activeSubShader is 0 and so is the
    // count.
    if (activeOnly)
        return activeSubShader < GetSubShaderCount() ? GetActiveSubShader().GetTag(name) : -1;
    for (const SubShader* subShader : m_SubShaders)
    {
        const int32_t value = subShader->GetTag(name);
        if (value >= 0)
            return value;
    }
    return -1;
}

int32_t RuntimeShader::GetSubShaderRenderQueue(int32_t index) const
{
    const int32_t queue = GetSubShader(index).renderQueue;
    // Queue 0 counts as a queue of its own; only a negative value falls back to the shader's
    // default.
    return queue >= 0 ? queue : defaultRenderQueue;
}

void RuntimeShader::AddProperty(int32_t name)
{
    if (std::find(properties.begin(), properties.end(), name) == properties.end())
        properties.push_back(name);
}

int32_t GetGlobalMaximumShaderLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumShaderLOD(int32_t lod)
{
    s_GlobalMaximumLOD = lod;
}

void ComputeShaderSummary(RuntimeShader& shader)
{
    shader.usesLighting = false;
    for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
    {
        ComputeSubShaderSummary(shader.GetSubShader(i));
        shader.usesLighting |= shader.GetSubShader(i).usesLighting;
    }
    // Any value but -1 replaces the global limit, even a larger one. With a limit of 200 and
    // subshaders of LOD 300, 200 and 100, the second becomes active. When none is eligible, index
    // 0 stays active.
    const int32_t maximumLOD = shader.maximumLOD == -1 ? s_GlobalMaximumLOD : shader.maximumLOD;
    shader.activeSubShader = 0;
    for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
    {
        if (IsEligible(shader.GetSubShader(i), maximumLOD))
        {
            shader.activeSubShader = i;
            break;
        }
    }
    ChoosePathSubShaders(shader, maximumLOD);

    // The summary can run repeatedly on one shader, so values read from tags go back to their
    // defaults first.
    shader.defaultRenderQueue = 2000;
    shader.ignoresProjector = false;
    shader.batchingMode = kBatchingNormal;
    // GetActiveSubShader would index an empty list below.
    if (shader.GetSubShaderCount() == 0)
        return;
    const SubShader& active = shader.GetActiveSubShader();
    const int32_t queue = active.GetTag(kShaderTagQueue);
    // The parse writes straight into defaultRenderQueue, so 2000 is put back after a failure
    // whatever it left there.
    if (queue >= 0 && !ParseRenderQueue(ShaderTagIDToName(queue), shader.defaultRenderQueue))
    {
        shader.defaultRenderQueue = 2000;
        ORVEL_LOG_ERROR(("Undefined Queue: '" + ShaderTagIDToName(queue) + "'").c_str());
    }
    shader.ignoresProjector = active.GetTag(kShaderTagIgnoreProjector) == kShaderTagTrue;
    const int32_t batching = active.GetTag(ShaderTagNameToID("DisableBatching"));
    // A missing tag gives -1 and leaves batching normal, as does any value other than the two
    // tested.
    if (batching == kShaderTagTrue)
        shader.batchingMode = kBatchingDisabled;
    else if (batching >= 0 && batching == ShaderTagNameToID("LodFading"))
        shader.batchingMode = kBatchingDisabledForLODFading;
}

void ApplyFallback(RuntimeShader& shader, std::vector<int32_t>* referenced)
{
    if (shader.fallbackName.empty())
        return;
    FoundShader found;
    if (!FindShaderForParser(shader.fallbackName, referenced, found))
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                      shader.fallbackName.c_str());
        return;
    }
    // A shader that finds itself has to be refused: the loop below would append to the very list
    // it counts and never reach its end.
    if (found.runtime == nullptr || found.runtime == &shader)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", GetCurrentShaderName().c_str(),
                      shader.fallbackName.c_str());
        return;
    }
    // The copies go behind the shader's own subshaders, so one of them becomes active only when no
    // earlier subshader is eligible.
    for (int32_t i = 0; i < found.runtime->GetSubShaderCount(); ++i)
        shader.AddSubShader(found.runtime->GetSubShader(i).CreateFallbackCopy());
}

void ApplyDependencies(const RuntimeShader& shader, std::vector<int32_t>* referenced)
{
    for (const auto& [name, shaderName] : shader.dependencies)
    {
        // Only the success of the lookup matters here. The found shader is dropped, and a missing
        // one is reported without stopping the load.
        FoundShader found;
        if (!FindShaderForParser(shaderName, referenced, found))
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n",
                          GetCurrentShaderName().c_str(), name.c_str(), shaderName.c_str());
    }
}

void RemoveUnsupportedSubShaders(RuntimeShader& shader)
{
    // Going backwards, a removal shifts only subshaders that were already tested, so none is
    // passed over.
    for (int32_t i = shader.GetSubShaderCount() - 1; i >= 0; --i)
    {
        if (!IsSubShaderSupported(shader.GetSubShader(i)))
            shader.RemoveSubShader(i);
    }
    // Runs after the removals, so only passes that stay add their state properties.
    for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
    {
        const SubShader& subShader = shader.GetSubShader(i);
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
            subShader.GetPass(p)->state.CollectStateProperties(shader.GetDeclaredDefaults(),
                                                               shader.properties);
    }
}

ShaderPropertySheet* CreatePropertySheetForShader(const RuntimeShader& shader, int32_t label)
{
    return OrvelNew<ShaderPropertySheet>(label, shader.GetDeclaredDefaults(), label);
}

const std::string& GetCurrentShaderName()
{
    return CurrentShaderName();
}

void SetCurrentShaderName(const std::string& name)
{
    CurrentShaderName() = name;
}
} // namespace Vesperine
