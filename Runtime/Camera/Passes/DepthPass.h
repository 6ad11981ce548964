#pragma once

#include "Runtime/Camera/Passes/ReplacementPass.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class BaseRenderer;
class Camera;
class Shader;
struct CulledRenderer;

// One renderer and opaque material drawn into depth with its shadow caster.
struct DepthPassEntry
{
    uint32_t packedKey = 0; // as PackPassEntryKey builds it
    int32_t subShader = 0;
    const CulledRenderer* node = nullptr; // the culling's record of the renderer
    Orvel::Material* material = nullptr;
    Shader* shader = nullptr; // the replacement, else the material's own
    int32_t subsetIndex = 0;
};

// The packed key alone, smaller first.
struct DepthEntryLess
{
    bool operator()(const DepthPassEntry& a, const DepthPassEntry& b) const
    {
        return a.packedKey < b.packedKey;
    }
};

// Opaque renderers (queue 2500 and below) drawn with their sub-shader's
// shadow-caster pass into the bound depth target. Built like the
// replacement pass: prepared on the main thread, sorted on jobs, drawn
// through GfxDevice::ExecuteAsyncCommand. The entries point at the culling's
// records and draw their renderers as the forward path does, so the records
// and renderers must stay until Schedule returns (the command runs on the
// calling thread; a threaded client queues its device calls). Consecutive
// entries of one draw state (material, shader, sub-shader, property hash,
// LOD fade step) share one pass application and batch. Made under
// kMemTempJobAlloc.
class DepthPass : public GfxDeviceAsyncCommandArg
{
public:
    DepthPass();

    // Renderers that only cast shadows are left out; the replacement may be
    // null. Each record drawn gets its draw state from its renderer first.
    void PrepareFromVisible(const Camera& camera, dynamic_array<CulledRenderer>& visible, Shader* replacement,
                            int32_t tag, bool noBatching);
    void PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader* replacement, int32_t tag,
                          bool noBatching);
    void Schedule(const ShaderPassContext& context);
    static void Execute(GfxDeviceAsyncCommandArg* argument);

    const dynamic_array<DepthPassEntry>& GetEntries() const { return m_Entries; }

private:
    // What a material draws depth with, kept for the run of entries of one material.
    struct MaterialChoice
    {
        const Orvel::Material* material = nullptr;
        Shader* shader = nullptr;
        int32_t subShader = -1; // -1: the material draws no depth
        int32_t instanceID = 0;
    };

    ~DepthPass() override = default;
    void Choose(Orvel::Material& material, Shader* replacement, int32_t tag);
    void AddEntry(Orvel::Material& material, const CulledRenderer& culled, int32_t subsetIndex,
                  uint32_t staticBatchID, float depth);
    void Draw();

    MaterialChoice m_Choice;
    ShaderPassContext m_Context;
    dynamic_array<DepthPassEntry> m_Entries;
    JobFence m_SortFence;
    Matrix4x4f m_ViewMatrix;
    int32_t m_NoBatching = 0;
};

// The visible renderers into depth for the render manager's current camera;
// the records drawn get their draw state first (DepthPass::PrepareFromVisible).
// With noBatching, draws of renderers that are not statically batched are
// not merged.
void RenderDepthFromVisible(dynamic_array<CulledRenderer>& visible, Shader* replacement,
                            int32_t replacementTag, bool noBatching, const ShaderPassContext& context);
void RenderDepthFromItems(const RenderItemList& items, Shader* replacement, int32_t replacementTag,
                          bool noBatching, const ShaderPassContext& context);
