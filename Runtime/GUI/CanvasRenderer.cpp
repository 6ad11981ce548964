/*
 * Holds what one UI element draws and copies it into the render entries of its canvas. Setters
 * store a value, and MarkDirty records which parts changed and queues the renderer under its
 * canvas; SyncDirtyState later copies those parts into the main and pop entries. Changes that add,
 * remove or reorder entries ask the canvas for a restructure instead, and LinkToCanvas then gives
 * the renderer a new entry and marks its parts for copying. While there is no canvas, dirty bits
 * gather without being queued.
 */
#include "Runtime/GUI/CanvasRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace UI
{
namespace
{
constexpr int32_t kAlpha8Format = 1;
constexpr const char* kMaterialIndexError = "Failed setting material. Index is out of bounds.";

// The message carries the mask of transform changes as its int. The cast holds because the handler
// is registered for this class's ID.
void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleCanvasGroupChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void HandleCanvasHierarchyChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

Transform* TransformOf(const Orvel::Component& component)
{
    Orvel::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

} // namespace

// Checks that a sub-mesh stays inside the mesh data before the canvas keeps it: its vertex range,
// its index bytes and then each index. A sub-mesh with no indices passes if its ranges fit.
bool CanvasSubMeshFitsData(const SubMesh& subMesh, const SharedMeshData& data)
{
    const DrawBuffersRange& range = subMesh.range;
    const uint64_t vertexCount = data.vertexData.GetVertexCount();
    // The sum is taken in 64 bits, so a large first vertex plus count cannot wrap round and look
    // small.
    if (uint64_t(range.firstVertex) + range.vertexCount > vertexCount)
        return false;
    // Indices are 16-bit, so the start must be even: a start at byte 12 with 6 indices needs a
    // buffer of at least 24 bytes.
    if ((range.firstIndexByte & 1u) != 0 ||
        uint64_t(range.firstIndexByte) + uint64_t(range.indexCount) * 2 > data.indexBuffer.size())
        return false;
    const uint8_t* bytes = data.indexBuffer.data() + range.firstIndexByte;
    for (uint32_t i = 0; i < range.indexCount; ++i)
    {
        uint16_t index;
        // Copied out byte by byte, so the read does not depend on the buffer's alignment.
        std::memcpy(&index, bytes + 2 * i, sizeof(index));
        // Indices count from the start of the vertex data, not from the sub-mesh: with first
        // vertex 4 and 4 vertices, 4 to 7 pass and 8 is refused.
        if (index < range.firstVertex || index >= uint64_t(range.firstVertex) + range.vertexCount)
            return false;
    }
    return true;
}
// Walks up from the given canvas, marking each one, and stops after the first that has entries. If
// the two innermost canvases are empty and the third is not, all three are marked and anything
// above is untouched. Null does nothing.
void MarkCanvasChainForRestructure(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
    {
        canvas->MarkRenderData(CanvasRenderData::kCanvasRestructure);
        if (!canvas->GetRenderData().GetEntries().empty())
            return;
    }
}

CanvasRenderer::CanvasRenderer(int32_t label, CreationMode mode) : Component(label, mode)
{
}

CanvasRenderer::~CanvasRenderer()
{
    ReleaseMesh();
}

// Bits add up until the next completed sync, so several changes cost one copy. With no canvas or
// no manager they are only stored.
void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (m_Canvas != nullptr)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    // Queued even when unchanged: scripts rely on a set colour resyncing.
    m_Color = color;
    MarkDirty(kColorDirty | kRebatchOnMove);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // The rectangle survives DisableRectClipping, so the enabled flag is tested too; otherwise
    // enabling the same rectangle again would be ignored.
    if (m_ClippingEnabled && m_ClipRect == rect)
        return;
    m_ClipRect = rect;
    m_ClippingEnabled = true;
    MarkDirty(kClipDirty | kRebatchOnMove);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClippingEnabled)
        return;
    m_ClippingEnabled = false;
    MarkDirty(kClipDirty | kRebatchOnMove);
}

// Asks for a restructure rather than a sync, because SyncDirtyState fills entries that are already
// linked and cannot add or remove the pop entry.
void CanvasRenderer::SetHasPopInstruction(bool on)
{
    if (on == m_HasPopInstruction)
        return;
    m_HasPopInstruction = on;
    if (m_Canvas != nullptr)
        m_Canvas->MarkRenderData(CanvasRenderData::kCanvasRestructure);
}

