/*
 * Keeps a tree of canvases, each of which gathers the renderers below its transform into entries,
 * has jobs turn the entries into batches, and draws these as an overlay or hands them to a camera
 * as intermediate renderers. Most changes just raise the rebatch and restructure flags, which
 * UpdateBatches later answers by rebuilding entries first and scheduling jobs second. A nested
 * canvas without its own sorting stands in its parent's list; a root or a canvas that overrides
 * sorting stands in the manager's. Render mode and camera are read from the root, and batch
 * geometry is kept in the root's space. Since running jobs read the entries, they are ended before
 * entries change or results are used.
 */
#include "Runtime/GUI/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace UI
{
namespace
{
// The integer in the message is the change mask, which is why the registration in
// InitializeCanvasClass declares an integer parameter.
void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleCanvasHierarchyChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

// Walks down from the canvas's own object, where isCanvasRoot is true so that the canvas found
// there does not end the walk at once. Comparing the renderer's canvas leaves alone one that is
// linked elsewhere or not yet linked.
void MarkRenderersMoved(Transform& transform, Canvas& canvas, bool isCanvasRoot)
{
    Orvel::GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return;
    if (!isCanvasRoot && gameObject->GetComponentExactClass(Canvas::kClassID) != nullptr)
        return; // a nested canvas answers for its own renderers
    if (auto* renderer =
            static_cast<CanvasRenderer*>(gameObject->GetComponentExactClass(CanvasRenderer::kClassID)))
        if (renderer->GetCanvas() == &canvas)
            renderer->SetCanvasMoved();
    for (Transform* child : transform.GetChildren())
        MarkRenderersMoved(*child, canvas, false);
}

int16_t SortingLayerValueOf(int32_t id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? static_cast<int16_t>(tags->SortingLayerValueFromUniqueID(id)) : 0;
}
} // namespace

Orvel::Material* GetDefaultCanvasMaterial()
{
    // Kept by instance ID: unloading assets may destroy it, and the next call makes it anew.
    static int32_t s_Material = 0;
    if (auto* material = static_cast<Orvel::Material*>(
            DereferenceInstanceIDOfClass(s_Material, Orvel::Material::kClassID)))
        return material;
    ScriptMapper* mapper = GetScriptMapperIfExists();
    // Without a mapper or shader nothing is remembered, so a later call tries again.
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, 61);
    if (material != nullptr)
    {
        material->SetName("Default UI Material");
        s_Material = material->GetInstanceID();
    }
    return material;
}

// Begins at the given transform itself and accepts a canvas that is not in the manager.
// FindParentCanvas differs on both points: it begins one level up and passes over such canvases.
Canvas* FindCanvasInParents(Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
        if (Orvel::GameObject* gameObject = transform->GetGameObject())
            if (auto* canvas = static_cast<Canvas*>(gameObject->GetComponentExactClass(Canvas::kClassID)))
                return canvas;
    return nullptr;
}

// Follows the canvas links, not the transforms, so the answer is as fresh as the last
// FindParentCanvas. A canvas taken out of the manager has no link and is its own root.
Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// Camera mode without a live camera counts as overlay. Code that got kScreenSpaceCamera from here
// therefore uses the root's camera without a null test, as UpdateCanvasRectTransform and
// PlaceInFrontOfCamera do.
CanvasRenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.m_Camera.Dereference() == nullptr)
        return kScreenSpaceOverlay;
    return static_cast<CanvasRenderMode>(root.m_RenderMode);
}

void Canvas::SetRenderMode(CanvasRenderMode mode)
{
    // Compares the stored mode, not the one GetRenderMode reports, which may be the root's or the
    // overlay fallback.
    if (mode == m_RenderMode)
        return;
    m_RenderMode = mode;
    // The list keeps overlay canvases in sorting position: take the new place.
    if (IsAddedToManager() && (m_ParentCanvas == nullptr || m_OverrideSorting))
        if (CanvasManager* manager = GetCanvasManagerPtr())
        {
            manager->RemoveCanvas(this);
            manager->AddCanvas(this);
        }
    UpdateCanvasRectTransform(true);
    MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
}

Camera* Canvas::GetWorldCamera() const
{
    return GetRootCanvas().m_Camera.Dereference();
}

void Canvas::SetWorldCamera(Camera* camera)
{
    // Holding an instance ID, with 0 for none, lets GetRenderMode notice a camera that no longer
    // resolves.
    m_Camera.SetInstanceID(camera != nullptr ? camera->GetInstanceID() : 0);
    UpdateCanvasRectTransform(true);
}

