#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class ChannelAssigns;
class RenderNodeQueue;
struct BatchInstance;
class ShaderPropertySheet;
class Transform;
struct RendererDrawState;
namespace Orvel
{
class Material;
}

// Renderer families; the type indexes per-type tables in culling.
enum RendererType : uint8_t
{
    kRendererDefault = 0,
    kRendererMesh = 1,
    kRendererTypeCount = 11,
};

// The render-facing side of everything that draws: the state culling and the
// render loops read without touching the component (world matrix and bounds,
// lightmap placement, shadow flags, sort key, property overrides). Refreshed
// lazily: setters raise the dirty flags and whoever reads first (the
// renderer scene or a render-node queue) calls UpdateTransformInfo and
// clears them. Main thread.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one subset with the current pass set up.
    virtual void Render(int32_t subsetIndex, const ChannelAssigns& channels) = 0;
    // Appends this renderer's node; answers its index, or -1 when it adds none.
    virtual int32_t AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                                    int32_t tagKey);
    virtual bool CanBatch() const { return false; }
    // Draws a run of this family's renderers at once; nothing unless a family batches.
    virtual void RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                                bool allowDynamic);
    virtual void RendererBecameVisible() { m_Visible = 1; }
    virtual void RendererBecameInvisible() { m_Visible = 0; }
    // The game-object layer, 0-31.
    virtual uint32_t GetLayer() const = 0;
    virtual Vector4f GetSortBias() const { return Vector4f(); }
    virtual int32_t GetMaterialCount() const = 0;
    // Instance ID of material slot i (0: none).
    virtual PPtr<Orvel::Material> GetMaterial(int32_t index) const = 0;
    virtual int32_t GetSubsetIndex(int32_t index) const { return index; }
    virtual uint32_t GetStaticBatchMeshID() const { return 0; }
    virtual uint32_t GetMeshBatchKey() const { return 0; }
    virtual uint16_t GetSecondarySortKey() const { return 0; }
    // What the draw loops read of this renderer, as it stands now; families
    // that draw a mesh add it.
    virtual void FillDrawState(RendererDrawState& state) const;
    // Refreshes the world matrix, transform type, local bounds (when dirty) and world bounds.
    virtual void UpdateTransformInfo() = 0;

    // The world bounds, refreshed first when a dirty flag is set.
    void GetWorldAABB(AABB& bounds);
    // UpdateTransformInfo and both flags cleared, when either is set.
    void RefreshTransformInfoIfDirty();

    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    void SetTransformDirty() { m_TransformDirty = 1; }
    void SetBoundsDirty() { m_BoundsDirty = 1; }
    bool IsVisible() const { return m_Visible != 0; }

    uint8_t GetRendererType() const { return m_RendererType; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    const AABB& GetLocalBounds() const { return m_LocalBounds; }
    uint32_t GetTransformType() const { return m_TransformType; }

    // 0 off, 1 on, 2 two-sided, 3 shadows only.
    uint8_t GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(uint8_t mode);
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool receive);
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; } // 0xFFFF: none
    uint16_t GetDynamicLightmapIndex() const { return m_DynamicLightmapIndex; }
    void SetLightmapIndex(uint16_t index);
    void SetDynamicLightmapIndex(uint16_t index);
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetDynamicLightmapST() const { return m_DynamicLightmapST; }
    void SetDynamicLightmapST(const Vector4f& scaleOffset) { m_DynamicLightmapST = scaleOffset; }
    uint32_t GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    // 0 off, 1 blended from the probes around it, 2 from one probe by index.
    uint32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(uint32_t usage);
    // With usage 2 the probe's index, with usage 1 the cell of the probes
    // found for it last time (-1: none yet); not stored.
    int32_t GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int32_t index) { m_LightProbeIndex = index; }
    // Upper 16 bits: sorting-layer value + 0x8000; lower: sorting order + 0x8000.
    uint32_t GetSortKey() const { return m_SortKey; }
    void SetSortingLayerAndOrder(int32_t layerValue, int16_t order);
    const PPtr<Transform>& GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor) { m_ProbeAnchor = anchor; }

    // The per-renderer property overrides (allocated with kMemShader); the
    // renderer holds one reference and render nodes add their own.
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    // Takes over one reference (null clears).
    void SetCustomProperties(ShaderPropertySheet* properties);

    // The LOD group listing this renderer (0: none) and the levels that list
    // it (bits); the renderer scene copies them when the renderer joins.
    uint16_t GetLODGroupIndex() const { return m_LODGroupIndex; }
    uint32_t GetLODMask() const { return m_LODMask; }
    void SetLODGroup(uint16_t groupIndex, uint32_t levelMask)
    {
        m_LODGroupIndex = groupIndex;
        m_LODMask = levelMask;
    }

    // The renderer scene's handle of this renderer; -1 while unregistered.
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }

protected:
    // Marks this renderer's scene node, while it has one, so the scene takes
    // its state again: due whenever what FillDrawState reads changes.
    void MarkSceneNodeChanged();

    Vector4f m_LightmapST{1, 1, 0, 0};
    Vector4f m_DynamicLightmapST{1, 1, 0, 0};
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_DynamicLightmapIndex = 0xFFFF;
    uint8_t m_RendererType;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_Visible = 0;
    uint32_t m_ReflectionProbeUsage = 0;
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldBounds;
    AABB m_LocalBounds;
    uint32_t m_TransformType = 0;
    ShaderPropertySheet* m_CustomProperties = nullptr;
    uint32_t m_SortKey = 0x80008000u;
    uint32_t m_LightProbeUsage = 0;
    PPtr<Transform> m_ProbeAnchor;
    int32_t m_LightProbeIndex = -1;
    int32_t m_SceneHandle = -1;
    uint16_t m_LODGroupIndex = 0;
    uint32_t m_LODMask = 0;
};
