#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class Camera;
class Shader;
struct CulledRenderer;

// One renderer and material drawn by a replacement pass. The packed key
// orders by sub-shader, static batch, coarse depth (front to back) and material.
struct ReplacementPassEntry
{
    uint32_t packedKey = 0;
    int32_t subShader = 0;                // in the replacement shader
    const CulledRenderer* node = nullptr; // the culling's record of the renderer
    Orvel::Material* material = nullptr;  // the default material for an empty slot
    Shader* shader = nullptr;
    int32_t subsetIndex = 0;
    uint32_t sortingKey = 0;
    uint16_t rendererOrder = 0;
};

// Sorting key, then packed key (smaller first), then renderer order (larger first).
struct ReplacementEntryLess
{
    bool operator()(const ReplacementPassEntry& a, const ReplacementPassEntry& b) const;
};

// The packed key of a depth or replacement entry: sub-shader in bits 27-31,
// static batch in 19-26, the top bits of the depth's float in 9-18 and
// material instance ID bits 1-5 in 4-8.
uint32_t PackPassEntryKey(int32_t subShader, uint32_t staticBatchID, float depth, int32_t materialID);

// Renderers drawn with a replacement shader instead of their own, its
// sub-shader picked per material by a tag. Prepared on the main thread,
// sorted on jobs, drawn through GfxDevice::ExecuteAsyncCommand into whatever
// target is bound then. Every pass of the chosen sub-shader is drawn, each
// draw on its own. The entries point at the culling's records and draw their
// renderers as the forward path does: the command runs on the calling thread
// before Schedule returns (a threaded client queues its device calls), so the
// records and renderers need only last that long. Made under
// kMemTempJobAlloc; the device drops the last reference after the commands
// before it have run.
class ReplacementPass : public GfxDeviceAsyncCommandArg
{
public:
    ReplacementPass();

    void PrepareFromVisible(const Camera& camera, const dynamic_array<CulledRenderer>& visible,
                            Shader& replacement, int32_t tag);
    void PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader& replacement,
                          int32_t tag);
    // Copies the context, starts the sort and hands the pass to the device.
    void Schedule(const ShaderPassContext& context);
    // The device's side: draws the sorted entries.
    static void Execute(GfxDeviceAsyncCommandArg* argument);

    const dynamic_array<ReplacementPassEntry>& GetEntries() const { return m_Entries; }

private:
    ~ReplacementPass() override = default;
    // Adds nothing when the material's sub-shader is -1.
    void AddMaterial(Orvel::Material& material, const CulledRenderer& culled, int32_t subsetIndex,
                     uint32_t staticBatchID, float depth);
    void Choose(const Orvel::Material& material, const Shader& replacement, int32_t tag);
    void Draw();

    // The sub-shader of the last material seen, kept for the run of entries of one material.
    const Orvel::Material* m_ChosenMaterial = nullptr;
    int32_t m_ChosenSubShader = -1;
    Shader* m_Replacement = nullptr;
    ShaderPassContext m_Context;
    dynamic_array<ReplacementPassEntry> m_Entries;
    JobFence m_SortFence;
    Matrix4x4f m_ViewMatrix;
};

// The visible renderers (shadow-only ones too) with replacement, its
// sub-shader chosen by tag ("" selects sub-shader 0), for the render
// manager's current camera.
void RenderReplacementFromVisible(const dynamic_array<CulledRenderer>& visible, Shader& replacement,
                                  const char* tag, const ShaderPassContext& context);
void RenderReplacementFromItems(const RenderItemList& items, Shader& replacement, const char* tag,
                                const ShaderPassContext& context);
