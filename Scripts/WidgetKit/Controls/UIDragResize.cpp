/*
 * Resizes a widget from the pointer's movement across the widget's own plane. OnDragStart records
 * the plane, the first hit, and the widget's position and size; OnDrag puts that state back,
 * measures the whole movement since the start and hands it to WidgetMath::ResizeByHandle. The
 * dragging flag links the two, so drag events do nothing unless a start succeeded.
 */
#include "Scripts/WidgetKit/Controls/UIDragResize.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

namespace WidgetKit
{
void UIDragResize::Reflect(calvex::ClassBuilder<UIDragResize>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIDragResize::target, Public);
    r.Field("pivot", &UIDragResize::pivot, Public);
    r.Field("minWidth", &UIDragResize::minWidth, Public);
    r.Field("minHeight", &UIDragResize::minHeight, Public);
    r.Field("maxWidth", &UIDragResize::maxWidth, Public);
    r.Field("maxHeight", &UIDragResize::maxHeight, Public);
    r.Field("mPlane", &UIDragResize::dragPlane, state);
    r.Field("mRayPos", &UIDragResize::startHit, state);
    r.Field("mLocalPos", &UIDragResize::startLocalPosition, state);
    r.Field("mWidth", &UIDragResize::startWidth, state);
    r.Field("mHeight", &UIDragResize::startHeight, state);
    r.Field("mDragging", &UIDragResize::dragging, state);
    r.Method(".ctor", &UIDragResize::Ctor);
    r.Method(kDragStartMessage, &UIDragResize::OnDragStart);
    r.Method(kDragMessage, &UIDragResize::OnDrag);
    r.Method(kDragEndMessage, &UIDragResize::OnDragEnd);
}

void UIDragResize::Ctor()
{
    // With this default the right and bottom edges follow the pointer and the top left corner
    // stays in place.
    pivot = UIWidget::Pivot::BottomRight;
    minWidth = 100;
    minHeight = 100;
    maxWidth = 100000;
    maxHeight = 100000;
}

// On a miss it returns false and leaves point unchanged, so callers must not use point then.
bool UIDragResize::HitDragPlane(Vector3& point) const
{
    const OrvelEngine::Ray ray = UICamera::GetCurrentRay();
    float distance = 0.0f;
    if (!dragPlane.Raycast(ray, distance))
        return false;
    point = ray.GetPoint(distance);
    return true;
}

void UIDragResize::OnDragStart()
{
    if (target.IsNull())
        return;
    const Vector3* corners = target->GetWorldCorners();
    // Three corners fix the plane even for a tilted widget. It is not updated during the drag, so
    // later hits stay comparable with startHit.
    dragPlane = OrvelEngine::Plane(corners[0], corners[1], corners[3]);
    Vector3 hit{};
    if (!HitDragPlane(hit))
        return;
    startHit = hit;
    startLocalPosition = target->GetCachedTransform()->get_localPosition();
    startWidth = target->GetWidth();
    startHeight = target->GetHeight();
    // Set last, so a missing target or a missed plane does not begin a drag with incomplete start
    // values.
    dragging = true;
}

void UIDragResize::OnDrag(OrvelEngine::Vector2)
{
    Vector3 hit{};
    if (!dragging || target.IsNull() || !HitDragPlane(hit))
        return;
    const Ref<OrvelEngine::Transform> transform = target->GetCachedTransform();
    // The start position must be back before measuring, because the movement below is added to the
    // current position.
    transform->set_localPosition(startLocalPosition);
    target->SetWidth(startWidth);
    target->SetHeight(startHeight);
    // The pointer's world movement, measured in the target's parent space.
    transform->set_position(Vector3::Add(transform->get_position(), Vector3::Subtract(hit, startHit)));
    // Going through the transform takes the parent's scale and rotation into account: 20 world
    // units under a parent scaled by 2 become 10 here.
    const Vector3 moved = Vector3::Subtract(transform->get_localPosition(), startLocalPosition);
    // The shift served only as a measurement; left in place, it would move the widget in addition
    // to resizing it.
    transform->set_localPosition(startLocalPosition);
    // The resize turns the movement into the widget's own axes itself: turning
    // it here as well would move the wrong edges of a rotated widget.
    WidgetMath::ResizeByHandle(target, static_cast<int32_t>(pivot), moved.x, moved.y, minWidth, minHeight,
                               maxWidth, maxHeight);
}

void UIDragResize::OnDragEnd()
{
    dragging = false;
}
} // namespace WidgetKit
