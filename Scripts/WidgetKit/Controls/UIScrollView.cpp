/*
 * Moves a panel's content by drag, wheel and momentum, and shows or fades its scroll bars. Press
 * stops earlier motion and sets up the drag plane, Drag moves the content with the pointer and
 * builds momentum, and Scroll only collects wheel input. LateUpdate spends momentum and wheel
 * input frame by frame, then reports the stop. The flag shouldMoveNow gates both Drag and the
 * motion part of LateUpdate, so whatever starts motion has to raise it. Awake has to fill panel
 * and cachedTransform before input arrives.
 */
#include "Scripts/WidgetKit/Controls/UIScrollView.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/UICenterOnChild.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Mathf;
using OrvelEngine::Vector3;
using V3 = OrvelEngine::Vector3;

void UIScrollView::Reflect(calvex::ClassBuilder<UIScrollView>& r)
{
    using calvex::FA::Public;
    // Private, but kept in scenes: the attribute has them stored.
    const uint16_t stored = calvex::FA::Private;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t overridable = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("movement", &UIScrollView::movement, Public);
    r.Field("dragEffect", &UIScrollView::dragEffect, Public);
    r.Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel, Public);
    r.Field("disableDragIfFits", &UIScrollView::disableDragIfFits, Public);
    r.Field("smoothDragStart", &UIScrollView::smoothDragStart, Public);
    // The registered name differs from the member, and stored scenes go by the registered one.
    r.Field("iOSDragEmulation", &UIScrollView::rubberBandDrag, Public);
    r.Field("scrollWheelFactor", &UIScrollView::scrollWheelFactor, Public);
    r.Field("momentumAmount", &UIScrollView::momentumAmount, Public);
    r.Field("dampenStrength", &UIScrollView::dampenStrength, Public);
    r.Field("horizontalScrollBar", &UIScrollView::horizontalScrollBar, Public);
    r.Field("verticalScrollBar", &UIScrollView::verticalScrollBar, Public);
    r.Field("showScrollBars", &UIScrollView::showScrollBars, Public);
    r.Field("customMovement", &UIScrollView::customMovement, Public);
    r.Field("contentPivot", &UIScrollView::contentPivot, Public);
    r.Field("onDragStarted", &UIScrollView::onDragStarted, Public | calvex::FA::NotSerialized);
    r.Field("onDragFinished", &UIScrollView::onDragFinished, Public | calvex::FA::NotSerialized);
    r.Field("onMomentumMove", &UIScrollView::onMomentumMove, Public | calvex::FA::NotSerialized);
    r.Field("onStoppedMoving", &UIScrollView::onStoppedMoving, Public | calvex::FA::NotSerialized);
    // The two older fields stay registered so that scenes holding them still deliver their values
    // to Awake, which converts them.
    r.Field("scale", &UIScrollView::legacyScale, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("relativePositionOnReset", &UIScrollView::legacyResetOffset, stored)
        .Attr<OrvelEngine::SerializeField>();
    r.Field("mTrans", &UIScrollView::cachedTransform, state);
    r.Field("mPanel", &UIScrollView::panel, state);
    r.Field("mPlane", &UIScrollView::dragPlane, state);
    r.Field("mLastPos", &UIScrollView::lastPosition, state);
    r.Field("mPressed", &UIScrollView::pressed, state);
    r.Field("mMomentum", &UIScrollView::momentum, state);
    r.Field("mScroll", &UIScrollView::scrollAmount, state);
    r.Field("mBounds", &UIScrollView::cachedBounds, state);
    r.Field("mCalculatedBounds", &UIScrollView::boundsValid, state);
    r.Field("mShouldMove", &UIScrollView::shouldMoveNow, state);
    r.Field("mIgnoreCallbacks", &UIScrollView::ignoreCallbacks, state);
    r.Field("mDragID", &UIScrollView::dragTouchId, state);
    r.Field("mDragStartOffset", &UIScrollView::dragStartOffset, state);
    r.Field("mDragStarted", &UIScrollView::dragStarted, state);
    r.Field("mStarted", &UIScrollView::started, state);
    r.Field("centerOnChild", &UIScrollView::centerOnChild, Public);
    r.StaticField("list", &UIScrollView::activeScrollViews, Public);
    r.Method(".ctor", &UIScrollView::Ctor);
    r.Method("get_panel", &UIScrollView::GetPanel);
    r.Method("get_isDragging", &UIScrollView::IsDragging);
    r.Method("get_canMoveHorizontally", &UIScrollView::CanMoveHorizontally);
    r.Method("get_canMoveVertically", &UIScrollView::CanMoveVertically);
    r.Method("get_currentMomentum", &UIScrollView::GetCurrentMomentum);
    r.Method("set_currentMomentum", &UIScrollView::SetCurrentMomentum);
    r.Method("get_bounds", &UIScrollView::GetBounds, overridable);
    r.Method("get_shouldMoveHorizontally", &UIScrollView::ShouldMoveHorizontally, overridable);
    r.Method("get_shouldMoveVertically", &UIScrollView::ShouldMoveVertically, overridable);
    r.Method("get_shouldMove", &UIScrollView::ShouldMove, overridable);
    // UpdateScrollbars and RestrictWithinBounds are overloaded, so a cast has to pick the
    // signature; both forms go under the same name.
    r.Method("UpdateScrollbars", static_cast<void (UIScrollView::*)(bool)>(&UIScrollView::UpdateScrollbars),
             overridable);
    r.Method("SetDragAmount", &UIScrollView::SetDragAmount, overridable);
    r.Method("MoveRelative", &UIScrollView::MoveRelative, overridable);
    r.Method("RestrictWithinBounds",
             static_cast<bool (UIScrollView::*)(bool)>(&UIScrollView::RestrictWithinBounds));
    r.Method("RestrictWithinBounds",
             static_cast<bool (UIScrollView::*)(bool, bool, bool)>(&UIScrollView::RestrictWithinBounds));
    r.Method("DisableSpring", &UIScrollView::DisableSpring);
    r.Method("UpdateScrollbars", static_cast<void (UIScrollView::*)()>(&UIScrollView::UpdateScrollbars));
    r.Method("InvalidateBounds", &UIScrollView::InvalidateBounds);
    r.Method("ResetPosition", &UIScrollView::ResetPosition);
    r.Method("UpdatePosition", &UIScrollView::UpdatePosition);
    r.Method("MoveAbsolute", &UIScrollView::MoveAbsolute);
    r.Method("OnScrollBar", &UIScrollView::OnScrollBar);
    r.Method("Press", &UIScrollView::Press);
    r.Method("Drag", &UIScrollView::Drag);
    r.Method("Scroll", &UIScrollView::Scroll);
    r.Method<&UIScrollView::Awake>("Awake");
    r.Method<&UIScrollView::OnEnable>("OnEnable");
    r.Method<&UIScrollView::Start>("Start");
    r.Method<&UIScrollView::OnDisable>("OnDisable");
    r.Method<&UIScrollView::LateUpdate>("LateUpdate");
}

