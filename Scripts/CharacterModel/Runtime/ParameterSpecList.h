#pragma once

#include "Scripts/CharacterModel/Runtime/ParameterSpec.h"

// The parameters a model file declares, in file order.
namespace Puppet
{
class ParameterSpecList : public StreamRecord
{
    CALVEX_CLASS(ParameterSpecList, StreamRecord);

public:
    calvex::Ref<calvex::Array<calvex::Ref<ParameterSpec>>> specs;

    calvex::Ref<calvex::Array<calvex::Ref<ParameterSpec>>> GetSpecs() const { return specs; }

    // One list, each element a ParameterSpec.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