void Canvas::SetScaleFactor(float scale)
{
    Canvas& root = GetRootCanvas();
    // std::max(NaN, limit) returns the NaN, which would also differ from the old factor on every
    // call. The lower limit matters because UpdateCanvasRectTransform divides by the factor.
    if (std::isnan(scale))
        return;
    scale = std::max(scale, kMinScaleFactor);
    if (scale == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = scale;
    root.UpdateCanvasRectTransform(true);
    root.SendToHierarchy(kRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    if (std::isnan(value))
        return; // as the scale factor: std::max would keep a NaN
    value = std::max(value, kMinScaleFactor);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.SendToHierarchy(kRectTransformDimensionsChange);
}

// The nearest canvas upwards that overrides the setting decides, else the root. With a root set
// on, a nested canvas without override and below it one overriding to off, the three answer on, on
// and off.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

// Finds the canvas whose layer and order apply to this one: itself if it is a root or overrides
// sorting, else the nearest such canvas above. Depth numbering and the bounds given to cameras
// start from it too.
const Canvas& Canvas::GetSortingCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

void Canvas::SetOverrideSorting(bool on)
{
    if (m_ParentCanvas == nullptr)
    {
        // A root sorts on its own anyway; the value only matters once nested.
        m_OverrideSorting = on;
        return;
    }
    if (on == m_OverrideSorting)
        return;
    // LeavePlace picks the list to leave by the current override value and JoinPlace the list to
    // enter, so the value has to change exactly between them. Setting it earlier would search the
    // wrong list and leave a stale entry in the other.
    LeavePlace(m_ParentCanvas);
    m_OverrideSorting = on;
    JoinPlace(m_ParentCanvas);
    SendToHierarchy(kCanvasHierarchyChanged);
    RefreshRootMatrix();
}

void Canvas::SetSortingLayerID(int32_t id)
{
    // Overlay canvases are not compared by layer, and a nested canvas without override takes the
    // layer of its sorting canvas, so in both cases the call changes nothing.
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManagerPtr();
    // An ID the tag manager does not know, or any ID when there is no tag manager, becomes 0.
    if (tags == nullptr || !tags->IsValidSortingLayerID(id))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

void Canvas::SetSortingOrder(int16_t order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    // Unlike the layer, the order counts for overlay canvases, so the manager's list has to be
    // sorted again at once.
    if (GetRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortOverlayCanvases();
}

void Canvas::RefreshSortingLayerValue()
{
    // The value is a cached lookup that CompareNestedCanvases sorts by; it goes stale when the ID
    // changes without this call.
    m_SortingLayerValue = SortingLayerValueOf(m_SortingLayerID);
}

int32_t Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(this) : 0;
}

float Canvas::GetCanvasAlpha()
{
    // The parent canvas's alpha already covers the groups from its own object upwards, so its
    // transform is handed over as the point to stop at. Walking further would count those groups
    // twice.
    const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->GetCanvasAlpha() : 1.0f;
    Orvel::GameObject* gameObject = GetGameObject();
    Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const Transform* stop = nullptr;
    if (m_ParentCanvas != nullptr && m_ParentCanvas->GetGameObject() != nullptr)
        stop = m_ParentCanvas->GetGameObject()->GetTransform();
    return GetGroupAlpha(own, stop, inherited);
}

RectTransform* Canvas::GetRectTransform() const
{
    Orvel::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? DynamicCastRectTransform(gameObject->GetTransform()) : nullptr;
}

// Sizes a root canvas in a screen mode so that size times scale fills the view. On a 1920 x 1080
// screen with scale factor 2, the rect becomes 960 x 540 and the local scale 2. World-space roots
// and nested canvases keep their own rect.
void Canvas::UpdateCanvasRectTransform(bool force)
{
    RectTransform* rect = GetRectTransform();
    if (rect != nullptr && m_ParentCanvas == nullptr &&
        (m_RenderMode == kScreenSpaceOverlay || m_RenderMode == kScreenSpaceCamera))
    {
        rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        // The condition above tests the stored mode, while this is the effective one: a canvas set
        // to camera mode without a camera is laid out as an overlay.
        const CanvasRenderMode mode = GetRenderMode();
        float width = 0.0f;
        float height = 0.0f;
        float unit = m_ScaleFactor;
        if (mode == kScreenSpaceCamera)
        {
            Camera* camera = m_Camera.Dereference();
            const Rectf pixels = camera->GetScreenViewportRect();
            width = pixels.width;
            height = pixels.height;
            float d = 1.0f;
            if (height != 0.0f && !std::isnan(height))
            {
                // World height of the view at the canvas, divided below by its pixel height to
                // give world units per pixel. An orthographic size of 5 and 1080 pixels give 10 /
                // 1080, about 0.0093; a 60 degree view at distance 100 gives about 115.5 / 1080,
                // or 0.107. With a height of 0 the division is skipped and d stays 1.
                d = camera->GetOrthographic()
                        ? 2.0f * camera->GetOrthographicSize()
                        : 2.0f * m_PlaneDistance *
                              std::tan(camera->GetFov() * 0.5f * 3.14159265358979f / 180.0f);
                d /= height;
            }
            unit = d * m_ScaleFactor;
        }
        else if (const ScreenManager* screen = GetScreenManagerPtr())
        {
            width = static_cast<float>(screen->GetWidth());
            height = static_cast<float>(screen->GetHeight());
        }
        rect->SetSizeDelta(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor));
        int32_t mask = 0;
        const Vector3f& scale = rect->GetLocalScale();
        // An exact comparison, so a layout that yields the same scale again does not report a
        // scale change.
        if (scale.x != unit || scale.y != unit || scale.z != unit)
        {
            rect->SetLocalScaleIfChanged(Vector3f(unit, unit, unit));
            mask |= kScaleChanged;
        }
        if (mode == kScreenSpaceOverlay)
        {
            // The pivot is the centre, so half the screen size puts the lower left corner at the
            // origin: (960, 540) for 1920 x 1080. This matches the projection in DrawOverlay,
            // which starts at 0, 0.
            rect->SetAnchoredPosition(Vector2f(width * 0.5f, height * 0.5f));
            if (!(rect->GetLocalRotation() == Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)))
            {
                // The world rotation that leaves the local one the identity.
                rect->SetRotationWithoutNotification(rect->GetParent() != nullptr
                                                         ? rect->GetParent()->GetRotation()
                                                         : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
                mask |= kRotationChanged;
            }
        }
        else if (force)
            mask |= PlaceInFrontOfCamera();
        // The changes are gathered into one mask, so listeners get one message for scale, rotation
        // and position together.
        if (mask != 0)
            rect->SendTransformChanged(mask);
    }
    for (Canvas* nested : m_NestedCanvases)
        nested->UpdateCanvasRectTransform(true);
}

// Puts the canvas m_PlaneDistance along the camera's forward axis, facing as the camera does: an
// unrotated camera at (0, 1, -10) and distance 100 give (0, 1, 90). The transform is written
// without notification, so the caller has to send the returned mask; 0 means nothing moved.
int32_t Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return 0;
    Camera* camera = m_Camera.Dereference();
    Orvel::GameObject* gameObject = GetGameObject();
    Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    Transform* cameraTransform =
        camera->GetGameObject() != nullptr ? camera->GetGameObject()->GetTransform() : nullptr;
    if (own == nullptr || cameraTransform == nullptr)
        return 0;
    // A canvas that carries its own camera would chase itself.
    if (cameraTransform == own || cameraTransform->IsDescendantOf(*own))
        return 0;
    const Quaternionf rotation = cameraTransform->GetRotation();
    const Vector3f position =
        cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    int32_t mask = 0;
    if (!(own->GetPosition() == position))
    {
        own->SetPositionWithoutNotification(position);
        mask |= kPositionChanged;
    }
    if (!(own->GetRotation() == rotation))
    {
        own->SetRotationWithoutNotification(rotation);
        mask |= kRotationChanged;
    }
    return mask;
}

void Canvas::SendToHierarchy(const MessageDescriptor& message)
{
    Orvel::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->GetTransform() != nullptr)
        gameObject->GetTransform()->SendMessageToHierarchy(message, MessageData());
}

