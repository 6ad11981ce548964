#pragma once

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

#include <cstdint>

// A deformer that bends its children through a lattice of (columns + 1) ×
// (rows + 1) points, one lattice per key combination of its grid; point
// (i, j) lies at float index 2 · (i + j · (columns + 1)). Points come in the
// lattice's unit square: inside it they map through the triangle of their
// cell (cells split from the lower-right to the upper-left point); outside
// it through the affine map E fitted to the four corners, blended with the
// lattice's border within two squares of it. A point that is not a finite
// number maps through E. Under a parent the whole lattice is mapped into the
// parent's space each frame. Its outside flag is shared by every grid
// deformer, so evaluations never run concurrently.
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

    calvex::Ref<DeformerState> CreateState(const calvex::Ref<PuppetState>& state) override;
    // Nothing changes unless a parameter of the keys changed.
    void SetupInterpolate(const calvex::Ref<PuppetState>& state,
                          const calvex::Ref<DeformerState>& deformerState) override;
    // Under a parent the lattice is placed only when the parent is found and
    // available; otherwise the deformer is unavailable and the placed lattice
    // keeps what it held.
    void SetupTransform(const calvex::Ref<PuppetState>& state,
                        const calvex::Ref<DeformerState>& deformerState) override;
    void TransformPoints(const calvex::Ref<PuppetState>& state,
                         const calvex::Ref<DeformerState>& deformerState, const calvex::Ref<Floats>& source,
                         const calvex::Ref<Floats>& destination, int32_t pointCount, int32_t offset,
                         int32_t stride) override;
    int32_t GetKind() override { return kGridKind; }
    int32_t GetGridPointCount() const { return (columns + 1) * (rows + 1); }

    // Maps points through a lattice of the given cells. A point inside the
    // square of a lattice without cells is left unwritten, with a log line.
    static void WarpPoints(const calvex::Ref<Floats>& source, const calvex::Ref<Floats>& destination,
                           int32_t pointCount, int32_t offset, int32_t stride,
                           const calvex::Ref<Floats>& grid, int32_t columns, int32_t rows);

private:
    static calvex::Ref<Flags> s_Outside;
};
} // namespace Puppet
