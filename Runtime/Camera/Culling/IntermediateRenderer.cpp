/*
 * Creates renderers that are not scene components: one draws a mesh, the other a batch of canvas
 * geometry from given buffers. The Create functions take a block from a per-type pool, initialize
 * the renderer fully and only then add it to a camera's list, or to the scene's when no camera is
 * given. Matrix and bounds are set once at creation, so the dirty flags start clear. Each renderer
 * owns a property sheet that CopyPropertyBlock shares with the base class by reference count. Mesh
 * renderers also register with their mesh and supply their own render nodes.
 */
#include "Runtime/Camera/Culling/IntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/MemoryPool.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Renderers/MeshBatching.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>

namespace
{
MemoryPool* s_MeshPool = nullptr;
MemoryPool* s_CanvasPool = nullptr;

// The renderers still listed live in the pools' blocks: they go first.
void DestroyMeshPool(void*)
{
    GetRendererScene().ClearIntermediateRenderers();
    OrvelDelete(s_MeshPool, kMemPoolAlloc);
    s_MeshPool = nullptr;
    OrvelDelete(s_CanvasPool, kMemPoolAlloc);
    s_CanvasPool = nullptr;
}

MemoryPool& CanvasPool()
{
    if (s_CanvasPool == nullptr)
        s_CanvasPool =
            OrvelNew<MemoryPool>(kMemPoolAlloc, false, "CanvasBatchIntermediateRenderer",
                                 uint32_t(sizeof(CanvasBatchIntermediateRenderer)), 65536u, kMemPoolAlloc);
    return *s_CanvasPool;
}

// The pools are made on first use, so only a cleanup function is registered.
const InitializeAndCleanupRegistration s_PoolRegistration(nullptr, &DestroyMeshPool);

MemoryPool& MeshPool()
{
    if (s_MeshPool == nullptr)
        s_MeshPool = OrvelNew<MemoryPool>(kMemPoolAlloc, false, "MeshIntermediateRenderer",
                                          uint32_t(sizeof(MeshIntermediateRenderer)), 65536u, kMemPoolAlloc);
    return *s_MeshPool;
}

IntermediateRenderers& ListFor(Camera* camera)
{
    return camera != nullptr ? camera->GetIntermediateRenderers()
                             : GetRendererScene().GetIntermediateRenderers();
}
} // namespace

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate), m_Properties(OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader))
{
}

// Two references may be held: the one the base class took through SetCustomProperties and the
// renderer's own. Clearing the first here leaves the base destructor nothing to release.
IntermediateRenderer::~IntermediateRenderer()
{
    SetCustomProperties(nullptr);
    m_Properties->ReleaseWithLabel(kMemShader);
    m_Visible = 0;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID,
                                      int32_t layer, uint8_t castShadows, bool receiveShadows)
{
    m_Material = materialID;
    // The unsigned cast catches both ends: 40 and -1 each fail the test and become layer 0.
    m_Layer = uint32_t(layer) < 32 ? uint32_t(layer) : 0;
    SetCastShadows(castShadows);
    SetReceiveShadows(receiveShadows);
    m_WorldMatrix = matrix;
    m_TransformType = uint32_t(ClassifyMatrixScale(matrix, 1e-5f));
    m_LocalBounds = localBounds;
    m_WorldBounds = TransformAABB(localBounds, matrix);
    RendererBecameVisible();
    // World matrix and bounds were just computed above, so RefreshTransformInfoIfDirty has nothing
    // to do and does not call UpdateTransformInfo.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

IntermediateRenderer* IntermediateRenderer::CreateMesh(const Matrix4x4f& matrix, Mesh* mesh,
                                                       int32_t materialID, int32_t layer, uint8_t castShadows,
                                                       bool receiveShadows, int32_t subMesh, Camera* camera)
{
    const AABB localBounds = mesh != nullptr ? mesh->GetBounds() : AABB();
    auto* renderer = new MeshIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr; // the pool has logged why
    renderer->Initialize(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMesh);
    ListFor(camera).Add(*renderer);
    return renderer;
}

// The batch starts listed but without sub-batches, and draws nothing until AddSubBatch supplies
// ranges. It neither casts nor receives shadows. The buffers and declaration are kept as plain
// pointers with no reference taken here, so they must outlive the renderer's draws.
CanvasBatchIntermediateRenderer*
IntermediateRenderer::CreateCanvasBatch(GfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                                        uint32_t vertexStride, GfxBuffer* indexBuffer,
                                        const Matrix4x4f& matrix, uint16_t drawOrder, const AABB& localBounds,
                                        int32_t materialID, int32_t layer, Camera* camera)
{
    auto* renderer = new CanvasBatchIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr; // the pool has logged why
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_Declaration = declaration;
    renderer->m_VertexStride = vertexStride;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_DrawOrder = drawOrder;
    renderer->Initialize(matrix, localBounds, materialID, layer, 0, false);
    ListFor(camera).Add(*renderer);
    return renderer;
}

// Being noexcept matters: when the pool returns null, the new expression skips the constructor and
// yields null, which CreateCanvasBatch tests for. The mesh renderer's operator new works the same
// way.
void* CanvasBatchIntermediateRenderer::operator new(size_t size) noexcept
{
    return CanvasPool().Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    // The pool pointer is null once cleanup has run; a block deleted after that went with its
    // pool.
    if (s_CanvasPool != nullptr)
        s_CanvasPool->Deallocate(block);
}

// Stores the sheet's pointer, not its contents, so the sheet must live until Render has read it.
CanvasBatchIntermediateRenderer::SubBatch*
CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range,
                                             const ShaderPropertySheet* properties)
{
    return m_SubBatches.push_back(SubBatch{range, properties});
}

