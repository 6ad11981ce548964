/*
 * Forwards each property of a legacy animation state to the engine through call slots bound by
 * name. The object holds nothing but a native address, registered with the runtime in Reflect, so
 * no value is cached here and each read reflects the engine's current state.
 */
#include "Scripts/EngineAPI/Animation/AnimationState.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
namespace
{
// Each slot's text is the managed signature, and its template arguments must agree with it. The
// object comes first in the C++ signature but is absent from the text: set_time(System.Single) is
// called with an MObject* and a float.
InternalCall<float(MObject*)> s_GetTime{"OrvelEngine.AnimationState::get_time()"};
InternalCall<void(MObject*, float)> s_SetTime{"OrvelEngine.AnimationState::set_time(System.Single)"};
InternalCall<float(MObject*)> s_GetSpeed{"OrvelEngine.AnimationState::get_speed()"};
InternalCall<void(MObject*, float)> s_SetSpeed{"OrvelEngine.AnimationState::set_speed(System.Single)"};
InternalCall<float(MObject*)> s_GetLength{"OrvelEngine.AnimationState::get_length()"};
InternalCall<void(MObject*, int32_t)> s_SetLayer{"OrvelEngine.AnimationState::set_layer(System.Int32)"};
InternalCall<MObject*(MObject*)> s_GetClip{"OrvelEngine.AnimationState::get_clip()"};
InternalCall<String*(MObject*)> s_GetName{"OrvelEngine.AnimationState::get_name()"};
} // namespace

void AnimationState::Reflect(calvex::ClassBuilder<AnimationState>& r)
{
    using Self = AnimationState;
    r.Native(&Self::m_Ptr);
    r.Property("time", &Self::get_time, &Self::set_time);
    r.Property("speed", &Self::get_speed, &Self::set_speed);
    r.Property("length", &Self::get_length);
    // The layer can be set but not read through this class, so the setter is registered as a plain
    // method under its accessor name rather than as a property.
    r.Method("set_layer", &Self::set_layer, calvex::MA::Public);
    r.Property("clip", &Self::get_clip);
    r.Property("name", &Self::get_name);
}

float AnimationState::get_time()
{
    return s_GetTime(this);
}

void AnimationState::set_time(float time)
{
    s_SetTime(this, time);
}

float AnimationState::get_speed()
{
    return s_GetSpeed(this);
}

void AnimationState::set_speed(float speed)
{
    s_SetSpeed(this, speed);
}

float AnimationState::get_length()
{
    return s_GetLength(this);
}

void AnimationState::set_layer(int32_t layer)
{
    s_SetLayer(this, layer);
}

Ref<AnimationClip> AnimationState::get_clip()
{
    // The engine hands back an untyped object. The cast is unchecked and leaves null as null, so
    // callers must test the result before using the clip.
    return Ref<AnimationClip>(static_cast<AnimationClip*>(s_GetClip(this)));
}

Ref<String> AnimationState::get_name()
{
    return Ref<String>(s_GetName(this));
}
} // namespace OrvelEngine
