#pragma once

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

// One part of a model: its identifier, initial visibility, a second flag the
// runtime keeps but never uses, and its deformers and drawables in file
// order. A new part is visible. Its state carries the opacity the
// application sets.
namespace Puppet
{
class PartState;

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

    // A new state at opacity 1 when the part is visible, else 0.
    calvex::Ref<PartState> CreateState();
    bool IsVisible() const { return visible; }
    const calvex::Ref<PartId>& GetId() const { return id; }
    const calvex::Ref<calvex::Array<calvex::Ref<Deformer>>>& GetDeformers() const { return deformers; }
    const calvex::Ref<calvex::Array<calvex::Ref<Drawable>>>& GetDrawables() const { return drawables; }
};
} // namespace Puppet
