/*
 * Turns presses, drags and wheel turns into movement of a target transform. OnPress fixes a drag
 * plane and the content box, OnDrag intersects the pointer ray with that plane and passes the
 * difference between two hits to Move, and LateUpdate keeps moving the target from the stored
 * momentum once the press is over. CancelMovement is the common stop: it snaps the target, clears
 * momentum and wheel push, and brings targetPosition back in line with the real position. The
 * panel limit works on bounds, so bounds must be current before ConstrainTarget is called.
 */
#include "Scripts/WidgetKit/Controls/UIDragObject.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
constexpr float kStopSpeed = 0.0001f;
constexpr float kDampening = 9.0f;

// The static_cast is unchecked, so only pointers to engine objects may be passed in.
bool Alive(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}

// Halves go to the even neighbour, so 10.5 and 11.5 both land on whole units apart.
float RoundEven(float value)
{
    return std::nearbyint(value);
}
} // namespace

void UIDragObject::Reflect(calvex::ClassBuilder<UIDragObject>& r)
{
    using calvex::FA::Public;
    // Marks press and coasting state as NotSerialized, because it has meaning only while the
    // component runs.
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIDragObject::target, Public);
    r.Field("panelRegion", &UIDragObject::panelRegion, Public);
    r.Field("scrollMomentum", &UIDragObject::scrollMomentum, Public);
    r.Field("restrictWithinPanel", &UIDragObject::restrictWithinPanel, Public);
    r.Field("contentRect", &UIDragObject::contentRect, Public);
    r.Field("dragEffect", &UIDragObject::dragEffect, Public);
    r.Field("momentumAmount", &UIDragObject::momentumAmount, Public);
    r.Field("dragMovementValue", &UIDragObject::dragMovementValue, calvex::FA::Private);
    r.Field("scale", &UIDragObject::legacyScroll, calvex::FA::Private);
    r.Field("mPlane", &UIDragObject::plane, runTime);
    r.Field("mTargetPos", &UIDragObject::targetPosition, runTime);
    r.Field("mLastPos", &UIDragObject::lastPosition, runTime);
    r.Field("mMomentum", &UIDragObject::momentum, runTime);
    r.Field("mScroll", &UIDragObject::scroll, runTime);
    r.Field("mBounds", &UIDragObject::bounds, runTime);
    r.Field("mTouchID", &UIDragObject::touchId, runTime);
    r.Field("mStarted", &UIDragObject::started, runTime);
    r.Field("mPressed", &UIDragObject::pressed, runTime);
    r.Method(".ctor", &UIDragObject::Ctor);
    r.Property("dragMovement", &UIDragObject::get_dragMovement, &UIDragObject::set_dragMovement);
    r.Method<&UIDragObject::OnEnable>("OnEnable");
    r.Method<&UIDragObject::OnDisable>("OnDisable");
    r.Method<&UIDragObject::LateUpdate>("LateUpdate");
    r.Method<&UIDragObject::OnPress>(kPressMessage);
    r.Method<&UIDragObject::OnDrag>(kDragMessage);
    r.Method<&UIDragObject::OnScroll>(kScrollMessage);
}

void UIDragObject::Ctor()
{
    dragEffect = DragEffect::MomentumAndSpring;
    momentumAmount = 35.0f;
    dragMovementValue = Vector3{1.0f, 1.0f, 0.0f};
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIDragObject::OnEnable()
{
    // Converts a stored single wheel factor into a push per axis: a factor of 2 with drag movement
    // (1, 1, 0) gives (2, 2, 0). Zeroing the factor afterwards keeps the next enable from
    // overwriting scrollMomentum again.
    if (legacyScroll != 0.0f)
    {
        scrollMomentum = Vector3::Multiply(dragMovementValue, legacyScroll);
        legacyScroll = 0.0f;
    }
    // The widget on the target becomes the content rectangle only in play mode and only if none is
    // set; otherwise UpdateBounds measures the widgets under the target.
    if (contentRect.IsNull() && !target.IsNull() && OrvelEngine::Application::get_isPlaying())
    {
        Ref<UIWidget> widget = target->GetComponent<UIWidget>();
        if (!widget.IsNull())
            contentRect = Ref<UIRectBase>(widget.Get());
    }
    targetPosition = target.IsNull() ? Vector3{} : target->get_position();
}

void UIDragObject::OnDisable()
{
    // The next drag event then counts as a first one and sets a new reference point instead of
    // jumping from an old hit.
    started = false;
}

bool UIDragObject::Usable()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy() && Alive(target.Get());
}