// A parent's combined bounds include those of its nested canvases, so a change here makes the
// whole chain above stale.
void Canvas::MarkCombinedBoundsDirty()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_CombinedBoundsDirty = true;
}

// Chooses the list by the parent passed in and the current m_OverrideSorting, so it must run
// before either changes. Being absent from the parent's list is tolerated.
void Canvas::LeavePlace(Canvas* parent)
{
    if (parent != nullptr && !m_OverrideSorting)
    {
        dynamic_array<Canvas*>& list = parent->m_NestedCanvases;
        auto found = std::find(list.begin(), list.end(), this);
        if (found != list.end())
        {
            // Closing the gap by shifting keeps the sorted order of the canvases that remain.
            std::move(found + 1, list.end(), found);
            list.pop_back();
        }
        parent->MarkRenderData(CanvasRenderData::kCanvasRestructure);
    }
    else if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(this);
}

// Takes the new parent as an argument because FindParentCanvas calls it before m_ParentCanvas is
// updated. It does not look for a duplicate, so LeavePlace has to come first.
void Canvas::JoinPlace(Canvas* parent)
{
    if (parent != nullptr && !m_OverrideSorting)
    {
        parent->m_NestedCanvases.push_back(this);
        parent->MarkRenderData(CanvasRenderData::kCanvasRestructure);
    }
    else if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
}

