#pragma once

#include "Scripts/CharacterModel/Runtime/AffineFrame.h"
#include "Scripts/CharacterModel/Runtime/DeformerState.h"

// An affine deformer's state: the frame blended from its keys (in its
// parent's input coordinates) and, only for a deformer with a parent, that
// frame placed in the parent's output space. Both start as identity frames.
namespace Puppet
{
class AffineDeformerState : public DeformerState
{
    CALVEX_CLASS(AffineDeformerState, DeformerState);

public:
    calvex::Ref<AffineFrame> localFrame;
    calvex::Ref<AffineFrame> placedFrame;

    void Ctor(const calvex::Ref<Deformer>& owner, bool hasParent);

    // The frame points map through: the placed one when there is one.
    AffineFrame& ActiveFrame() const { return placedFrame.IsNull() ? *localFrame : *placedFrame; }
};
} // namespace Puppet
