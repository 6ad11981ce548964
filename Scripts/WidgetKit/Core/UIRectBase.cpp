/*
 * Ties a rectangle to up to four anchor targets and keeps it registered in a tree of rects. Update
 * brings the targets' own rects up to date before it calls the virtual ResolveAnchors, so a move
 * passes from target to dependent within one frame. Parent and root lookups sit behind flags that
 * disabling or a new parent clears; target rects and cameras are looked up together and marked
 * dirty, which makes the next full Update resolve the anchors again.
 */
#include "Scripts/WidgetKit/Core/UIRectBase.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Vector3;

namespace
{
// The base's sides: one array for every rect, overwritten by each query.
Vector3 s_Sides[4];

Vector3 Rotate(OrvelEngine::Quaternion rotation, Vector3 v)
{
    return OrvelEngine::Quaternion::RotateVector(rotation, v);
}

float Dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

calvex::Ref<RectAnchor> NewAnchor(float relative)
{
    calvex::Ref<RectAnchor> anchor = calvex::New<RectAnchor>();
    anchor->relativeOffset = relative;
    return anchor;
}
} // namespace

void UIRectBase::Ctor()
{
    // Left and bottom start at relative 0, right and top at 1, so an anchor that later gets a
    // target already refers to the matching side.
    anchorLeft = NewAnchor(0.0f);
    anchorRight = NewAnchor(1.0f);
    anchorBottom = NewAnchor(0.0f);
    anchorTop = NewAnchor(1.0f);
    anchorUpdate = AnchorUpdateMode::EveryFrame;
    children = NewBufferList<Ref<UIRectBase>>();
    changed = true;
    anchorsDirty = true;
    anchorFrame = -1;
    finalAlpha = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

// Index 0 to 3 means left, bottom, right, top; there is no range check. The anchor fields keep
// ownership of the returned pointer.
RectAnchor* UIRectBase::AnchorAt(int32_t index)
{
    RectAnchor* const order[4] = {anchorLeft.Get(), anchorBottom.Get(), anchorRight.Get(), anchorTop.Get()};
    return order[index];
}

bool UIRectBase::HasHorizontalAnchor()
{
    return anchorLeft->HasTarget() || anchorRight->HasTarget();
}

bool UIRectBase::HasVerticalAnchor()
{
    return anchorBottom->HasTarget() || anchorTop->HasTarget();
}

bool UIRectBase::HasAllAnchors()
{
    return anchorLeft->HasTarget() && anchorRight->HasTarget() && anchorTop->HasTarget() &&
           anchorBottom->HasTarget();
}

const calvex::Ref<OrvelEngine::GameObject>& UIRectBase::GetCachedGameObject()
{
    if (!cachedGameObject)
        cachedGameObject = get_gameObject();
    return cachedGameObject;
}

const calvex::Ref<OrvelEngine::Transform>& UIRectBase::CacheTransform()
{
    cachedTransform = get_transform();
    return cachedTransform;
}

calvex::Ref<OrvelEngine::Camera> UIRectBase::GetAnchorCamera()
{
    if (!anchorsCached)
        CacheAnchorTargets();
    return anchorCamera;
}

void UIRectBase::MarkAlphaDirty(bool includeChildren)
{
    changed = true;
    if (includeChildren)
        for (const Ref<UIRectBase>& child : *children)
            child->MarkAlphaDirty(true);
}

// With an anchor camera the sides come from its view at the ray distance. Without one, all four
// collapse to this rect's own position, in the space of relativeTo when that is given. That result
// is the shared array, so copy it before asking another rect.
Vector3* UIRectBase::GetEdgeMidpoints(const Ref<Transform>& relativeTo)
{
    if (!anchorsCached)
        CacheAnchorTargets();
    if (anchorCamera)
        return WidgetTools::CameraEdgeMidpoints(anchorCamera, GetRayDistance(), relativeTo);
    const Vector3 position = GetCachedTransform()->get_position();
    for (Vector3& side : s_Sides)
        side = relativeTo ? relativeTo->InverseTransformPoint(position) : position;
    return s_Sides;
}

void UIRectBase::OnEnable()
{
    anchorFrame = -1;
    // This mode forgets the cached targets on every enable and resolves once more; the other modes
    // keep what they had.
    if (anchorUpdate == AnchorUpdateMode::WhenEnabled)
    {
        anchorsCached = false;
        anchorsDirty = true;
    }
    // Before Start has run this is left to Start, otherwise the first activation would add the
    // rect to its parent's children twice.
    if (started)
        InitializeRect();
    // Frame counts are never -1, so whatever InitializeRect did to this field, the next Update
    // still runs in full.
    anchorFrame = -1;
}

void UIRectBase::Start()
{
    started = true;
    InitializeRect();
    StartRect();
}

// Clearing the flags first forces a fresh parent search, and the rect then joins the list of the
// parent just found.
void UIRectBase::InitializeRect()
{
    changed = true;
    rootFound = false;
    parentFound = false;
    if (Ref<UIRectBase> parent = GetParentRect())
        parent->children->Add(Ref<UIRectBase>(this));
}

void UIRectBase::OnDisable()
{
    // Must come before cachedParent is cleared, since it uses that field to find the list to
    // leave.
    LeaveParent();
    parentFound = false;
    rootFound = false;
    cachedRoot = nullptr;
    cachedParent = nullptr;
}

void UIRectBase::LeaveParent()
{
    // Uses the cached parent instead of searching, so the rect leaves the list it joined even if
    // the hierarchy has changed since.
    if (cachedParent)
        cachedParent->children->Remove(Ref<UIRectBase>(this));
}

void UIRectBase::Update()
{
    // Caching sets anchorsDirty, so doing it before the mode test makes the first Update resolve
    // the anchors even in modes that don't do so every frame.
    if (!anchorsCached)
        CacheAnchorTargets();
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    if (frame == anchorFrame)
        return;
    if (anchorUpdate == AnchorUpdateMode::EveryFrame || anchorsDirty)
    {
        // Set before the targets are visited, so that a cycle of rects tied
        // to each other ends after one visit of each.
        anchorFrame = frame;
        anchorsDirty = false;
        bool anchored = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            RectAnchor* anchor = AnchorAt(i);
            if (!anchor->HasTarget())
                continue;
            anchored = true;
            // With A and B anchored to each other, A's Update stamps itself and updates B; B sees
            // A's stamp, resolves against A's present position and returns, and then A resolves
            // against the new B.
            if (anchor->targetRect && anchor->targetRect->anchorFrame != frame)
                anchor->targetRect->Update();
        }
        if (anchored)
            ResolveAnchors();
    }
    UpdateRect();
}

