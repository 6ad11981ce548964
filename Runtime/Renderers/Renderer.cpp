/*
 * Keeps each renderer's entry in the renderer scene in step with its component state. Loading or
 * enabling puts a renderer on a pending list, and FlushPendingRegistrations later adds it to the
 * scene, refreshes its node or removes it; deactivation and destruction take it out at once. The
 * scene handle, negative while outside the scene, guards each access to the node, which holds
 * copies of the layer, level-of-detail data and message interest. Materials and subset indices are
 * kept at matching lengths, and a change to them marks the bounds dirty.
 */
#include "Runtime/Renderers/Renderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/TreeWindManager.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"

// A list of renderers threaded through their one pending link; the pending
// and the deferred list share it, so a renderer is on at most one of them.
struct Renderer::PendingListHead
{
    PendingLink head;
    // The head links to itself when empty, so inserting and unlinking never meet a null neighbour.
    PendingListHead() { head.previous = head.next = &head; }
    bool Empty() const { return head.next == &head; }
    void PushFront(PendingLink& link)
    {
        link.previous = &head;
        link.next = head.next;
        head.next->previous = &link;
        head.next = &link;
    }
    void PushBack(PendingLink& link)
    {
        link.next = &head;
        link.previous = head.previous;
        head.previous->next = &link;
        head.previous = &link;
    }
    // The link must be on a list, because its neighbours are written through without a test.
    // LeavePendingLists checks m_PendingList for that reason.
    static void Unlink(PendingLink& link)
    {
        link.previous->next = link.next;
        link.next->previous = link.previous;
        link.previous = link.next = nullptr;
    }
};

namespace
{
constexpr uint32_t kWillRenderObjectInterest = 0x10;
constexpr int32_t kObjectEventBecameVisible = 0;
constexpr int32_t kObjectEventBecameInvisible = 1;

void HandleTransformChanged(Object* receiver, int32_t, const MessageData&)
{
    auto* renderer = static_cast<Renderer*>(receiver);
    renderer->SetTransformDirty();
    renderer->MarkBoundsDirty();
}

// The node holds a copy of the layer. A renderer outside the scene needs nothing here, as
// RefreshSceneNode fills the copy in when it enters.
void HandleLayersChanged(Object* receiver, int32_t, const MessageData&)
{
    auto* renderer = static_cast<Renderer*>(receiver);
    if (renderer->GetSceneHandle() >= 0)
        GetRendererScene().GetNode(renderer->GetSceneHandle()).layer = renderer->GetLayer();
}
} // namespace

Renderer::Renderer(uint8_t rendererType, int32_t label, CreationMode mode)
    : Orvel::Component(label, mode), BaseRenderer(rendererType), m_Materials(label), m_SubsetIndices(label)
{
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
    // The flush walks bare links and gets back to the renderer through this pointer.
    m_Link.owner = this;
}

Renderer::~Renderer()
{
    // A renderer destroyed without being deactivated still leaves every
    // list; too late for messages.
    LeavePendingLists();
    if (GetSceneHandle() >= 0)
        GetRendererScene().RemoveRenderer(GetSceneHandle());
}

Renderer::PendingListHead& Renderer::GetList(PendingListKind kind)
{
    static PendingListHead lists[2];
    return lists[kind == kOnDeferredList ? 1 : 0];
}

void Renderer::PrepareForDestroy()
{
    LeavePendingLists();
    // One destroyed without being deactivated (an asset bundle's objects) leaves the scene here, on the
    // main thread, silently: its listeners were told of the destruction already.
    if (GetSceneHandle() >= 0)
    {
        GetRendererScene().RemoveRenderer(GetSceneHandle());
        // The reset handle keeps the destructor from removing the same node a second time.
        SetSceneHandle(-1);
    }
    // Level-of-detail groups come with the command-buffers work; no renderer is in one yet.
}

