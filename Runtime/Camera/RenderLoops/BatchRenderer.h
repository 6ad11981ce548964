#pragma once

#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
struct CulledRenderer;
class GfxDevice;
namespace Vesperine
{
class Pass;
}

// A shader pass as applied for a run of draws: the pass, the channels its
// programs read (what the renderers draw with) and whether it may batch.
struct BatchPass
{
    enum Flags : uint32_t
    {
        kCanBatch = 1,
    };
    const Vesperine::Pass* pass = nullptr;
    const ChannelAssigns* channels = nullptr;
    uint32_t flags = 0;

    friend bool operator==(const BatchPass&, const BatchPass&) = default;
};

// Sits between a render loop and the renderers: consecutive batchable draws
// of one pass and one batch key are only collected, and handed as one run to
// the first renderer's RenderMultiple (or its node's batch callback) when
// anything changes or Flush is called; a lone entry draws through Render.
// Draws that cannot batch go out at once. The pending property sheet is
// handed to the device before the next draw. Main thread.
class BatchRenderer
{
public:
    // nodes may be null for a loop that hands renderers in directly.
    explicit BatchRenderer(const RenderNodeQueue* nodes);
    // Collects into the caller's array, so a loop that draws every frame keeps
    // its capacity; the array is emptied now and after each flush.
    BatchRenderer(const RenderNodeQueue* nodes, dynamic_array<BatchInstance>& storage);
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // A render node's sub-mesh; nothing without a node list.
    void Add(uint32_t nodeIndex, int32_t subMesh, const BatchPass& pass);
    // A renderer handed in directly, with its world matrix and transform type.
    void AddRenderer(BaseRenderer& renderer, const Matrix4x4f& matrix, uint32_t transformType,
                     int32_t subMesh, const BatchPass& pass);
    // A culled renderer: batched by its record's draw state, which its run's draws read.
    void AddCulled(const CulledRenderer& node, int32_t subMesh, const BatchPass& pass);
    // Draws the collected run.
    void Flush();
    // Draw at once, leaving the collected run as it is.
    void RenderSingle(uint32_t nodeIndex, int32_t subMesh, const BatchPass& pass);
    void RenderRenderer(BaseRenderer& renderer, const Matrix4x4f& matrix, uint32_t transformType,
                        int32_t subMesh, const BatchPass& pass);
    // The pending sheet to the device, then cleared (its memory kept).
    void ApplyProperties();

    // Per-draw properties for the next draw.
    ShaderPropertySheet& GetProperties() { return m_Properties; }
    bool HasPendingDraws() const { return !m_Batch.empty(); }
    size_t GetPendingCount() const { return m_Batch.size(); }

    // A node index of a renderer handed in directly.
    static constexpr uint32_t kNoNode = ~0u;

private:
    void StartRunIfChanged(const BatchPass& pass, bool batchable, uint32_t key);
    void AddOrDraw(const BatchInstance& instance, const BatchPass& pass, bool canBatch, uint32_t key);
    void DrawNode(uint32_t nodeIndex, int32_t subMesh, const ChannelAssigns& channels);
    void ApplyPendingProperties();

    ShaderPropertySheet m_Properties;
    GfxDevice& m_Device;
    dynamic_array<BatchInstance> m_OwnBatch;
    dynamic_array<BatchInstance>& m_Batch;
    BatchPass m_CurrentPass;
    uint32_t m_CurrentKey = 0;
    bool m_DynamicBatchingAllowed = true;
    const RenderNodeQueue* m_Nodes = nullptr;
};