// Shared by the main and pop lists. Added slots hold 0, the id SetMaterialIn stores for no
// material; shrinking drops the last slots. A negative count is logged and changes nothing.
void CanvasRenderer::SetMaterialCountIn(dynamic_array<int32_t>& materials, int32_t count)
{
    if (count < 0)
    {
        ORVEL_LOG_ERROR("Failed setting material count. The count is negative.");
        return;
    }
    if (static_cast<size_t>(count) == materials.size())
        return;
    materials.resize(static_cast<size_t>(count), 0);
    MarkDirty(kMaterialsDirty | kRebatchOnMove);
}

void CanvasRenderer::SetMaterialIn(dynamic_array<int32_t>& materials, Orvel::Material* material,
                                   int32_t index)
{
    // A negative index would write before the array.
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
    {
        ORVEL_LOG_ERROR(kMaterialIndexError);
        return;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    // The old object is looked up before its id is overwritten. Objects are compared rather than
    // ids, and the new id is stored even when nothing needs queuing.
    Object* previous = DereferenceInstanceID(materials[static_cast<size_t>(index)]);
    materials[static_cast<size_t>(index)] = id;
    if (previous != material)
        MarkDirty(kMaterialsDirty | kRebatchOnMove);
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    SetMaterialCountIn(m_Materials, count);
}

void CanvasRenderer::SetMaterial(Orvel::Material* material, int32_t index)
{
    SetMaterialIn(m_Materials, material, index);
}

// The slot holds an instance ID, not a pointer, so the material is looked up on each call, by
// class. Out-of-range indices give null without logging.
Orvel::Material* CanvasRenderer::GetMaterial(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Materials.size())
        return nullptr;
    return static_cast<Orvel::Material*>(
        DereferenceInstanceIDOfClass(m_Materials[static_cast<size_t>(index)], Orvel::Material::kClassID));
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    SetMaterialCountIn(m_PopMaterials, count);
}

void CanvasRenderer::SetPopMaterial(Orvel::Material* material, int32_t index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

Orvel::Material* CanvasRenderer::GetPopMaterial(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_PopMaterials.size())
        return nullptr;
    return static_cast<Orvel::Material*>(
        DereferenceInstanceIDOfClass(m_PopMaterials[static_cast<size_t>(index)], Orvel::Material::kClassID));
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    uint32_t id = 0;
    bool alpha = false;
    if (texture != nullptr)
    {
        id = static_cast<uint32_t>(texture->GetTextureID().m_ID);
        if (texture->GetClassID() == Texture2D::kClassID)
            alpha = static_cast<Texture2D*>(texture)->GetStoredFormat() == kAlpha8Format;
    }
    // Both values are compared, since the alpha flag can differ while the texture ID stays the
    // same.
    if (id == m_TextureID && alpha == m_AlphaTexture)
        return;
    m_TextureID = id;
    m_AlphaTexture = alpha;
    // The texture travels with the materials: SyncEntry copies its ID and alpha flag in the
    // materials step.
    MarkDirty(kMaterialsDirty | kRebatchOnMove);
}

// Drops only the renderer's own reference. A linked entry holds another and keeps the old mesh
// data until the next sync replaces it. Calling this twice is harmless, as the pointer is cleared.
void CanvasRenderer::ReleaseMesh()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    m_LocalBounds = EmptyMinMaxAABB();
}

// Takes the data afresh even when the same mesh is set again. A null mesh still marks the renderer
// dirty, so the sync clears the mesh from the entry and sets its sub-mesh count to 0.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseMesh();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetBounds();
        m_LocalBounds = MinMaxAABB{bounds.GetMin(), bounds.GetMax()};
        const size_t count = mesh->GetSubMeshCount();
        if (count > static_cast<size_t>(kMaxCanvasSubMeshes))
        {
            char message[96];
            std::snprintf(message, sizeof(message),
                          "Mesh has more than the %d submeshes. Extra submeshes will be ignored.",
                          kMaxCanvasSubMeshes);
            ORVEL_LOG_WARNING(message);
        }
        // Only the first eight are looked at: a mesh with ten sub-meshes logs the warning and
        // loses the last two.
        const size_t kept = std::min(count, static_cast<size_t>(kMaxCanvasSubMeshes));
        for (size_t i = 0; i < kept; ++i)
        {
            const SubMesh& subMesh = mesh->GetSubMesh(i);
            if (!CanvasSubMeshFitsData(subMesh, *m_MeshData))
            {
                const std::string message =
                    "Mesh '" + std::string(mesh->GetName()) + "' sub-mesh " + std::to_string(i) +
                    " reaches outside its vertices or indices; the canvas ignores it.";
                ORVEL_LOG_WARNING(message.c_str());
                continue;
            }
            m_SubMeshes.push_back(subMesh);
        }
    }
    MarkDirty(kWorldBoundsDirty | kLocalBoundsDirty | kMeshDirty | kRebatchOnMove);
}

