#pragma once

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

#include <cstdint>

// A deformer that bends its children through a lattice of (columns + 1) ×
// (rows + 1) points, one lattice per key combination of its grid; point
// (i, j) lies at float index 2 · (i + j · (columns + 1)).
namespace Puppet
{
class GridDeformer : public Deformer
{
    CALVEX_CLASS(GridDeformer, Deformer);

public:
    int32_t rows;
    int32_t columns;
    calvex::Ref<KeyGrid> keyGrid;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::Array<float>>>> grids;

    // The deformer header, rows and columns (ints), the key grid, the list of
    // lattices (float arrays), the opacities.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
