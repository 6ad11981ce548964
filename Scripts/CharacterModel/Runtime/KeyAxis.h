#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include <cstdint>

// One parameter axis of a key grid: the parameter, its ascending key values,
// and what the keyed evaluation caches and finds on it (the parameter's
// index in a state with the state's initialisation stamp, the selected key
// and the fraction towards the next one).
namespace Puppet
{
class KeyAxis : public StreamRecord
{
    CALVEX_CLASS(KeyAxis, StreamRecord);

public:
    calvex::Ref<ParameterId> parameter;
    int32_t keyCount;
    calvex::Ref<calvex::Array<float>> keys;
    int32_t cachedParameterIndex;
    int32_t cacheStamp;
    int32_t keyIndex;
    float fraction;

    void Ctor();
    // The parameter identifier, the key count (int), the float array of keys.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
