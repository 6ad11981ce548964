/*
 * Turns a screen position into the object under it. Raycast walks the shared eventCameras list,
 * which OnEnable sorts with the highest engine camera depth first, and RaycastWith tests one
 * camera in the way its event type asks for. A hit is not returned but left in shared state,
 * mainly hoveredObject and lastWorldPosition, so a later raycast replaces it. The UI modes collect
 * rival hits in hitList, and PickFromHitList chooses among them and empties the list. The
 * remaining methods use the same camera list to tell which camera handles events or draws a layer.
 */
#include "Scripts/WidgetKit/Core/UICamera.h"

#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

// The event camera's hit test over every event camera, and the camera list.
namespace WidgetKit
{
namespace
{
// The z = 0 plane the 2D modes test points on, facing the camera.
const OrvelEngine::Plane kUIPlane{Vector3{0.0f, 0.0f, -1.0f}, 0.0f};

// Both ends count as inside: 0 and 1 pass, while 1.01, -0.01 and NaN fail.
bool InUnitRange(float v)
{
    return !std::isnan(v) && v >= 0.0f && v <= 1.0f;
}
} // namespace

// Stops at the first camera that reports a hit, so a camera later in the list is asked only when
// those before it miss. A miss leaves hoveredObject as it was, which means the return value is the
// only sign that nothing was hit.
bool UICamera::Raycast(Vector3 screenPosition)
{
    EnsureStaticState();
    for (int32_t i = 0; i < eventCameras->Size(); ++i)
    {
        const Ref<UICamera> camera = eventCameras->Get(i);
        // Unusable cameras are passed over here but stay in the list.
        if (!Exists(camera.Get()) || !camera->get_enabled() ||
            !WidgetTools::GetActive(camera->get_gameObject()))
            continue;
        if (RaycastWith(camera, screenPosition))
            return true;
    }
    return false;
}

bool UICamera::RaycastWith(const Ref<UICamera>& camera, Vector3 screenPosition)
{
    Ref<Camera> engineCamera = camera->GetCachedCamera();
    if (!Exists(engineCamera.Get()))
        return false;
    // Set before the tests below, so after a complete miss it holds the last camera tried, not the
    // one from an earlier hit.
    currentCamera = engineCamera;
    const Vector3 viewport = engineCamera->ScreenToViewportPoint(screenPosition);
    // A camera that covers only part of the screen must not react to a pointer outside that part.
    if (!InUnitRange(viewport.x) || !InUnitRange(viewport.y))
        return false;
    const OrvelEngine::Ray ray = engineCamera->ScreenPointToRay(screenPosition);
    // A layer has to be in both masks to be hit. With a culling mask of binary 0110 and a receiver
    // mask of 0011, only 0010 is left.
    const int32_t mask = engineCamera->get_cullingMask() & camera->receiverMask.m_Mask;
    // A rayDistance of zero or less selects the clip range instead: with planes at 0.5 and 100 the
    // ray reaches 99.5.
    const float distance = camera->rayDistance > 0.0f
                               ? camera->rayDistance
                               : engineCamera->get_farClipPlane() - engineCamera->get_nearClipPlane();
    // The world modes accept the single hit the physics query gives. The UI modes fetch all hits,
    // because widget depth and panel clipping decide there, not the order of the colliders.
    switch (camera->eventType)
    {
    case EventType::World3D:
    {
        OrvelEngine::RaycastHit hit{};
        if (!OrvelEngine::Physics::Raycast(ray, hit, distance, mask))
            return false;
        lastHit = hit;
        lastWorldPosition = hit.get_point();
        hoveredObject = hit.get_collider()->get_gameObject();
        // The list's first camera decides, whichever camera hit.
        if (eventCameras->Get(0)->hitsGoToColliders)
            return true;
        // The body found above the collider takes the event in its place. Without one, the
        // collider's own object stays hovered.
        Ref<OrvelEngine::Rigidbody> body = FindRootRigidbody(hoveredObject->get_transform());
        if (Exists(body.Get()))
            hoveredObject = body->get_gameObject();
        return true;
    }
    case EventType::UI3D:
        return RaycastUI3D(ray, distance, mask);
    case EventType::World2D:
    {
        float enter = 0.0f;
        if (!kUIPlane.Raycast(ray, enter))
            return false;
        const Vector3 point = ray.GetPoint(enter);
        Ref<OrvelEngine::Collider2D> collider =
            OrvelEngine::Physics2D::OverlapPoint(OrvelEngine::Vector2{point.x, point.y}, mask);
        if (!Exists(collider.Get()))
            return false;
        // lastHit is not written in this mode and keeps the value of an earlier 3D hit.
        lastWorldPosition = point;
        hoveredObject = collider->get_gameObject();
        if (camera->hitsGoToColliders)
            return true;
        Ref<OrvelEngine::Rigidbody2D> body = FindRootRigidbody2D(hoveredObject->get_transform());
        if (Exists(body.Get()))
            hoveredObject = body->get_gameObject();
        return true;
    }
    case EventType::UI2D:
        return RaycastUI2D(ray, mask);
    }
    return false;
}

// Ranks hits by widget depth, not by distance along the ray, so a widget farther away with depth
// 12 beats a nearer one with depth 5.
bool UICamera::RaycastUI3D(const OrvelEngine::Ray& ray, float distance, int32_t mask)
{
    OrvelEngine::Physics::HitArray hits = OrvelEngine::Physics::RaycastAll(ray, distance, mask);
    const uint32_t count = hits.IsNull() ? 0 : hits->Length();
    if (count == 0)
        return false;
    // A single hit has no rival to be ranked against, so it skips hitList but must still pass the
    // filter and the panel check.
    if (count == 1)
    {
        const OrvelEngine::RaycastHit& hit = (*hits)[0];
        Ref<GameObject> go = hit.get_collider()->get_gameObject();
        Ref<UIWidget> widget;
        if (!PassesWidgetFilter(go, hit.get_point(), widget) || !IsHitVisible(hit.get_point(), go))
            return false;
        lastHit = hit;
        lastWorldPosition = hit.get_point();
        hoveredObject = go;
        return true;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const OrvelEngine::RaycastHit& hit = (*hits)[i];
        Ref<GameObject> go = hit.get_collider()->get_gameObject();
        Ref<UIWidget> widget;
        if (!PassesWidgetFilter(go, hit.get_point(), widget))
            continue;
        const int32_t depth = HitDepth(go, widget);
        // Higher depths sort first, so an entry with the largest int32 would come ahead of every
        // smaller depth. Such objects are left out.
        if (depth == std::numeric_limits<int32_t>::max())
            continue;
        hitList->Add(HitEntry{depth, hit, hit.get_point(), go});
    }
    return PickFromHitList();
}

// Tests the point where the ray crosses the z = 0 plane, so all colliders share one world position
// and only depth separates them.
bool UICamera::RaycastUI2D(const OrvelEngine::Ray& ray, int32_t mask)
{
    float enter = 0.0f;
    if (!kUIPlane.Raycast(ray, enter))
        return false;
    // Written before any collider is looked at, so it changes even when the method goes on to
    // return false.
    lastWorldPosition = ray.GetPoint(enter);
    OrvelEngine::Physics2D::ColliderArray colliders = OrvelEngine::Physics2D::OverlapPointAll(
        OrvelEngine::Vector2{lastWorldPosition.x, lastWorldPosition.y}, mask);
    const uint32_t count = colliders.IsNull() ? 0 : colliders->Length();
    if (count == 0)
        return false;
    if (count == 1)
    {
        Ref<GameObject> go = (*colliders)[0]->get_gameObject();
        Ref<UIWidget> widget;
        if (!PassesWidgetFilter(go, lastWorldPosition, widget) || !IsHitVisible(lastWorldPosition, go))
            return false;
        hoveredObject = go;
        return true;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        Ref<GameObject> go = (*colliders)[i]->get_gameObject();
        Ref<UIWidget> widget;
        if (!PassesWidgetFilter(go, lastWorldPosition, widget))
            continue;
        const int32_t depth = HitDepth(go, widget);
        if (depth == std::numeric_limits<int32_t>::max())
            continue;
        hitList->Add(HitEntry{depth, OrvelEngine::RaycastHit{}, lastWorldPosition, go});
    }
    // PickFromHitList copies the chosen entry's hit into lastHit, and the entries built above hold
    // an empty one. Saving the value first lets it be put back.
    const OrvelEngine::RaycastHit kept = lastHit;
    const bool found = PickFromHitList();
    lastHit = kept; // 2D entries carry no 3D hit
    return found;
}

// Takes the first entry, from the highest depth down, that its panels do not clip. With depths 5,
// 12 and 12 the two twelves are tried first, in the order they were added, and 5 only if both are
// clipped. The list is cleared on both ways out, because the next raycast adds to it without
// clearing it.
bool UICamera::PickFromHitList()
{
    // A stable sort orders as the list's own exchange sort does, in n log n: a ray through a stack of
    // widgets hits hundreds of colliders.
    if (hitList->Size() > 1)
        std::stable_sort(&hitList->Get(0), &hitList->Get(0) + hitList->Size(),
                         [](const HitEntry& a, const HitEntry& b) { return CompareHitDepth(a, b) < 0; });
    for (int32_t i = 0; i < hitList->Size(); ++i)
    {
        const HitEntry& entry = hitList->Get(i);
        if (!IsHitVisible(entry))
            continue;
        // The entry is a reference into the list, so its fields have to be copied out before
        // Clear.
        lastHit = entry.hit;
        hoveredObject = entry.go;
        lastWorldPosition = entry.point;
        hitList->Clear();
        return true;
    }
    hitList->Clear();
    return false;
}

// Expects the widget that PassesWidgetFilter found for the same object; an empty one leads to the
// depth calculation.
int32_t UICamera::HitDepth(const Ref<GameObject>& object, const Ref<UIWidget>& widget)
{
    // The object's own widget decides, as the depth tools find it first.
    return Exists(widget.Get()) ? widget->GetHitDepth() : WidgetTools::CalculateRaycastDepth(object);
}

// Decides whether the object may be hit at all, and hands back its widget so that HitDepth need
// not look it up again. The widget is filled in even when the answer is false.
bool UICamera::PassesWidgetFilter(const Ref<GameObject>& object, Vector3 point, Ref<UIWidget>& widget)
{
    widget = object->GetComponent<UIWidget>();
    if (Exists(widget.Get()))
    {
        if (!widget->IsShown())
            return false;
        // A widget without a hit test accepts every point; otherwise the handler's answer for this
        // world point is final.
        const UIWidget::HitTestHandler hitTest = UIWidget::HitTestHandler::FromList(widget->hitTest);
        return hitTest.IsEmpty() || hitTest(point);
    }
    Ref<UIRectBase> rect = WidgetTools::FindUpward<UIRectBase>(object);
    // An object with no widget is judged by the rect found upward: an alpha of 0.0005 rejects it,
    // 0.001 lets it pass, and so does having no rect.
    return !Exists(rect.Get()) || rect->finalAlpha >= 0.001f;
}

bool UICamera::IsHitVisible(const HitEntry& entry)
{
    return IsHitVisible(entry.point, entry.go);
}

// Every panel up the parent chain must show the point, since an outer panel can clip what an inner
// one shows. An object under no panel counts as visible.
bool UICamera::IsHitVisible(Vector3 worldPoint, const Ref<GameObject>& object)
{
    for (Ref<UIPanel> panel = WidgetTools::FindUpward<UIPanel>(object); Exists(panel.Get());
         panel = panel->GetParentPanel())
        if (!panel->IsVisible(worldPoint))
            return false;
    return true;
}

// Puts the greater depth first: 12 against 5 gives -1. Comparing instead of subtracting avoids
// overflow with extreme depths.
int32_t UICamera::CompareHitDepth(const HitEntry& a, const HitEntry& b)
{
    return b.depth < a.depth ? -1 : (b.depth > a.depth ? 1 : 0);
}

// Puts the camera with the greater depth first: for depths 0 and 10 the result is 1, which moves
// the second ahead.
int32_t UICamera::CompareByDepth(const Ref<UICamera>& a, const Ref<UICamera>& b)
{
    const float depthA = a->GetCachedCamera()->get_depth();
    const float depthB = b->GetCachedCamera()->get_depth();
    return depthA < depthB ? 1 : (depthA > depthB ? -1 : 0);
}

// Returns the nearest body going upward, not the topmost. The panel test comes first at each step,
// so a body on the panel's own object or above it is never returned.
Ref<OrvelEngine::Rigidbody> UICamera::FindRootRigidbody(const Ref<Transform>& transform)
{
    for (Ref<Transform> t = transform; Exists(t.Get()); t = t->get_parent())
    {
        if (Exists(t->GetComponent<UIPanel>().Get()))
            return nullptr;
        Ref<OrvelEngine::Rigidbody> body = t->GetComponent<OrvelEngine::Rigidbody>();
        if (Exists(body.Get()))
            return body;
    }
    return nullptr;
}

// The same walk for 2D bodies, with the panel again ending it before a body on that object is
// considered.
Ref<OrvelEngine::Rigidbody2D> UICamera::FindRootRigidbody2D(const Ref<Transform>& transform)
{
    for (Ref<Transform> t = transform; Exists(t.Get()); t = t->get_parent())
    {
        if (Exists(t->GetComponent<UIPanel>().Get()))
            return nullptr;
        Ref<OrvelEngine::Rigidbody2D> body = t->GetComponent<OrvelEngine::Rigidbody2D>();
        if (Exists(body.Get()))
            return body;
    }
    return nullptr;
}

Ref<UICamera> UICamera::GetEventHandler()
{
    EnsureStaticState();
    for (int32_t i = 0; i < eventCameras->Size(); ++i)
    {
        const Ref<UICamera> camera = eventCameras->Get(i);
        if (Exists(camera.Get()) && camera->get_enabled() && WidgetTools::GetActive(camera->get_gameObject()))
            return camera;
    }
    return nullptr;
}

// The handler is the first usable camera in the list, so at most one camera gets true at a time.
bool UICamera::HandlesEvents()
{
    return GetEventHandler().Get() == this;
}

Ref<Camera> UICamera::GetMainCamera()
{
    Ref<UICamera> handler = GetEventHandler();
    return handler.IsNull() ? Ref<Camera>() : handler->GetCachedCamera();
}

// Looks the component up again whenever the cached one no longer exists. The result can still be
// empty, which is why RaycastWith checks it.
Ref<Camera> UICamera::GetCachedCamera()
{
    if (!Exists(cachedCamera.Get()))
        cachedCamera = GetComponent<Camera>();
    return cachedCamera;
}

// Only the culling mask counts here; the receiver mask used for raycasts plays no part.
Ref<UICamera> UICamera::FindCameraForLayer(int32_t layer)
{
    EnsureStaticState();
    if (layer < 0 || layer > 31)
        return nullptr;
    // Shifting an unsigned 1 keeps layer 31 well defined, and the range check above rules out
    // shifts by 32 or more. Layer 5 gives 32.
    const int32_t bit = static_cast<int32_t>(1u << layer);
    for (int32_t i = 0; i < eventCameras->Size(); ++i)
    {
        const Ref<UICamera> camera = eventCameras->Get(i);
        if (!Exists(camera.Get()))
            continue;
        Ref<Camera> engineCamera = camera->GetCachedCamera();
        if (Exists(engineCamera.Get()) && (engineCamera->get_cullingMask() & bit) != 0)
            return camera;
    }
    return nullptr;
}

// Falls back to a default ray when there is no current camera or pointer, so callers cannot tell
// that case from the return type.
OrvelEngine::Ray UICamera::GetCurrentRay()
{
    if (!Exists(currentCamera.Get()) || currentTouch.IsNull())
        return OrvelEngine::Ray{};
    return currentCamera->ScreenPointToRay(Vector3{currentTouch->pos.x, currentTouch->pos.y, 0.0f});
}

// A pointer being processed answers for itself. Otherwise the hovered object counts only if it
// sits under a UIRoot and is not the fallThrough object.
bool UICamera::IsOverUI()
{
    if (!currentTouch.IsNull())
        return currentTouch->IsOverUI();
    return Exists(hoveredObject.Get()) && !Same(hoveredObject, fallThrough) &&
           Exists(WidgetTools::FindUpward<UIRoot>(hoveredObject).Get());
}

void UICamera::OnEnable()
{
    EnsureStaticState();
    eventCameras->Add(Ref<UICamera>(this));
    // Uses the depths as they are now; changing a camera's depth later does not by itself move it
    // in the list.
    eventCameras->Sort(&CompareByDepth);
}

void UICamera::OnDisable()
{
    EnsureStaticState();
    eventCameras->Remove(Ref<UICamera>(this));
}
} // namespace WidgetKit