// Searches from the target's parent, so a panel on the target itself is not considered. If none is
// found the limit is switched off, and nothing in this class switches it on again; callers rely on
// this, since UpdateBounds and ConstrainTarget need a panel.
void UIDragObject::FindPanel()
{
    panelRegion = target.IsNull() ? Ref<UIPanel>() : UIPanel::Find(target->get_parent());
    if (panelRegion.IsNull())
        restrictWithinPanel = false;
}

// Needs a non-null panelRegion. The result is an axis-aligned box in the panel's local space, so a
// rotated content rectangle gives a box larger than itself.
void UIDragObject::UpdateBounds()
{
    if (contentRect.IsNull())
    {
        bounds = WidgetMath::CalculateRelativeWidgetBounds(panelRegion->get_transform(), target);
        return;
    }
    const OrvelEngine::Matrix4x4 toPanel = panelRegion->get_transform()->get_worldToLocalMatrix();
    const Vector3* corners = contentRect->GetWorldCorners();
    // Starts as a zero-size box on the first corner; starting from an empty box at the origin
    // would wrongly include the panel's origin.
    bounds = OrvelEngine::Bounds::Make(toPanel.MultiplyPointAffine(corners[0]), Vector3{});
    for (int i = 1; i < 4; ++i)
        bounds.Encapsulate(toPanel.MultiplyPointAffine(corners[i]));
}

void UIDragObject::CancelMovement()
{
    if (!target.IsNull())
    {
        const Vector3 p = target->get_localPosition();
        target->set_localPosition(Vector3{RoundEven(p.x), RoundEven(p.y), RoundEven(p.z)});
    }
    // Read after the snap, because Move adds to targetPosition: a stale value would throw the
    // target back to where it was before the snap or the limit.
    targetPosition = target.IsNull() ? Vector3{} : target->get_position();
    momentum = Vector3{};
    scroll = Vector3{};
}

// Needs a target. The spring component is disabled, not removed, so it stops pulling against a
// drag or coasting.
void UIDragObject::CancelSpring()
{
    Ref<SpringPosition> spring = target->GetComponent<SpringPosition>();
    if (!spring.IsNull())
        spring->set_enabled(false);
}

void UIDragObject::OnPress(bool isPressed)
{
    const float timeScale = OrvelEngine::Time::get_timeScale();
    // A scale of 0 passes, so a fully paused game can still be dragged, while 0.005 for example is
    // ignored.
    if (timeScale < 0.01f && timeScale != 0.0f)
        return;
    if (!Usable())
        return;
    if (isPressed && !pressed)
    {
        touchId = UICamera::currentTouchID;
        pressed = true;
        started = false;
        // Comes before UpdateBounds, so the box is measured at the snapped position.
        CancelMovement();
        if (restrictWithinPanel && panelRegion.IsNull())
            FindPanel();
        // Tested again because FindPanel may just have cleared the flag; here panelRegion is
        // certain to be set.
        if (restrictWithinPanel)
            UpdateBounds();
        CancelSpring();
        const OrvelEngine::Quaternion facing = panelRegion.IsNull()
                                                   ? UICamera::currentCamera->get_transform()->get_rotation()
                                                   : panelRegion->get_transform()->get_rotation();
        // The plane passes through the point that was pressed and faces along the panel's negative
        // z axis, or the camera's when there is no panel.
        const Vector3 normal = OrvelEngine::Quaternion::RotateVector(facing, Vector3{0.0f, 0.0f, -1.0f});
        plane = OrvelEngine::Plane(normal, UICamera::lastWorldPosition);
        return;
    }
    // Reached by a second press during a drag and by releases; only the release of the touch that
    // started the drag goes on.
    if (isPressed || !pressed || touchId != UICamera::currentTouchID)
        return;
    pressed = false;
    // A true result means the target was outside the limit. Momentum is dropped then, so that
    // coasting does not work against the spring back.
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring &&
        panelRegion->ConstrainTarget(target, bounds, false))
        CancelMovement();
}

