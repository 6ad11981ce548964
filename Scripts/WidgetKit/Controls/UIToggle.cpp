/*
 * Keeps an on/off state and carries its changes to the check mark, the callbacks and the
 * animation. Clicks and outside code go through set_value, which applies the radio group rule; Set
 * does the actual change and is also what a group partner calls to switch this toggle off. The
 * static list, kept by OnEnable and OnDisable, is how partners find each other, and the static
 * current tells callbacks which toggle changed. Until Start has run in play mode, a change goes
 * into startsActive.
 */
#include "Scripts/WidgetKit/Controls/UIToggle.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
// How long the check mark takes to fade in or out.
constexpr float kCheckMarkSeconds = 0.15f;
// The animation player's conditions: play whatever the object's state, and leave the object active after.
constexpr int32_t kIgnoreObjectState = 2;
constexpr int32_t kNeverDeactivate = 0;
} // namespace

Ref<UIToggle::ToggleList> UIToggle::list;
Ref<UIToggle> UIToggle::current;

void UIToggle::Reflect(calvex::ClassBuilder<UIToggle>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.StaticField("list", &UIToggle::list, Public);
    r.StaticField("current", &UIToggle::current, Public);
    r.Field("group", &UIToggle::group, Public);
    r.Field("activeSprite", &UIToggle::activeSprite, Public);
    r.Field("activeAnimation", &UIToggle::activeAnimation, Public);
    r.Field("animator", &UIToggle::animator, Public);
    r.Field("startsActive", &UIToggle::startsActive, Public);
    r.Field("instantTween", &UIToggle::instantTween, Public);
    r.Field("optionCanBeNone", &UIToggle::optionCanBeNone, Public);
    r.Field("onChange", &UIToggle::onChange, Public);
    r.Field("validator", &UIToggle::validator, Public);
    r.Field("checkSprite", &UIToggle::checkSprite, Private);
    r.Field("checkAnimation", &UIToggle::checkAnimation, Private);
    r.Field("eventReceiver", &UIToggle::eventReceiver, Private);
    r.Field("functionName", &UIToggle::functionName, Private);
    r.Field("startsChecked", &UIToggle::startsChecked, Private);
    r.Field("mIsActive", &UIToggle::mIsActive, Private);
    r.Field("mStarted", &UIToggle::mStarted, Private);
    r.Property("value", &UIToggle::get_value, &UIToggle::set_value);
    r.Property("isChecked", &UIToggle::get_isChecked, &UIToggle::set_isChecked);
    r.Method(".ctor", &UIToggle::Ctor);
    r.Method("GetActiveToggle", &UIToggle::GetActiveToggle);
    r.Method("Set", &UIToggle::Set);
    r.Method<&UIToggle::OnEnable>("OnEnable");
    r.Method<&UIToggle::OnDisable>("OnDisable");
    r.Method<&UIToggle::Start>("Start");
    r.Method(kClickMessage, &UIToggle::OnClick);
}