void UIScrollView::Ctor()
{
    movement = Movement::Horizontal;
    dragEffect = DragEffect::MomentumAndSpring;
    restrictWithinPanel = true;
    disableDragIfFits = false;
    smoothDragStart = true;
    rubberBandDrag = true;
    scrollWheelFactor = 0.25f;
    momentumAmount = 35.0f;
    dampenStrength = 9.0f;
    showScrollBars = ShowCondition::OnlyIfNeeded;
    customMovement = Vector2{1, 0};
    contentPivot = 0;
    // Awake reads this scale as Horizontal, in agreement with the default movement above.
    legacyScale = V3{1, 0, 0};
    legacyResetOffset = Vector2{0, 0};
    dragPlane = OrvelEngine::Plane{};
    lastPosition = V3{};
    pressed = false;
    momentum = V3{};
    scrollAmount = 0.0f;
    cachedBounds = OrvelEngine::Bounds{};
    boundsValid = false;
    shouldMoveNow = false;
    ignoreCallbacks = false;
    // No touch owns the drag until Drag first runs.
    dragTouchId = kNoTouch;
    dragStartOffset = Vector2{0, 0};
    dragStarted = false;
    started = false;
    centerOnChild = Ref<UICenterOnChild>();
}

bool UIScrollView::CanMoveHorizontally() const
{
    // A custom movement counts on an axis when its factor there is not zero, whatever its sign:
    // {0, 1} moves vertically only.
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.x != 0.0f);
}