calvex::Ref<UIRectBase> UIRectBase::FindParentRect()
{
    // Starting at the parent transform keeps this rect out of its own search.
    Ref<Transform> parent = GetCachedTransform()->get_parent();
    return parent ? WidgetTools::FindUpward<UIRectBase>(parent) : nullptr;
}

const calvex::Ref<UIRectBase>& UIRectBase::GetParentRect()
{
    // The flag is separate from the pointer so that "no parent" is remembered too, and a top rect
    // doesn't search again on each call.
    if (!parentFound)
    {
        parentFound = true;
        cachedParent = FindParentRect();
    }
    return cachedParent;
}

// Climbs to the topmost rect and caches the root there alone, so a whole tree shares one search
// and one answer. The flag also remembers that no root was found.
calvex::Ref<UIRoot> UIRectBase::GetRootComponent()
{
    Ref<UIRectBase> top(this);
    for (Ref<UIRectBase> parent = top->GetParentRect(); parent; parent = parent->GetParentRect())
        top = parent;
    if (!top->rootFound)
    {
        top->rootFound = true;
        top->cachedRoot = WidgetTools::FindUpward<UIRoot>(top->GetCachedTransform());
    }
    return top->cachedRoot;
}

void UIRectBase::OnParentChanged()
{
    parentFound = false;
    // The new parent is compared with the old one before anything changes; if they match, the
    // registration in the children list stays as it is.
    Ref<UIRectBase> found = FindParentRect();
    parentFound = true;
    if (found == cachedParent)
        return;
    LeaveParent();
    cachedParent = found;
    if (cachedParent)
        cachedParent->children->Add(Ref<UIRectBase>(this));
    // This rect may now be the top of its tree, where a root cached earlier would no longer apply.
    rootFound = false;
}

