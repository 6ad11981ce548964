#pragma once

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

// One part of a model: its identifier, initial visibility, a second flag the
// runtime keeps but never uses, and its deformers and drawables in file
// order. A new part is visible.
namespace Puppet
{
class PuppetPart : public StreamRecord
{
    CALVEX_CLASS(PuppetPart, StreamRecord);

public:
    bool visible;
    bool secondFlag;
    calvex::Ref<PartId> id;
    calvex::Ref<calvex::Array<calvex::Ref<Deformer>>> deformers;
    calvex::Ref<calvex::Array<calvex::Ref<Drawable>>> drawables;

    void Ctor();
    // One byte whose bits 7 and 6 are the second flag and the visible flag,
    // the identifier, the list of deformers, the list of drawables.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