// Ignores the subset index and draws every sub-batch in the order added, each with its own range
// over the shared vertex and index buffers.
void CanvasBatchIntermediateRenderer::Render(int32_t, const ChannelAssigns& channels)
{
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    for (const SubBatch& batch : m_SubBatches)
    {
        if (batch.properties != nullptr)
            device.SetShaderPropertiesOther(*batch.properties);
        GfxVertexStream stream;
        stream.buffer = m_VertexBuffer;
        stream.stride = m_VertexStride;
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &batch.range, 1, m_Declaration, &channels);
    }
}

// Equal hashes are taken to mean equal contents, and then the sheet is left alone. A sheet with
// one reference is filled in place. After that the base class holds a second one, so a later call
// with different contents finds a count of at least 2 and switches to a new sheet, leaving the old
// one unchanged for its other holders.
void IntermediateRenderer::CopyPropertyBlock(ShaderPropertySheet& block)
{
    if (block.GetHash() != m_Properties->GetHash())
    {
        if (m_Properties->GetRefCount() != 1)
        {
            // Render nodes still read the shared sheet: they keep it.
            ShaderPropertySheet* copy = OrvelNew<ShaderPropertySheet>(kMemShader, *m_Properties, kMemShader);
            m_Properties->ReleaseWithLabel(kMemShader);
            m_Properties = copy;
        }
        m_Properties->CopyFrom(block);
    }
    // Retain must come first, since SetCustomProperties releases the sheet it holds, which may be
    // this very one. With unchanged contents the count goes from 2 to 3 and back to 2.
    m_Properties->Retain();
    SetCustomProperties(m_Properties);
}

// Does not mark the scene node: FillDrawState reads neither the probe usage nor the anchor.
void IntermediateRenderer::SetReflectionProbeAnchor(int32_t anchorInstanceID)
{
    m_ReflectionProbeUsage = 3;
    SetProbeAnchor(PPtr<Transform>(anchorInstanceID));
}

