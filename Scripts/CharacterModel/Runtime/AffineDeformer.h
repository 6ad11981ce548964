#pragma once

#include "Scripts/CharacterModel/Runtime/AffineFrame.h"
#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

// A deformer that places its children by one affine frame per key
// combination of its grid: each frame the frames are blended for the
// parameters (the reflect flags come from corner 0), and under a parent the
// blended frame is placed in the parent's output space: its origin mapped
// through the parent, its angle turned by how the parent turns a short probe
// from the origin. Points map as origin + totalScale · R(angle) · (±x, ±y):
// scale y does not enter. Its scratch arrays and outside flag are shared by
// every affine deformer, so placements never run concurrently.
namespace Puppet
{
class AffineDeformerState;

class AffineDeformer : public Deformer
{
    CALVEX_CLASS(AffineDeformer, Deformer);

public:
    calvex::Ref<KeyGrid> keyGrid;
    calvex::Ref<calvex::Array<calvex::Ref<AffineFrame>>> frames;

    // The deformer header, the key grid, the list of frames, the opacities.
    void Read(const calvex::Ref<PuppetReader>& reader) override;

    calvex::Ref<DeformerState> CreateState(const calvex::Ref<PuppetState>& state) override;
    // Nothing changes unless a parameter of the keys changed.
    void SetupInterpolate(const calvex::Ref<PuppetState>& state,
                          const calvex::Ref<DeformerState>& deformerState) override;
    // Without a parent the total scale is scale x; with one the frame is
    // placed, and the deformer is available only when the parent is found
    // and available.
    void SetupTransform(const calvex::Ref<PuppetState>& state,
                        const calvex::Ref<DeformerState>& deformerState) override;
    void TransformPoints(const calvex::Ref<PuppetState>& state,
                         const calvex::Ref<DeformerState>& deformerState, const calvex::Ref<Floats>& source,
                         const calvex::Ref<Floats>& destination, int32_t pointCount, int32_t offset,
                         int32_t stride) override;
    int32_t GetKind() override { return kAffineKind; }

private:
    void BlendFrames(const calvex::Ref<PuppetState>& state, AffineFrame& target, int32_t blending);
    void Place(const calvex::Ref<PuppetState>& state, AffineDeformerState& own);
    // The parent's image of the probe direction from the origin, probing ever
    // shorter steps; unchanged when ten steps all map onto the origin.
    static void FindDirection(const calvex::Ref<PuppetState>& state, Deformer& parent,
                              const calvex::Ref<DeformerState>& parentState);
    static void EnsureScratch();

    static calvex::Ref<Floats> s_Origin;
    static calvex::Ref<Floats> s_Direction;
    static calvex::Ref<Floats> s_Transformed;
    static calvex::Ref<Floats> s_TransformedOrigin;
    static calvex::Ref<Floats> s_Difference;
    static calvex::Ref<Floats> s_Probe;
    static calvex::Ref<Flags> s_Outside;
};
} // namespace Puppet
