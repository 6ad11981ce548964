#pragma once

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstdint>

class Camera;
class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

// Renderer type of the one-frame renderers.
constexpr uint8_t kRendererIntermediate = 10;

// A renderer that lives for one frame and belongs to no component: made by
// an immediate draw request, already visible, with its matrix and bounds
// final, then culled, queued, sorted and drawn like a scene renderer. It
// belongs to the list it was added to (a camera's or the renderer scene's),
// which destroys it when cleared. Main thread only.
class IntermediateRenderer : public BaseRenderer
{
public:
    ~IntermediateRenderer() override;

    // A renderer drawing sub-mesh subMesh of mesh (may be null: it then draws
    // nothing) with the material, added to the camera's list, or to the
    // renderer scene's without a camera. A layer outside 0..31 becomes 0; so
    // does a sub-mesh index the mesh does not have. Null when no memory is left.
    static IntermediateRenderer* CreateMesh(const Matrix4x4f& matrix, Mesh* mesh, int32_t materialID,
                                            int32_t layer, uint8_t castShadows, bool receiveShadows,
                                            int32_t subMesh, Camera* camera);

    // A renderer drawing one canvas batch: sub-batches added afterwards draw
    // ranges of the canvas's buffers (which the canvas keeps alive for the
    // frame) in order, at drawOrder among the canvas's batches.
    static class CanvasBatchIntermediateRenderer*
    CreateCanvasBatch(GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t vertexStride,
                      GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t drawOrder,
                      const AABB& localBounds, int32_t materialID, int32_t layer, Camera* camera);

    uint32_t GetLayer() const override { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return PPtr<Orvel::Material>(m_Material); }
    // Matrix and bounds never change after creation.
    void UpdateTransformInfo() override {}
    virtual Mesh* GetMesh() const { return nullptr; }
    // The object whose canvas batch this draws (null: not a canvas batch), so
    // an emitter can tell what a list already holds.
    virtual const void* GetCanvasSource() const { return nullptr; }
    void FillDrawState(RendererDrawState& state) const override;

    // The per-draw properties: the block's values copied into the renderer's
    // own sheet unless their hash equals it, and that sheet then used as
    // the renderer's custom properties in every case.
    void CopyPropertyBlock(ShaderPropertySheet& block);
    const ShaderPropertySheet& GetPropertySheet() const { return *m_Properties; }
    void SetReflectionProbeAnchor(int32_t anchorInstanceID);

protected:
    IntermediateRenderer();
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int32_t layer,
                    uint8_t castShadows, bool receiveShadows);

private:
    int32_t m_Material = 0;
    ShaderPropertySheet* m_Properties;
    uint32_t m_Layer = 0;
};

// One sub-mesh of a mesh with a matrix. The mesh tells it when it is
// destroyed: the renderer then forgets it, adds no render node and draws
// nothing. Its blocks come from a pool of its own.
class MeshIntermediateRenderer final : public IntermediateRenderer, public MeshIntermediateRendererLink
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override;

    // A block of the class's pool; null (logged by the pool) when none is left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID,
                    int32_t layer, uint8_t castShadows, bool receiveShadows, int32_t subMesh);

    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    int32_t AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                            int32_t tagKey) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                        bool allowDynamic) override;
    int32_t GetSubsetIndex(int32_t) const override { return m_SubMesh; }
    Mesh* GetMesh() const override { return m_Mesh; }

    void OnMeshDeleted() override { m_Mesh = nullptr; }
    // Bounds were fixed at creation; a changed mesh changes nothing here.
    void OnMeshBoundsChanged() override {}

private:
    Mesh* m_Mesh = nullptr;
    int32_t m_SubMesh = 0;
};

// One batch of a canvas: sub-batches of the canvas's vertex and index
// buffers, each with the property sheet of its draw call (not owned). The
// render loop keeps its draw order with each item, so a canvas's batches draw
// in their order. Its blocks come from a pool of its own.
class CanvasBatchIntermediateRenderer final : public IntermediateRenderer
{
public:
    struct SubBatch
    {
        DrawBuffersRange range;
        const ShaderPropertySheet* properties = nullptr;
    };

    CanvasBatchIntermediateRenderer() = default;
    ~CanvasBatchIntermediateRenderer() override = default;

    // A block of the class's pool; null (logged by the pool) when none is left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    SubBatch* AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties);
    const dynamic_array<SubBatch>& GetSubBatches() const { return m_SubBatches; }
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    uint16_t GetSecondarySortKey() const override { return m_DrawOrder; }
    void SetCanvasSource(const void* source) { m_Source = source; }
    const void* GetCanvasSource() const override { return m_Source; }

private:
    friend class IntermediateRenderer;

    const void* m_Source = nullptr;
    uint16_t m_DrawOrder = 0;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    uint32_t m_VertexStride = 0;
    VertexDeclaration* m_Declaration = nullptr;
    dynamic_array<SubBatch> m_SubBatches = dynamic_array<SubBatch>(kMemDynamicArray);
};