void Renderer::AfterLoad(int32_t mode)
{
    Orvel::Component::AfterLoad(mode);
    if ((mode & 1) == 0)
    {
        // Leaving the scene takes effect at once, while entering waits on the pending list for the
        // next flush.
        const bool wanted = IsRegistrationWanted();
        if (GetSceneHandle() >= 0 && !wanted)
        {
            RemoveFromScene();
            LeavePendingLists();
            Object::SendEvent(this, kObjectEventBecameInvisible);
        }
        else if (GetSceneHandle() < 0 && wanted && !IsOnPendingList())
            JoinPendingList();
    }
    // The layer's value is looked up from its stored unique ID, and must be current before
    // UpdateSortKey below reads it. Without a tag manager the old value stays.
    if ((mode & 0xD) != 0)
        if (const TagManager* tags = GetTagManagerPtr())
            m_SortingLayerValue = int16_t(tags->SortingLayerValueFromUniqueID(m_SortingLayerID));
    // An active renderer is queued even if it is disabled or already in the scene: the flush then
    // decides whether it belongs there and refreshes its node.
    if (IsAttached() && GetGameObject()->IsActiveInHierarchy())
    {
        if (!IsOnPendingList())
            JoinPendingList();
    }
    else
        LeavePendingLists();
    UpdateSortKey();
    // The load may have rewritten what the draws read (lightmaps, shadows, probes).
    MarkSceneNodeChanged();
}

void Renderer::CheckConsistency()
{
    Orvel::Component::CheckConsistency();
    // An empty list means that each material draws the sub-mesh of its own index, so it is left
    // empty. Otherwise added entries get their own index: {4, 5} with three materials becomes {4,
    // 5, 2}.
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        const size_t before = m_SubsetIndices.size();
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = before; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
        MarkBoundsDirty();
    }
}

void Renderer::ResetFull()
{
    Orvel::Component::ResetFull();
    SetMaterialCount(1);
}

void Renderer::OnMessageInterestFlagsChanged(uint32_t mask)
{
    // Outside the scene there is no node to update; RefreshSceneNode reads the flags afresh on
    // entry.
    if (GetSceneHandle() >= 0)
        GetRendererScene().GetNode(GetSceneHandle()).wantsRenderNotification =
            (mask & kWillRenderObjectInterest) != 0 ? 1 : 0;
}

void Renderer::Deactivate(int32_t mode)
{
    Orvel::Component::Deactivate(mode);
    RemoveFromScene();
    LeavePendingLists();
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    Object::SendEvent(this, kObjectEventBecameVisible);
    if (IsAttached())
        GetGameObject()->SendNativeMessage(kBecameVisible, MessageData());
}

// Mirrors RendererBecameVisible: there the object event goes out before the game object's message,
// here after it.
void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (IsAttached())
        GetGameObject()->SendNativeMessage(kBecameInvisible, MessageData());
    Object::SendEvent(this, kObjectEventBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    return IsAttached() ? GetGameObject()->GetLayer() : 0;
}

Transform* Renderer::GetStaticBatchTransform() const
{
    // Statically batched vertices were combined in their root's space, or in
    // world space without a root.
    if (!m_SubsetIndices.empty())
        return static_cast<Transform*>(
            DereferenceInstanceIDOfClass(m_StaticBatchRoot.GetInstanceID(), Transform::kClassID));
    return IsAttached() ? GetGameObject()->GetTransform() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetStaticBatchTransform();
    if (IsTransformDirty())
    {
        if (transform != nullptr)
            m_TransformType = uint32_t(transform->CalculateTransformMatrix(m_WorldMatrix));
        else
        {
            m_WorldMatrix = Matrix4x4f();
            m_TransformType = 0;
        }
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    // Recomputed on every call, since either the matrix or the local box may have changed. The box
    // must be refreshed before this line.
    m_WorldBounds = TransformAABB(m_LocalBounds, m_WorldMatrix);
}

// Maps a material index to its sub-mesh. With {4, 5}, index 1 gives 5, while 2 and -1 lie outside
// the list and come back unchanged, so callers must check the range themselves.
int32_t Renderer::GetSubsetIndex(int32_t index) const
{
    if (m_SubsetIndices.empty() || index < 0 || size_t(index) >= m_SubsetIndices.size())
        return index;
    return int32_t(m_SubsetIndices[size_t(index)]);
}

void Renderer::SetMaterialCount(int32_t count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count), PPtr<Orvel::Material>());
    // Brings the subset indices to the new length. The bounds follow because they can depend on
    // which sub-meshes the materials draw.
    CheckConsistency();
    MarkBoundsDirty();
}