void CanvasRenderer::Clear()
{
    ReleaseMesh();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Materials.clear();
    m_TextureID = 0;
    m_AlphaTexture = false;
    MarkDirty(0xc6d);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kCullDirty | kRebatchOnMove);
}

// Called separately for the main and the pop entry. The new entry holds defaults, so its parts
// must be copied in by the next sync.
void CanvasRenderer::LinkToCanvas(Canvas& canvas, bool pop)
{
    m_Canvas = &canvas;
    canvas.GetRenderData().Link(pop ? m_PopLink : m_MainLink);
    // The counts restart at zero to match totals that ClearEntries has reset; keeping the old ones
    // would make UpdateContributions add too little.
    m_VertexCountContribution = 0;
    m_IndexCountContribution = 0;
    MarkDirty(kAllDirtyButInactive);
}

// Keeps the canvas totals right by adding only the difference from what this renderer added last
// time. A quad of 4 vertices and 6 indices adds 4 and 6; culling it later adds -4 and -6.
void CanvasRenderer::UpdateContributions()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0;
    int32_t indices = 0;
    if (!m_Cull)
        for (size_t i = 0; i < m_SubMeshes.size() && i < static_cast<size_t>(kMaxCanvasSubMeshes); ++i)
        {
            vertices += static_cast<int32_t>(m_SubMeshes[i].range.vertexCount);
            indices += static_cast<int32_t>(m_SubMeshes[i].range.indexCount);
        }
    // The pop entry draws the same geometry a second time, so a quad then counts as 8 vertices and
    // 12 indices.
    if (m_HasPopInstruction)
    {
        vertices *= 2;
        indices *= 2;
    }
    m_Canvas->GetRenderData().AddToTotals(vertices - m_VertexCountContribution,
                                          indices - m_IndexCountContribution);
    m_VertexCountContribution = vertices;
    m_IndexCountContribution = indices;
}

// Copies the parts named in flags into one entry. The steps run in a fixed order: the matrix and
// local bounds must be current before the canvas bounds are worked out from them. Matrix, bounds
// and clip changes ask for a rebatch only when kRebatchOnMove is set; the other parts ask for one
// whenever they are copied.
void CanvasRenderer::SyncEntry(CanvasRenderEntry& entry, CanvasRenderData& owner,
                               const CanvasRendererLink& link, bool pop, uint16_t flags)
{
    const bool onMove = (flags & kRebatchOnMove) != 0;
    uint16_t rebatch = 0;
    const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    const auto materialCount = static_cast<int32_t>(std::min(materials.size(), size_t(kMaxCanvasSubMeshes)));
    const auto subMeshCount = static_cast<int32_t>(std::min(m_SubMeshes.size(), size_t(kMaxCanvasSubMeshes)));
    Transform* transform = TransformOf(*this);
    if (flags & kIndexDirty)
    {
        entry.entryIndex = link.entryIndex;
        rebatch = 1;
    }
    if ((flags & kMatrixDirty) && transform != nullptr)
    {
        MultiplyMatrices3x4(owner.GetRootMatrix(), transform->GetLocalToWorldMatrix(), entry.matrix);
        rebatch |= onMove;
    }
    if (flags & kCullDirty)
    {
        entry.cull = m_Cull;
        rebatch = 1;
    }
    if (flags & kMeshDirty)
    {
        for (int32_t i = 0; i < subMeshCount; ++i)
            entry.subMeshes[i] = m_SubMeshes[static_cast<size_t>(i)];
        entry.SetMeshData(m_MeshData);
        // Each drawn sub-mesh needs a material slot: 3 sub-meshes with 1 material draw 1. The
        // materials step repeats this, since either count can change alone.
        entry.subMeshCount = std::min(subMeshCount, materialCount);
        rebatch = 1;
    }
    if (flags & kLocalBoundsDirty)
    {
        entry.localBounds = m_LocalBounds;
        rebatch = 1;
    }
    if (flags & kWorldBoundsDirty)
    {
        entry.UpdateCanvasBounds();
        rebatch |= onMove;
    }
    if (flags & kClipDirty)
    {
        entry.clipping = m_ClippingEnabled;
        entry.clipRect = m_ClipRect;
        rebatch |= onMove;
    }
    if (flags & kColorDirty)
    {
        entry.color = m_Color;
        rebatch = 1;
    }
    if (flags & kGroupAlphaDirty)
    {
        const Transform* stop = m_Canvas != nullptr ? TransformOf(*m_Canvas) : nullptr;
        entry.groupAlpha = GetGroupAlpha(transform, stop, 1.0f);
        rebatch = 1;
    }
    if (flags & kMaterialsDirty)
    {
        // All eight slots are written, so ids left from a longer list are cleared to 0.
        for (int32_t i = 0; i < kMaxCanvasSubMeshes; ++i)
            entry.materials[i] = i < materialCount ? materials[static_cast<size_t>(i)] : 0;
        entry.subMeshCount = std::min(subMeshCount, materialCount);
        entry.textureID = m_TextureID;
        entry.alphaTexture = m_AlphaTexture;
        rebatch = 1;
    }
    if (rebatch != 0)
        owner.SetFlags(CanvasRenderData::kCanvasRebatch);
}

