/*
 * Decides when a notification should start the animation and in which direction, then follows that
 * play to its end. Handlers check that the component is enabled and that the trigger fits, then
 * call Play with a direction and a flag telling whether a repeated state is dropped. Play hands
 * the work to ActiveAnimation and hooks OnFinished to the returned object, which runs the
 * onFinished callbacks. mActivated carries the last two-way state between handlers, and OnEnable
 * lines it up with the current touch. Start fills in a missing target before setting mStarted
 * matters to later OnEnable calls.
 */
#include "Scripts/WidgetKit/Controls/UIPlayAnimation.h"

#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"

using calvex::Ref;

namespace WidgetKit
{
Ref<UIPlayAnimation> UIPlayAnimation::current;

void UIPlayAnimation::Reflect(calvex::ClassBuilder<UIPlayAnimation>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("target", &UIPlayAnimation::target, Public);
    r.Field("animator", &UIPlayAnimation::animator, Public);
    r.Field("clipName", &UIPlayAnimation::clipName, Public);
    r.Field("trigger", &UIPlayAnimation::trigger, Public);
    r.Field("playDirection", &UIPlayAnimation::playDirection, Public);
    r.Field("resetOnPlay", &UIPlayAnimation::resetOnPlay, Public);
    r.Field("clearSelection", &UIPlayAnimation::clearSelection, Public);
    r.Field("ifDisabledOnPlay", &UIPlayAnimation::ifDisabledOnPlay, Public);
    r.Field("disableWhenFinished", &UIPlayAnimation::disableWhenFinished, Public);
    r.Field("onFinished", &UIPlayAnimation::onFinished, Public);
    r.Field("eventReceiver", &UIPlayAnimation::eventReceiver, Private);
    r.Field("callWhenFinished", &UIPlayAnimation::callWhenFinished, Private);
    r.Native(&UIPlayAnimation::mStarted);
    r.Native(&UIPlayAnimation::mActivated);
    r.Native(&UIPlayAnimation::dragHighlight);
    r.StaticField("current", &UIPlayAnimation::current, Public);
    r.Method(".ctor", &UIPlayAnimation::Ctor);
    r.Method("Play", &UIPlayAnimation::Play);
    r.Method("PlayForward", &UIPlayAnimation::PlayForward);
    r.Method("PlayReverse", &UIPlayAnimation::PlayReverse);
    r.Method<&UIPlayAnimation::Awake>("Awake");
    r.Method<&UIPlayAnimation::Start>("Start");
    r.Method<&UIPlayAnimation::OnEnable>("OnEnable");
    r.Method<&UIPlayAnimation::OnDisable>("OnDisable");
    r.Method(kHoverMessage, &UIPlayAnimation::OnHover);
    r.Method(kPressMessage, &UIPlayAnimation::OnPress);
    r.Method(kClickMessage, &UIPlayAnimation::OnClick);
    r.Method(kDoubleClickMessage, &UIPlayAnimation::OnDoubleClick);
    r.Method(kSelectMessage, &UIPlayAnimation::OnSelect);
    r.Method(kDragOverMessage, &UIPlayAnimation::OnDragOver);
    r.Method(kDragOutMessage, &UIPlayAnimation::OnDragOut);
    r.Method(kDropMessage, &UIPlayAnimation::OnDrop);
    r.Method("OnToggle", &UIPlayAnimation::OnToggle);
    r.Method("OnFinished", &UIPlayAnimation::OnFinished);
}

void UIPlayAnimation::Ctor()
{
    trigger = PlayTrigger::Click;
    playDirection = PlayDirection::Forward;
    ifDisabledOnPlay = EnableCondition::DoNothing;
    disableWhenFinished = DisableCondition::DoNotDisable;
    // Play calls Count on this list without a null check, so it must exist from construction on.
    onFinished = EventDelegate::List::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIPlayAnimation::Awake()
{
    const Ref<UIButton> button = GetComponent<UIButton>();
    // Without a button dragHighlight keeps its value, which decides whether OnDragOver reacts to
    // foreign drags.
    if (!button.IsNull())
        dragHighlight = button->highlightOnDragOver;
    // With a valid callback in onFinished the older receiver is dropped, so one finish is not
    // reported in both ways.
    if (!eventReceiver.IsNull() && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = Ref<GameObject>();
        callWhenFinished = Ref<calvex::String>();
    }
}

void UIPlayAnimation::Start()
{
    // Set ahead of the early return below, so OnEnable replays the hover state from now on
    // whichever kind of animation is used.
    mStarted = true;
    if (target.IsNull() && animator.IsNull())
        animator = GetComponentInChildren<OrvelEngine::Animator>();
    // An animator, assigned or found, ends the setup here; the child search for an Animation
    // happens only without one.
    if (!animator.IsNull())
    {
        if (animator->get_enabled())
            animator->set_enabled(false);
        return;
    }
    if (target.IsNull())
        target = GetComponentInChildren<OrvelEngine::Animation>();
    if (!target.IsNull() && target->get_enabled())
        target->set_enabled(false);
}

void UIPlayAnimation::OnEnable()
{
    // Brings the animation in line with the real hover state after a re-enable. With HoverFalse
    // and no highlight this plays each time, as one-way triggers do not compare with mActivated.
    if (mStarted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
    // Takes the state from the touch being handled without playing, so the next two-way
    // notification is compared with where the pointer really is. This comes after the hover replay
    // and overrides what that stored.
    const Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    if (!touch.IsNull())
    {
        if (trigger == PlayTrigger::Press || trigger == PlayTrigger::PressTrue)
            mActivated = touch->pressed.Get() == get_gameObject().Get();
        if (trigger == PlayTrigger::Hover || trigger == PlayTrigger::HoverTrue)
            mActivated = touch->current.Get() == get_gameObject().Get();
    }
    const Ref<UIToggle> toggle = GetComponent<UIToggle>();
    if (!toggle.IsNull())
        EventDelegate::Add(toggle->onChange, EventDelegate::Handler::Bind<&UIPlayAnimation::OnToggle>(this));
}

void UIPlayAnimation::OnDisable()
{
    // The handler is built anew from the same method and object as in OnEnable; both places must
    // bind alike for the removal to find its entry.
    const Ref<UIToggle> toggle = GetComponent<UIToggle>();
    if (!toggle.IsNull())
        EventDelegate::Remove(toggle->onChange,
                              EventDelegate::Handler::Bind<&UIPlayAnimation::OnToggle>(this));
}

// An id of -1 or higher passes; -2 and -3 are ignored. With the controller scheme every id passes.
bool UIPlayAnimation::IgnoredPointer()
{
    return UICamera::currentTouchID < -1 && UICamera::currentScheme != UICamera::ControlScheme::Controller;
}

// For Hover a repeated state is dropped, since IsTwoWay is true. HoverTrue and HoverFalse play on
// every matching notification, the latter with forward false, which negates playDirection.
void UIPlayAnimation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (trigger == PlayTrigger::Hover || (trigger == PlayTrigger::HoverTrue && isOver) ||
        (trigger == PlayTrigger::HoverFalse && !isOver))
        Play(isOver, IsTwoWay());
}

void UIPlayAnimation::OnPress(bool isPressed)
{
    if (!get_enabled() || IgnoredPointer())
        return;
    if (trigger == PlayTrigger::Press || (trigger == PlayTrigger::PressTrue && isPressed) ||
        (trigger == PlayTrigger::PressFalse && !isPressed))
        Play(isPressed, IsTwoWay());
}

// Passing false makes every click play again and leaves mActivated alone.
void UIPlayAnimation::OnClick()
{
    if (!IgnoredPointer() && get_enabled() && trigger == PlayTrigger::Click)
        Play(true, false);
}

void UIPlayAnimation::OnDoubleClick()
{
    if (!IgnoredPointer() && get_enabled() && trigger == PlayTrigger::DoubleClick)
        Play(true, false);
}

// Select is not among the triggers IsTwoWay covers, so selecting and deselecting both play, but
// repeats are not filtered as they are for Hover and Press. The pointer id is not checked here.
void UIPlayAnimation::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    if (trigger == PlayTrigger::Select || (trigger == PlayTrigger::SelectTrue && isSelected) ||
        (trigger == PlayTrigger::SelectFalse && !isSelected))
        Play(isSelected, IsTwoWay());
}

void UIPlayAnimation::OnToggle()
{
    // The callback has no argument, so the sender is read from the static UIToggle::current; when
    // that is null nothing plays.
    const Ref<UIToggle> toggle = UIToggle::current;
    if (!get_enabled() || toggle.IsNull())
        return;
    const bool value = toggle->get_value();
    if (trigger == PlayTrigger::Activate || (trigger == PlayTrigger::ActivateTrue && value) ||
        (trigger == PlayTrigger::ActivateFalse && !value))
        Play(value, IsTwoWay());
}

void UIPlayAnimation::OnDragOver()
{
    if (!get_enabled() || !IsTwoWay())
        return;
    // An object dragged back over itself returns to the forward state under either two-way
    // trigger. A drag of something else, or no touch, counts only for Press and only when
    // dragHighlight is set.
    const Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    if (!touch.IsNull() && touch->dragged.Get() == get_gameObject().Get())
        Play(true, true);
    else if (dragHighlight && trigger == PlayTrigger::Press)
        Play(true, true);
}

void UIPlayAnimation::OnDragOut()
{
    // While the pointer is still over this object the forward state is kept, even though a
    // drag-out was reported.
    if (get_enabled() && IsTwoWay() && UICamera::hoveredObject.Get() != get_gameObject().Get())
        Play(false, true);
}

void UIPlayAnimation::OnDrop(const Ref<GameObject>&)
{
    const Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    // A foreign object dropped here ends the state that OnDragOver may have begun. When the object
    // itself was the one dragged, the drop changes nothing.
    if (get_enabled() && trigger == PlayTrigger::Press &&
        (touch.IsNull() || touch->dragged.Get() != get_gameObject().Get()))
        Play(false, true);
}

void UIPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    if (target.IsNull() && animator.IsNull())
        return;
    // For example, with mActivated false a first press plays and stores true, and a second press
    // without a release returns here. The state is stored before the animation starts, so it
    // counts even if ActiveAnimation then gives back null.
    if (onlyIfDifferent)
    {
        if (mActivated == forward)
            return;
        mActivated = forward;
    }
    if (clearSelection && UICamera::GetSelectedObject().Get() == get_gameObject().Get())
        UICamera::SetSelectedObject(Ref<GameObject>());
    // forward keeps or flips the sign of playDirection, so Play(false) on a reversed setting runs
    // forward; a setting whose value is 0 stays 0 either way.
    const int32_t direction = static_cast<int32_t>(playDirection) * (forward ? 1 : -1);
    const int32_t enable = static_cast<int32_t>(ifDisabledOnPlay);
    const int32_t disable = static_cast<int32_t>(disableWhenFinished);
    // When both are set, target wins over animator.
    const Ref<ActiveAnimation> playing =
        !target.IsNull() ? ActiveAnimation::Play(target, clipName, direction, enable, disable)
                         : ActiveAnimation::Play(animator, clipName, direction, enable, disable);
    if (playing.IsNull())
        return;
    if (resetOnPlay)
        playing->Reset();
    // The list is examined at the start of the play; if it is empty now, this play gets no hook.
    if (onFinished->Count() > 0)
        EventDelegate::Add(playing->finishedCallbacks,
                           EventDelegate::Handler::Bind<&UIPlayAnimation::OnFinished>(this), true);
}

void UIPlayAnimation::OnFinished()
{
    // current is shared by all instances, so a finish that arrives while any instance's callbacks
    // run is dropped, including one caused by those callbacks.
    if (!current.IsNull())
        return;
    current = Ref<UIPlayAnimation>(this);
    EventDelegate::Execute(onFinished);
    if (!eventReceiver.IsNull() && !callWhenFinished.IsNull() && callWhenFinished->Length() > 0)
        eventReceiver->SendMessage(callWhenFinished, OrvelEngine::SendMessageOptions::DontRequireReceiver);
    eventReceiver = Ref<GameObject>();
    // Must be cleared last: a value left here would make every later OnFinished return at once.
    current = Ref<UIPlayAnimation>();
}
} // namespace WidgetKit
