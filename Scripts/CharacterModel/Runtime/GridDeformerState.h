#pragma once

#include "Scripts/CharacterModel/Runtime/DeformerState.h"

#include <cstdint>

// A grid deformer's state: the lattice blended from its keys and, only for a
// deformer with a parent, that lattice mapped into the parent's output space;
// both of 2 · gridPoints floats, allocated once.
namespace Puppet
{
class GridDeformerState : public DeformerState
{
    CALVEX_CLASS(GridDeformerState, DeformerState);

public:
    calvex::Ref<calvex::Array<float>> interpolatedGrid;
    calvex::Ref<calvex::Array<float>> placedGrid;

    void Ctor(const calvex::Ref<Deformer>& owner, int32_t gridPoints, bool hasParent);

    // The lattice points map through: the placed one when there is one.
    const calvex::Ref<calvex::Array<float>>& ActiveGrid() const
    {
        return placedGrid.IsNull() ? interpolatedGrid : placedGrid;
    }
};
} // namespace Puppet
