/*
 * Plays one legacy clip: keeps a running clock time and the matching position in the clip's range,
 * fires the events a step crosses, and fades and stops the state. UpdateTime drives a step: it
 * advances both times, walks the events through FireEvents, then runs UpdateFadeAndStop, whose
 * true result means the state has just stopped. Event functions may call setters on the same state
 * during a walk, so SetTime, Stop and a change of speed sign leave a mark in m_CursorMode that
 * FireEvents checks after each event. A clip reaches its states through a ring of links, which
 * LegacyClipChangedCallback follows.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimationEventFiring.h"

#include "Platform/Calvex/MObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Scene/Transform.h"

#include <cmath>
#include <limits>

namespace
{
// Weight change per second for fades too short to divide by, and for fades already at their
// target.
constexpr float kImmediateFadeSpeed = 100000.0f;

// The modes in which reaching the end fades the state out and stops it; the others run on until
// told otherwise.
bool IsStoppingMode(int32_t mode)
{
    return mode == kWrapDefault || mode == kWrapOnce;
}

// Zero is a direction of its own, so pausing and resuming both count as a change of sign.
int32_t SignOf(float value)
{
    return value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
}

// The lap of a time in a range of length len: 0 for the first pass, negative before the start.
int32_t LapOf(double time, float start, float len)
{
    return int32_t(std::floor(float((time - start) / len)));
}
} // namespace

// Maps a clock time into the range. With the range 1 to 3 and t = 7.5, loop gives 1 + 6.5 - 2 * 3
// = 1.5. With the range 0 to 2 and t = 2.5, ping-pong gets d = 0.5 and returns 2 - 0.5 = 1.5, on
// the way back.
float WrapAnimationTime(std::pair<float, float> range, int32_t mode, float t)
{
    const auto [start, stop] = range;
    if (t >= start && t < stop)
        return t;
    if (mode == kWrapOnce || mode == kWrapClampForever)
        return t >= stop ? stop : start;
    const float length = stop - start;
    // An empty range has nothing to repeat over: the division below would give NaN.
    if (!(length > 0.0f))
        return mode == kWrapLoop || mode == kWrapPingPong ? start : t;
    if (mode == kWrapLoop)
        return start + (t - start) - length * std::floor((t - start) / length);
    if (mode == kWrapPingPong)
    {
        const float d = (t - start) - 2.0f * length * std::floor((t - start) / (2.0f * length)) - length;
        return start + length - std::fabs(d);
    }
    return t;
}

// Leaving the clip's ring matters as much as freeing: the clip's next change would otherwise reach
// a destroyed state.
AnimationState::~AnimationState()
{
    ReleaseScriptingObject();
    FreeCurveBindings();
    m_ClipLink.Detach();
}

// Null when no object was ever set, and also when the handle's target is gone.
ScriptingObjectPtr AnimationState::GetScriptingObject() const
{
    return m_ScriptingHandle != 0 ? GetScriptingGCHandleTarget(m_ScriptingHandle) : nullptr;
}

// The previous object is released first, which clears its pointer to this state.
void AnimationState::SetScriptingObject(ScriptingObjectPtr object)
{
    ReleaseScriptingObject();
    m_ScriptingHandle = object != nullptr ? NewScriptingGCHandle(object) : 0;
}

void AnimationState::ReleaseScriptingObject()
{
    if (m_ScriptingHandle == 0)
        return;
    // The managed object may outlive the state: its pointer back must not dangle.
    if (ScriptingObjectPtr object = GetScriptingGCHandleTarget(m_ScriptingHandle); object != nullptr)
        *reinterpret_cast<AnimationState**>(reinterpret_cast<uint8_t*>(object) + calvex::kObjectHeaderSize) =
            nullptr;
    FreeScriptingGCHandle(m_ScriptingHandle);
    m_ScriptingHandle = 0;
}

// The link must be one embedded in a state. The ring's head belongs to the clip and must not be
// passed here, as the cast is unchecked.
AnimationState& StateOfClipLink(AnimationClipStateLink& link)
{
    return *static_cast<AnimationStateClipLink&>(link).state;
}

// Resets the state to a stopped start. Without a clip, the range and the name keep the values they
// had.
void AnimationState::Init(const String& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    SetFlag(kIsClone, isClone);
    m_Clip = clip;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipLink.InsertAfter(clip->GetStates());
        m_Name = name;
        SetFlag(kHasEvents, !clip->m_Events.empty());
    }
    m_BlendMode = kBlend;
    m_Weight = 0.0f;
    m_EndFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_Time = 0.0;
    // The first UpdateTime then measures its step from here and not from zero.
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    SetFlag(kFading | kEnabled | kStopWhenFaded | kDestroyWhenStopped | kEndFadeStarted | kMarkedForDestroy,
            false);
    // Comes after the time, speed and range are set, because it wraps the time and derives the
    // stop time from the other two.
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapAnimationTime(m_Range, wrapMode, 0.0f);
    m_ChangeMask = kChangedClip | kChangedLayer;
    m_EventCursor = -1;
    m_CursorMode = kCursorResync;
}

// Advances the state to globalTime and returns true when it stopped in this step. Events fire only
// with a target, a clip and the events flag.
bool AnimationState::UpdateTime(double globalTime, Orvel::Component* target)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = m_EffectiveSpeed * dt;
    // A paused state crosses no events, but its fade still runs on real time.
    if (step == 0.0f)
        return UpdateFadeAndStop(dt);
    const double previousTime = m_Time;
    m_Time += step;
    const float old = m_WrappedTime;
    float wrapped = old + step;
    // Plain names: lambdas below capture them.
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float len = stop - start;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    const bool walks = target != nullptr && m_Clip != nullptr && HasFlag(kHasEvents);
    // Each walk runs only while the ones before it ended normally.
    bool going = walks;
    auto walk = [&](bool direction, float end, bool reversePlacement, float rangeReference, double reference)
    {
        if (going)
            going = FireEvents(direction, *target, reversePlacement, end, rangeReference, reference);
        return going;
    };
    const auto eventCount = [&] { return m_Clip != nullptr ? m_Clip->m_Events.size() : size_t(0); };
    // A range of no length has nothing to repeat or fold (the divisions below would give NaN): its time
    // is the start and its events walk as wrap mode 1.
    const bool empty = (m_WrapMode == kWrapLoop || m_WrapMode == kWrapPingPong) && !(len > 0.0f);
    switch (empty ? int32_t(kWrapOnce) : m_WrapMode)
    {
    case kWrapDefault:
        walk(forward, wrapped, false, 0.0f, 0.0);
        break;
    case kWrapOnce:
    case kWrapClampForever:
        // Clamped from the clock time, because a position held at the stop no longer shows how far
        // the clock has run: in the range 0 to 2, a clock of 2.4 gives position 2.
        wrapped = empty ? start : m_Time < start ? start : m_Time > stop ? stop : float(m_Time);
        walk(forward, float(m_Time), false, 0.0f, 0.0);
        break;
    case kWrapLoop:
    {
        const float unwrapped = wrapped;
        if (wrapped >= stop || wrapped < start)
            wrapped =
                float(double(start) + (m_Time - start) - double(len) * std::floor((m_Time - start) / len));
        // The clock time at which the old and the new pass began.
        const double oldLap = previousTime - (double(old) - start);
        // In the range 0 to 2, a step from clock 3.5 to 4.5 moves the position from 1.5 to 0.5:
        // the old pass began at 3.5 - 1.5 = 2, the new one at 4.5 - 0.5 = 4. FireEvents needs
        // these to turn an event's time back into clock time.
        const double newLap = m_Time - (double(wrapped) - start);
        if (unwrapped >= stop)
        {
            // The old pass is finished up to the stop before the new one begins at the first
            // event, which keeps events in playing order. The count is read again since a called
            // function may have emptied the list or removed the clip.
            if (walk(forward, stop, false, start, oldLap) && eventCount() != 0)
            {
                m_EventCursor = 0;
                m_CursorMode = kCursorInStep;
                walk(forward, wrapped, false, start, newLap);
            }
        }
        else if (unwrapped < start)
        {
            if (walk(forward, start, false, start, oldLap) && eventCount() != 0)
            {
                // A backward pass enters at the stop, so the last event comes first.
                m_EventCursor = int32_t(eventCount()) - 1;
                m_CursorMode = kCursorInStep;
                walk(forward, wrapped, false, start, newLap);
            }
        }
        else
            walk(forward, wrapped, false, start, oldLap);
        break;
    }
    case kWrapPingPong:
    {
        wrapped = WrapAnimationTime(m_Range, kWrapPingPong, float(m_Time));
        const int32_t oldLap = LapOf(previousTime, start, len);
        const int32_t newLap = LapOf(m_Time, start, len);
        // Odd laps mirror the range: on lap 1 a positive speed moves the position down, and a
        // negative one moves it up.
        const auto runsForward = [&](int32_t lap) { return forward != ((lap & 1) != 0); };
        const auto lapStart = [&](int32_t lap) { return double(start) + double(lap) * len; };
        const auto placement = [&](int32_t lap, float end, bool direction)
        {
            // A forward pass places an event at its distance from the start, a backward one from the stop.
            const bool lapForward = (lap & 1) == 0;
            // In the range 0 to 2, lap 1 starts at clock 2 and an event at 1.5 lies 0.5 from the
            // stop, so it is crossed at clock 2.5.
            walk(direction, end, !lapForward, lapForward ? start : stop, lapStart(lap));
            return going;
        };
        if (oldLap == newLap)
            placement(newLap, wrapped, runsForward(newLap));
        else if (runsForward(newLap))
        {
            // Bounced at the start.
            if (placement(oldLap, start, false) && eventCount() != 0)
            {
                // An event exactly on the turning point was already fired by the old lap, so the
                // new lap starts at its neighbour.
                m_EventCursor = m_Clip->m_Events[0].time == start ? 1 : 0;
                m_CursorMode = kCursorInStep;
                placement(newLap, wrapped, true);
            }
        }
        else if (placement(oldLap, stop, true) && eventCount() != 0)
        {
            // Bounced at the stop.
            const int32_t last = int32_t(eventCount()) - 1;
            m_EventCursor = m_Clip->m_Events[size_t(last)].time == stop ? last - 1 : last;
            m_CursorMode = kCursorInStep;
            placement(newLap, wrapped, false);
        }
        break;
    }
    default:
        ORVEL_LOG_ERROR("Unknown wrapMode");
        break;
    }
    // Stored only while the position is still the one read before the walks, so a different time
    // set by an event function is kept.
    if (m_WrappedTime == old)
        m_WrappedTime = wrapped;
    return UpdateFadeAndStop(dt);
}

// Fires the events from the cursor up to and including end, in the given direction. False means a
// called function moved, stopped or turned the state, and the caller must not continue with
// further walks.
bool AnimationState::FireEvents(bool forward, Orvel::Component& target, bool reversePlacement, float end,
                                float rangeReference, double reference)
{
    if (m_Clip == nullptr)
        return true;
    const float old = m_WrappedTime;
    // The cursor is lost after a jump, so the next event at or beyond the old position is searched
    // for. In step, the cursor alone decides, and an event on a step's boundary is not fired
    // twice.
    if (m_CursorMode == kCursorResync)
    {
        const dynamic_array<AnimationEvent>& events = m_Clip->m_Events;
        int32_t found = -1;
        if (forward)
        {
            for (size_t i = 0; i < events.size() && found < 0; ++i)
                if (events[i].time >= old)
                    found = int32_t(i);
        }
        else
            for (size_t i = events.size(); i > 0 && found < 0; --i)
                if (events[i - 1].time <= old)
                    found = int32_t(i - 1);
        if (found >= 0)
        {
            m_EventCursor = found;
            m_CursorMode = kCursorInStep;
        }
        else
            m_CursorMode = kCursorExhausted;
    }
    // Nothing lies ahead, and a parked cursor waits for a speed.
    if (m_CursorMode == kCursorExhausted || m_CursorMode == kCursorParked || m_EventCursor < 0)
        return true;
    const int32_t speedSign = SignOf(m_EffectiveSpeed);
    // The clip's events are read again after every call: a function may change them, or the clip may go.
    while (m_Clip != nullptr && m_EventCursor >= 0 && size_t(m_EventCursor) < m_Clip->m_Events.size())
    {
        const float time = m_Clip->m_Events[size_t(m_EventCursor)].time;
        if (forward ? time > end : time < end)
            return true;
        // A copy: the called functions may change the clip's events.
        const AnimationEvent event = m_Clip->m_Events[size_t(m_EventCursor)];
        FireAnimationEvent(event, target, this);
        if (m_CursorMode == kCursorResync)
        {
            // The same sign or a moved position means the function set the time or stopped the
            // state, and its result must stand.
            if (SignOf(m_EffectiveSpeed) == speedSign || m_WrappedTime != old)
                return false;
            // Turned around inside the function: play on from where this event was crossed.
            const double distance = double(event.time) - double(rangeReference);
            m_Time = reference + (reversePlacement ? -distance : distance);
            m_WrappedTime = event.time;
            if (m_EffectiveSpeed == 0.0f)
                m_CursorMode = kCursorParked;
            else
            {
                // Steps back over the event just fired, so that the reversed playback does not
                // fire it again.
                m_EventCursor += forward ? -1 : 1;
                m_CursorMode = kCursorInStep;
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor < 0)
            return true;
    }
    return true;
}

// Starts the end fade once the clock passes its starting point, or else continues a running fade.
// With a stop time of 2 and a fade of 0.3 the fade starts at 1.7, so a clock of 1.8 has already
// used 0.1 of it.
bool AnimationState::UpdateFadeAndStop(float dt)
{
    if (!HasFlag(kEndFadeStarted) && IsStoppingMode(m_WrapMode))
    {
        const double past = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_EndFadeLength)
                                            : (double(m_StopTime) + m_EndFadeLength) - m_Time;
        if (past > 0.0)
        {
            SetWeightTarget(0.0f, m_EndFadeLength, true);
            // Must follow SetWeightTarget, which clears this flag.
            SetFlag(kEndFadeStarted, true);
            // A fade that starts within this step has run only for the part of the step past its start.
            return UpdateFade(m_EndFadeLength == 0.0f, float(past));
        }
    }
    return IsFading() && UpdateFade(false, dt);
}

// Moves the weight and returns true only when the finished fade stops the state. The comparison is
// strict: a weight exactly on its target finishes one step later, unless snap forces it.
bool AnimationState::UpdateFade(bool snap, float elapsed)
{
    m_Weight += m_FadeSpeed * elapsed;
    const bool reached = m_FadeSpeed > 0.0f ? m_Weight > m_TargetWeight : m_Weight < m_TargetWeight;
    if (!snap && !reached)
        return false;
    m_Weight = m_TargetWeight;
    SetFlag(kFading | kEndFadeStarted, false);
    if (!HasFlag(kStopWhenFaded))
        return false;
    // Saved before Stop rewinds the position, for BeginFinalSample to use.
    m_StoppedAtTime = m_WrappedTime;
    Stop();
    return true;
}

// Fades from the current weight: from 0 to 1 over 0.5 seconds gives a speed of 2.
void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    float speed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * kImmediateFadeSpeed;
    // Asking again for the same target never slows a running fade; repeated calls would otherwise
    // keep stretching it.
    const bool sameTarget = IsFading() && std::fabs(m_TargetWeight - target) <= 1e-4f;
    if (sameTarget && std::fabs(m_FadeSpeed) > std::fabs(speed))
        speed = m_FadeSpeed;
    // A state already at its target still needs a speed that carries it past, or the fade would
    // never finish and a requested stop would not come.
    if (std::fabs(speed) <= 1e-4f)
        speed = kImmediateFadeSpeed;
    m_FadeSpeed = speed;
    m_TargetWeight = target;
    SetFlag(kEndFadeStarted, false);
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

// Sets the weight at once and cancels a running fade, which would otherwise pull it away again.
void AnimationState::SetWeight(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading | kEndFadeStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::Stop()
{
    // Tested before the enabled flag is cleared, so stopping a disabled state does not mark it.
    if (IsEnabled() && HasFlag(kDestroyWhenStopped))
        SetFlag(kMarkedForDestroy, true);
    SetFlag(kEnabled | kFading | kStopWhenFaded, false);
    m_Time = 0.0;
    m_WrappedTime = WrapAnimationTime(m_Range, m_WrapMode, 0.0f);
    m_CursorMode = kCursorResync;
}

void AnimationState::SetTime(double seconds)
{
    m_Time = seconds;
    m_WrappedTime = WrapAnimationTime(m_Range, m_WrapMode, float(seconds));
    m_CursorMode = kCursorResync;
}

// Also called from event functions: the resync set on a change of sign is how FireEvents learns of
// the turn.
void AnimationState::SetSpeed(float speed)
{
    if (m_CursorMode == kCursorParked && speed != 0.0f)
    {
        // Leaves the event it was parked on in the new direction (folded on a backward ping-pong pass).
        bool forward = speed > 0.0f;
        const float len = m_Range.second - m_Range.first;
        if (m_WrapMode == kWrapPingPong && len > 0.0f && (LapOf(m_Time, m_Range.first, len) & 1) != 0)
            forward = !forward;
        m_EventCursor += forward ? 1 : -1;
        m_CursorMode = kCursorInStep;
    }
    else if (SignOf(speed) != SignOf(m_Speed) && m_CursorMode != kCursorParked)
        m_CursorMode = kCursorResync;
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapAnimationTime(m_Range, mode, float(m_Time));
    UpdateStopTime();
}

// Backward playback ends at the start of the range. Repeating and clamping modes have no end,
// hence the infinities.
void AnimationState::UpdateStopTime()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (m_WrapMode <= kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock only when going from disabled to enabled, so the time spent disabled is
    // not played as one large step.
    if (enabled && !IsEnabled())
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastGlobalTime = time->GetCurTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetLayer(int32_t layer)
{
    m_Layer = layer;
    m_ChangeMask |= kChangedLayer;
}

// An empty set means no restriction. Otherwise the transform must be listed itself or lie below an
// entry marked recursive.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [id, recursive] : m_MixingTransforms)
    {
        if (id == transform.GetInstanceID())
            return true;
        if (!recursive)
            continue;
        for (Transform* above = transform.GetParent(); above != nullptr; above = above->GetParent())
            if (above->GetInstanceID() == id)
                return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(int32_t transformID, bool recursive)
{
    // The flag is part of the set's key, so the opposite entry is removed to keep one entry per
    // transform.
    m_MixingTransforms.erase({transformID, !recursive});
    m_MixingTransforms.insert({transformID, recursive});
}

void AnimationState::RemoveMixingTransform(int32_t transformID)
{
    m_MixingTransforms.erase({transformID, false});
    m_MixingTransforms.erase({transformID, true});
}

// Shows the state once more where its fade ended, with a tiny weight. Must be paired with
// EndFinalSample, whose second swap restores the rewound position.
void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedAtTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    SetFlag(kEnabled, true);
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedAtTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

// The array starts zeroed; a count of 0 leaves no array and no ownership.
void AnimationState::AllocateCurveBindings(size_t count)
{
    FreeCurveBindings();
    m_CurveBindings = count != 0 ? new void*[count]() : nullptr;
    SetFlag(kOwnsCurveBindings, m_CurveBindings != nullptr);
}

// Borrows the other state's array without owning it, so the owner must not free or reallocate it
// while it is in use here.
void AnimationState::ShareCurveBindings(const AnimationState& other)
{
    FreeCurveBindings();
    m_CurveBindings = other.m_CurveBindings;
    SetFlag(kOwnsCurveBindings, false);
}

void AnimationState::FreeCurveBindings()
{
    // Only the owner deletes, and only the array: the entries it points to are left alone.
    if (HasFlag(kOwnsCurveBindings))
        delete[] m_CurveBindings;
    m_CurveBindings = nullptr;
    SetFlag(kOwnsCurveBindings, false);
}

// A null clip means the clip is going away: the state drops its pointer and fires no more events,
// but keeps its last range.
void AnimationState::OnClipChanged(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        SetFlag(kHasEvents, !clip->m_Events.empty());
    }
    else
    {
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    m_ChangeMask |= kChangedClip;
}

void LegacyClipChangedCallback(AnimationClip* clip, AnimationClipStateLink& states)
{
    for (AnimationClipStateLink* link = states.next; link != &states; link = link->next)
        StateOfClipLink(*link).OnClipChanged(clip);
    // Detaching waits until the states have been told, since the loop above still follows the
    // links. Each Detach must unlink the first entry, or this loop would not end.
    if (clip == nullptr)
        while (states.next != &states)
            states.next->Detach();
}
