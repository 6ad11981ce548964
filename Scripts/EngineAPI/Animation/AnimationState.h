#pragma once

#include "Scripts/EngineAPI/Animation/AnimationClip.h"

#include <cstdint>

// One state of a legacy Animation component as scripts see it: its time, speed, length, layer, clip and
// name. The component makes it (one object per native state, the same on every look-up); once the
// component has deleted the state every call raises NullReferenceException "GetRef".
namespace OrvelEngine
{
class AnimationState : public calvex::MObject
{
    CALVEX_CLASS(AnimationState, calvex::MObject);
    void* m_Ptr;

public:
    float get_time();
    void set_time(float time);
    float get_speed();
    void set_speed(float speed);
    // The end of the clip's time range.
    float get_length();
    void set_layer(int32_t layer);
    // Null once the clip is gone.
    calvex::Ref<AnimationClip> get_clip();
    calvex::Ref<calvex::String> get_name();
};
} // namespace OrvelEngine