void UIDragObject::OnDrag(Vector2)
{
    if (!pressed || touchId != UICamera::currentTouchID || !Usable())
        return;
    UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    const Vector2 screen = UICamera::currentTouch->pos;
    const OrvelEngine::Ray ray = UICamera::currentCamera->ScreenPointToRay(Vector3{screen.x, screen.y, 0.0f});
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return;
    const Vector3 hit = ray.GetPoint(distance);
    Vector3 offset = Vector3::Subtract(hit, lastPosition);
    lastPosition = hit;
    // lastPosition still holds a hit from before this drag, so the first event only records the
    // new hit and moves nothing.
    if (!started)
    {
        started = true;
        offset = Vector3{};
    }
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        // dragMovementValue applies along the target's own axes, hence the turn into local
        // directions and back. With (1, 0, 0) a rotated target slides only along its own x axis.
        offset = target->InverseTransformDirection(offset);
        offset = Vector3::Scale(offset, dragMovementValue);
        offset = target->TransformDirection(offset);
    }
    if (dragEffect != DragEffect::None)
    {
        // Each event adds about 0.35 * 0.67 of its offset at the default amount of 35: a 10 unit
        // step from rest gives a momentum of 2.345.
        const Vector3 pushed = Vector3::Add(momentum, Vector3::Multiply(offset, 0.01f * momentumAmount));
        momentum = Vector3::Lerp(momentum, pushed, 0.67f);
    }
    const Vector3 before = target->get_localPosition();
    Move(offset);
    if (!restrictWithinPanel)
        return;
    // Shifts the box by the distance really moved, rounding included, which avoids measuring the
    // content again on every event.
    bounds.set_center(
        Vector3::Add(bounds.get_center(), Vector3::Subtract(target->get_localPosition(), before)));
    if (dragEffect != DragEffect::MomentumAndSpring && panelRegion->ConstrainTarget(target, bounds, true))
        CancelMovement();
}

// With a panel, the unrounded position is kept in targetPosition and only the transform is snapped
// in x and y. Slow movement therefore adds up: in an unscaled parent, steps of 0.3 from 0 show 0,
// 1, 1, 1, whereas adding to the snapped position would stay at 0 forever.
void UIDragObject::Move(Vector3 worldDelta)
{
    if (panelRegion.IsNull())
    {
        // Kept in step: coasting finds the panel after a drag without one and
        // moves on from here, not from where the press started.
        targetPosition = Vector3::Add(target->get_position(), worldDelta);
        target->set_position(targetPosition);
        return;
    }
    targetPosition = Vector3::Add(targetPosition, worldDelta);
    target->set_position(targetPosition);
    const Vector3 p = target->get_localPosition();
    target->set_localPosition(Vector3{RoundEven(p.x), RoundEven(p.y), p.z});
    Ref<UIScrollView> scrollView = panelRegion->get_gameObject()->GetComponent<UIScrollView>();
    if (!scrollView.IsNull())
        scrollView->UpdateScrollbars(true);
}

void UIDragObject::LateUpdate()
{
    if (!Alive(target.Get()))
        return;
    const float delta = UnscaledClock::GetDeltaTime();
    // The wheel push is subtracted here and was subtracted in OnScroll too, so a positive turn
    // pushes along positive scrollMomentum. It feeds momentum over several frames while it fades
    // to zero.
    momentum = Vector3::Subtract(momentum, scroll);
    scroll = WidgetMath::SpringLerp(scroll, Vector3{}, 20.0f, delta);
    if (Vector3::LengthOf(momentum) < kStopSpeed)
        return;
    if (pressed)
    {
        // The returned step is dropped: the drag itself moves the target, and momentum only
        // decays, so holding still before release leaves little to coast on.
        WidgetMath::SpringDampen(momentum, kDampening, delta);
        return;
    }
    // Looked up even when no limit is wanted, since a panel also decides whether Move snaps and
    // updates the scroll bars.
    if (panelRegion.IsNull())
        FindPanel();
    Move(WidgetMath::SpringDampen(momentum, kDampening, delta));
    if (restrictWithinPanel && !panelRegion.IsNull())
    {
        // The content may have changed since the press, so the box is measured anew for each
        // coasting step.
        UpdateBounds();
        if (panelRegion->ConstrainTarget(target, bounds, dragEffect == DragEffect::None))
            CancelMovement();
        else
            CancelSpring();
    }
    WidgetMath::SpringDampen(momentum, kDampening, delta);
    if (Vector3::LengthOf(momentum) < kStopSpeed)
        CancelMovement();
}

// Only stores the push; LateUpdate applies it. With scrollMomentum.y at 1, a turn of 1 stores
// -0.05 in y.
void UIDragObject::OnScroll(float delta)
{
    if (get_enabled() && get_gameObject()->get_activeInHierarchy())
        scroll = Vector3::Subtract(scroll, Vector3::Multiply(scrollMomentum, delta * 0.05f));
}
} // namespace WidgetKit
