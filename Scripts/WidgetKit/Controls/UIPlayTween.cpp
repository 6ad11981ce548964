/*
 * Starts a group of tweens on a notification and tracks them until all have ended. Handlers,
 * several of them through OnTwoWay, reduce a notification to a forward flag for Play, which
 * collects the tweens in mTweens and counts the started ones in mActive. From there two paths run
 * side by side: OnFinished counts down and reports at zero, while Update polls mTweens to decide
 * whether to deactivate the target. mActivated notes a two-way state that OnDragOut may have to
 * undo.
 */
#include "Scripts/WidgetKit/Controls/UIPlayTween.h"

#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace WidgetKit
{
Ref<UIPlayTween> UIPlayTween::current;

void UIPlayTween::Reflect(calvex::ClassBuilder<UIPlayTween>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("tweenTarget", &UIPlayTween::tweenTarget, Public);
    r.Field("tweenGroup", &UIPlayTween::tweenGroup, Public);
    r.Field("trigger", &UIPlayTween::trigger, Public);
    r.Field("playDirection", &UIPlayTween::playDirection, Public);
    r.Field("resetOnPlay", &UIPlayTween::resetOnPlay, Public);
    r.Field("resetIfDisabled", &UIPlayTween::resetIfDisabled, Public);
    r.Field("ifDisabledOnPlay", &UIPlayTween::ifDisabledOnPlay, Public);
    r.Field("disableWhenFinished", &UIPlayTween::disableWhenFinished, Public);
    r.Field("includeChildren", &UIPlayTween::includeChildren, Public);
    r.Field("onFinished", &UIPlayTween::onFinished, Public);
    r.Field("eventReceiver", &UIPlayTween::eventReceiver, Private);
    r.Field("callWhenFinished", &UIPlayTween::callWhenFinished, Private);
    r.Field("mTweens", &UIPlayTween::mTweens, Private | calvex::FA::NotSerialized);
    r.Native(&UIPlayTween::mStarted);
    r.Native(&UIPlayTween::mActive);
    r.Native(&UIPlayTween::mActivated);
    r.StaticField("current", &UIPlayTween::current, Public);
    r.Method(".ctor", &UIPlayTween::Ctor);
    r.Method("Play", &UIPlayTween::Play);
    r.Method<&UIPlayTween::Awake>("Awake");
    r.Method<&UIPlayTween::Start>("Start");
    r.Method<&UIPlayTween::OnEnable>("OnEnable");
    r.Method<&UIPlayTween::OnDisable>("OnDisable");
    r.Method<&UIPlayTween::Update>("Update");
    r.Method(kHoverMessage, &UIPlayTween::OnHover);
    r.Method(kPressMessage, &UIPlayTween::OnPress);
    r.Method(kSelectMessage, &UIPlayTween::OnSelect);
    r.Method(kClickMessage, &UIPlayTween::OnClick);
    r.Method(kDoubleClickMessage, &UIPlayTween::OnDoubleClick);
    r.Method(kDragOverMessage, &UIPlayTween::OnDragOver);
    r.Method(kDragOutMessage, &UIPlayTween::OnDragOut);
    r.Method("OnToggle", &UIPlayTween::OnToggle);
    r.Method("OnFinished", &UIPlayTween::OnFinished);
}

void UIPlayTween::Ctor()
{
    trigger = PlayTrigger::Click;
    playDirection = PlayDirection::Forward;
    ifDisabledOnPlay = EnableCondition::DoNothing;
    disableWhenFinished = DisableCondition::DoNotDisable;
    onFinished = EventDelegate::List::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIPlayTween::Awake()
{
    // A valid callback in onFinished replaces the older receiver, so a finish is reported one way
    // only.
    if (!eventReceiver.IsNull() && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = Ref<GameObject>();
        callWhenFinished = Ref<calvex::String>();
    }
}

void UIPlayTween::Start()
{
    mStarted = true;
    // Play has the same fallback, so it also works when called before Start.
    if (tweenTarget.IsNull())
        tweenTarget = get_gameObject();
}

void UIPlayTween::OnEnable()
{
    // OnTwoWay does not compare states, so with the Hover trigger every re-enable after Start
    // plays towards the current hover state, even if nothing changed.
    if (mStarted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
    const Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    // Stores the state of the touch being handled without playing; OnDragOut relies on it to know
    // whether there is something to play back.
    if (!touch.IsNull())
    {
        if (trigger == PlayTrigger::Press || trigger == PlayTrigger::PressTrue)
            mActivated = touch->pressed.Get() == get_gameObject().Get();
        if (trigger == PlayTrigger::Hover || trigger == PlayTrigger::HoverTrue)
            mActivated = touch->current.Get() == get_gameObject().Get();
    }
    const Ref<UIToggle> toggle = GetComponent<UIToggle>();
    if (!toggle.IsNull())
        EventDelegate::Add(toggle->onChange, EventDelegate::Handler::Bind<&UIPlayTween::OnToggle>(this));
}

void UIPlayTween::OnDisable()
{
    // Must bind the same method and object as OnEnable, or the toggle would keep calling a
    // disabled component.
    const Ref<UIToggle> toggle = GetComponent<UIToggle>();
    if (!toggle.IsNull())
        EventDelegate::Remove(toggle->onChange, EventDelegate::Handler::Bind<&UIPlayTween::OnToggle>(this));
}

// Serves hover, press and selection alike. With the two-way trigger both states play, for example
// Play(true) on entering and Play(false) on leaving, and mActivated follows. The one-way triggers
// clear mActivated, so a later drag-out does not play them back. Repeated states are played again.
void UIPlayTween::OnTwoWay(bool state, PlayTrigger both, PlayTrigger whenTrue, PlayTrigger whenFalse)
{
    if (!get_enabled())
        return;
    if (trigger == both)
    {
        mActivated = state;
        Play(state);
    }
    else if (trigger == whenTrue && state)
    {
        mActivated = false;
        Play(true);
    }
    else if (trigger == whenFalse && !state)
    {
        mActivated = false;
        Play(false);
    }
}

void UIPlayTween::OnHover(bool isOver)
{
    OnTwoWay(isOver, PlayTrigger::Hover, PlayTrigger::HoverTrue, PlayTrigger::HoverFalse);
}

void UIPlayTween::OnPress(bool isPressed)
{
    OnTwoWay(isPressed, PlayTrigger::Press, PlayTrigger::PressTrue, PlayTrigger::PressFalse);
}

void UIPlayTween::OnSelect(bool isSelected)
{
    OnTwoWay(isSelected, PlayTrigger::Select, PlayTrigger::SelectTrue, PlayTrigger::SelectFalse);
}

void UIPlayTween::OnClick()
{
    if (get_enabled() && trigger == PlayTrigger::Click)
        Play(true);
}

void UIPlayTween::OnDoubleClick()
{
    if (get_enabled() && trigger == PlayTrigger::DoubleClick)
        Play(true);
}

void UIPlayTween::OnDragOver()
{
    // Only Hover treats a drag over the object as entering it; the enabled check is left to
    // OnTwoWay.
    if (trigger == PlayTrigger::Hover)
        OnHover(true);
}

void UIPlayTween::OnDragOut()
{
    // Depends on mActivated and not on the trigger. Clearing it first means a second drag-out
    // without a new activation does nothing.
    if (get_enabled() && mActivated)
    {
        mActivated = false;
        Play(false);
    }
}

void UIPlayTween::OnToggle()
{
    // The callback carries no argument, so the toggle comes from the static UIToggle::current, and
    // null means there is no value to act on.
    const Ref<UIToggle> toggle = UIToggle::current;
    if (!get_enabled() || toggle.IsNull())
        return;
    const bool value = toggle->get_value();
    if (trigger == PlayTrigger::Activate || (trigger == PlayTrigger::ActivateTrue && value) ||
        (trigger == PlayTrigger::ActivateFalse && !value))
        Play(value);
}

void UIPlayTween::Play(bool forward)
{
    // Counting starts afresh, so tweens left over from an interrupted play do not keep mActive
    // from reaching zero.
    mActive = 0;
    const Ref<GameObject> target = tweenTarget.IsNull() ? get_gameObject() : tweenTarget;
    // Activation has to come before the tweens are collected, because the search through the
    // children leaves out inactive objects.
    if (!target->get_activeInHierarchy())
    {
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        WidgetTools::SetActive(target, true);
    }
    mTweens = includeChildren ? target->GetComponentsInChildren<UITweener>(false)
                              : target->GetComponents<UITweener>();
    // Tests for tweens of any group. With none at all, any disable condition deactivates the
    // target at once, whatever direction it names, and onFinished does not run.
    if (mTweens->Length() == 0)
    {
        if (disableWhenFinished != DisableCondition::DoNotDisable)
            WidgetTools::SetActive(target, false);
        return;
    }
    // With Reverse, Play(true) runs the tweens backward and Play(false) forward.
    if (playDirection == PlayDirection::Reverse)
        forward = !forward;
    const EventDelegate::Handler finished = EventDelegate::Handler::Bind<&UIPlayTween::OnFinished>(this);
    bool activated = false;
    for (uint32_t i = 0; i < mTweens->Length(); ++i)
    {
        const Ref<UITweener> tween = (*mTweens)[i];
        if (tween.IsNull() || tween->group != tweenGroup)
            continue;
        // Tried once, before the first matching tween, in case the target is still inactive or
        // became so again.
        if (!activated && !target->get_activeInHierarchy())
            WidgetTools::SetActive(target, true);
        activated = true;
        // Raised before the tween starts, so a finish reported during the start is already
        // counted.
        ++mActive;
        // Toggling lets each tween choose its own direction, so forward and both reset options are
        // ignored.
        if (playDirection == PlayDirection::Toggle)
        {
            EventDelegate::Add(tween->onFinished, finished, true);
            tween->Toggle();
            continue;
        }
        // resetOnPlay resets every tween of the group; resetIfDisabled resets only those not
        // running, so one in mid-run is not reset.
        if (resetOnPlay || (resetIfDisabled && !tween->get_enabled()))
        {
            tween->Play(forward);
            tween->ResetToStart();
        }
        EventDelegate::Add(tween->onFinished, finished, true);
        tween->Play(forward);
    }
}

// Waits for the group to stop, then deactivates the target if the directions agree. It does
// nothing without a disable condition or once mTweens has been dropped.
void UIPlayTween::Update()
{
    if (disableWhenFinished == DisableCondition::DoNotDisable || mTweens.IsNull())
        return;
    bool sameWay = true;
    for (uint32_t i = 0; i < mTweens->Length(); ++i)
    {
        const Ref<UITweener> tween = (*mTweens)[i];
        // Tweens may be destroyed while the others still run, so existence is tested on each pass.
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(tween.Get())) || tween->group != tweenGroup)
            continue;
        // One running tween puts the decision off to the next update.
        if (tween->get_enabled())
            return;
        // The two enums are compared by number, so their values must stay matched. If one tween
        // ended forward and another in reverse, sameWay becomes false and the target stays active.
        if (static_cast<int32_t>(tween->GetDirection()) != static_cast<int32_t>(disableWhenFinished))
            sameWay = false;
    }
    // With no tween of the group left to look at, sameWay is still true and the target is
    // deactivated.
    if (sameWay)
        WidgetTools::SetActive(tweenTarget.IsNull() ? get_gameObject() : tweenTarget, false);
    // Dropped whatever the outcome, which ends the polling until the next Play.
    mTweens = Ref<TweenArray>();
}

void UIPlayTween::OnFinished()
{
    // With three tweens the count goes 2, 1, 0 and only the third finish reports. If another
    // instance's callbacks are running at that moment, the report is left out.
    if (--mActive == 0 && current.IsNull())
        ReportFinished();
}

void UIPlayTween::ReportFinished()
{
    current = Ref<UIPlayTween>(this);
    EventDelegate::Execute(onFinished);
    if (!eventReceiver.IsNull() && !callWhenFinished.IsNull() && callWhenFinished->Length() > 0)
        eventReceiver->SendMessage(callWhenFinished, OrvelEngine::SendMessageOptions::DontRequireReceiver);
    eventReceiver = Ref<GameObject>();
    // Must be reset, since OnFinished reports for no instance while current is set.
    current = Ref<UIPlayTween>();
}
} // namespace WidgetKit