void Canvas::FindParentCanvas()
{
    Orvel::GameObject* gameObject = GetGameObject();
    Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    Canvas* parent = nullptr;
    for (Transform* t = own != nullptr ? own->GetParent() : nullptr; t != nullptr && parent == nullptr;
         t = t->GetParent())
    {
        auto* found = static_cast<Canvas*>(t->GetGameObject()->GetComponentExactClass(kClassID));
        // A canvas outside the manager is passed over: with A above B above C and B not added, C
        // gets A as its parent.
        if (found != nullptr && found->IsAddedToManager())
            parent = found;
    }
    if (parent == m_ParentCanvas)
        return;
    // Both chains change, the one losing this canvas and the one gaining it. The old chain is
    // reached through m_ParentCanvas, so it must be marked before that is replaced.
    MarkCombinedBoundsDirty();
    if (parent != nullptr)
        parent->MarkCombinedBoundsDirty();
    LeavePlace(m_ParentCanvas);
    JoinPlace(parent);
    m_ParentCanvas = parent;
    RefreshRootMatrix();
}

// Stores the root's world-to-local matrix, which takes entries into the root's space; drawing
// later applies the root's local-to-world matrix to get back.
void Canvas::RefreshRootMatrix()
{
    Orvel::GameObject* rootObject = GetRootCanvas().GetGameObject();
    if (rootObject != nullptr && rootObject->GetTransform() != nullptr)
        m_RenderData.SetRootMatrix(rootObject->GetTransform()->GetWorldToLocalMatrix());
    // A nested canvas can have moved relative to its root, which changes the root-space geometry.
    // A root's matrix follows its own transform, so no flags are raised for it here.
    if (m_ParentCanvas != nullptr)
        MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
}

bool Canvas::CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    // The mode comes from the shared root, so asking one of the two is enough. Layers are skipped
    // for overlays.
    if (a->GetRenderMode() != kScreenSpaceOverlay)
    {
        if (a->m_SortingLayerValue != b->m_SortingLayerValue)
            return a->m_SortingLayerValue < b->m_SortingLayerValue;
    }
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    // A canvas not met in the walk (-1) goes after every other.
    if (a->m_HierarchyOrder == -1.0f)
        return false;
    if (b->m_HierarchyOrder == -1.0f)
        return true;
    return a->m_HierarchyOrder < b->m_HierarchyOrder;
}

void Canvas::RebuildRenderData()
{
    if (!m_RenderData.HasFlags(CanvasRenderData::kCanvasRestructure))
        return;
    m_BatchData.EndJobs();
    m_RenderData.ClearEntries();
    // CollectRenderers reads -1 as not met yet, so old numbers have to be wiped before the walk,
    // or the nested canvases would get no entry this time.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_HierarchyOrder = -1.0f;
    float counter = 0.0f;
    if (Orvel::GameObject* gameObject = GetGameObject())
        if (Transform* own = gameObject->GetTransform())
            CollectRenderers(*own, counter);
    // Needs the numbers from the walk, and has to precede the depths, which are handed out in list
    // order.
    std::sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);
    int32_t depth = 0;
    // Depths run through all canvases that sort together, so the count restarts at the sorting
    // canvas even when just one nested canvas was rebuilt.
    const_cast<Canvas&>(GetSortingCanvas()).AssignAbsoluteDepths(depth);
    // Cleared after the work, so a restructure flag raised during the walk does not cause a second
    // rebuild. The new entries still need batches, hence the rebatch flag that UpdateBatches tests
    // next.
    m_RenderData.ClearFlags(CanvasRenderData::kCanvasRestructure);
    m_RenderData.SetFlags(CanvasRenderData::kCanvasRebatch);
}

