#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The base of the show and hide effects on a view's objects: the state machine 0 waiting for the delay
// (object inactive), 1 showing, 2 shown, 3 hiding, and the one-shot hide callback. Start times come from
// the effect clock, the delay from real time since start-up; subclasses animate through the hooks and say
// whether they still play. The owner (a view) calls Init once, then Tick every frame. A finished hide
// stays in state 3 with the object active: deactivating it is the owner's business.
class ShowHideEffect : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ShowHideEffect, OrvelEngine::MonoBehaviour);

public:
    using Callback = calvex::Delegate<void()>;

    float maxHideTime;
    float stateTime;
    calvex::Ref<calvex::DelegateList> onHidden;
    float delay;
    bool playOnShow;
    bool playOnHide;
    float delayMark;
    int32_t state;

    void Ctor();

    void Show();
    // The callback (or none) replaces any earlier one.
    virtual void Hide(const Callback& callback);
    virtual void Tick();
    bool IsWaiting() const { return state == 1 && delayMark > 0.0f; }
    virtual bool IsPlaying() { return false; }
    virtual void Init() {}
    virtual void OnShowStart() {}
    virtual void OnHideStart() {}
    virtual void OnShown() {}

protected:
    static float RealTime();
};
} // namespace TouchGame
