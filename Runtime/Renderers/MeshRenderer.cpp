/*
 * Resolves the mesh ID it is given to a cached pointer and draws from that pointer, either
 * directly or through render nodes that a queue draws later. UpdateCachedMesh is where a new mesh
 * comes in: it swaps the pointer, marks the bounds and moves the renderer to the new mesh's user
 * list, whose messages then report changes and deletion. Nodes carry their own counted references
 * to the mesh's shared data, so each node needs its release callback to run.
 */
#include "Runtime/Renderers/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Renderers/MeshBatching.h"
#include "Runtime/Renderers/MeshDrawing.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
Mesh* ResolveMesh(PPtr<Mesh> mesh)
{
    return static_cast<Mesh*>(DereferenceInstanceIDOfClass(mesh.GetInstanceID(), Mesh::kClassID));
}

void HandleMeshChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}

void HandleMeshDeleted(Object* receiver, int32_t, const MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
} // namespace

MeshRenderer::MeshRenderer(int32_t label, CreationMode mode) : Renderer(kRendererMesh, label, mode)
{
}

void MeshRenderer::PrepareForDestroy()
{
    // Leaving the user list first means the mesh sends no more messages to a renderer that is
    // going away.
    m_MeshUser.Clear();
    m_CachedMesh = nullptr;
    Renderer::PrepareForDestroy();
}

void MeshRenderer::AfterLoad(int32_t mode)
{
    Renderer::AfterLoad(mode);
    // The mesh ID is not among the fields this class transfers. It is looked up again here, since
    // an earlier lookup may have found nothing.
    UpdateCachedMesh();
}

void MeshRenderer::SetMeshID(int32_t instanceID)
{
    m_Mesh = PPtr<Mesh>(instanceID);
    UpdateCachedMesh();
}

Mesh* MeshRenderer::GetAdditionalVertexStreamsMesh() const
{
    return ResolveMesh(m_AdditionalVertexStreams);
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = ResolveMesh(m_Mesh);
    if (mesh == m_CachedMesh)
        return;
    // Static-batching data belongs to the mesh it was made for.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    // The transform is marked as well as the bounds: once the subset indices are gone, the world
    // matrix comes from the renderer's own transform instead of the static batch root.
    SetTransformAndBoundsDirty();
    // The old mesh's list is left even when there is no new mesh, so a renderer without one is on
    // no list.
    m_MeshUser.Clear();
    if (mesh != nullptr)
        m_MeshUser.SetTarget(mesh->GetObjectUsers());
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalBounds = AABB();
        return;
    }
    if (!HasSubsetIndices())
    {
        m_LocalBounds = m_CachedMesh->GetBounds();
        return;
    }
    // The union of the sub-meshes this renderer's materials draw; an index
    // naming no sub-mesh adds nothing.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first box set both corners. Boxes spanning -1 to
    // 1 and 4 to 6 on an axis give lowest -1 and highest 6, so centre 2.5 and extent 3.5.
    Vector3f lowest(kInfinity, kInfinity, kInfinity), highest(-kInfinity, -kInfinity, -kInfinity);
    bool any = false;
    for (int32_t i = 0; i < GetMaterialCount(); ++i)
    {
        const int32_t subMesh = GetSubsetIndex(i);
        if (subMesh < 0 || size_t(subMesh) >= m_CachedMesh->GetSubMeshCount())
            continue;
        const AABB& box = m_CachedMesh->GetSubMesh(size_t(subMesh)).localAABB;
        lowest = Min(lowest, box.GetMin());
        highest = Max(highest, box.GetMax());
        any = true;
    }
    // With no box found, the sum of the two infinities would be NaN, hence the default box.
    m_LocalBounds = any ? AABB{(lowest + highest) * 0.5f, (highest - lowest) * 0.5f} : AABB();
}

void MeshRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesOther(*properties);
    MeshBuffers buffers;
    if (!m_CachedMesh->GetMeshBuffers(buffers, channels.GetTargetMask(), GetAdditionalVertexStreamsMesh()))
        return;
    // The index goes on as a sub-mesh index, so a caller starting from a material index maps it
    // with GetSubsetIndex first.
    DrawMeshBuffersSubMesh(buffers, *m_CachedMesh, channels, subsetIndex);
}

void MeshRenderer::RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                                  bool allowDynamic)
{
    DrawMeshRenderersBatched(items, count, channels, allowDynamic, true);
}

int32_t MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                                      int32_t tagKey)
{
    // Tested before the queue is touched, so a renderer without a mesh leaves no half-filled node
    // behind.
    if (m_CachedMesh == nullptr)
        return -1;
    const uint32_t index = queue.AddRenderNode(*this, listIndex, nodeIndex, tagKey);
    MeshRenderNodeData data;
    data.mesh = m_CachedMesh;
    data.rendererInstanceID = GetInstanceID();
    data.sharedBuffers[0] = m_CachedMesh->AcquireSharedMeshData();
    data.sharedBuffers[1] = m_CachedMesh->AcquireSharedMeshRenderingData();
    if (const Mesh* additional = GetAdditionalVertexStreamsMesh())
    {
        data.additionalMesh = additional;
        data.sharedBuffers[2] = additional->AcquireSharedMeshData();
        data.sharedBuffers[3] = additional->AcquireSharedMeshRenderingData();
    }
    const int32_t offset = queue.AllocateData(sizeof(MeshRenderNodeData));
    // The bytes are copied with the acquired references in them and the local block releases
    // nothing, so the counts now belong to the node. ReleaseMeshNodeCallback gives them back.
    std::memcpy(queue.GetData(offset), &data, sizeof(data));
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.meshBatchKey = GetMeshBatchKey();
    node.staticBatchMeshID = GetStaticBatchMeshID();
    node.rendererDataOffset = offset;
    node.draw = &DrawMeshNodeCallback;
    node.batchDraw = &DrawMeshNodesBatched;
    node.release = &ReleaseMeshNodeCallback;
    return int32_t(index);
}

uint32_t MeshRenderer::GetStaticBatchMeshID() const
{
    // A negative instance ID wraps, -2 to 4294967294, and so stays distinct from the 0 that means
    // not batched.
    return m_CachedMesh != nullptr && HasSubsetIndices() ? uint32_t(m_CachedMesh->GetInstanceID()) : 0;
}

uint32_t MeshRenderer::GetMeshBatchKey() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshIndex() : 0;
}

// The flag below follows the stored ID and not the pointer, so it is set even while the lookup
// yields no mesh.
void MeshRenderer::FillDrawState(RendererDrawState& state) const
{
    Renderer::FillDrawState(state);
    state.mesh = m_CachedMesh;
    state.additionalMesh = GetAdditionalVertexStreamsMesh();
    // Nothing tells this renderer when that mesh goes.
    if (m_AdditionalVertexStreams.GetInstanceID() != 0)
        state.flags |= kRendererDrawReadEachFrame;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void RegisterClass_MeshRenderer()
{
    if (Object::ClassIDToClassInfo(Renderer::kClassID) == nullptr)
        RegisterClass_Renderer();
    Object::RegisterClass(MeshRenderer::kClassID, Renderer::kClassID, "MeshRenderer", sizeof(MeshRenderer),
                          &ProduceObject<MeshRenderer>, false);
}

void InitializeMeshRendererClass()
{
    RegisterClassMessageHandler(MeshRenderer::kClassID, kDidModifyMeshBounds, &HandleMeshChanged, 0);
    RegisterClassMessageHandler(MeshRenderer::kClassID, kDidModifyMesh, &HandleMeshChanged, 0);
    // Deletion needs its own handler because m_CachedMesh is a plain pointer that the draws use
    // without another lookup.
    RegisterClassMessageHandler(MeshRenderer::kClassID, kDidModifyMeshDelete, &HandleMeshDeleted, 0);
}