// Visits the transforms depth first, a parent before its children, and the entries take that
// order. An object without a renderer is passed through; a renderer of a nested canvas ends its
// branch, since that canvas gathers its own.
void Canvas::CollectRenderers(Transform& transform, float& counter)
{
    Orvel::GameObject* gameObject = transform.GetGameObject();
    auto* renderer =
        gameObject != nullptr
            ? static_cast<CanvasRenderer*>(gameObject->GetComponentExactClass(CanvasRenderer::kClassID))
            : nullptr;
    if (renderer == nullptr)
    {
        for (Transform* child : transform.GetChildren())
            CollectRenderers(*child, counter);
        return;
    }
    Canvas* owner = FindCanvasInParents(&transform);
    if (owner == this)
    {
        renderer->LinkToCanvas(*this, false);
        for (Transform* child : transform.GetChildren())
            CollectRenderers(*child, counter);
        // The second link comes after the children so that it encloses them: a renderer R with a
        // pop instruction and children A and B is linked as R, A, B, R.
        if (renderer->GetHasPopInstruction())
            renderer->LinkToCanvas(*this, true);
        return;
    }
    // A renderer of a nested canvas: the first one met places that canvas.
    Canvas* nested = owner;
    // Climbs to the canvas directly below this one: for a renderer of C, nested in B, nested in
    // this, it stops at B. It ends in null when the owner is not linked below this canvas, as
    // after RemoveFromManager, and the renderer is then left out.
    while (nested != nullptr && nested->m_ParentCanvas != this)
        nested = nested->m_ParentCanvas;
    // A canvas that overrides sorting is drawn from the manager's list, and one already numbered
    // has its entry, so each nested canvas gets one at most.
    if (nested == nullptr || nested->m_OverrideSorting || nested->m_HierarchyOrder != -1.0f)
        return;
    const int32_t index = m_RenderData.AppendEntry();
    CanvasRenderEntry& entry = m_RenderData.GetEntry(index);
    entry.nestedCanvas = true;
    Transform* nestedTransform = nested->GetGameObject()->GetTransform();
    // Takes the nested canvas's rect from its local space through world space into the root's
    // space, the space the batches use.
    MultiplyMatrices3x4(nested->m_RenderData.GetRootMatrix(), nestedTransform->GetLocalToWorldMatrix(),
                        entry.matrix);
    if (RectTransform* rect = DynamicCastRectTransform(nestedTransform))
    {
        const Rectf r = rect->GetRect();
        entry.localBounds = MinMaxAABB{{r.x, r.y, 0.0f}, {r.x + r.width, r.y + r.height, 0.0f}};
    }
    entry.UpdateCanvasBounds();
    nested->m_HierarchyOrder = counter;
    counter += 1.0f;
}

// Numbers the renderers in drawing order across nested canvases, with one counter shared through
// the recursion. A jump in entryIndex marks the entry of a nested canvas. Links with entry indices
// 0 and 2 and a nested canvas of three renderers between them give 0 to the first link, 1 to 3 to
// the nested ones and 4 to the second.
void Canvas::AssignAbsoluteDepths(int32_t& counter)
{
    dynamic_array<CanvasRendererLink*>& links = m_RenderData.GetLinks();
    int32_t position = -1;
    size_t next = 0;
    for (size_t slot = 0; slot < links.size();)
    {
        ++position;
        CanvasRendererLink* link = links[slot];
        // An empty link still takes up a position but gets no depth.
        if (link == nullptr)
        {
            ++slot;
            continue;
        }
        if (position < link->entryIndex && next < m_NestedCanvases.size())
        {
            m_NestedCanvases[next++]->AssignAbsoluteDepths(counter);
            continue; // the same slot again
        }
        link->absoluteDepth = counter++;
        ++slot;
    }
    // Nested canvases for which no gap was found, such as those the walk never met, are numbered
    // last.
    for (; next < m_NestedCanvases.size(); ++next)
        m_NestedCanvases[next]->AssignAbsoluteDepths(counter);
}

