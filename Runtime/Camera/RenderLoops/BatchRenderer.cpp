/*
 * Merges neighbouring draws by holding them back until something differs. The Add methods send a
 * batchable draw through StartRunIfChanged into m_Batch, and Flush later turns the whole array
 * into one call. Entries waiting there share m_CurrentPass and m_CurrentKey, so a change has to
 * flush before either is overwritten. The loop must call Flush after its last draw, while the node
 * queue, renderers and channels it passed are still alive, since only pointers to them are kept.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/MeshBatching.h"

namespace
{
constexpr size_t kReservedEntries = 128;

bool DynamicBatchingEnabled()
{
    // Without build settings, batching counts as enabled.
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings == nullptr || settings->enableDynamicBatching;
}
} // namespace

// m_OwnBatch is not constructed yet when it is passed here, but the other constructor only binds
// the reference; it touches the array in its body, by which time the member exists.
BatchRenderer::BatchRenderer(const RenderNodeQueue* nodes) : BatchRenderer(nodes, m_OwnBatch)
{
}

BatchRenderer::BatchRenderer(const RenderNodeQueue* nodes, dynamic_array<BatchInstance>& storage)
    : m_Properties(kMemTempAlloc), m_Device(GetGfxDevice()), m_OwnBatch(kMemTempAlloc), m_Batch(storage),
      m_Nodes(nodes)
{
    m_Batch.clear();
    // Room for 128 entries up front, so runs up to that length do not reallocate while they are
    // collected.
    m_Batch.reserve(kReservedEntries);
}

// Draws nothing: entries still waiting are dropped, so Flush has to come first.
BatchRenderer::~BatchRenderer() = default;

void BatchRenderer::ApplyProperties()
{
    m_Device.SetShaderProperties(m_Properties);
    m_Properties.Clear(true);
}

void BatchRenderer::ApplyPendingProperties()
{
    // An empty sheet is not handed over, so draws without properties cost no device call.
    if (m_Properties.GetPropertyCount() != 0)
        ApplyProperties();
}

// Keeps the run open only for a batchable draw with an equal pass and key. With keys 5, 5 and 7 in
// one pass, the third call flushes the first two and opens a run for 7. A draw that cannot batch
// also flushes, which keeps it behind the draws submitted before it.
void BatchRenderer::StartRunIfChanged(const BatchPass& pass, bool batchable, uint32_t key)
{
    if (pass == m_CurrentPass && batchable && key == m_CurrentKey)
        return;
    // Before the assignments: Flush draws with the channels of m_CurrentPass, which must still be
    // the old run's.
    Flush();
    m_CurrentPass = pass;
    m_CurrentKey = key;
}

void BatchRenderer::DrawNode(uint32_t nodeIndex, int32_t subMesh, const ChannelAssigns& channels)
{
    const RenderNode& node = m_Nodes->GetNode(nodeIndex);
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    // A node's own callback wins over its renderer, which is used only when there is none.
    if (node.draw != nullptr)
        node.draw(*m_Nodes, nodeIndex, channels, subMesh);
    else
        node.renderer->Render(subMesh, channels);
}

void BatchRenderer::Add(uint32_t nodeIndex, int32_t subMesh, const BatchPass& pass)
{
    if (m_Nodes == nullptr || pass.channels == nullptr)
        return;
    ApplyPendingProperties();
    const RenderNode& node = m_Nodes->GetNode(nodeIndex);
    const bool batchable =
        (node.flags & kRenderNodeCanBatch) != 0 && (pass.flags & BatchPass::kCanBatch) != 0;
    StartRunIfChanged(pass, batchable, node.meshBatchKey);
    if (!batchable)
    {
        DrawNode(nodeIndex, subMesh, *pass.channels);
        return;
    }
    // The index goes along so that Flush can find the node again, and with it the batch callback.
    m_Batch.push_back(BatchInstance{node.worldMatrix, node.renderer, nodeIndex, subMesh, node.transformType});
}

void BatchRenderer::AddRenderer(BaseRenderer& renderer, const Matrix4x4f& matrix, uint32_t transformType,
                                int32_t subMesh, const BatchPass& pass)
{
    if (pass.channels == nullptr)
        return;
    // kNoNode makes Flush draw through the renderer instead of looking up a node.
    AddOrDraw(BatchInstance{matrix, &renderer, kNoNode, subMesh, transformType}, pass, renderer.CanBatch(),
              renderer.GetMeshBatchKey());
}

void BatchRenderer::AddCulled(const CulledRenderer& node, int32_t subMesh, const BatchPass& pass)
{
    if (pass.channels == nullptr)
        return;
    BatchInstance instance{node.worldMatrix, node.renderer, kNoNode, subMesh, node.transformType};
    // Has to precede AddOrDraw, which copies the instance into the batch; a later change would not
    // reach that copy.
    SetBatchInstanceMesh(node.draw, instance);
    AddOrDraw(instance, pass, node.draw.CanBatch(), node.draw.meshBatchKey);
}

void BatchRenderer::AddOrDraw(const BatchInstance& instance, const BatchPass& pass, bool canBatch,
                              uint32_t key)
{
    ApplyPendingProperties();
    const bool batchable = (pass.flags & BatchPass::kCanBatch) != 0 && canBatch;
    StartRunIfChanged(pass, batchable, key);
    if (!batchable)
    {
        SetupObjectMatrix(instance.matrix, instance.transformType);
        instance.renderer->Render(instance.subMesh, *pass.channels);
        return;
    }
    m_Batch.push_back(instance);
}

void BatchRenderer::Flush()
{
    if (m_Batch.empty())
        return;
    const ChannelAssigns& channels = *m_CurrentPass.channels;
    // The first entry speaks for the run: its node or its renderer receives all the entries.
    const BatchInstance& first = m_Batch[0];
    const bool fromNode = first.nodeIndex != kNoNode && m_Nodes != nullptr;
    if (m_Batch.size() == 1)
    {
        if (fromNode)
            DrawNode(first.nodeIndex, first.subMesh, channels);
        else
        {
            SetupObjectMatrix(first.matrix, first.transformType);
            first.renderer->Render(first.subMesh, channels);
        }
    }
    else
    {
        const bool allowDynamic = m_DynamicBatchingAllowed && DynamicBatchingEnabled();
        const RenderNode* node = fromNode ? &m_Nodes->GetNode(first.nodeIndex) : nullptr;
        if (node != nullptr && node->batchDraw != nullptr)
            node->batchDraw(*m_Nodes, m_Batch.data(), uint32_t(m_Batch.size()), channels, allowDynamic);
        else
            first.renderer->RenderMultiple(m_Batch.data(), uint32_t(m_Batch.size()), channels, allowDynamic);
    }
    // Cleared last, because first and the pointer handed to the draw calls refer into this array.
    m_Batch.clear();
}

// Goes past m_Batch, so this draw reaches the device ahead of entries collected earlier; call
// Flush first where the order matters.
void BatchRenderer::RenderSingle(uint32_t nodeIndex, int32_t subMesh, const BatchPass& pass)
{
    if (m_Nodes == nullptr || pass.channels == nullptr)
        return;
    ApplyPendingProperties();
    DrawNode(nodeIndex, subMesh, *pass.channels);
}

void BatchRenderer::RenderRenderer(BaseRenderer& renderer, const Matrix4x4f& matrix, uint32_t transformType,
                                   int32_t subMesh, const BatchPass& pass)
{
    if (pass.channels == nullptr)
        return;
    ApplyPendingProperties();
    SetupObjectMatrix(matrix, transformType);
    renderer.Render(subMesh, *pass.channels);
}
