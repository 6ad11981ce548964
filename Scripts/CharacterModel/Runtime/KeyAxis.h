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
    static constexpr int32_t kNotResolved = -2;

    calvex::Ref<ParameterId> parameter;
    int32_t keyCount;
    calvex::Ref<calvex::Array<float>> keys;
    int32_t cachedParameterIndex;
    int32_t cacheStamp;
    int32_t keyIndex;
    float fraction;

    void Ctor();

    // The cached index when it was stored at this stamp; otherwise the cache
    // is reset and -2 (not resolved) returned.
    int32_t GetCachedParameterIndex(int32_t stamp);
    void SetCachedParameterIndex(int32_t index, int32_t stamp);
    const calvex::Ref<ParameterId>& GetParameterId() const { return parameter; }
    int32_t GetKeyCount() const { return keyCount; }
    const calvex::Ref<calvex::Array<float>>& GetKeyValues() const { return keys; }
    int32_t GetKeyIndex() const { return keyIndex; }
    void SetKeyIndex(int32_t index) { keyIndex = index; }
    float GetFraction() const { return fraction; }
    void SetFraction(float value) { fraction = value; }

    // The parameter identifier, the key count (int), the float array of keys.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
