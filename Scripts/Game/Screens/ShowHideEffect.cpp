/*
 * Drives an effect through its states: Show and Hide set a state and call the start hook, and the
 * later steps happen in Tick, which polls IsPlaying. A delayed Show leaves its hook to Tick as
 * well. The owner must therefore keep calling Tick, or a wait or a hide does not end.
 */
#include "Scripts/Game/Screens/ShowHideEffect.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/Screens/EffectClock.h"

namespace TouchGame
{
void ShowHideEffect::Reflect(calvex::ClassBuilder<ShowHideEffect>& r)
{
    using calvex::FA::Public;
    r.Field("maxHideTime", &ShowHideEffect::maxHideTime, Public);
    r.Field("stateTime", &ShowHideEffect::stateTime, Public);
    r.Field("onHidden", &ShowHideEffect::onHidden, Public);
    r.Field("delay", &ShowHideEffect::delay, Public);
    r.Field("playOnShow", &ShowHideEffect::playOnShow, Public);
    r.Field("playOnHide", &ShowHideEffect::playOnHide, Public);
    r.Field("delayMark", &ShowHideEffect::delayMark, Public);
    r.Field("state", &ShowHideEffect::state, Public);
    r.Method(".ctor", &ShowHideEffect::Ctor);
    r.Method("Show", &ShowHideEffect::Show);
}

void ShowHideEffect::Ctor()
{
    MonoBehaviour::Ctor();
    maxHideTime = 1.0f;
    playOnShow = true;
    playOnHide = true;
}

float ShowHideEffect::RealTime()
{
    return OrvelEngine::Time::get_realtimeSinceStartup();
}

void ShowHideEffect::Show()
{
    stateTime = EffectClock::CurrentTime;
    if (delay != 0.0f)
    {
        state = 0;
        get_gameObject()->SetActive(false);
        // The switched-off object relies on the owner's Tick to end the wait. With delay 0.5 and a
        // mark of 10.0, the first Tick after real time 10.5 shows it.
        delayMark = RealTime();
        return;
    }
    state = 1;
    OnShowStart();
}

void ShowHideEffect::Hide(const Callback& callback)
{
    state = 3;
    stateTime = EffectClock::CurrentTime;
    OnHideStart();
    onHidden = callback.List();
}

void ShowHideEffect::Tick()
{
    if (state == 0 && delay < RealTime() - delayMark)
    {
        state = 1;
        stateTime = EffectClock::CurrentTime;
        delayMark = 0.0f;
        get_gameObject()->SetActive(true);
        OnShowStart();
    }
    // A separate test, so an effect with nothing to play goes from 0 through 1 to 2 in a single
    // Tick.
    if (state == 1 && !IsPlaying())
    {
        state = 2;
        stateTime = EffectClock::CurrentTime;
        OnShown();
    }
    if (!onHidden.IsNull() && state == 3 && !IsPlaying())
    {
        // Cleared before the call, so a callback that starts another Hide keeps the new callback
        // it passed.
        calvex::Ref<calvex::DelegateList> callback = onHidden;
        onHidden = calvex::Ref<calvex::DelegateList>();
        Callback::FromList(callback)();
    }
}
} // namespace TouchGame