Orvel::Material* Renderer::GetMaterialInstance(int32_t index)
{
    if (index < 0)
        return nullptr;
    Orvel::Material* stored = nullptr;
    if (index < GetMaterialCount())
        stored = static_cast<Orvel::Material*>(DereferenceInstanceIDOfClass(
            m_Materials[size_t(index)].GetInstanceID(), Orvel::Material::kClassID));
    // An index past the end passes null as the stored material. The list grows only once there is
    // an instance to store: with one material, index 3 makes four slots and leaves 1 and 2 empty.
    Orvel::Material* instance = Orvel::Material::GetInstanceForRenderer(stored, GetInstanceID());
    if (instance == stored)
        return stored;
    if (index >= GetMaterialCount())
        SetMaterialCount(index + 1);
    m_Materials[size_t(index)] = PPtr<Orvel::Material>(instance->GetInstanceID());
    MarkSceneNodeChanged();
    return instance;
}

void Renderer::SetSubsetIndex(int32_t index, int32_t subMesh)
{
    // The first call fills the list with each material's own index, so the others keep their
    // sub-mesh: with three materials, setting index 1 to 7 gives {0, 7, 2}. An index out of range
    // stores nothing, though the list has been made by then.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(subMesh);
    MarkBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    // With the list empty, GetSubsetIndex returns its argument and GetStaticBatchTransform turns
    // to the renderer's own transform.
    m_SubsetIndices = dynamic_array<uint32_t>(m_SubsetIndices.get_memory_label());
    MarkBoundsDirty();
}

void Renderer::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    OnEnabledChanged();
    // The next flush adds or removes it.
    if (!IsOnPendingList() && IsAttached() && GetGameObject()->IsActiveInHierarchy())
        JoinPendingList();
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortKey();
}

// Copy on write, decided by the reference count. Fetch the sheet anew for each round of changes: a
// reference kept from before may by then be shared with render nodes, and writing through it would
// change what they draw.
ShaderPropertySheet& Renderer::GetCustomPropertiesForWrite()
{
    ShaderPropertySheet* sheet = GetCustomProperties();
    if (sheet == nullptr)
    {
        SetCustomProperties(OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader));
        return *GetCustomProperties();
    }
    // The caller writes it next: the scene's copy of its hash is then stale.
    if (sheet->GetRefCount() == 1)
    {
        MarkSceneNodeChanged();
        return *sheet;
    }
    // Render nodes still read the old sheet: they keep it, this renderer moves on.
    auto* copy = OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader);
    copy->CopyFrom(*sheet);
    SetCustomProperties(copy);
    return *copy;
}

void Renderer::SetLODGroupMembership(uint16_t groupIndex, uint32_t levelMask)
{
    SetLODGroup(groupIndex, levelMask);
    RefreshSceneNode();
}

// Both marks are needed: the renderer's own makes UpdateTransformInfo call UpdateLocalAABB, and
// the scene's reports that the node is out of date.
void Renderer::MarkBoundsDirty()
{
    SetBoundsDirty();
    if (GetSceneHandle() >= 0)
        GetRendererScene().SetDirty(GetSceneHandle());
}

void Renderer::FlushPendingRegistrations(bool includeDeferred)
{
    PendingListHead& pending = GetList(kOnPendingList);
    PendingListHead& deferred = GetList(kOnDeferredList);
    // Deferred renderers go behind those already pending and keep their order.
    if (includeDeferred)
        while (!deferred.Empty())
        {
            PendingLink& link = *deferred.head.next;
            PendingListHead::Unlink(link);
            pending.PushBack(link);
            link.owner->m_PendingList = kOnPendingList;
        }
    // Renderers that join during the walk land in front of the marker and
    // are not visited; one that a handler takes off the list is simply gone
    // from it, so the walk never reaches it.
    PendingLink marker;
    // Suppose A and B are pending and A's handler queues C: the list is then C, marker, B. The
    // walk goes on to B and ends, and C is left for the loop that fills the deferred list.
    pending.PushFront(marker);
    while (marker.next != &pending.head)
    {
        PendingLink& link = *marker.next;
        PendingListHead::Unlink(link);
        // Cleared before the update, since handlers run from there may queue this renderer again
        // or ask whether it is queued.
        link.owner->m_PendingList = kOnNoList;
        link.owner->UpdateSceneRegistration();
    }
    // The marker lives on this stack frame and stands for no renderer, so it must be gone before
    // the next loop reads each link's owner.
    PendingListHead::Unlink(marker);
    while (!pending.Empty())
    {
        PendingLink& link = *pending.head.next;
        PendingListHead::Unlink(link);
        // These wait until a flush that includes the deferred list, so handlers that keep queueing
        // renderers cannot make this one run on without end.
        deferred.PushBack(link);
        link.owner->m_PendingList = kOnDeferredList;
    }
}

