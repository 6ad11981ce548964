#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

// One parameter a model file declares: its identifier, range and default
// value, registered in that order by the model state's initialisation.
namespace Puppet
{
class ParameterSpec : public StreamRecord
{
    CALVEX_CLASS(ParameterSpec, StreamRecord);

public:
    float minimum;
    float maximum;
    float defaultValue;
    calvex::Ref<ParameterId> id;

    float GetMinimum() const { return minimum; }
    float GetMaximum() const { return maximum; }
    float GetDefault() const { return defaultValue; }
    calvex::Ref<ParameterId> GetParameterId() const { return id; }

    // Minimum, maximum and default value (floats), then the identifier.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