bool UIScrollView::CanMoveVertically() const
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.y != 0.0f);
}

// Raising the flag makes LateUpdate act on the new momentum; a view at rest would otherwise ignore
// it.
void UIScrollView::SetCurrentMomentum(Vector3 value)
{
    momentum = value;
    shouldMoveNow = true;
}

void UIScrollView::Notify(const Ref<calvex::DelegateList>& notification)
{
    Notification::FromList(notification)();
}

void UIScrollView::Awake()
{
    cachedTransform = get_transform();
    panel = get_gameObject()->GetComponent<UIPanel>();
    // Without a panel the view cannot work: the null reference raises here, as for any script.
    if (panel->GetClipping() == UIPanel::Clipping::None)
        panel->SetClipping(UIPanel::Clipping::ConstrainOnly);
    // Converts the older direction field. {1, 0}, {0, 1} and {1, 1} become the named movements,
    // while another pair such as {1, 0.5} becomes Custom with those factors. A movement already
    // set to Custom is left alone.
    if (movement != Movement::Custom && V3::SqrLengthOf(legacyScale) > 0.001f)
    {
        const float x = legacyScale.x, y = legacyScale.y;
        if (x == 1 && y == 0)
            movement = Movement::Horizontal;
        else if (x == 0 && y == 1)
            movement = Movement::Vertical;
        else if (x == 1 && y == 1)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customMovement = Vector2{x, y};
        }
        // A zero scale fails the length test above, so the conversion is not repeated.
        legacyScale = V3{};
    }
    // Only pivot 0 gives way to the older offset; another pivot already set is kept.
    if (contentPivot == 0 && OrvelEngine::Vector2::NotEqual(legacyResetOffset, Vector2{0, 0}))
    {
        // The y part is turned over before the lookup: an offset of {1, 0.25} is looked up as {1,
        // 0.75}.
        contentPivot = WidgetMath::GetPivot(Vector2{legacyResetOffset.x, 1.0f - legacyResetOffset.y});
        legacyResetOffset = Vector2{0, 0};
    }
}

void UIScrollView::OnEnable()
{
    // The list is shared by all views and made by the first one enabled; each view takes itself
    // out in OnDisable.
    if (activeScrollViews.IsNull())
        activeScrollViews = NewBufferList<Ref<UIScrollView>>();
    activeScrollViews->Add(Ref<UIScrollView>(this));
    // On the first enable Start has not run yet and does this work itself; later enables do it
    // here.
    if (started && OrvelEngine::Application::get_isPlaying())
        CheckScrollbars();
}

void UIScrollView::Start()
{
    started = true;
    if (OrvelEngine::Application::get_isPlaying())
        CheckScrollbars();
}

void UIScrollView::OnDisable()
{
    if (!activeScrollViews.IsNull())
        activeScrollViews->Remove(Ref<UIScrollView>(this));
}

void UIScrollView::CheckScrollbars()
{
    if (horizontalScrollBar)
        CheckScrollbar(horizontalScrollBar, ShouldMoveHorizontally());
    if (verticalScrollBar)
        CheckScrollbar(verticalScrollBar, ShouldMoveVertically());
}

// A bar that is not needed is made transparent, not deactivated. SetAlpha also turns off the
// colliders of its widgets, so the hidden bar cannot be grabbed.
void UIScrollView::CheckScrollbar(const Ref<UIProgressBar>& bar, bool needed)
{
    EventDelegate::Add(bar->onChange, EventDelegate::Handler::Bind<&UIScrollView::OnScrollBar>(this));
    bar->SetAlpha(showScrollBars == ShowCondition::Always || needed ? 1.0f : 0.0f);
}

