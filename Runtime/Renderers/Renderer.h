#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>

class ShaderPropertySheet;
ORVEL_PPTR_TYPE_NAME(Orvel::Material, "Material")

// The component base of everything drawable in a scene (class 25,
// abstract): its serialized settings (materials, shadows, lightmap
// placement, sorting) and its membership in the renderer scene culling
// walks. A renderer is wanted in the scene while it is enabled on a game
// object active in the hierarchy; joining is batched: activation puts it on
// a pending list that FlushPendingRegistrations works off before culling and
// once a frame. Transform and bounds are refreshed lazily from the dirty
// flags. The sort key always packs the cached sorting-layer value and the
// sorting order. Main thread only.
class Renderer : public Orvel::Component, public BaseRenderer
{
public:
    static constexpr int32_t kClassID = 25;

    Renderer(uint8_t rendererType, int32_t label, CreationMode mode);
    ~Renderer() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    // Brings the subset indices in line with the material count.
    void CheckConsistency() override;
    // One empty material slot.
    void ResetFull() override;
    void OnMessageInterestFlagsChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    uint32_t GetLayer() const override;
    void UpdateTransformInfo() override;
    int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
    PPtr<Orvel::Material> GetMaterial(int32_t index) const override { return m_Materials[size_t(index)]; }
    int32_t GetSubsetIndex(int32_t index) const override;

    // The subclass's bounds of what it draws, in local space.
    virtual void UpdateLocalAABB() {}

    void SetMaterialCount(int32_t count);
    // The caller keeps the index below the count.
    void SetMaterial(PPtr<Orvel::Material> material, int32_t index)
    {
        m_Materials[size_t(index)] = material;
        MarkSceneNodeChanged();
    }
    // The material of the slot made private to this renderer on first
    // request (a slot past the end, or one that does not resolve, starts from
    // none); the list grows to hold the index. Null for a negative index.
    Orvel::Material* GetMaterialInstance(int32_t index);
    // An empty subset array is first filled with 0, 1, ... up to the material count.
    void SetSubsetIndex(int32_t index, int32_t subMesh);
    void ClearSubsetIndices();
    bool HasSubsetIndices() const { return !m_SubsetIndices.empty(); }

    bool GetEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    // The transform whose matrix positions the renderer: its game object's,
    // or with static batching the batch root; null for world space.
    Transform* GetStaticBatchTransform() const;
    uint32_t GetLightProbeUsage() const { return m_LightProbeUsage; }

    // The renderer's own property sheet for writing: made when missing,
    // copied first while render nodes still hold it.
    ShaderPropertySheet& GetCustomPropertiesForWrite();
    void ReleaseCustomProperties() { SetCustomProperties(nullptr); }

    // Joins LOD group groupIndex (0: none) in the levels of levelMask, the scene node at once.
    void SetLODGroupMembership(uint16_t groupIndex, uint32_t levelMask);
    // Raises the bounds flag and queues the scene node for new bounds.
    void MarkBoundsDirty();
    bool IsOnPendingList() const { return m_PendingList != kOnNoList; }

    // Works off the pending list (with includeDeferred, the deferred list
    // first). Renderers that join while it runs wait for the next flush
    // with includeDeferred: per frame, and before a camera renders; culling
    // flushes without it.
    static void FlushPendingRegistrations(bool includeDeferred);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    // After SetEnabled changed the flag.
    virtual void OnEnabledChanged() {}
    void SetTransformAndBoundsDirty()
    {
        SetTransformDirty();
        MarkBoundsDirty();
    }

private:
    enum PendingListKind : uint8_t
    {
        kOnNoList = 0,
        kOnPendingList = 1,
        kOnDeferredList = 2,
    };
    struct PendingLink
    {
        PendingLink* previous = nullptr;
        PendingLink* next = nullptr;
        Renderer* owner = nullptr;
    };
    struct PendingListHead;

    bool IsRegistrationWanted();
    void UpdateSceneRegistration();
    void AddToScene();
    void RemoveFromScene();
    void RefreshSceneNode();
    void JoinPendingList();
    void LeavePendingLists();
    void UpdateSortKey();

    static PendingListHead& GetList(PendingListKind kind);

    dynamic_array<PPtr<Orvel::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    PendingLink m_Link;
    PendingListKind m_PendingList = kOnNoList;
    uint8_t m_Enabled = 1;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerValue = 0;
};

// The renderer with that instance ID; null when there is none or the
// object there is not a renderer (IDs may come from recorded command streams).
template <> Renderer* PPtr<Renderer>::Dereference() const;

void RegisterClass_Renderer();
// Message handlers, the tree wind and, with an animation module, the curve bindings.
void InitializeRendererClass();
void CleanupRendererClass();

template <typename TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Orvel::Component::Transfer(transfer);
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", 0x1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_DynamicLightmapIndex, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_DynamicLightmapST, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 0x1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 0x1);
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    int32_t reflectionProbeUsage = int32_t(m_ReflectionProbeUsage);
    transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 0x1);
    transfer.Align();
    // Every pass leaves the flags as 0 or 1, whatever a file held.
    m_Enabled = enabled ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    m_ReflectionProbeUsage = uint32_t(reflectionProbeUsage);
}
