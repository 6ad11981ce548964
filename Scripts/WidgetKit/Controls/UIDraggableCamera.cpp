/*
 * Moves a camera opposite to the drags it receives, so the content seems to follow the pointer.
 * Press measures the content box and clears old motion, Drag shifts the camera and builds
 * momentum, and Update spends that momentum and the wheel push after release. All of them use
 * ConstrainToBounds, which compares the view with the stored bounds and either moves the camera at
 * once or starts a spring. Start must have run first, because it fills in the cached transform and
 * camera.
 */
#include "Scripts/WidgetKit/Controls/UIDraggableCamera.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <string>

using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
constexpr float kDampening = 9.0f;
constexpr float kSpringStrength = 13.0f;

// The sign with 0 counted as positive.
bool Positive(float value)
{
    return value >= 0.0f;
}
} // namespace

void UIDraggableCamera::Reflect(calvex::ClassBuilder<UIDraggableCamera>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("rootForBounds", &UIDraggableCamera::rootForBounds, Public);
    r.Field("dragMovement", &UIDraggableCamera::dragMovement, Public);
    r.Field("scrollWheelFactor", &UIDraggableCamera::scrollWheelFactor, Public);
    r.Field("dragEffect", &UIDraggableCamera::dragEffect, Public);
    r.Field("smoothDragStart", &UIDraggableCamera::smoothDragStart, Public);
    r.Field("momentumAmount", &UIDraggableCamera::momentumAmount, Public);
    r.Field("mCam", &UIDraggableCamera::camera, runTime);
    r.Field("mTrans", &UIDraggableCamera::cachedTransform, runTime);
    r.Field("mPressed", &UIDraggableCamera::pressed, runTime);
    r.Field("mMomentum", &UIDraggableCamera::momentum, runTime);
    r.Field("mBounds", &UIDraggableCamera::bounds, runTime);
    r.Field("mScroll", &UIDraggableCamera::scroll, runTime);
    r.Field("mRoot", &UIDraggableCamera::root, runTime);
    r.Field("mDragStarted", &UIDraggableCamera::dragStarted, runTime);
    r.Method(".ctor", &UIDraggableCamera::Ctor);
    r.Property("currentMomentum", &UIDraggableCamera::get_currentMomentum,
               &UIDraggableCamera::set_currentMomentum);
    r.Method("ConstrainToBounds", &UIDraggableCamera::ConstrainToBounds);
    r.Method("Press", &UIDraggableCamera::Press);
    r.Method("Drag", &UIDraggableCamera::Drag);
    r.Method("Scroll", &UIDraggableCamera::Scroll);
    r.Method<&UIDraggableCamera::Start>("Start");
    r.Method<&UIDraggableCamera::Update>("Update");
}

void UIDraggableCamera::Ctor()
{
    dragMovement = Vector2{1.0f, 1.0f};
    dragEffect = UIDragObject::DragEffect::MomentumAndSpring;
    smoothDragStart = true;
    momentumAmount = 35.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIDraggableCamera::Start()
{
    // The lookups come before the check for a missing root, so they are filled in even if the
    // component switches itself off below.
    camera = get_gameObject()->GetComponent<OrvelEngine::Camera>();
    cachedTransform = get_transform();
    root = WidgetTools::FindUpward<UIRoot>(get_gameObject());
    if (!rootForBounds.IsNull())
        return;
    const std::string text =
        WidgetTools::GetHierarchyPath(get_gameObject())->ToUtf8() + kDraggableCameraNoRoot;
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()),
                                 Ref<OrvelEngine::Object>(this));
    set_enabled(false);
}

// Returns how far the view lies outside the content box in world x and y, or zero if there is no
// root, no child or no camera. The caller subtracts it from the camera position.
Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (rootForBounds.IsNull() || rootForBounds->get_childCount() == 0 || camera.IsNull())
        return Vector3{};
    const OrvelEngine::Rect view = camera->get_rect();
    const float width = static_cast<float>(OrvelEngine::Screen::get_width());
    const float height = static_cast<float>(OrvelEngine::Screen::get_height());
    // The camera's rectangle is in fractions of the screen and is turned into pixels first: x 0.5
    // and width 0.5 on a screen 1280 wide span pixels 640 to 1280.
    const Vector3 low = camera->ScreenToWorldPoint(Vector3{view.x * width, view.y * height, 0.0f});
    const Vector3 high = camera->ScreenToWorldPoint(
        Vector3{(view.x + view.width) * width, (view.y + view.height) * height, 0.0f});
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    const Vector2 offset = WidgetMath::ConstrainRect(Vector2{min.x, min.y}, Vector2{max.x, max.y},
                                                     Vector2{low.x, low.y}, Vector2{high.x, high.y});
    return Vector3{offset.x, offset.y, 0.0f};
}

