/*
 * Turns visible renderers into draw records: fixed fields go into a node, while material entries
 * and subset indices go into one byte buffer that the node refers to by offset. A node is appended
 * first, filled from the refreshed renderer, then given its material blocks and its property
 * sheet. The references taken on the way are counted and stay with the queue until Cleanup gives
 * them back and empties both arrays for the next fill.
 */
#include "Runtime/Camera/Culling/RenderNodeQueue.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Lighting/ReflectionProbeLookup.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>

namespace
{
Orvel::Material* ResolveMaterial(PPtr<Orvel::Material> material)
{
    return static_cast<Orvel::Material*>(
        DereferenceInstanceIDOfClass(material.GetInstanceID(), Orvel::Material::kClassID));
}

void FillMaterials(RenderNodeQueue& queue, RenderNode& node, const BaseRenderer& renderer, int32_t tagKey)
{
    const int32_t count = node.materialCount;
    // Both blocks are allocated before the loop, so nothing grows the buffer while entries are
    // written. With no materials both offsets are just the current data size and the loop does not
    // run.
    node.materialDataOffset = uint32_t(queue.AllocateData(sizeof(RenderNodeMaterial) * count));
    node.subsetDataOffset = uint32_t(queue.AllocateData(sizeof(uint32_t) * count));
    for (int32_t i = 0; i < count; ++i)
    {
        // Starts as null and -1: a slot with neither a material nor a default keeps both, and
        // Cleanup skips the null.
        RenderNodeMaterial entry;
        if (Orvel::Material* material = ResolveMaterial(renderer.GetMaterial(i)))
        {
            entry.shared = material->AcquireSharedMaterialData();
            entry.tagValue = material->GetTag(tagKey);
        }
        else if (Orvel::Material* fallback = Orvel::Material::GetDefault())
        {
            entry.shared = fallback->AcquireSharedMaterialData();
        }
        const uint32_t subset = uint32_t(renderer.GetSubsetIndex(i));
        // The raw copy carries the acquired reference into the buffer, where no destructor runs,
        // so Cleanup has to release it.
        std::memcpy(queue.GetData(int32_t(node.materialDataOffset)) + i * sizeof(RenderNodeMaterial), &entry,
                    sizeof(entry));
        std::memcpy(queue.GetData(int32_t(node.subsetDataOffset)) + i * sizeof(uint32_t), &subset,
                    sizeof(subset));
    }
}
} // namespace

uint32_t RenderNodeQueue::AddRenderNode(BaseRenderer& renderer, uint32_t listIndex, uint32_t nodeIndex,
                                        int32_t tagKey)
{
    const uint32_t index = uint32_t(m_Nodes.size());
    RenderNode& node = PushBackNode();
    // Must come before the reads below, or the node would copy a stale matrix and bounds.
    renderer.RefreshTransformInfoIfDirty();
    node.materialCount = renderer.GetMaterialCount();
    node.rendererType = renderer.GetRendererType();
    node.renderer = &renderer;
    node.listIndex = listIndex;
    node.nodeIndex = nodeIndex;
    ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    node.customPropertyHash = sheet ? sheet->GetHash() : 0;
    node.worldMatrix = renderer.GetWorldMatrix();
    node.transformType = renderer.GetTransformType();
    node.worldBounds = renderer.GetWorldBounds();
    node.reflectionProbeUsage = renderer.GetReflectionProbeUsage();
    ReflectionProbeHit probe;
    // Without a hit the node keeps its no-probe defaults.
    if (FindProbeForNode(renderer.GetProbeAnchor(), node.worldBounds, probe))
    {
        node.probeTexture = probe.texture;
        node.probeIndex = probe.index;
    }
    node.lightmapST = renderer.GetLightmapST();
    node.dynamicLightmapST = renderer.GetDynamicLightmapST();
    node.lightmapIndex = renderer.GetLightmapIndex();
    node.dynamicLightmapIndex = renderer.GetDynamicLightmapIndex();
    node.flags = uint8_t((renderer.CanBatch() ? kRenderNodeCanBatch : 0) |
                         (renderer.GetCastShadows() == 2 ? kRenderNodeTwoSidedShadows : 0) |
                         (renderer.GetReceiveShadows() ? kRenderNodeReceiveShadows : 0));
    // Growing the data may move it; the node is addressed again by index.
    FillMaterials(*this, m_Nodes[index], renderer, tagKey);
    if (sheet)
    {
        // The node keeps the pointer after this call, so it takes a count of its own.
        sheet->Retain();
        m_Nodes[index].customProperties = sheet;
    }
    return index;
}

uint32_t RenderNodeQueue::AddRenderNode(const RenderNode& node)
{
    PushBackNode() = node;
    return uint32_t(m_Nodes.size() - 1);
}

RenderNode& RenderNodeQueue::PushBackNode()
{
    return *m_Nodes.emplace_back();
}

void RenderNodeQueue::ReserveSingleMaterialNodes(size_t count, size_t rendererBytes)
{
    // Its material block and its sub-set block, each on its own 16 bytes,
    // then the renderer's block from the next 16.
    constexpr size_t kBlock = 16;
    static_assert(sizeof(RenderNodeMaterial) <= kBlock);
    m_Nodes.reserve(m_Nodes.size() + count);
    // For a 40-byte renderer block this is 2 * 16 + 48 = 80 bytes per node, padding included.
    m_Data.reserve(m_Data.size() + count * (2 * kBlock + (rendererBytes + kBlock - 1) / kBlock * kBlock));
}

int32_t RenderNodeQueue::AllocateData(size_t bytes)
{
    if (bytes == 0)
        return int32_t(m_Data.size());
    // Blocks hold pointers and matrices: each starts on 16 bytes.
    const size_t offset = (m_Data.size() + 15) & ~size_t(15);
    // With 20 bytes used, a request for 8 starts at offset 32 and leaves the size at 40; bytes 20
    // to 31 are padding.
    m_Data.resize(offset + bytes, 0, true);
    return int32_t(offset);
}

const RenderNodeMaterial* RenderNodeQueue::GetMaterials(uint32_t nodeIndex) const
{
    return reinterpret_cast<const RenderNodeMaterial*>(m_Data.data() + m_Nodes[nodeIndex].materialDataOffset);
}

const uint32_t* RenderNodeQueue::GetSubsetIndices(uint32_t nodeIndex) const
{
    return reinterpret_cast<const uint32_t*>(m_Data.data() + m_Nodes[nodeIndex].subsetDataOffset);
}

void RenderNodeQueue::Cleanup()
{
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Runs first, while the node's data and references are still held. The node is looked up
        // again afterwards because the callback receives a queue it can change.
        if (m_Nodes[i].release)
            m_Nodes[i].release(*this, i);
        const RenderNode& node = m_Nodes[i];
        if (node.customProperties)
            const_cast<ShaderPropertySheet*>(node.customProperties)->ReleaseWithLabel(kMemShader);
        for (int32_t m = 0; m < node.materialCount; ++m)
        {
            RenderNodeMaterial entry;
            std::memcpy(&entry, GetData(int32_t(node.materialDataOffset)) + m * sizeof(entry), sizeof(entry));
            if (entry.shared)
                entry.shared->Release();
        }
    }
    // Emptied so that a second Cleanup, such as the destructor's, releases nothing twice.
    m_Nodes.clear();
    m_Data.clear();
}
