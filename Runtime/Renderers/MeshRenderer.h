#pragma once

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

#include <cstdint>

// Draws the mesh its game object's mesh filter names (class 23), optionally
// with a second mesh whose vertex streams follow the first's. It follows
// the mesh through the mesh's user list: a deleted mesh is forgotten at
// once (the renderer then draws nothing and adds no nodes), changed bounds
// are refreshed on the next read. Changing the mesh drops the
// static-batching subset indices. Main thread; the node data it writes
// holds counted references to the mesh's shared data.
class MeshRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 23;

    MeshRenderer(int32_t label, CreationMode mode);

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void UpdateLocalAABB() override;

    bool CanBatch() const override { return true; }
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                        bool allowDynamic) override;
    int32_t AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                            int32_t tagKey) override;
    // The mesh's instance ID while statically batched, else 0.
    uint32_t GetStaticBatchMeshID() const override;
    // The cached mesh's mesh index, 0 without a mesh.
    uint32_t GetMeshBatchKey() const override;
    void FillDrawState(RendererDrawState& state) const override;

    // Set by the mesh filter; resolved at once.
    void SetMeshID(int32_t instanceID);
    int32_t GetMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreamsMesh() const;
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh)
    {
        m_AdditionalVertexStreams = mesh;
        MarkSceneNodeChanged();
    }

    // The mesh was deleted or changed (also the answers to the mesh messages).
    void OnMeshDeleted()
    {
        m_CachedMesh = nullptr;
        MarkSceneNodeChanged();
    }
    void OnMeshChanged() { SetTransformAndBoundsDirty(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Renderer::Transfer(transfer);
        transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 0x1);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void UpdateCachedMesh();

    // Membership in the cached mesh's user list, which carries its messages.
    UserListNode m_MeshUser{this};
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

void RegisterClass_MeshRenderer();
void InitializeMeshRendererClass();