// Recomputed on demand, as the union of this canvas's batch bounds and those of its nested
// canvases: 0 to 10 and 5 to 20 on an axis give 0 to 20. The reference is to a member that a later
// call may overwrite.
const MinMaxAABB& Canvas::GetCombinedBounds()
{
    if (m_CombinedBoundsDirty)
    {
        // The bounds are a result of the batch jobs, so these have to finish first.
        m_BatchData.EndJobs();
        MinMaxAABB bounds = m_BatchData.GetBounds();
        for (Canvas* nested : m_NestedCanvases)
        {
            const MinMaxAABB& inner = nested->GetCombinedBounds();
            bounds.m_Min =
                Vector3f(std::min(bounds.m_Min.x, inner.m_Min.x), std::min(bounds.m_Min.y, inner.m_Min.y),
                         std::min(bounds.m_Min.z, inner.m_Min.z));
            bounds.m_Max =
                Vector3f(std::max(bounds.m_Max.x, inner.m_Max.x), std::max(bounds.m_Max.y, inner.m_Max.y),
                         std::max(bounds.m_Max.z, inner.m_Max.z));
        }
        m_CombinedBounds = bounds;
        m_CombinedBoundsDirty = false;
    }
    return m_CombinedBounds;
}

void Canvas::UpdateBatches(bool force)
{
    if (force || m_PendingDimensionsChange)
    {
        UpdateCanvasRectTransform(true);
        m_PendingDimensionsChange = false;
        // A pending size change is passed on as force, so the nested canvases lay themselves out
        // again in the same pass.
        force = true;
    }
    const float alpha = GetCanvasAlpha();
    // The jobs read the entries: they end before the entries change.
    m_BatchData.EndJobs();
    RebuildRenderData();
    // Comes after the rebuild, so it works on the new entries, and before the flag test, so a
    // rebatch flag raised here is served in this pass.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(this);
    if (m_RenderData.HasFlags(CanvasRenderData::kCanvasRebatch))
    {
        const dynamic_array<CanvasRenderEntry>& entries = m_RenderData.GetEntries();
        // A fully transparent canvas is scheduled with no entries, so it gets no batches of its
        // own, while its flag is still cleared.
        const int32_t count = alpha > 0.0f ? static_cast<int32_t>(entries.size()) : 0;
        m_BatchData.Schedule(entries.data(), count, m_RenderData.GetVertexTotal(),
                             m_RenderData.GetIndexTotal(), GetRenderMode() != kWorldSpace, alpha);
        m_RenderData.ClearFlags(CanvasRenderData::kCanvasRebatch);
        MarkCombinedBoundsDirty();
    }
    for (Canvas* nested : m_NestedCanvases)
        nested->UpdateBatches(force);
}

void Canvas::DrawOverlay(float screenWidth, float screenHeight)
{
    m_BatchData.EndJobs();
    const dynamic_array<CanvasBatch>& batches = m_BatchData.GetBatches();
    size_t nextNested = 0;
    // Without batches there are no markers to say where nested canvases belong, so they are drawn
    // in list order.
    if (batches.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->DrawOverlay(screenWidth, screenHeight);
        return;
    }
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Orvel::GameObject* rootObject = GetRootCanvas().GetGameObject();
    Matrix4x4f rootMatrix;
    if (rootObject != nullptr && rootObject->GetTransform() != nullptr)
        rootMatrix = rootObject->GetTransform()->GetLocalToWorldMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, screenWidth, 0.0f, screenHeight, -1000.0f, 1000.0f);
    // The vertices are in the root's space. The root's matrix takes them to screen units and the
    // orthographic one to clip space, which is why the world and view matrices below are left at
    // their defaults.
    const Matrix4x4f projection = ortho * rootMatrix;
    const dynamic_array<CanvasDrawCallRecord>& calls = m_BatchData.GetDrawCalls();
    for (const CanvasBatch& batch : batches)
    {
        // Such a batch holds no geometry but marks the spot for the next nested canvas. It is
        // matched by position, so the list must still be in the order RebuildRenderData gave it.
        if (batch.nested != 0)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->DrawOverlay(screenWidth, screenHeight);
            continue;
        }
        auto* material = static_cast<Orvel::Material*>(
            DereferenceInstanceIDOfClass(batch.material, Orvel::Material::kClassID));
        // Batches hold the material's instance ID, so it may be gone by the time of drawing; the
        // batch is then skipped.
        if (material == nullptr)
            continue;
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(Matrix4x4f());
        device.SetViewMatrix(Matrix4x4f());
        GfxBuffer* vertexBuffer = m_BatchData.GetVertexBuffer();
        GfxBuffer* indexBuffer = m_BatchData.GetIndexBuffer();
        for (int32_t pass = 0; pass < material->GetPassCount(); ++pass)
        {
            const ChannelAssigns* channels = material->SetPassForSubShader(pass, GetGlobalPassContext(), 0);
            if (channels == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr)
                continue;
            for (int32_t i = 0; i < batch.drawCallCount; ++i)
            {
                const size_t index = static_cast<size_t>(batch.firstDrawCall + i);
                if (index >= calls.size())
                    break;
                const CanvasDrawCallRecord& call = calls[index];
                device.SetShaderPropertiesOther(*call.properties);
                GfxVertexStream stream;
                stream.buffer = vertexBuffer;
                stream.stride = m_BatchData.GetVertexStride();
                device.DrawBuffers(indexBuffer, &stream, 1, &call.range, 1,
                                   m_BatchData.GetVertexDeclaration(), channels);
            }
        }
    }
}

