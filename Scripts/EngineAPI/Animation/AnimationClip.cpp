/*
 * Exposes a clip's length to scripts: the reflected property leads to get_length, which asks the
 * engine through a named call slot on every read.
 */
#include "Scripts/EngineAPI/Animation/AnimationClip.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
InternalCall<float(calvex::MObject*)> s_GetLength{"OrvelEngine.AnimationClip::get_length()"};
} // namespace

void AnimationClip::Reflect(calvex::ClassBuilder<AnimationClip>& r)
{
    r.Method(".ctor", &AnimationClip::Ctor);
    r.Property("length", &AnimationClip::get_length);
}

float AnimationClip::get_length()
{
    return s_GetLength(this);
}
} // namespace OrvelEngine