// Distance along the camera's view direction to the plane of this rect, or 0 without an anchor
// camera. An orthographic camera, a plane seen edge-on and a plane behind the camera all use the
// middle of the clip range: near 1 and far 101 give 51.
float UIRectBase::GetRayDistance()
{
    if (!anchorsCached)
        CacheAnchorTargets();
    if (!anchorCamera)
        return 0.0f;
    if (!anchorCamera->get_orthographic())
    {
        Ref<Transform> transform = GetCachedTransform();
        Ref<Transform> camera = anchorCamera->get_transform();
        const Vector3 normal = Rotate(transform->get_rotation(), Vector3{0, 0, -1});
        const Vector3 direction = Rotate(camera->get_rotation(), Vector3{0, 0, 1});
        const Vector3 origin = camera->get_position();
        const Vector3 point = transform->get_position();
        const float facing = Dot(direction, normal);
        if (std::fabs(facing) > 1e-6f)
        {
            const Vector3 toPlane{point.x - origin.x, point.y - origin.y, point.z - origin.z};
            // Ray and plane intersection. A camera at the origin looking along +z at an unrotated
            // rect at z = 10 has facing -1 and a dot product of -10, so the distance is 10.
            const float distance = Dot(toPlane, normal) / facing;
            if (distance > 0.0f)
                return distance;
        }
    }
    const float nearPlane = anchorCamera->get_nearClipPlane();
    return nearPlane + (anchorCamera->get_farClipPlane() - nearPlane) * 0.5f;
}

Vector3 UIRectBase::GetAnchorLocalPosition(const Ref<RectAnchor>& anchor, const Ref<Transform>& parent)
{
    if (!anchorsCached)
        CacheAnchorTargets();
    // Without both cameras there is nothing to convert between, so the rect's present local
    // position is the answer.
    if (!anchorCamera || !anchor->targetCamera)
        return GetCachedTransform()->get_localPosition();
    const OrvelEngine::Rect viewport = anchor->targetCamera->get_rect();
    const Vector3 v = anchor->targetCamera->WorldToViewportPoint(anchor->target->get_position());
    // The target's position within its own camera's viewport becomes a share of the screen, which
    // the anchor camera turns back into a world point. With a viewport at x 0.5 and width 0.5, the
    // middle 0.5 becomes 0.5 * 0.5 + 0.5 = 0.75.
    Vector3 point = anchorCamera->ViewportToWorldPoint(
        Vector3{v.x * viewport.width + viewport.x, v.y * viewport.height + viewport.y, v.z});
    if (parent)
        point = parent->InverseTransformPoint(point);
    // Rounds x and y to whole units after the move into the parent's space, halves upward: 2.5
    // becomes 3 and -2.5 becomes -2. z keeps its fraction.
    point.x = std::floor(point.x + 0.5f);
    point.y = std::floor(point.y + 0.5f);
    return point;
}

void UIRectBase::RefreshAnchors()
{
    // In AtStart mode nothing happens here, but after a recache the dirty flag still makes the
    // next full Update resolve once.
    if (HasAnyAnchor() && anchorUpdate != AnchorUpdateMode::AtStart)
        ResolveAnchors();
}

// Changes the targets alone and keeps each anchor's offsets; the overload with four integers
// replaces the offsets as well. The cached rects and cameras belong to the old targets, hence the
// recache.
void UIRectBase::AnchorTo(const Ref<Transform>& target)
{
    anchorLeft->target = target;
    anchorRight->target = target;
    anchorTop->target = target;
    anchorBottom->target = target;
    RecacheAndRefreshAnchors();
}

void UIRectBase::AnchorTo(const Ref<GameObject>& target)
{
    AnchorTo(target ? target->get_transform() : Ref<Transform>());
}

