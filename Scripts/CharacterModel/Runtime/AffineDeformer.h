#pragma once

#include "Scripts/CharacterModel/Runtime/AffineFrame.h"
#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

// A deformer that places its children by one affine frame per key
// combination of its grid.
namespace Puppet
{
class AffineDeformer : public Deformer
{
    CALVEX_CLASS(AffineDeformer, Deformer);

public:
    calvex::Ref<KeyGrid> keyGrid;
    calvex::Ref<calvex::Array<calvex::Ref<AffineFrame>>> frames;

    // The deformer header, the key grid, the list of frames, the opacities.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
