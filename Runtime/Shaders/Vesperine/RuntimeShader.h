#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ShaderPropertySheet;

namespace Vesperine
{
class SubShader;

enum RenderingPath : int32_t
{
    kRenderPathVertexLit = 0,
    kRenderPathVertexLitLightmapped = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathDeferred = 4,
    kRenderPathCount = 5,
};

enum BatchingMode : int32_t
{
    kBatchingNormal = 0,
    kBatchingDisabled = 1,
    kBatchingDisabledForLODFading = 2,
};

// The form a shader renders with: subshaders best first, the one chosen for
// drawing and per rendering path, the declared property defaults and what
// loading resolves by name (fallback, dependencies). Owns its subshaders and
// its defaults sheet. The derived values hold after ComputeShaderSummary.
class RuntimeShader
{
public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    // Takes ownership.
    void AddSubShader(SubShader* subShader);
    // Deletes the subshader at index.
    void RemoveSubShader(int32_t index);
    int32_t GetSubShaderCount() const { return int32_t(m_SubShaders.size()); }
    SubShader& GetSubShader(int32_t index) const { return *m_SubShaders[size_t(index)]; }
    SubShader& GetActiveSubShader() const { return GetSubShader(activeSubShader); }

    // The value identifier of a tag, -1 when absent: the active subshader's
    // only, or the first subshader's (in order) that has it.
    int32_t GetTag(int32_t name, bool activeOnly) const;
    // The subshader's queue, or the shader's default when it names none.
    int32_t GetSubShaderRenderQueue(int32_t index) const;
    ShaderPropertySheet& GetDeclaredDefaults() const { return *m_Defaults; }
    // Adds a property identifier to the shader's list unless listed.
    void AddProperty(int32_t name);

    // Subshader index per rendering path, -1 for none.
    int32_t pathSubShaders[kRenderPathCount] = {-1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t defaultRenderQueue = 2000;
    // -1: the global maximum applies.
    int32_t maximumLOD = -1;
    bool ignoresProjector = false;
    int32_t batchingMode = kBatchingNormal;
    bool usesLighting = false;
    std::vector<int32_t> properties;
    std::string fallbackName;
    std::string customEditorName;
    std::vector<std::pair<std::string, std::string>> dependencies;

private:
    std::vector<SubShader*> m_SubShaders;
    ShaderPropertySheet* m_Defaults;
};

// The largest LOD subshaders may have when a shader sets none of its own.
int32_t GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int32_t lod);

// Chooses the active subshader and the subshader per rendering path from the
// subshaders' summaries, and reads queue, projector and batching tags from
// the active one. Run after loading and after every removal.
void ComputeShaderSummary(RuntimeShader& shader);

// Appends shared copies of the fallback shader's subshaders. A name that
// finds no shader prints "Shader '<shader>': fallback shader '<name>' not
// found", one without a runtime form "... failed to set fallback shader ...".
void ApplyFallback(RuntimeShader& shader, std::vector<int32_t>* referenced);
// Looks every dependency up; one not found prints "Shader '<shader>':
// dependency '<name>' shader '<shader name>' not found".
void ApplyDependencies(const RuntimeShader& shader, std::vector<int32_t>* referenced);
// Deletes the subshaders this device cannot run (last to first), then gathers
// the passes' state properties. The caller runs the summary next.
void RemoveUnsupportedSubShaders(RuntimeShader& shader);

// A new sheet (reference count 1, allocated with label) copying the defaults.
ShaderPropertySheet* CreatePropertySheetForShader(const RuntimeShader& shader, int32_t label);

// The name of the shader being loaded, for every message of a load.
const std::string& GetCurrentShaderName();
void SetCurrentShaderName(const std::string& name);
} // namespace Vesperine
