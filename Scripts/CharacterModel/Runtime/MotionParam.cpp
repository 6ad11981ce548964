/*
 * Registers the fields and methods of a motion line's record with the runtime and sets up a new
 * one, which its creator then fills with values.
 */
#include "Scripts/CharacterModel/Runtime/MotionParam.h"

namespace Puppet
{
void MotionParam::Reflect(calvex::ClassBuilder<MotionParam>& r)
{
    using calvex::FA::Public;
    r.Field("name", &MotionParam::name, Public);
    r.Field("values", &MotionParam::values, Public);
    r.Field("type", &MotionParam::type, Public);
    r.Field("fadeInMillis", &MotionParam::fadeInMillis, Public);
    r.Field("fadeOutMillis", &MotionParam::fadeOutMillis, Public);
    r.Method(".ctor", &MotionParam::Ctor);
    r.Method("GetValueCount", &MotionParam::GetValueCount);
}

void MotionParam::Ctor(const calvex::Ref<calvex::String>& paramName, int32_t kind)
{
    name = paramName;
    // An empty array rather than null, so code may read the length before values are assigned.
    values = calvex::Array<float>::New(0);
    type = kind;
    fadeInMillis = kUseMotionFade;
    fadeOutMillis = kUseMotionFade;
}
} // namespace Puppet
