#pragma once

#include "Scripts/EngineAPI/Animation/AnimationState.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// The legacy animation component as scripts see it: plays, cross-fades, stops
// and samples its states by name. Calls on a destroyed component raise a
// null-reference exception; an unknown state name is logged by the component.
namespace OrvelEngine
{
// Which states a play stops: those on the target's layer, or all of them.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

class AnimationStateEnumerator;

class Animation : public Behaviour
{
    CALVEX_CLASS(Animation, Behaviour);

public:
    void Ctor() {}
    void Stop();
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(calvex::Ref<calvex::String> name);
    bool Play();
    bool Play(PlayMode mode);
    bool Play(calvex::Ref<calvex::String> name);
    bool Play(calvex::Ref<calvex::String> name, PlayMode mode);
    void CrossFade(calvex::Ref<calvex::String> name);
    void CrossFade(calvex::Ref<calvex::String> name, float fadeLength);
    void CrossFade(calvex::Ref<calvex::String> name, float fadeLength, PlayMode mode);
    // The whole clip under the name; frames first to last of it (at its sample rate), with a closing key one
    // frame after the last when addLoopFrame is set.
    void AddClip(calvex::Ref<AnimationClip> clip, calvex::Ref<calvex::String> newName);
    void AddClip(calvex::Ref<AnimationClip> clip, calvex::Ref<calvex::String> newName, int32_t firstFrame,
                 int32_t lastFrame);
    void AddClip(calvex::Ref<AnimationClip> clip, calvex::Ref<calvex::String> newName, int32_t firstFrame,
                 int32_t lastFrame, bool addLoopFrame);
    // Walks the states in the component's order, queued clones included.
    calvex::Ref<AnimationStateEnumerator> GetEnumerator();
    // The number of states, for the enumerator and the index look-up.
    int32_t GetStateCount();
    // Raises "Animation State out of bounds!" for an index below 0 or not below the count.
    calvex::Ref<AnimationState> GetStateAtIndex(int32_t index);
};

// A foreach over an Animation: MoveNext reads the count each time and steps on even past the end;
// Current raises the index look-up's exception outside the states.
class AnimationStateEnumerator : public calvex::MObject, public calvex::IEnumerator
{
    CALVEX_CLASS(AnimationStateEnumerator, calvex::MObject);

public:
    void Ctor(calvex::Ref<Animation> outer)
    {
        m_Outer = outer;
        m_CurrentIndex = -1;
    }
    bool MoveNext() override;
    calvex::Ref<calvex::MObject> get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

private:
    calvex::Ref<Animation> m_Outer;
    int32_t m_CurrentIndex = -1;
};
} // namespace OrvelEngine