void UIRectBase::AnchorTo(const Ref<GameObject>& target, int32_t left, int32_t bottom, int32_t right,
                          int32_t top)
{
    const Ref<Transform> transform = target ? target->get_transform() : Ref<Transform>();
    anchorLeft->Set(transform, 0.0f, static_cast<float>(left));
    anchorRight->Set(transform, 1.0f, static_cast<float>(right));
    anchorBottom->Set(transform, 0.0f, static_cast<float>(bottom));
    anchorTop->Set(transform, 1.0f, static_cast<float>(top));
    RecacheAndRefreshAnchors();
}

void UIRectBase::CacheAnchorTargets()
{
    anchorsCached = true;
    for (int32_t i = 0; i < 4; ++i)
    {
        RectAnchor* anchor = AnchorAt(i);
        // Every targetRect is set in this loop before FindAnchorCamera reads it in the next one.
        anchor->targetRect = anchor->HasTarget() ? anchor->target->GetComponent<UIRectBase>() : nullptr;
    }
    anchorCamera = WidgetTools::CameraForLayer(GetCachedGameObject()->get_layer());
    for (int32_t i = 0; i < 4; ++i)
        FindAnchorCamera(Ref<RectAnchor>(AnchorAt(i)));
    anchorsDirty = true;
}

void UIRectBase::RecacheAndRefreshAnchors()
{
    CacheAnchorTargets();
    RefreshAnchors();
}

void UIRectBase::FindAnchorCamera(const Ref<RectAnchor>& anchor)
{
    // A target with a rect supplies its own sides and needs no camera; a plain transform is seen
    // through the camera that draws its layer.
    if (!anchor->HasTarget() || anchor->targetRect)
        anchor->targetCamera = nullptr;
    else
        anchor->targetCamera = WidgetTools::CameraForLayer(anchor->target->get_gameObject()->get_layer());
}

void UIRectBase::Reflect(calvex::ClassBuilder<UIRectBase>& r)
{
    // Fields with these flags are run-time lookups and results and are not serialized; the four
    // anchors and anchorUpdate are the named fields registered without NotSerialized.
    constexpr uint16_t kCache = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Field("anchorLeft", &UIRectBase::anchorLeft, calvex::FA::Public);
    r.Field("anchorRight", &UIRectBase::anchorRight, calvex::FA::Public);
    r.Field("anchorBottom", &UIRectBase::anchorBottom, calvex::FA::Public);
    r.Field("anchorTop", &UIRectBase::anchorTop, calvex::FA::Public);
    r.Field("anchorUpdate", &UIRectBase::anchorUpdate, calvex::FA::Public);
    r.Field("cachedGameObject", &UIRectBase::cachedGameObject, kCache);
    r.Field("cachedTransform", &UIRectBase::cachedTransform, kCache);
    r.Field("children", &UIRectBase::children, kCache);
    r.Native(&UIRectBase::changed);
    r.Native(&UIRectBase::started);
    r.Native(&UIRectBase::parentFound);
    r.Native(&UIRectBase::anchorsDirty);
    r.Native(&UIRectBase::anchorFrame);
    r.Native(&UIRectBase::anchorsCached);
    r.Field("cachedRoot", &UIRectBase::cachedRoot, kCache);
    r.Field("cachedParent", &UIRectBase::cachedParent, kCache);
    r.Native(&UIRectBase::rootFound);
    r.Field("anchorCamera", &UIRectBase::anchorCamera, kCache);
    r.Field("finalAlpha", &UIRectBase::finalAlpha, kCache);
    r.Method(".ctor", &UIRectBase::Ctor);
    r.Method<&UIRectBase::OnEnable>("OnEnable");
    r.Method<&UIRectBase::Start>("Start");
    r.Method<&UIRectBase::Update>("Update");
    r.Method<&UIRectBase::OnDisable>("OnDisable");
    r.Method("CacheAnchorTargets", &UIRectBase::CacheAnchorTargets);
    r.Method("RefreshAnchors", &UIRectBase::RefreshAnchors);
}
} // namespace WidgetKit