// Asked by Press and Drag; Scroll takes its input whatever the scheme.
bool UIScrollView::TakesInput()
{
    return UICamera::currentScheme != UICamera::ControlScheme::Controller;
}

// Handles both ends of a press. Going down stops running motion and prepares the drag; letting go
// hands the content to the centring component or restricts it to the panel.
void UIScrollView::Press(bool isPressed)
{
    if (!TakesInput())
        return;
    // With a smooth start, the first Drag call reports the beginning, not the press. A press that
    // never becomes a drag therefore reports neither start nor finish.
    if (smoothDragStart && isPressed)
    {
        dragStarted = false;
        dragStartOffset = Vector2{0, 0};
    }
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    // Only the touch that owns the drag gives it up, so lifting a second finger leaves the owner
    // in place.
    if (!isPressed && dragTouchId == UICamera::currentTouchID)
        dragTouchId = kNoTouch;
    // The content may have changed since it was last measured, so the old bounds are dropped
    // before ShouldMove decides.
    boundsValid = false;
    shouldMoveNow = ShouldMove();
    if (!shouldMoveNow)
        return;
    pressed = isPressed;
    if (isPressed)
    {
        // Leftover momentum, wheel input or a running spring would pull the content away from
        // under the pointer.
        momentum = V3{};
        scrollAmount = 0.0f;
        DisableSpring();
        lastPosition = UICamera::lastWorldPosition;
        // The plane goes through the pressed point and follows the view's rotation, so later hits
        // are measured at the depth where the press landed.
        dragPlane = OrvelEngine::Plane(
            OrvelEngine::Quaternion::RotateVector(cachedTransform->get_rotation(), V3{0, 0, -1}),
            lastPosition);
        // Earlier motion can leave fractions in the clip offset and the position. Both are put
        // back on whole units, while z is kept.
        const Vector2 offset = panel->GetClipOffset();
        panel->SetClipOffset(Vector2{WidgetMath::Round(offset.x), WidgetMath::Round(offset.y)});
        const V3 local = cachedTransform->get_localPosition();
        cachedTransform->set_localPosition(
            V3{WidgetMath::Round(local.x), WidgetMath::Round(local.y), local.z});
        // Without the smooth start, the press itself counts as the beginning of the drag.
        if (!smoothDragStart)
        {
            dragStarted = true;
            dragStartOffset = Vector2{0, 0};
            Notify(onDragStarted);
        }
        return;
    }
    // A centring component chooses the resting place itself, so the restriction to the bounds is
    // not run as well.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(centerOnChild.Get())))
    {
        centerOnChild->Recenter();
        return;
    }
    if (restrictWithinPanel && panel->GetClipping() != UIPanel::Clipping::None)
        RestrictWithinBounds(dragEffect == DragEffect::None, CanMoveHorizontally(), CanMoveVertically());
    if (dragStarted)
        Notify(onDragFinished);
}