bool Renderer::IsRegistrationWanted()
{
    return m_Enabled != 0 && IsAttached() && GetGameObject()->IsActiveInHierarchy();
}

void Renderer::UpdateSceneRegistration()
{
    if (!IsRegistrationWanted())
    {
        RemoveFromScene();
        return;
    }
    // Does nothing for a renderer that already has a handle, so a queued one that is in the scene
    // simply gets its node refreshed.
    AddToScene();
    RefreshSceneNode();
}

void Renderer::AddToScene()
{
    if (GetSceneHandle() < 0)
        SetSceneHandle(GetRendererScene().AddRenderer(*this));
}

void Renderer::RemoveFromScene()
{
    if (GetSceneHandle() < 0)
        return;
    GetRendererScene().RemoveRenderer(GetSceneHandle());
    // The handle is cleared before the invisible notification, so that handlers changing the layer
    // or bounds do not reach for the removed node.
    SetSceneHandle(-1);
    if (IsVisible())
        RendererBecameInvisible();
}

// Needs an attached renderer once there is a handle, as the game object is read directly;
// IsRegistrationWanted establishes that before entry.
void Renderer::RefreshSceneNode()
{
    const int32_t handle = GetSceneHandle();
    if (handle < 0)
        return;
    RendererScene& scene = GetRendererScene();
    scene.RefreshBounds(handle);
    SceneNode& node = scene.GetNode(handle);
    node.wantsRenderNotification =
        (GetGameObject()->GetMessageInterestFlags() & kWillRenderObjectInterest) != 0 ? 1 : 0;
    node.layer = GetLayer();
    node.lodGroupIndex = GetLODGroupIndex();
    node.lodMask = GetLODMask();
}

void Renderer::JoinPendingList()
{
    // The one link can be on one list at a time, so it leaves the old one first. Joining at the
    // front is what puts it ahead of the flush's marker.
    LeavePendingLists();
    GetList(kOnPendingList).PushFront(m_Link);
    m_PendingList = kOnPendingList;
}

void Renderer::LeavePendingLists()
{
    if (m_PendingList == kOnNoList)
        return;
    PendingListHead::Unlink(m_Link);
    m_PendingList = kOnNoList;
}

// Must follow any change to the layer value or the order, which the base class receives only
// through this call.
void Renderer::UpdateSortKey()
{
    SetSortingLayerAndOrder(m_SortingLayerValue, m_SortingOrder);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void RegisterClass_Renderer()
{
    // The base class is registered first if it is missing, so registration calls may come in any
    // order.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Renderer::kClassID, Orvel::Component::kClassID, "Renderer", sizeof(Renderer),
                          &ProduceNothing, true);
}

void InitializeRendererClass()
{
    RegisterClassMessageHandler(Renderer::kClassID, kTransformChanged, &HandleTransformChanged, 0);
    RegisterClassMessageHandler(Renderer::kClassID, kLayersChanged, &HandleLayersChanged, 0);
    InitializeRendererAnimationBindings();
    InitializeTreeWind();
}

void CleanupRendererClass()
{
    CleanupRendererAnimationBindings();
    CleanupTreeWind();
}

template <> Renderer* PPtr<Renderer>::Dereference() const
{
    // The cast relies on the lookup yielding only objects of the class it is given.
    return static_cast<Renderer*>(DereferenceInstanceIDOfClass(m_InstanceID, Renderer::kClassID));
}