void UIToggle::Ctor()
{
    // The list exists from construction, so other components can add their handlers to onChange in
    // Awake.
    onChange = EventDelegate::List::New();
    functionName = calvex::String::FromUtf8(kToggleLegacyMessage);
    mIsActive = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

UIToggle::ToggleList& UIToggle::List()
{
    // Made on first use: the list is read before any toggle was enabled.
    if (list.IsNull())
        list = ToggleList::New();
    return *list;
}

bool UIToggle::get_value()
{
    return mStarted ? mIsActive : startsActive;
}

// Set itself does not apply the group rule. With group 1, optionCanBeNone false and the toggle on,
// set_value(false) does nothing, while SwitchOffGroup can still call Set(false).
void UIToggle::set_value(bool state)
{
    if (!mStarted)
        startsActive = state;
    else if (group == 0 || state || optionCanBeNone)
        Set(state);
}

// Searches the enabled toggles only, so one that is on but disabled is not found.
Ref<UIToggle> UIToggle::GetActiveToggle(int32_t group)
{
    ToggleList& all = List();
    for (int32_t i = 0; i < all.Count(); ++i)
    {
        const Ref<UIToggle>& toggle = all.At(i);
        if (toggle->group == group && toggle->mIsActive)
            return toggle;
    }
    return Ref<UIToggle>();
}

void UIToggle::OnEnable()
{
    List().Add(Ref<UIToggle>(this));
}

void UIToggle::OnDisable()
{
    ToggleList& all = List();
    for (int32_t i = 0; i < all.Count(); ++i)
        if (all.At(i).Get() == this)
        {
            // Removal shifts the later entries down, so the loop ends here instead of going on
            // with a stale index.
            all.RemoveAt(i);
            return;
        }
}

void UIToggle::Start()
{
    if (startsChecked)
    {
        startsChecked = false;
        startsActive = true;
    }
    if (!OrvelEngine::Application::get_isPlaying())
    {
        // Scenes saved with the older fields open with them moved to the current ones.
        if (!activeSprite && checkSprite)
            activeSprite = Ref<UIWidget>(checkSprite.Get());
        if (!activeAnimation && checkAnimation)
            activeAnimation = checkAnimation;
        checkSprite = Ref<UISprite>();
        checkAnimation = Ref<OrvelEngine::Animation>();
        // Valid onChange handlers take precedence over the older receiver, which is then dropped.
        // Without them it stays, and RunCallbacks still uses it.
        if (EventDelegate::IsValid(onChange))
        {
            eventReceiver = Ref<OrvelEngine::GameObject>();
            functionName = Ref<calvex::String>();
        }
        return;
    }
    // Starting from the opposite state makes Set really change: the callbacks
    // run once and the visuals snap to the starting state.
    mIsActive = !startsActive;
    // Must precede Set, which otherwise takes its not-started branch and runs neither callbacks
    // nor animation.
    mStarted = true;
    // The starting state is shown without a fade by forcing instantTween for this one call, then
    // the configured value is put back.
    const bool instant = instantTween;
    instantTween = true;
    Set(startsActive);
    instantTween = instant;
}

void UIToggle::OnClick()
{
    if (get_enabled())
        set_value(!get_value());
}

void UIToggle::Set(bool state)
{
    // The validator is asked before anything is touched, so a veto leaves the state, the group and
    // the visuals as they were.
    if (!validator.IsNull() && !Validate::FromList(validator)(state))
        return;
    if (!mStarted)
    {
        mIsActive = state;
        startsActive = state;
        if (activeSprite)
            activeSprite->SetAlpha(state ? 1.0f : 0.0f);
        return;
    }
    // Ends calls that change nothing, which also keeps repeated Set(false) calls from a group scan
    // from running callbacks again.
    if (mIsActive == state)
        return;
    // The partners go off while this toggle still counts as off, so their callbacks do not see two
    // toggles on.
    if (group != 0 && state)
        SwitchOffGroup();
    mIsActive = state;
    // An inactive toggle takes its new look at once instead of starting a fade.
    const bool instant = instantTween || !WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this));
    ShowCheckMark(instant);
    RunCallbacks();
    PlayAnimation(instant);
}

void UIToggle::SwitchOffGroup()
{
    ToggleList& all = List();
    int32_t count = all.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        // Holds its own reference, because the callbacks run by Set may take the toggle out of the
        // list. A listed partner that has not started yet is reached too: Set then records off as
        // its starting state.
        const Ref<UIToggle> other = all.At(i);
        if (other.Get() != this && other->group == group)
            other->Set(false);
        // A partner's callbacks may enable or disable toggles: the scan starts over on the new list.
        if (all.Count() != count)
        {
            count = all.Count();
            // The loop's increment brings this back to 0. Partners already switched off return
            // early from Set, so the new scan does not notify them twice.
            i = -1;
        }
    }
}

void UIToggle::ShowCheckMark(bool instant)
{
    if (!activeSprite)
        return;
    const float alpha = mIsActive ? 1.0f : 0.0f;
    if (instant)
        activeSprite->SetAlpha(alpha);
    else
        TweenAlpha::Begin(activeSprite->get_gameObject(), kCheckMarkSeconds, alpha);
}

void UIToggle::RunCallbacks()
{
    // A toggle switched from within another's callbacks stops here, so current keeps naming the
    // outer toggle until its callbacks are done.
    if (!current.IsNull())
        return;
    current = Ref<UIToggle>(this);
    // The older receiver gets its message only when onChange has no valid handler, with the new
    // state boxed as the argument.
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (eventReceiver && !functionName.IsNull() && functionName->Length() > 0)
        eventReceiver->SendMessage(functionName,
                                   Ref<calvex::MObject>(calvex::Boxed<bool>::New(mIsActive).Get()),
                                   OrvelEngine::SendMessageOptions::DontRequireReceiver);
    // Must be cleared, or the check above would silence the callbacks of all toggles from then on.
    current = Ref<UIToggle>();
}

void UIToggle::PlayAnimation(bool instant)
{
    // Read after the callbacks have run, so if one of them switched this toggle again, the
    // direction follows the latest state.
    const int32_t direction = mIsActive ? 1 : -1;
    const Ref<calvex::String> allClips;
    Ref<ActiveAnimation> player;
    if (animator)
        player = ActiveAnimation::Play(animator, allClips, direction, kIgnoreObjectState, kNeverDeactivate);
    else if (activeAnimation)
        player =
            ActiveAnimation::Play(activeAnimation, allClips, direction, kIgnoreObjectState, kNeverDeactivate);
    // An instant change jumps to the end of the animation; there may be no player when neither an
    // animator nor an animation is set.
    if (player && instant)
        player->Finish();
}
} // namespace WidgetKit