// Pushes the pending parts into the linked entries. An unlinked renderer, or an inactive one
// without kSyncWhenInactive, returns early and keeps its bits for a later sync.
void CanvasRenderer::SyncDirtyState()
{
    if (!m_MainLink.IsLinked() || m_DirtyFlags == 0)
        return;
    Orvel::GameObject* gameObject = GetGameObject();
    if ((m_DirtyFlags & kSyncWhenInactive) == 0 &&
        (gameObject == nullptr || !gameObject->IsActiveInHierarchy()))
        return;
    const uint16_t flags = m_DirtyFlags;
    // Culling and geometry decide how much the renderer adds to the totals, so these are corrected
    // along with the entries.
    if (flags & (kCullDirty | kMeshDirty))
        UpdateContributions();
    for (CanvasRendererLink* link : {&m_MainLink, &m_PopLink})
    {
        if (!link->IsLinked())
            continue;
        CanvasRenderData& owner = *link->owner;
        // Batch jobs may still be reading the entries, so they have to finish before one is
        // written.
        owner.EndReaders();
        if (link->entryIndex < 0 || static_cast<size_t>(link->entryIndex) >= owner.GetEntries().size())
            continue;
        SyncEntry(owner.GetEntry(link->entryIndex), owner, *link, link == &m_PopLink, flags);
    }
    // Cleared only after both links are done, because the main and pop entries need the same set
    // of changes.
    m_DirtyFlags = 0;
}

