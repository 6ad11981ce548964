#pragma once

#include "Scripts/EngineAPI/Animation/Motion.h"

// An animation clip as scripts see it: its length in seconds, the end of its
// time range for a legacy clip, the muscle clip's span for a clip animators
// play. A null or destroyed clip raises NullReferenceException.
namespace OrvelEngine
{
class AnimationClip : public Motion
{
    CALVEX_CLASS(AnimationClip, Motion);

public:
    void Ctor() {}
    float get_length();
};
} // namespace OrvelEngine
