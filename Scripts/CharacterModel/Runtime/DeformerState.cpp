/*
 * Registers a deformer's frame values with the class builder and gives a new state its starting
 * values. GridDeformer then drives the state: SetupInterpolate writes the outside flag, and
 * SetupTransform decides availability and combines the parent's total opacity with its own.
 */
#include "Scripts/CharacterModel/Runtime/DeformerState.h"

#include "Scripts/CharacterModel/Runtime/Deformer.h"

namespace Puppet
{
void DeformerState::Reflect(calvex::ClassBuilder<DeformerState>& r)
{
    using calvex::FA::Public;
    r.Field("deformer", &DeformerState::deformer, Public);
    r.Field("partIndex", &DeformerState::partIndex, Public);
    r.Field("outside", &DeformerState::outside, Public);
    r.Field("available", &DeformerState::available, Public);
    r.Field("totalScale", &DeformerState::totalScale, Public);
    r.Field("opacity", &DeformerState::opacity, Public);
    r.Field("totalOpacity", &DeformerState::totalOpacity, Public);
    r.Field("parentIndexCache", &DeformerState::parentIndexCache, Public);
    r.Method(".ctor", &DeformerState::Ctor);
    r.Method("IsAvailable", &DeformerState::IsAvailable);
}

void DeformerState::Ctor(const calvex::Ref<Deformer>& owner)
{
    deformer = owner;
    partIndex = 0;
    outside = false;
    available = true;
    // GridDeformer::SetupTransform returns early for a deformer without a parent and leaves
    // totalScale alone, so the value set here stays in force.
    totalScale = 1.0f;
    opacity = 1.0f;
    totalOpacity = 1.0f;
    parentIndexCache = kParentNotLookedUp;
}
} // namespace Puppet