// Meets the pointer's ray with the plane from Press, limits the step since the last hit to the
// allowed axes, then applies that step to the content and blends it into the momentum.
void UIScrollView::Drag()
{
    if (!TakesInput() || !get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !shouldMoveNow)
        return;
    // The first touch to drag takes ownership until Press sees it released. FadeScrollbars reads
    // this id as a drag in progress.
    if (dragTouchId == kNoTouch)
        dragTouchId = UICamera::currentTouchID;
    Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    if (smoothDragStart && !dragStarted)
    {
        dragStarted = true;
        // The distance moved before the drag began is taken off later positions, so a touch that
        // has already travelled 10 pixels does not make the content jump by 10.
        dragStartOffset = touch->totalDelta;
        Notify(onDragStarted);
    }
    const Vector2 screen =
        smoothDragStart ? OrvelEngine::Vector2::Subtract(touch->pos, dragStartOffset) : touch->pos;
    const OrvelEngine::Ray ray = UICamera::currentCamera->ScreenPointToRay(V3{screen.x, screen.y, 0.0f});
    float distance = 0.0f;
    // A ray that misses the plane changes nothing. Since lastPosition stays, the next hit covers
    // the whole step.
    if (!dragPlane.Raycast(ray, distance))
        return;
    const V3 hit = ray.GetPoint(distance);
    V3 offset = V3::Subtract(hit, lastPosition);
    // Stored before the step is limited, so movement across a locked axis is dropped rather than
    // saved up.
    lastPosition = hit;
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
    {
        // The axes are limited in local space, since a rotated view has its own horizontal. The
        // step then goes back to world space for MoveAbsolute.
        V3 local = cachedTransform->InverseTransformDirection(offset);
        switch (movement)
        {
        case Movement::Horizontal:
            local = V3{local.x, 0, 0};
            break;
        case Movement::Vertical:
            local = V3{0, local.y, 0};
            break;
        case Movement::Unrestricted:
            local = V3{local.x, local.y, 0};
            break;
        default:
            // The factors scale as well as lock: with {1, 0.5} a local step of 10 upwards moves
            // the content by 5.
            local = V3{local.x * customMovement.x, local.y * customMovement.y, 0};
            break;
        }
        offset = cachedTransform->TransformDirection(local);
    }
    // With a momentumAmount of 35, each call adds 0.35 * 0.67, about 0.23 of the step, to the
    // momentum. Without a drag effect it stays zero, so the content does not run on after release.
    if (dragEffect == DragEffect::None)
        momentum = V3{};
    else
        momentum = V3::Lerp(momentum, V3::Add(momentum, V3::Multiply(offset, momentumAmount * 0.01f)), 0.67f);
    if (rubberBandDrag && dragEffect == DragEffect::MomentumAndSpring)
    {
        const OrvelEngine::Bounds b = GetBounds();
        const V3 min = b.get_min(), max = b.get_max();
        const V3 constraint = panel->GetConstrainOffset(Vector2{min.x, min.y}, Vector2{max.x, max.y});
        // The constraint is the shift that would bring the content back within the panel. Once it
        // is longer than 1 unit, step and momentum are halved, so the content resists being pulled
        // past its edge.
        if (V3::LengthOf(constraint) > 1.0f)
        {
            MoveAbsolute(V3::Multiply(offset, 0.5f));
            momentum = V3::Multiply(momentum, 0.5f);
        }
        else
            MoveAbsolute(offset);
    }
    else
        MoveAbsolute(offset);
    // The other drag effects allow no overshoot, so the content is restricted after each step
    // instead of at release.
    if (restrictWithinPanel && panel->GetClipping() != UIPanel::Clipping::None &&
        dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(true, CanMoveHorizontally(), CanMoveVertically());
}

void UIScrollView::Scroll(float delta)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || scrollWheelFactor == 0.0f)
        return;
    // The spring would otherwise work against the wheel.
    DisableSpring();
    // The wheel can start a view at rest, so the flag may be raised here, but a view already in
    // motion keeps it.
    shouldMoveNow = shouldMoveNow || ShouldMove();
    // Turning the wheel the other way drops what is left, so the direction changes at once. With
    // 0.3 left over, a delta of -1 and a factor of 0.25, the result is -0.25 and not 0.05.
    if (std::signbit(scrollAmount) != std::signbit(delta) && !(scrollAmount == 0.0f && delta >= 0.0f))
        scrollAmount = 0.0f;
    scrollAmount += delta * scrollWheelFactor;
}