// The counter is passed by reference through the nested canvases, so numbers keep rising across
// the tree in drawing order. The source stays the canvas on which the outermost call was made.
void Canvas::EmitIntermediateRenderers(Camera* camera, int16_t& counter, bool onDemand, const Canvas* source)
{
    if (source == nullptr)
        source = this;
    m_BatchData.EndJobs();
    if (camera != nullptr && !onDemand && !camera->IsAddedToManager())
        return;
    Orvel::GameObject* gameObject = GetGameObject();
    const int32_t layer = gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
    Orvel::GameObject* rootObject = GetRootCanvas().GetGameObject();
    Matrix4x4f matrix;
    if (rootObject != nullptr && rootObject->GetTransform() != nullptr)
        matrix = rootObject->GetTransform()->GetLocalToWorldMatrix();
    const dynamic_array<CanvasBatch>& batches = m_BatchData.GetBatches();
    if (batches.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->EmitIntermediateRenderers(camera, counter, onDemand, source);
        return;
    }
    const dynamic_array<CanvasDrawCallRecord>& calls = m_BatchData.GetDrawCalls();
    size_t nextNested = 0;
    for (const CanvasBatch& batch : batches)
    {
        if (batch.nested != 0)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->EmitIntermediateRenderers(camera, counter, onDemand, source);
            continue;
        }
        // Raised before the tests below, so a batch that is then skipped still uses up its number
        // and the rest keep their order.
        ++counter;
        Canvas& sorting = const_cast<Canvas&>(GetSortingCanvas());
        // Each batch carries the bounds of the whole sorting canvas, not its own, so batches
        // sorted together have the same centre and extent and the counter tells them apart.
        const MinMaxAABB& bounds = sorting.GetCombinedBounds();
        const float inf = std::numeric_limits<float>::infinity();
        // Infinite limits mean that nothing was added to the bounds. Their centre would be
        // infinity plus minus infinity, which is NaN.
        if ((bounds.m_Min.x == inf && bounds.m_Min.y == inf && bounds.m_Min.z == inf) ||
            (bounds.m_Max.x == -inf && bounds.m_Max.y == -inf && bounds.m_Max.z == -inf))
            continue;
        AABB local;
        local.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
        local.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
        CanvasBatchIntermediateRenderer* renderer = IntermediateRenderer::CreateCanvasBatch(
            m_BatchData.GetVertexBuffer(), m_BatchData.GetVertexDeclaration(), m_BatchData.GetVertexStride(),
            m_BatchData.GetIndexBuffer(), matrix, uint16_t(counter), local, batch.material, layer, camera);
        if (renderer == nullptr)
            continue;
        renderer->SetCanvasSource(source);
        renderer->SetSortingLayerAndOrder(SortingLayerValueOf(sorting.m_SortingLayerID),
                                          sorting.m_SortingOrder);
        for (int32_t i = 0; i < batch.drawCallCount; ++i)
        {
            const size_t index = static_cast<size_t>(batch.firstDrawCall + i);
            if (index < calls.size())
                renderer->AddSubBatch(calls[index].range, calls[index].properties);
        }
    }
}

void Canvas::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
    // Passes for the modes 0 and 4 alone. The layout is not done here but left to the next
    // UpdateBatches through the pending flag.
    if ((mode & ~4) == 0 && IsAddedToManager())
    {
        m_PendingDimensionsChange = true;
        SendToHierarchy(kRectTransformDimensionsChange);
    }
    // The layer value is derived from the loaded ID, so it has to be looked up again.
    if ((mode & (1 | 4 | 8)) != 0)
        RefreshSortingLayerValue();
}

