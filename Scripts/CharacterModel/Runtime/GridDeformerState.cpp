/*
 * Sets up a grid deformer's lattice buffers and registers them for reflection.
 */
#include "Scripts/CharacterModel/Runtime/GridDeformerState.h"

#include "Scripts/CharacterModel/Runtime/Deformer.h"

namespace Puppet
{
void GridDeformerState::Reflect(calvex::ClassBuilder<GridDeformerState>& r)
{
    using calvex::FA::Public;
    r.Field("interpolatedGrid", &GridDeformerState::interpolatedGrid, Public);
    r.Field("placedGrid", &GridDeformerState::placedGrid, Public);
    r.Method(".ctor", &GridDeformerState::Ctor);
}

void GridDeformerState::Ctor(const calvex::Ref<Deformer>& owner, int32_t gridPoints, bool hasParent)
{
    DeformerState::Ctor(owner);
    // Two floats per point; widening before the multiplication keeps the product from overflowing
    // an int.
    interpolatedGrid = calvex::Array<float>::New(int64_t{2} * gridPoints);
    // Without a parent this stays null, which ActiveGrid takes as its cue.
    if (hasParent)
        placedGrid = calvex::Array<float>::New(int64_t{2} * gridPoints);
}
} // namespace Puppet