void* MeshIntermediateRenderer::operator new(size_t size) noexcept
{
    return MeshPool().Allocate(size);
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    if (s_MeshPool != nullptr)
        s_MeshPool->Deallocate(block);
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // The mesh lists this renderer by pointer, which would otherwise outlive the pool block.
    if (m_Mesh != nullptr)
        m_Mesh->RemoveIntermediateRenderer(this);
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          int32_t materialID, int32_t layer, uint8_t castShadows,
                                          bool receiveShadows, int32_t subMesh)
{
    // Leaving the previous mesh first keeps a repeated call from staying registered there, or from
    // registering twice with the same mesh.
    if (m_Mesh != nullptr)
        m_Mesh->RemoveIntermediateRenderer(this);
    m_Mesh = mesh;
    m_SubMesh = subMesh;
    if (mesh != nullptr)
    {
        mesh->AddIntermediateRenderer(this);
        // An index outside the mesh falls back to the first submesh: with 3 submeshes, both 3 and
        // -1 become 0. Without a mesh the index is kept as given.
        if (subMesh < 0 || size_t(subMesh) >= mesh->GetSubMeshCount())
            m_SubMesh = 0;
    }
    IntermediateRenderer::Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
}

void IntermediateRenderer::FillDrawState(RendererDrawState& state) const
{
    // The base call must come first, because it resets the whole record and would wipe the mesh.
    BaseRenderer::FillDrawState(state);
    state.mesh = GetMesh();
}

void MeshIntermediateRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderProperties(*properties);
    MeshBuffers buffers;
    // Nothing is drawn when the mesh cannot supply buffers for the channels the shader asks for.
    if (m_Mesh->GetMeshBuffers(buffers, channels.GetTargetMask()))
        DrawMeshBuffersSubMesh(buffers, *m_Mesh, channels, subsetIndex);
}

void MeshIntermediateRenderer::RenderMultiple(const BatchInstance* items, uint32_t count,
                                              const ChannelAssigns& channels, bool allowDynamic)
{
    DrawMeshRenderersBatched(items, count, channels, allowDynamic, false);
}

// Adds the common node first, then replaces its type, batch key and callbacks with those for
// meshes. A renderer without a mesh returns before touching the queue, so it leaves no entry
// behind.
int32_t MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex,
                                                  uint32_t nodeIndex, int32_t tagKey)
{
    if (m_Mesh == nullptr)
        return -1;
    m_Mesh->CreateMesh();
    const uint32_t index = queue.AddRenderNode(*this, listIndex, nodeIndex, tagKey);
    // A material that does not resolve leaves the entry empty: no default material stands in.
    RenderNode& node = queue.GetNode(index);
    RenderNodeMaterial entry;
    std::memcpy(&entry, queue.GetData(int32_t(node.materialDataOffset)), sizeof(entry));
    if (DereferenceInstanceIDOfClass(GetMaterial(0).GetInstanceID(), Orvel::Material::kClassID) == nullptr &&
        entry.shared != nullptr)
    {
        // The entry's reference is dropped and the cleared entry written back, so the queue does
        // not keep a pointer whose reference is gone.
        entry.shared->Release();
        entry = RenderNodeMaterial();
        std::memcpy(queue.GetData(int32_t(node.materialDataOffset)), &entry, sizeof(entry));
    }
    MeshRenderNodeData data;
    data.mesh = m_Mesh;
    // The shared mesh data acquired here travels in the node's own data, next to the release
    // callback set below.
    data.sharedBuffers[0] = m_Mesh->AcquireSharedMeshData();
    data.sharedBuffers[1] = m_Mesh->AcquireSharedMeshRenderingData();
    data.rendererInstanceID = m_Mesh->GetInstanceID();
    const int32_t offset = queue.AllocateData(sizeof(MeshRenderNodeData));
    std::memcpy(queue.GetData(offset), &data, sizeof(data));
    // The node is fetched again after AllocateData and its data is addressed by offset, so nothing
    // here depends on the queue's storage staying in place.
    RenderNode& filled = queue.GetNode(index);
    // The node is filed as a mesh although the renderer's own type is the intermediate one; the
    // mesh draw callbacks below match the data just stored.
    filled.rendererType = kRendererMesh;
    filled.meshBatchKey = m_Mesh->GetMeshIndex();
    filled.rendererDataOffset = offset;
    filled.draw = &DrawMeshNodeCallback;
    filled.batchDraw = &DrawMeshNodesBatched;
    filled.release = &ReleaseMeshNodeCallback;
    return int32_t(index);
}
