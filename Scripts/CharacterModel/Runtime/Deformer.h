#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

// The base of the deformer records: the deformer's identifier, the deformer
// it is attached to (the root identifier or null for the canvas), a visible
// flag the file does not carry, and from version 10 one opacity per key
// combination (null before).
namespace Puppet
{
class Deformer : public StreamRecord
{
    CALVEX_CLASS(Deformer, StreamRecord);

public:
    calvex::Ref<DeformerId> id;
    calvex::Ref<DeformerId> targetId;
    bool visible;
    calvex::Ref<calvex::Array<float>> opacities;

    void Ctor();

protected:
    // The identifier and the target: the fields every deformer starts with.
    void ReadHeader(PuppetReader& reader);
    // From version 10 the opacities, a float array without a tag.
    void ReadOpacities(PuppetReader& reader);
};
} // namespace Puppet