// Uses the bounds as last measured, so Press or Update has to refresh them first. Returns false
// before Start and when the view already fits.
bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (cachedTransform.IsNull() || rootForBounds.IsNull())
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    if (Vector3::SqrLengthOf(offset) == 0.0f)
        return false;
    const Vector3 goal = Vector3::Subtract(cachedTransform->get_position(), offset);
    if (immediate)
    {
        cachedTransform->set_position(goal);
        return true;
    }
    Ref<SpringPosition> spring = SpringPosition::Begin(get_gameObject(), goal, kSpringStrength);
    if (!spring.IsNull())
    {
        spring->useUnscaledTime = true;
        // The goal is a world position, so the spring must not read it as a local one.
        spring->useWorldSpace = true;
    }
    // True also when the correction is only a spring that has yet to move the camera.
    return true;
}

void UIDraggableCamera::StopSpring()
{
    Ref<SpringPosition> spring = get_gameObject()->GetComponent<SpringPosition>();
    if (!spring.IsNull())
        spring->set_enabled(false);
}

// The offset is in the parent's space and leaves z alone, so panning does not change the camera's
// depth.
void UIDraggableCamera::Shift(Vector2 localOffset)
{
    cachedTransform->set_localPosition(
        Vector3::Add(cachedTransform->get_localPosition(), Vector3{localOffset.x, localOffset.y, 0.0f}));
}

void UIDraggableCamera::Press(bool isPressed)
{
    // Reset before the root check, so each new press gets its own smooth start.
    if (isPressed)
        dragStarted = false;
    if (rootForBounds.IsNull())
        return;
    pressed = isPressed;
    if (isPressed)
    {
        // Measured once per press; the drags that follow reuse this box.
        bounds = WidgetMath::CalculateAbsoluteWidgetBounds(rootForBounds);
        momentum = Vector2{};
        scroll = 0.0f;
        StopSpring();
    }
    else if (dragEffect == UIDragObject::DragEffect::MomentumAndSpring)
    {
        // Only this effect lets drags pass the limit, so only it needs pulling back on release.
        ConstrainToBounds(false);
    }
}

void UIDraggableCamera::Drag(Vector2 delta)
{
    // With a smooth start, the first event after a press is used up without moving the camera or
    // adding momentum.
    if (smoothDragStart && !dragStarted)
    {
        dragStarted = true;
        return;
    }
    if (!UICamera::currentTouch.IsNull())
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    // Scales the pointer's pixel movement by the root's factor; without a root, one pixel counts
    // as one local unit.
    if (!root.IsNull())
        delta = Vector2::Multiply(delta, root->GetScreenPixelAdjustment());
    // Negated because the camera moves against the pointer: a delta of 10 with dragMovement 1
    // shifts the camera by -10, and from rest leaves a momentum of -2.345 at the default amount.
    const Vector2 offset{delta.x * -dragMovement.x, delta.y * -dragMovement.y};
    Shift(offset);
    momentum = Vector2::Lerp(
        momentum, Vector2::Add(momentum, Vector2::Multiply(offset, 0.01f * momentumAmount)), 0.67f);
    // The camera has been stopped at the edge; momentum left over would push it against the limit
    // again after release.
    if (dragEffect != UIDragObject::DragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        momentum = Vector2{};
        scroll = 0.0f;
    }
}

void UIDraggableCamera::Scroll(float delta)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    // A turn in the other direction starts from zero instead of first working off the old push:
    // with factor 1, 0.3 followed by -0.1 gives -0.1, not 0.2.
    if (Positive(scroll) != Positive(delta))
        scroll = 0.0f;
    scroll += delta * scrollWheelFactor;
}

void UIDraggableCamera::Update()
{
    const float delta = UnscaledClock::GetDeltaTime();
    if (pressed)
    {
        // A spring from an earlier release would otherwise fight the user's drag.
        StopSpring();
        scroll = 0.0f;
    }
    else
    {
        // The push feeds momentum in every frame while it fades, so one wheel turn becomes a
        // smooth glide.
        momentum = Vector2::Add(momentum, Vector2::Multiply(dragMovement, scroll * 20.0f));
        scroll = WidgetMath::SpringLerp(scroll, 0.0f, 20.0f, delta);
        // Compares squared lengths, which puts the stopping point at a momentum of 0.01 without a
        // square root.
        if (Vector2::SqrLengthOf(momentum) > 0.01f * 0.01f)
        {
            // SpringDampen returns this frame's step and also reduces momentum, which is why this
            // branch returns before the call at the end.
            Shift(WidgetMath::SpringDampen(momentum, kDampening, delta));
            // Refreshed here because widgets may have moved since the press. The None effect
            // corrects at once, the others by a spring.
            bounds = WidgetMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            if (!ConstrainToBounds(dragEffect == UIDragObject::DragEffect::None))
                StopSpring();
            return;
        }
        // Drops the rest of a push too small to move the camera, so it does not linger into later
        // frames.
        scroll = 0.0f;
    }
    // While pressed, momentum decays here, so a pointer held still before release leaves the
    // camera nearly at rest.
    WidgetMath::SpringDampen(momentum, kDampening, delta);
}
} // namespace WidgetKit
