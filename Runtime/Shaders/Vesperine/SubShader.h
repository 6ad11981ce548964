#pragma once

#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include <cstdint>
#include <vector>

namespace Vesperine
{
class Pass;

// One implementation of a shader: its passes in order (each holding one
// reference to its pass), tags and LOD, and what the summary derives from
// them. Owned by its runtime shader.
class SubShader
{
public:
    SubShader() = default;
    // Releases the subshader's reference to each pass.
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Takes over a reference the caller holds.
    void AddPass(Pass* pass);
    // Releases and drops the pass at index.
    void RemovePass(int32_t index);
    int32_t GetPassCount() const { return int32_t(m_Passes.size()); }
    Pass* GetPass(int32_t index) const { return m_Passes[size_t(index)]; }
    // A copy sharing the passes (one more reference each) with tags, LOD,
    // casts-shadows flag and shadow-caster index; the summary fills the rest.
    SubShader* CreateFallbackCopy() const;
    // The value identifier of a tag, -1 when the subshader lacks it.
    int32_t GetTag(int32_t name) const;

    ShaderTagMap tags;
    int32_t lod = 0;
    // Bit p: a pass serves rendering path p (0 vertex-lit, 1 lightmapped
    // vertex-lit, 2 forward, 3 light pre-pass, 4 deferred).
    int32_t pathMask = 0;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool usesLighting = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    // -1: the subshader names no queue.
    int32_t renderQueue = -1;

private:
    std::vector<Pass*> m_Passes;
};

// Path mask, lighting flags, shadow-caster pass and queue from the passes and
// tags. A "QUEUE" value that is no queue logs "Undefined Queue: '<value>'".
void ComputeSubShaderSummary(SubShader& subShader);

// Removes the passes this device cannot run, and with a failed pass every
// other pass of its light-mode group. False (the caller deletes the
// subshader) when a failed pass is vertex-lit or names no light mode, or when
// no pass is left ("WARNING: Shader Unsupported: '<shader>' - All passes
// removed").
bool IsSubShaderSupported(SubShader& subShader);
} // namespace Vesperine
