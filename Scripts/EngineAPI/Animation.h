#pragma once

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
    // The number of states, for the enumerator and the index look-up.
    int32_t GetStateCount();
};
} // namespace OrvelEngine
