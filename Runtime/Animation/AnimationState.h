#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <set>
#include <utility>

class Transform;
class AnimationState;
namespace Orvel
{
class Component;
}

// A state's node in its clip's list of states; every node of such a list but the clip's head is one.
struct AnimationStateClipLink : AnimationClipStateLink
{
    AnimationState* state = nullptr;
};

// Wrap modes of legacy playback (clip, component and state settings).
enum AnimationWrapMode : int32_t
{
    kWrapDefault = 0,      // not wrapped; stops at the range end in the play direction
    kWrapOnce = 1,         // clamped to the range; stops
    kWrapLoop = 2,         // repeats over the range
    kWrapPingPong = 4,     // runs forward and backward over the range
    kWrapClampForever = 8, // clamped to the range; keeps playing at the end
};

// The time inside [start, stop] that time t plays under mode: times inside the range as they are, clamped
// for modes 1 and 8, repeated for 2, folded for 4; other modes return t.
float WrapAnimationTime(std::pair<float, float> range, int32_t mode, float t);

// The playback of one clip by the legacy Animation component: time and wrapped time, speed, wrap mode,
// weight and its fade, layer, blend mode and the enabled flag. The component owns the states, advances the
// enabled ones with UpdateTime and reads the wrapped time and weight to blend. The state is linked into its
// clip's list of states, so the clip's changes reach it (bit kChangedClip of the change mask); a clip
// destroyed while the state plays it leaves the clip null. Main thread.
class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kDestroyWhenStopped = 1 << 3,
        kOwnsCurveBindings = 1 << 4,
        kEndFadeStarted = 1 << 5,
        kMarkedForDestroy = 1 << 6,
        kHasEvents = 1 << 7,
        kIsClone = 1 << 8,
    };
    enum ChangeMask : int32_t
    {
        kChangedClip = 1 << 0,
        kChangedLayer = 1 << 1,
    };
    enum BlendMode : int32_t
    {
        kBlend = 0,
        kAdditive = 1,
    };

    AnimationState() { m_ClipLink.state = this; }
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Prepares the state for a clip (null: none); the component passes the clip's wrap mode, or its own
    // when the clip's is 0. globalTime is the clock the next UpdateTime advances from.
    void Init(const String& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);

    // Advances the time by effective speed x the clock's step, applies the wrap mode (an unknown one logs
    // "Unknown wrapMode", leaves the time unwrapped and fires nothing), fires the clip's events crossed on
    // the way on target's scripts (none without a target), then runs the automatic end fade of wrap modes
    // 0 and 1 and the running weight fade. A range of no length plays as wrap mode 1. An event function
    // that sets the time, or the speed's sign, ends the firing of this update; a reversal inside one
    // places the time where that event was crossed, and a speed of 0 set there parks the cursor on it.
    // True when the state stopped itself in this update.
    bool UpdateTime(double globalTime, Orvel::Component* target = nullptr);
    // Fires the events from the cursor on, in the direction, up to and including end; false when a called
    // function changed the time or the direction. A reversal places the time at reference + (event time -
    // rangeReference), negated when reversePlacement is set.
    bool FireEvents(bool forward, Orvel::Component& target, bool reversePlacement, float end,
                    float rangeReference, double reference);
    enum CursorMode : uint8_t
    {
        kCursorInStep = 0,
        kCursorResync = 1,    // the time or the direction changed: found again before the next walk
        kCursorExhausted = 2, // no event ahead in the walking direction
        kCursorParked = 3,    // speed 0 set inside an event: stays on it
    };
    int32_t GetEventCursor() const { return m_EventCursor; }
    CursorMode GetCursorMode() const { return m_CursorMode; }

    void SetTime(double seconds);
    void SetSpeed(float speed);
    void SetWrapMode(int32_t mode);
    // Enabling a disabled state restarts its clock from the time manager's current time.
    void SetEnabled(bool enabled);
    void SetLayer(int32_t layer);
    // Disables, ends any fade and rewinds; an enabled state that is destroyed when stopped is marked for
    // destruction.
    void Stop();
    // Sets the weight at once, ending any fade.
    void SetWeight(float weight, bool stopWhenFaded);
    // Starts a fade to target over length seconds (immediate for 0.001 or less); a running fade to the same
    // target keeps its speed when that is faster.
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    // How long before the end a wrap mode 0 or 1 state starts fading out.
    void SetEndFadeLength(float seconds) { m_EndFadeLength = seconds; }

    // True without mixing transforms, or when transform is one of them or below a recursive one.
    bool ShouldMixTransform(Transform& transform) const;
    void AddMixingTransform(int32_t transformID, bool recursive);
    void RemoveMixingTransform(int32_t transformID);

    // Bracket the component's extra sample of a state that stopped itself in this update: its last pose at
    // a tiny weight, enabled, then everything as it was.
    void BeginFinalSample();
    void EndFinalSample();

    // The per-curve bound targets the component's sampling uses: owned, or shared with another state.
    void AllocateCurveBindings(size_t count);
    void ShareCurveBindings(const AnimationState& other);
    void** GetCurveBindings() const { return m_CurveBindings; }

    // The clip told the state it changed (refreshes the range and event flag) or is going (clip null).
    void OnClipChanged(AnimationClip* clip);

    const String& GetName() const { return m_Name; }
    void SetName(const String& name) { m_Name = name; }
    const String& GetParentName() const { return m_ParentName; }
    void SetParentName(const String& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    float GetWeight() const { return m_Weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    int32_t GetLayer() const { return m_Layer; }
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    // While the component synchronises a layer, the speed time advances by.
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    std::pair<float, float> GetRange() const { return m_Range; }
    // The end of the clip's range: the state's length.
    float GetLength() const { return m_Range.second; }
    float GetStopTime() const { return m_StopTime; }
    float GetEndFadeLength() const { return m_EndFadeLength; }
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on)
    {
        m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag);
    }
    // The managed AnimationState scripts hold, kept alive by a strong handle while the state lives; its
    // first field points back here. Release clears that field (later calls on it raise "GetRef") and frees
    // the handle; the destructor releases too, but a component being destroyed releases its states'
    // objects first, on the main thread.
    ScriptingObjectPtr GetScriptingObject() const;
    void SetScriptingObject(ScriptingObjectPtr object);
    void ReleaseScriptingObject();

    // Collected and cleared by the component after each update.
    int32_t GetChangeMask() const { return m_ChangeMask; }
    void ClearChangeMask() { m_ChangeMask = 0; }

private:
    bool UpdateFadeAndStop(float dt);
    bool UpdateFade(bool snap, float elapsed);
    void UpdateStopTime();
    void FreeCurveBindings();

    void** m_CurveBindings = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_EndFadeLength = 0.0f;
    float m_TargetWeight = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_ChangeMask = 0;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = kBlend;
    float m_FadeSpeed = 0.0f;
    float m_StoppedAtTime = 0.0f;
    float m_SavedWeight = 0.0f;
    int32_t m_EventCursor = -1;
    CursorMode m_CursorMode = kCursorResync;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ScriptingGCHandle m_ScriptingHandle = 0;

public:
    // Membership in the clip's list of states (the clip's callback finds the state from it).
    AnimationStateClipLink m_ClipLink;

private:
    String m_Name;
    String m_ParentName;
    std::set<std::pair<int32_t, bool>> m_MixingTransforms; // (transform instance ID, recursive)
};

// The state a link of a clip's state list belongs to.
AnimationState& StateOfClipLink(AnimationClipStateLink& link);

// The clip-changed callback the Animation class installs: tells every state in the list, and empties the
// list when the clip goes.
void LegacyClipChangedCallback(AnimationClip* clip, AnimationClipStateLink& states);
