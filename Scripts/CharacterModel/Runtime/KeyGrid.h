#pragma once

#include "Scripts/CharacterModel/Runtime/KeyAxis.h"

#include <cstdint>

// The parameter axes that key a deformer's or drawable's data, axis 0
// first. Keyed data holds one entry per combination of keys, axis 0 varying
// fastest.
namespace Puppet
{
class KeyGrid : public StreamRecord
{
    CALVEX_CLASS(KeyGrid, StreamRecord);

public:
    calvex::Ref<calvex::Array<calvex::Ref<KeyAxis>>> axes;

    // One list, each element a KeyAxis.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
    // The product of the axes' key counts (1 without axes), in 64 bits so a
    // file's counts cannot overflow it; a null axis counts as no keys.
    int64_t CombinationCount() const;
};
} // namespace Puppet