// Sorts a transform change into three cases: a move of the whole canvas, which only refreshes
// placement; a new parent or sibling order, which needs a restructure; and an ordinary move, which
// is queued for sync.
void CanvasRenderer::OnTransformChanged(int32_t mask)
{
    if (m_CanvasMoved)
    {
        // The mark serves one message only. A pixel-perfect screen canvas, or a change that was
        // not inherited, carries on down the full path.
        m_CanvasMoved = false;
        const bool pixelPerfect =
            m_Canvas != nullptr && m_Canvas->GetRenderMode() != kWorldSpace && m_Canvas->GetPixelPerfect();
        if ((mask & kChangeInherited) != 0 && !pixelPerfect)
        {
            // The whole canvas moved: refresh placement, keep the geometry.
            m_DirtyFlags |= kWorldBoundsDirty | kMatrixDirty | kClipDirty;
            // Passing 0 adds no bits and just queues the renderer. As kRebatchOnMove is left out,
            // the sync updates the entry without asking for a rebatch, unless that bit was already
            // pending.
            MarkDirty(0);
            return;
        }
    }
    bool queue = true;
    if ((mask & kParentChanged) != 0)
    {
        CanvasManager* manager = GetCanvasManagerPtr();
        Canvas* old = m_Canvas;
        // The queue is keyed by canvas, so the renderer must leave the old canvas's set before
        // m_Canvas is replaced.
        if (manager != nullptr)
            manager->RemoveDirtyRenderer(old, this);
        m_Canvas = FindCanvasInParents(TransformOf(*this));
        if (m_Canvas == nullptr)
        {
            if (m_MainLink.IsLinked())
            {
                // No canvas is left above, but the old one still lists this renderer's entry and
                // has to rebuild without it.
                m_MainLink.owner->SetFlags(CanvasRenderData::kCanvasRestructure);
                queue = false;
            }
        }
        else
        {
            m_Canvas->MarkRenderData(CanvasRenderData::kCanvasRestructure);
            // When the renderer moves between canvases both rebuild: the new one to gain the
            // entry, the old one to lose it.
            if (m_MainLink.IsLinked() && m_MainLink.owner != &m_Canvas->GetRenderData())
                m_MainLink.owner->SetFlags(CanvasRenderData::kCanvasRestructure);
            MarkCanvasChainForRestructure(m_Canvas->GetParentCanvas());
            // No sync is queued, because linking again marks the parts dirty anyway.
            queue = false;
        }
    }
    if ((mask & kSiblingOrderChanged) != 0 && m_MainLink.IsLinked())
    {
        m_MainLink.owner->SetFlags(CanvasRenderData::kCanvasRestructure);
        queue = false;
    }
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && m_Canvas != nullptr &&
        m_Canvas->GetRenderMode() != kWorldSpace && m_Canvas->GetPixelPerfect())
        if (Orvel::GameObject* gameObject = GetGameObject())
            gameObject->SendNativeMessage(kRectTransformDimensionsChange, MessageData());
    if (queue)
        MarkDirty(kWorldBoundsDirty | kMatrixDirty | kClipDirty | kRebatchOnMove);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    MarkDirty(kGroupAlphaDirty | kRebatchOnMove);
}

// Forgets the canvas, as the one above may no longer be the same. The chain is marked and the
// queue entry removed first, since both need the old pointer. The links are left as they are.
void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (m_Canvas != nullptr)
        MarkCanvasChainForRestructure(m_Canvas->GetParentCanvas());
    if (m_Canvas != nullptr)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = nullptr;
}

// Finds the canvas of an active renderer that has no entry yet and marks the chain from that
// canvas upwards, so a rebuild can link it.
void CanvasRenderer::AfterLoad(int32_t mode)
{
    Component::AfterLoad(mode);
    Orvel::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && (mode & 1) == 0 &&
        !m_MainLink.IsLinked())
    {
        m_Canvas = FindCanvasInParents(TransformOf(*this));
        MarkCanvasChainForRestructure(m_Canvas);
    }
}

// Asks for a rebuild of the canvas that holds the entry; a renderer that is not linked has nothing
// to refresh.
void CanvasRenderer::CheckConsistency()
{
    if (m_MainLink.IsLinked())
        m_MainLink.owner->SetFlags(CanvasRenderData::kCanvasRestructure);
}

// The order matters: Clear marks the renderer dirty, which queues it again while m_Canvas is set,
// so it is taken off the queue after that. Otherwise the manager would keep a pointer to a
// destroyed renderer.
void CanvasRenderer::PrepareForDestroy()
{
    for (CanvasRendererLink* link : {&m_MainLink, &m_PopLink})
        if (link->IsLinked())
            link->owner->Unlink(*link);
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = nullptr;
}
} // namespace UI

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)

void RegisterClass_CanvasRenderer()
{
    // The base class must be known first, so it is registered here if that has not happened yet.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(UI::CanvasRenderer::kClassID, Orvel::Component::kClassID, "CanvasRenderer",
                          sizeof(UI::CanvasRenderer), &ProduceObject<UI::CanvasRenderer>, false);
}

// Ties the three messages to their handlers. Only the transform message is declared with an int
// parameter, the change mask.
void InitializeCanvasRendererClass()
{
    RegisterClassMessageHandler(UI::CanvasRenderer::kClassID, kTransformChanged, &UI::HandleTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(UI::CanvasRenderer::kClassID, kCanvasGroupChanged,
                                &UI::HandleCanvasGroupChanged, 0);
    RegisterClassMessageHandler(UI::CanvasRenderer::kClassID, kCanvasHierarchyChanged,
                                &UI::HandleCanvasHierarchyChanged, 0);
}
