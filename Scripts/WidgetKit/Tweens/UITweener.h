#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>

namespace WidgetKit
{
// How a tween bends its progress before sampling it.
enum class TweenEasing : int32_t
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
    BounceIn = 4,
    BounceOut = 5,
};

enum class TweenStyle : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};

// A tween's direction; the play-tween trigger also uses Toggle.
enum class PlayDirection : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};

// The base of every tween: a progress factor moving between 0 and 1 at a
// signed rate (its sign is the direction) on the unscaled clock or game time,
// after a delay counted from the first update after each (re)start; played
// once, looped or ping-ponged; eased, then passed through curve, then given
// to UpdateValue. A Once tween that reaches an end samples it as finished,
// runs onFinished (one-shot entries once) and the finish message, and
// disables itself unless a callback turned it around. Looping wraps the
// factor at both ends, reversed loops included. Main thread only.
class UITweener : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UITweener, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    TweenEasing easing;
    TweenStyle style;
    Ref<OrvelEngine::AnimationCurve> curve;
    bool useUnscaledTime;
    float delay;
    float duration;
    bool steeperCurve;
    int32_t group;
    Ref<EventDelegate::List> onFinished;
    Ref<OrvelEngine::GameObject> finishReceiver;
    Ref<calvex::String> finishMessage;
    bool started;
    float startTime;
    float cachedDuration;
    float rate;
    float factor;
    Ref<EventDelegate::List> finishingList;
    // The straight-line curve the tween made itself: evaluating it would give the value back.
    Ref<OrvelEngine::AnimationCurve> ownCurve;

    // The tween whose finish callbacks are running, null otherwise.
    static Ref<UITweener> current;

    void Ctor();

    // Applies an eased value (0..1 unless the curve overshoots) to the target.
    virtual void UpdateValue(float value, bool finished) = 0;
    // Copy the target's current value into from or to.
    virtual void CaptureFrom() {}
    virtual void CaptureTo() {}

    // Change of the factor a second, recomputed when duration changed.
    float GetRate();
    float GetFactor() { return factor; }
    void SetFactor(float value);
    PlayDirection GetDirection()
    {
        return GetRate() < 0.0f ? PlayDirection::Reverse : PlayDirection::Forward;
    }

    // Enables the tween in the direction and updates it at once.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Not started again, back at the end it starts from, sampled there; the enabled state is kept.
    void ResetToStart();
    // Reverses a tween that has moved, plays one at 0 forward; enables it.
    void Toggle();
    // Eases and applies a factor without storing it.
    void Sample(float value, bool finished);

    // onFinished holds only the callback (not one-shot).
    void SetOnFinished(const EventDelegate::Handler& callback);
    void SetOnFinished(const Ref<EventDelegate>& record);
    void AddOnFinished(const EventDelegate::Handler& callback);
    void AddOnFinished(const Ref<EventDelegate>& record);
    // Also from the list being run, when a finish is running.
    void RemoveOnFinished(const Ref<EventDelegate>& record);

    void Start();
    void Update();
    void OnDisable();
    void Reset();

    // The core's tween start (BeginTween) without its hooks:
    // the object's first group-0 T, else a new T, restarted forward for the
    // duration, played once with the default curve and no finish message;
    // easing, delay, time base, group and callbacks are kept. Null, logged,
    // when no T can be added.
    template <class T> static Ref<T> Begin(const Ref<OrvelEngine::GameObject>& object, float duration);

    // What every concrete start does for no duration (0 or less): samples
    // the end as finished and disables the tween, running no callbacks.
    void FinishIfInstant(float duration);

    // The eased value of a factor in 0..1.
    static float Ease(TweenEasing easing, bool steeper, float value);
    // The bounce curve: 0 at 0 to 1 at 1 in four arcs.
    static float Bounce(float value);
    // The default curve: a straight line from (0, 0) to (1, 1).
    static Ref<OrvelEngine::AnimationCurve> NewDefaultCurve();

    // What the core's tween start does with a tween: its group, and the restart.
    static int32_t GroupOf(const Ref<OrvelEngine::Component>& tween);
    static void Restart(const Ref<OrvelEngine::Component>& tween, float duration);

private:
    void Finish();
    void DispatchFinished();
};

template <class T> calvex::Ref<T> UITweener::Begin(const Ref<OrvelEngine::GameObject>& object, float duration)
{
    Ref<T> tween = object->template GetComponent<T>();
    if (!tween.IsNull() && tween->group != 0)
    {
        tween = Ref<T>();
        OrvelEngine::ArrayOf<T> all = object->template GetComponents<T>();
        for (uint32_t i = 0; i < all->Length() && tween.IsNull(); ++i)
            if (!(*all)[i].IsNull() && (*all)[i]->group == 0)
                tween = (*all)[i];
    }
    if (tween.IsNull())
    {
        tween = object->template AddComponent<T>();
        if (tween.IsNull())
        {
            LogTweenNotAdded(calvex::ClassOf<T>(), object);
            return tween;
        }
    }
    Restart(Ref<OrvelEngine::Component>(tween.Get()), duration);
    tween->set_enabled(true);
    return tween;
}
} // namespace WidgetKit
