#pragma once

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include <cstdint>

// The part record of older files: readable, but no PuppetPart, so it can
// never stand in a model's part list (the list's check names both classes).
namespace Puppet
{
class LegacyPart : public StreamRecord
{
    CALVEX_CLASS(LegacyPart, StreamRecord);

public:
    calvex::Ref<PartId> id;
    calvex::Ref<calvex::Array<calvex::Ref<Drawable>>> drawables;
    calvex::Ref<calvex::Array<calvex::Ref<Deformer>>> deformers;
    int32_t index;

    void Ctor();
    // The identifier, the list of drawables, the list of deformers.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