void UIScrollView::FadeScrollbars(float dt)
{
    if (showScrollBars == ShowCondition::Always || (!horizontalScrollBar && !verticalScrollBar))
        return;
    bool vertical = false, horizontal = false;
    // Under WhenDragging the bars show only while a touch owns the drag or noticeable momentum
    // remains. Otherwise it depends just on whether the content should move along each axis.
    if (showScrollBars != ShowCondition::WhenDragging || dragTouchId != kNoTouch ||
        V3::LengthOf(momentum) > 0.01f)
    {
        vertical = ShouldMoveVertically();
        horizontal = ShouldMoveHorizontally();
    }
    const auto fade = [dt](const Ref<UIProgressBar>& bar, bool shown)
    {
        if (!bar)
            return;
        const float alpha = bar->GetAlpha();
        // Fading in takes a sixth of a second and fading out a third: at dt = 0.05 the alpha rises
        // by 0.3 or falls by 0.15. The clamp makes it settle at exactly 0 or 1, where the
        // comparison below ends the SetAlpha calls.
        const float next = Mathf::Clamp01(shown ? alpha + dt * 6.0f : alpha - dt * 3.0f);
        if (next != alpha)
            bar->SetAlpha(next);
    };
    fade(verticalScrollBar, vertical);
    fade(horizontalScrollBar, horizontal);
}

void UIScrollView::LateUpdate()
{
    if (!OrvelEngine::Application::get_isPlaying())
        return;
    const float dt = UnscaledClock::GetDeltaTime();
    // Comes before the shouldMoveNow test, so the bars go on fading after the content has come to
    // rest.
    FadeScrollbars(dt);
    if (!shouldMoveNow)
        return;
    const bool moving = V3::LengthOf(momentum) > 0.0001f || scrollAmount != 0.0f;
    // While the pointer holds the content, Drag does the moving. The momentum only decays here, so
    // holding still before letting go weakens the throw, and wheel input is discarded.
    if (pressed)
    {
        scrollAmount = 0.0f;
        WidgetMath::SpringDampen(momentum, 9.0f, dt);
        return;
    }
    if (!moving)
    {
        scrollAmount = 0.0f;
        momentum = V3{};
        // An enabled SpringPanel is still moving the content, so the stop is not reported yet; the
        // check is repeated on the next frame.
        Ref<SpringPanel> spring = get_gameObject()->GetComponent<SpringPanel>();
        if (spring && spring->get_enabled())
            return;
        // Lowered before the notification, so a handler that calls SetCurrentMomentum can start
        // the view again without its flag being cleared afterwards.
        shouldMoveNow = false;
        Notify(onStoppedMoving);
        return;
    }
    const float s = scrollAmount * 0.05f;
    V3 wheel{};
    switch (movement)
    {
    case Movement::Horizontal:
        wheel = V3{s, 0, 0};
        break;
    case Movement::Vertical:
        wheel = V3{0, s, 0};
        break;
    case Movement::Unrestricted:
        wheel = V3{s, s, 0};
        break;
    default:
        wheel = V3{s * customMovement.x, s * customMovement.y, 0};
        break;
    }
    // The wheel step is subtracted, so a positive amount moves the content against the axis. It is
    // turned into world space first, because momentum is kept there.
    momentum = V3::Subtract(momentum, cachedTransform->TransformDirection(wheel));
    // The wheel input feeds the momentum over several frames while it decays to zero, which
    // spreads one notch into a smooth movement.
    scrollAmount = WidgetMath::SpringLerp(scrollAmount, 0.0f, 20.0f, dt);
    // SpringDampen weakens the momentum in place and returns the distance to move in this frame.
    MoveAbsolute(WidgetMath::SpringDampen(momentum, dampenStrength, dt));
    if (restrictWithinPanel && panel->GetClipping() != UIPanel::Clipping::None)
        RestrictOrCentre();
    Notify(onMomentumMove);
}

// Only one mechanism decides where the content rests: the panel's bounds without an active
// centring component, otherwise that component.
void UIScrollView::RestrictOrCentre()
{
    const Ref<OrvelEngine::Behaviour> centring(centerOnChild.Get());
    if (!WidgetTools::IsActive(centring))
    {
        RestrictWithinBounds(false, CanMoveHorizontally(), CanMoveVertically());
        return;
    }
    // Paging moves one item when the drag ends; the momentum must not carry it further.
    if (centerOnChild->pageThreshold != 0.0f)
    {
        // Both have to go, since leftover wheel input would build new momentum on the next frame.
        momentum = V3{};
        scrollAmount = 0.0f;
    }
    else
        centerOnChild->Recenter();
}
} // namespace WidgetKit
