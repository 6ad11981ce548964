/*
 * Advances a factor between 0 and 1 with the clock, shapes it and passes it to the derived class's
 * UpdateValue. Update moves the factor by rate times the frame's time and applies the loop style,
 * then calls Sample, or Finish when a run-once tween passes an end. The sign of rate is the
 * direction, so code that changes the speed must keep or set that sign. Finish callbacks run with
 * the static current pointing at their tween, which also keeps one dispatch from starting inside
 * another.
 */
#include "Scripts/WidgetKit/Tweens/UITweener.h"

#include "Scripts/EngineAPI/Core/Time.h"

#include <cmath>

using calvex::Ref;

namespace WidgetKit
{
namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The fractional part, in 0..1 for factors on either side of the range.
float Wrap(float value)
{
    return value - std::floor(value);
}

// Four parabolic arcs that meet at 1, with low points of 0.75, 0.9375 and 0.984375 between the
// meetings. For x = 0.5 the second arc gives 7.5625 * 0.045454 squared + 0.75, about 0.7656. The
// offsets and limits belong together: changing one alone makes the value jump at a join.
inline float BounceValue(float x)
{
    if (x < 0.363636f)
        return 7.5625f * x * x;
    if (x < 0.727272f)
    {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f)
    {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

// Inline here so every tween's update eases without a call.
inline float EaseValue(TweenEasing easing, bool steeper, float v)
{
    // The steeper variants bend the eased value once more.
    switch (easing)
    {
    case TweenEasing::EaseIn:
        v = 1.0f - std::sin(kHalfPi * (1.0f - v));
        // At v = 0.5 the sine gives about 0.293, and squaring lowers it to about 0.086.
        return steeper ? v * v : v;
    case TweenEasing::EaseOut:
        v = std::sin(kHalfPi * v);
        return steeper ? 1.0f - (1.0f - v) * (1.0f - v) : v;
    case TweenEasing::EaseInOut:
        // At v = 0.25 this gives about 0.091, a slow start; the second half mirrors the first.
        v = v - std::sin(kTwoPi * v) / kTwoPi;
        if (steeper)
        {
            // Maps to -1..1, bends the distance from the middle and maps back, so both halves stay
            // symmetric: 0.091 becomes about 0.017.
            float w = v * 2.0f - 1.0f;
            const float sign = w >= 0.0f ? 1.0f : -1.0f;
            w = 1.0f - std::fabs(w);
            v = sign * (1.0f - w * w) * 0.5f + 0.5f;
        }
        return v;
    case TweenEasing::BounceIn:
        return BounceValue(v);
    case TweenEasing::BounceOut:
        // The same arcs turned about the midpoint, which puts the small bounces at the start: v =
        // 0.5 gives about 0.234.
        return 1.0f - BounceValue(1.0f - v);
    default:
        return v;
    }
}

Ref<calvex::Array<OrvelEngine::Keyframe>> DefaultKeys()
{
    // A straight line from (0, 0) to (1, 1): the slopes between the two keys are 1, so evaluating
    // it would change nothing. Sample relies on this to skip it.
    Ref<calvex::Array<OrvelEngine::Keyframe>> keys = calvex::Array<OrvelEngine::Keyframe>::New(2);
    (*keys)[0] = OrvelEngine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    (*keys)[1] = OrvelEngine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return keys;
}
} // namespace

Ref<UITweener> UITweener::current;

void UITweener::Reflect(calvex::ClassBuilder<UITweener>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("easing", &UITweener::easing, Public);
    r.Field("style", &UITweener::style, Public);
    r.Field("curve", &UITweener::curve, Public);
    r.Field("useUnscaledTime", &UITweener::useUnscaledTime, Public);
    r.Field("delay", &UITweener::delay, Public);
    r.Field("duration", &UITweener::duration, Public);
    r.Field("steeperCurve", &UITweener::steeperCurve, Public);
    r.Field("group", &UITweener::group, Public);
    r.Field("onFinished", &UITweener::onFinished, Public);
    r.Field("finishReceiver", &UITweener::finishReceiver, Public);
    r.Field("finishMessage", &UITweener::finishMessage, Public);
    r.Field("started", &UITweener::started, Private);
    r.Field("startTime", &UITweener::startTime, Private);
    r.Field("cachedDuration", &UITweener::cachedDuration, Private);
    r.Field("rate", &UITweener::rate, Private);
    r.Field("factor", &UITweener::factor, Private);
    r.Field("finishingList", &UITweener::finishingList, Private);
    r.Field("ownCurve", &UITweener::ownCurve, Private | calvex::FA::NotSerialized);
    r.StaticField("current", &UITweener::current, Public);
    r.Method(".ctor", &UITweener::Ctor);
    r.Method("GetRate", &UITweener::GetRate);
    r.Method("GetFactor", &UITweener::GetFactor);
    r.Method("SetFactor", &UITweener::SetFactor);
    r.Method("GetDirection", &UITweener::GetDirection);
    r.Method("Play", static_cast<void (UITweener::*)(bool)>(&UITweener::Play));
    // The older parameterless form, kept for scripts written against it: use PlayForward.
    r.Method("Play", &UITweener::PlayForward);
    r.Method("PlayForward", &UITweener::PlayForward);
    r.Method("PlayReverse", &UITweener::PlayReverse);
    r.Method("ResetToStart", &UITweener::ResetToStart);
    r.Method("Toggle", &UITweener::Toggle);
    r.Method("Sample", &UITweener::Sample);
    r.Method("SetOnFinished",
             static_cast<void (UITweener::*)(const Ref<EventDelegate>&)>(&UITweener::SetOnFinished));
    r.Method("AddOnFinished",
             static_cast<void (UITweener::*)(const Ref<EventDelegate>&)>(&UITweener::AddOnFinished));
    r.Method("RemoveOnFinished", &UITweener::RemoveOnFinished);
    r.Method<&UITweener::Start>("Start");
    r.Method<&UITweener::Update>("Update");
    r.Method<&UITweener::OnDisable>("OnDisable");
    r.Method<&UITweener::Reset>("Reset");
}

void UITweener::Ctor()
{
    easing = TweenEasing::Linear;
    style = TweenStyle::Once;
    // Both references hold the same object, which is how Sample recognises an untouched curve.
    curve = ownCurve = NewDefaultCurve();
    useUnscaledTime = true;
    duration = 1.0f;
    rate = 1000.0f;
    onFinished = EventDelegate::List::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

Ref<OrvelEngine::AnimationCurve> UITweener::NewDefaultCurve()
{
    return calvex::New<OrvelEngine::AnimationCurve>(DefaultKeys());
}

float UITweener::GetRate()
{
    // Recomputed only when duration has changed, so the field may be set at any time. The old sign
    // is kept: with rate -1, a duration of 0.5 gives -2. A duration of 0 or less uses a speed of
    // 1000.
    if (cachedDuration != duration)
    {
        cachedDuration = duration;
        const float speed = std::fabs(duration > 0.0f ? 1.0f / duration : 1000.0f);
        rate = rate < 0.0f ? -speed : speed;
    }
    return rate;
}

void UITweener::SetFactor(float value)
{
    factor = Clamp01(value);
}

void UITweener::Play(bool forward)
{
    const float speed = std::fabs(GetRate());
    rate = forward ? speed : -speed;
    set_enabled(true);
    // Takes a first step in this call, unless the delay is still running, and continues from the
    // present factor without rewinding.
    Update();
}

void UITweener::ResetToStart()
{
    // The next update sets a new start time, so the delay is waited for again. A reversed tween
    // starts at factor 1. The start value is written now, but the tween is not enabled here.
    started = false;
    factor = GetRate() < 0.0f ? 1.0f : 0.0f;
    Sample(factor, false);
}

void UITweener::Toggle()
{
    // At factor 0 there is nothing to go back to, so the direction is forced forward; elsewhere it
    // flips. Unlike Play, no step is taken until the next update.
    rate = factor > 0.0f ? -GetRate() : std::fabs(GetRate());
    set_enabled(true);
}

void UITweener::Start()
{
    Update();
}

void UITweener::Update()
{
    // Both clock values in one call (unscaled: the kit's UnscaledClock): every
    // running tween reads them every frame.
    float time = 0.0f;
    const float delta = OrvelEngine::Time::Internal_GetDeltaAndTime(useUnscaledTime, time);
    // The start time is fixed at the first update and not when the tween is enabled, so the delay
    // counts from there.
    if (!started)
    {
        started = true;
        startTime = time + delay;
    }
    if (time < startTime)
        return;
    factor += GetRate() * delta;
    if (style == TweenStyle::Loop)
    {
        // Played in reverse, a loop wraps below 0 as it does above 1.
        if (factor > 1.0f || factor < 0.0f)
            factor = Wrap(factor);
    }
    else if (style == TweenStyle::PingPong)
    {
        if (factor > 1.0f)
        {
            // The overshoot is reflected back into the range: 1.25 becomes 0.75 and -0.25 becomes
            // 0.25, each with the direction reversed. In a loop the same values become 0.25 and
            // 0.75.
            factor = 1.0f - Wrap(factor);
            rate = -rate;
        }
        else if (factor < 0.0f)
        {
            factor = Wrap(-factor);
            rate = -rate;
        }
    }
    // The comparisons are strict, so a factor landing exactly on 1 is sampled as a normal step and
    // the tween finishes on a later update. A zero duration finishes as soon as the delay is over.
    if (style == TweenStyle::Once && (duration == 0.0f || factor > 1.0f || factor < 0.0f))
        Finish();
    else
        Sample(factor, false);
}

void UITweener::Finish()
{
    factor = Clamp01(factor);
    // The end value is written before the callbacks, so they see the object in its final state.
    Sample(factor, true);
    // While another tween's callbacks are running, a tween that finishes still reaches its end but
    // does not dispatch its own.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(current.Get())))
        DispatchFinished();
    // Checked after the callbacks, because one of them may have reversed the tween; it then stays
    // enabled and runs back. A zero duration is disabled regardless.
    if (duration == 0.0f || (factor == 1.0f && rate > 0.0f) || (factor == 0.0f && rate < 0.0f))
        set_enabled(false);
}

void UITweener::DispatchFinished()
{
    const Ref<UITweener> before = current;
    current = Ref<UITweener>(this);
    if (!onFinished.IsNull())
    {
        // The list is swapped for an empty one, so callbacks can add records without changing the
        // list being executed. If A stays, B is one-shot and A adds C, the list ends as C, A.
        finishingList = onFinished;
        onFinished = EventDelegate::List::New();
        EventDelegate::Execute(finishingList);
        // What ran and stays goes back after what the callbacks added meanwhile.
        for (int32_t i = 0; !finishingList.IsNull() && i < finishingList->Count(); ++i)
        {
            const Ref<EventDelegate> record = finishingList->At(i);
            if (!record.IsNull() && !record->oneShot)
                EventDelegate::Add(onFinished, record, false);
        }
        finishingList = Ref<EventDelegate::List>();
    }
    if (!finishReceiver.IsNull() && !finishMessage.IsNull() && finishMessage->Length() > 0)
        finishReceiver->SendMessage(finishMessage, Ref<calvex::MObject>(this),
                                    OrvelEngine::SendMessageOptions::DontRequireReceiver);
    // Restored only after the message is sent, so the receiver can read current too.
    current = before;
}

void UITweener::FinishIfInstant(float time)
{
    // For Begin methods, once their ends are set: writes the end value and disables the tween. It
    // goes straight to Sample, so no finish callback is run from here.
    if (time > 0.0f)
        return;
    Sample(1.0f, true);
    set_enabled(false);
}

void UITweener::Sample(float value, bool finished)
{
    float v = EaseValue(easing, steeperCurve, Clamp01(value));
    // Compared by identity, not by keys: to shape the tween, assign another curve object, as edits
    // to the default one are not evaluated. The curve's result is not clamped, so it may overshoot
    // 0..1.
    if (!curve.IsNull() && curve.Get() != ownCurve.Get())
        v = curve->Evaluate(v);
    UpdateValue(v, finished);
}

float UITweener::Ease(TweenEasing easing, bool steeper, float v)
{
    return EaseValue(easing, steeper, v);
}

float UITweener::Bounce(float x)
{
    return BounceValue(x);
}

void UITweener::SetOnFinished(const EventDelegate::Handler& callback)
{
    EventDelegate::Set(onFinished, callback);
}

void UITweener::SetOnFinished(const Ref<EventDelegate>& record)
{
    EventDelegate::Set(onFinished, record);
}

void UITweener::AddOnFinished(const EventDelegate::Handler& callback)
{
    EventDelegate::Add(onFinished, callback);
}

void UITweener::AddOnFinished(const Ref<EventDelegate>& record)
{
    EventDelegate::Add(onFinished, record);
}

void UITweener::RemoveOnFinished(const Ref<EventDelegate>& record)
{
    EventDelegate::Remove(onFinished, record);
    // During a dispatch the records sit in finishingList; without this, a callback that removes
    // itself would be put back afterwards.
    if (!finishingList.IsNull())
        EventDelegate::Remove(finishingList, record);
}

void UITweener::OnDisable()
{
    // Enabling again waits for the delay anew, but factor is kept, so the tween resumes where it
    // stopped.
    started = false;
}

void UITweener::Reset()
{
    // Once running, the ends are left alone; otherwise both would become the value of the moment
    // and the motion would stop.
    if (started)
        return;
    CaptureFrom();
    CaptureTo();
}

int32_t UITweener::GroupOf(const Ref<OrvelEngine::Component>& tween)
{
    if (!calvex::IsInstanceOf(tween.Get(), calvex::ClassOf<UITweener>()))
        return 0;
    return static_cast<UITweener*>(tween.Get())->group;
}

void UITweener::Restart(const Ref<OrvelEngine::Component>& component, float duration)
{
    if (!calvex::IsInstanceOf(component.Get(), calvex::ClassOf<UITweener>()))
        return;
    UITweener* tween = static_cast<UITweener*>(component.Get());
    // Rewinds to a plain forward run with the default curve and no message receiver. The ends,
    // easing, delay and onFinished records stay, and nothing is sampled or enabled here.
    tween->started = false;
    tween->duration = duration;
    tween->factor = 0.0f;
    // Needs the new duration set above, since GetRate derives the speed from it; the absolute
    // value drops an earlier reverse direction.
    tween->rate = std::fabs(tween->GetRate());
    tween->style = TweenStyle::Once;
    // Both are replaced together, so Sample again treats the curve as the default.
    tween->curve = tween->ownCurve = NewDefaultCurve();
    tween->finishReceiver = Ref<OrvelEngine::GameObject>();
    tween->finishMessage = Ref<calvex::String>();
}
} // namespace WidgetKit
