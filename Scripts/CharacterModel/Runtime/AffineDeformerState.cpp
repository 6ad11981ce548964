/*
 * Sets up the frames that an affine deformer's setup calls fill and its point mapping reads.
 */
#include "Scripts/CharacterModel/Runtime/AffineDeformerState.h"

#include "Scripts/CharacterModel/Runtime/Deformer.h"

namespace Puppet
{
void AffineDeformerState::Reflect(calvex::ClassBuilder<AffineDeformerState>& r)
{
    using calvex::FA::Public;
    r.Field("localFrame", &AffineDeformerState::localFrame, Public);
    r.Field("placedFrame", &AffineDeformerState::placedFrame, Public);
    r.Method(".ctor", &AffineDeformerState::Ctor);
}

void AffineDeformerState::Ctor(const calvex::Ref<Deformer>& owner, bool hasParent)
{
    DeformerState::Ctor(owner);
    localFrame = calvex::New<AffineFrame>();
    // Left null without a parent: ActiveFrame takes the null as the sign to use the local frame.
    if (hasParent)
        placedFrame = calvex::New<AffineFrame>();
}
} // namespace Puppet
