/*
 * Reads one axis from the stream and caches its parameter's index under a stamp. A reader that
 * gets kNotResolved is expected to find the index and store it with the current stamp.
 */
#include "Scripts/CharacterModel/Runtime/KeyAxis.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void KeyAxis::Reflect(calvex::ClassBuilder<KeyAxis>& r)
{
    using calvex::FA::Public;
    r.Field("parameter", &KeyAxis::parameter, Public);
    r.Field("keyCount", &KeyAxis::keyCount, Public);
    r.Field("keys", &KeyAxis::keys, Public);
    r.Field("cachedParameterIndex", &KeyAxis::cachedParameterIndex, Public);
    r.Field("cacheStamp", &KeyAxis::cacheStamp, Public);
    r.Field("keyIndex", &KeyAxis::keyIndex, Public);
    r.Field("fraction", &KeyAxis::fraction, Public);
    r.Method(".ctor", &KeyAxis::Ctor);
    r.Method("GetCachedParameterIndex", &KeyAxis::GetCachedParameterIndex);
    r.Method("SetCachedParameterIndex", &KeyAxis::SetCachedParameterIndex);
}

// The stamp of -1 makes a first look-up under any other stamp miss.
void KeyAxis::Ctor()
{
    cachedParameterIndex = kNotResolved;
    cacheStamp = -1;
}

// A mismatch clears the index but leaves the old stamp; only SetCachedParameterIndex makes the
// cache valid for a new one.
int32_t KeyAxis::GetCachedParameterIndex(int32_t stamp)
{
    if (cacheStamp != stamp)
        cachedParameterIndex = kNotResolved;
    return cachedParameterIndex;
}

void KeyAxis::SetCachedParameterIndex(int32_t index, int32_t stamp)
{
    cachedParameterIndex = index;
    cacheStamp = stamp;
}

// The reads consume the stream in order, so they must keep this sequence.
void KeyAxis::Read(const calvex::Ref<PuppetReader>& reader)
{
    parameter = reader->ReadObjectOf<ParameterId>();
    keyCount = reader->ReadInt();
    keys = reader->ReadObjectOf<calvex::Array<float>>();
}
} // namespace Puppet