void Canvas::CheckConsistency()
{
    m_ScaleFactor = std::max(m_ScaleFactor, kMinLoadedScaleFactor);
    if (m_ParentCanvas != nullptr)
    {
        dynamic_array<Canvas*>& list = m_ParentCanvas->m_NestedCanvases;
        const bool listed = std::find(list.begin(), list.end(), this) != list.end();
        CanvasManager* manager = GetCanvasManagerPtr();
        // The override value may have been written directly, without SetOverrideSorting, so the
        // canvas can stand in the wrong list. LeavePlace cannot help, as it would go by the new
        // value; the parent's list itself is searched instead.
        if (listed && m_OverrideSorting)
        {
            auto found = std::find(list.begin(), list.end(), this);
            std::move(found + 1, list.end(), found);
            list.pop_back();
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
        else if (!listed && !m_OverrideSorting)
        {
            if (manager != nullptr)
                manager->RemoveCanvas(this);
            list.push_back(this);
        }
    }
    if (GetRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortOverlayCanvases();
    Orvel::GameObject* gameObject = GetGameObject();
    // The layout works on a RectTransform and skips a canvas without one, so a missing one is
    // added; the error text is not used.
    if (gameObject != nullptr && GetRectTransform() == nullptr)
    {
        std::string error;
        AddComponent(*gameObject, RectTransform::kClassID, error);
    }
    SendToHierarchy(kCanvasHierarchyChanged);
    MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
}

void Canvas::AddToManager()
{
    // Enters the manager's list first, as a root would. FindParentCanvas, run through the
    // hierarchy message, then moves it to its parent's list if it belongs there.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    SendToHierarchy(kCanvasHierarchyChanged);
    RefreshRootMatrix();
    MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
    // Tested after the message, because the parent link is cleared on removal and is found again
    // while the message is handled.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkRenderData(CanvasRenderData::kCanvasRebatch |
                                       CanvasRenderData::kCanvasRestructure);
}

void Canvas::RemoveFromManager()
{
    // The jobs read the entries freed at the end, so they finish first. LeavePlace still needs the
    // parent link to find its list, so that is cleared after it.
    m_BatchData.EndJobs();
    LeavePlace(m_ParentCanvas);
    SendToHierarchy(kCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    m_RenderData.Free();
}

void Canvas::PrepareForDestroy()
{
    m_BatchData.EndJobs();
    m_RenderData.ClearEntries();
    m_BatchData.Release();
}

void Canvas::ReleaseBatchResources()
{
    m_BatchData.Release();
    // With both flags up, the next UpdateBatches gathers the entries anew and schedules them,
    // replacing what was released.
    MarkRenderData(CanvasRenderData::kCanvasRebatch | CanvasRenderData::kCanvasRestructure);
}

void Canvas::OnTransformChanged(int32_t mask)
{
    if (!IsAddedToManager())
        return;
    // Done first, so that the steps below see the new parent and root.
    if ((mask & kParentChanged) != 0)
        FindParentCanvas();
    // A new sibling order changes where this canvas falls in the parent's walk, so it is the
    // parent that has to restructure.
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkRenderData(CanvasRenderData::kCanvasRestructure);
    if (Orvel::GameObject* gameObject = GetGameObject())
        if (Transform* own = gameObject->GetTransform())
            MarkRenderersMoved(*own, *this, true);
    RefreshRootMatrix();
}

void Canvas::OnCanvasHierarchyChanged()
{
    // Asked for even when this canvas is not in the manager; looking for a parent makes sense just
    // for one that is.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllForRestructure();
    if (IsAddedToManager())
        FindParentCanvas();
}
} // namespace UI

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)

void RegisterClass_Canvas()
{
    // The base class has to be known before a class that names it as its parent is registered.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(UI::Canvas::kClassID, Behaviour::kClassID, "Canvas", sizeof(UI::Canvas),
                          &ProduceObject<UI::Canvas>, false);
}

void InitializeCanvasClass()
{
    UI::CreateCanvasManager();
    UI::InstallCanvasFrameSteps();
    RegisterClassMessageHandler(UI::Canvas::kClassID, kTransformChanged, &UI::HandleTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(UI::Canvas::kClassID, kCanvasHierarchyChanged,
                                &UI::HandleCanvasHierarchyChanged, 0);
}

void CleanupCanvasClass()
{
    // The reverse of the set-up: the frame steps are removed before the manager is destroyed, so
    // none can run without it.
    UI::RemoveCanvasFrameSteps();
    UI::DestroyCanvasManager();
}
