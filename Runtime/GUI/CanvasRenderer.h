#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GUI/CanvasRenderData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"

#include <cstdint>

class Mesh;
class Texture;
namespace Orvel
{
class Material;
}

namespace UI
{
class Canvas;

// Bits of a canvas renderer's pending changes.
enum CanvasRendererDirtyFlags : uint16_t
{
    kWorldBoundsDirty = 0x001,
    kMatrixDirty = 0x002,
    kLocalBoundsDirty = 0x004,
    kMaterialsDirty = 0x008,
    kClipDirty = 0x010,
    kMeshDirty = 0x020,
    kColorDirty = 0x040,
    kGroupAlphaDirty = 0x080,
    kIndexDirty = 0x100,
    kCullDirty = 0x200,
    kSyncWhenInactive = 0x400,
    kRebatchOnMove = 0x800,
    kAllDirtyButInactive = 0xbff,
};

// The component (class 222, "CanvasRenderer") that hands one UI element's
// geometry to its canvas. Scripts give it a mesh, materials, a texture, a
// colour and a clip rectangle; it only records what changed and queues
// itself with the canvas manager, which once a frame, before batching, has it
// copy the changes into its render entries. Draws nothing itself. Holds a
// reference on the mesh data it was given. Main thread only.
class CanvasRenderer : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 222;

    CanvasRenderer(int32_t label, CreationMode mode);
    ~CanvasRenderer() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;

    // Script-facing state.
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool on);
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }
    // A negative count is refused with an error.
    void SetMaterialCount(int32_t count);
    // Index out of 0..count-1: an error, nothing changes.
    void SetMaterial(Orvel::Material* material, int32_t index);
    Orvel::Material* GetMaterial(int32_t index) const;
    int32_t GetPopMaterialCount() const { return static_cast<int32_t>(m_PopMaterials.size()); }
    void SetPopMaterialCount(int32_t count);
    void SetPopMaterial(Orvel::Material* material, int32_t index);
    Orvel::Material* GetPopMaterial(int32_t index) const;
    void SetTexture(Texture* texture);
    // Keeps at most 8 sub-meshes; drops, with a warning, those whose ranges
    // or indices leave the mesh's data.
    void SetMesh(Mesh* mesh);
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    int32_t GetAbsoluteDepth() const { return m_MainLink.absoluteDepth; }
    bool HasMoved() const { return (m_DirtyFlags & 0x407) != 0; }

    // Canvas side.
    Canvas* GetCanvas() const { return m_Canvas; }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    // Registers the main or the pop entry with the canvas's render data and marks everything dirty.
    void LinkToCanvas(Canvas& canvas, bool pop);
    CanvasRendererLink& GetMainLink() { return m_MainLink; }
    CanvasRendererLink& GetPopLink() { return m_PopLink; }
    void SetCanvasMoved() { m_CanvasMoved = true; }
    // Copies the pending changes into the linked entries.
    void SyncDirtyState();
    int32_t GetVertexContribution() const { return m_VertexCountContribution; }
    int32_t GetIndexContribution() const { return m_IndexCountContribution; }
    const dynamic_array<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnCanvasGroupChanged();
    void OnCanvasHierarchyChanged();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void MarkDirty(uint16_t bits);
    void ReleaseMesh();
    void UpdateContributions();
    void SetMaterialIn(dynamic_array<int32_t>& materials, Orvel::Material* material, int32_t index);
    void SetMaterialCountIn(dynamic_array<int32_t>& materials, int32_t count);
    void SyncEntry(CanvasRenderEntry& entry, CanvasRenderData& owner, const CanvasRendererLink& link,
                   bool pop, uint16_t flags);

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    SharedMeshData* m_MeshData = nullptr;
    MinMaxAABB m_LocalBounds = EmptyMinMaxAABB();
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemRenderer);
    dynamic_array<int32_t> m_Materials = dynamic_array<int32_t>(kMemRenderer);
    dynamic_array<int32_t> m_PopMaterials = dynamic_array<int32_t>(kMemRenderer);
    uint32_t m_TextureID = 0;
    bool m_AlphaTexture = false;
    uint16_t m_DirtyFlags = 0;
    bool m_Cull = false;
    bool m_ClippingEnabled = false;
    Rectf m_ClipRect;
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    int32_t m_VertexCountContribution = 0;
    int32_t m_IndexCountContribution = 0;
    bool m_CanvasMoved = false;
    CanvasRendererLink m_MainLink;
    CanvasRendererLink m_PopLink;
};

// Whether batch jobs may read the sub-mesh of data: its vertex range and index
// bytes inside the data, every index inside its vertex range (jobs rebase
// indices by the first vertex and write them unchecked).
bool CanvasSubMeshFitsData(const SubMesh& subMesh, const SharedMeshData& data);

// Marks the canvas and its ancestors for restructure, up to and including the
// first whose render data has entries.
void MarkCanvasChainForRestructure(Canvas* canvas);
} // namespace UI

void RegisterClass_CanvasRenderer();
void InitializeCanvasRendererClass();
