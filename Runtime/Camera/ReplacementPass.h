#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>
#include <unordered_map>

class BaseRenderer;
class Camera;
class Shader;
struct CulledRenderer;

// The pass node of each renderer a pass has seen.
using PassNodeMap = std::unordered_map<const BaseRenderer*, uint32_t>;

// One renderer and material drawn by a replacement pass. The packed key
// orders by sub-shader, static batch, coarse depth (front to back) and material.
struct ReplacementPassEntry
{
    uint32_t packedKey = 0;
    uint32_t nodeIndex = 0;
    int32_t subShader = 0; // in the replacement shader
    Shader* shader = nullptr;
    int32_t materialIndex = 0;
    float lodFade = 0.0f;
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
// sorted on jobs, drawn through GfxDevice::ExecuteAsyncCommand (on the render
// thread of a threaded device) into whatever target is bound then. Every pass
// of the chosen sub-shader is drawn, each draw on its own. Made under
// kMemTempJobAlloc; the device drops the last reference after drawing.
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
    // The device's side: draws the sorted entries, then drops the nodes.
    static void Execute(GfxDeviceAsyncCommandArg* argument);

    const dynamic_array<ReplacementPassEntry>& GetEntries() const { return m_Entries; }
    const RenderNodeQueue& GetNodes() const { return m_Nodes; }

private:
    ~ReplacementPass() override = default;
    using NodeMap = PassNodeMap;
    void AddMaterial(Orvel::Material* material, int32_t materialIndex, const CulledRenderer& culled,
                     Shader& replacement, int32_t tag, NodeMap& nodes, float depth);
    void Draw();

    RenderNodeQueue m_Nodes;
    ShaderPassContext m_Context;
    dynamic_array<ReplacementPassEntry> m_Entries;
    JobFence m_SortFence;
    Matrix4x4f m_ViewMatrix;
};

// A node of the renderer for a pass, shared by its materials: looked up in
// nodes (reserved for the renderers up front: a pass prepares thousands), else added to the queue (tag key as
// given) with the culled world matrix and transform type. -1 when the renderer adds none.
int32_t FindOrAddPassNode(RenderNodeQueue& queue, PassNodeMap& nodes, const CulledRenderer& culled,
                          int32_t tagKey);

// The visible renderers (shadow-only ones too) with replacement, its
// sub-shader chosen by tag ("" selects sub-shader 0), for the render
// manager's current camera.
void RenderReplacementFromVisible(const dynamic_array<CulledRenderer>& visible, Shader& replacement,
                                  const char* tag, const ShaderPassContext& context);
void RenderReplacementFromItems(const RenderItemList& items, Shader& replacement, const char* tag,
                                const ShaderPassContext& context);
