#pragma once

#include "Scripts/CharacterModel/Runtime/DrawableState.h"

#include <cstdint>

// One model's frame values of one textured mesh, besides those of every
// drawable: its target deformer's index in the state (−2 until looked up),
// this frame's blended points in the target's space, the points moved into
// model space (null for a mesh on the root, whose blended points are already
// there), and the mapped texture coordinates. The arrays are made once with
// the state and written in place every frame.
namespace Puppet
{
class MeshDrawable;

class MeshDrawableState : public DrawableState
{
    CALVEX_CLASS(MeshDrawableState, DrawableState);

public:
    int32_t cachedDeformerIndex;
    calvex::Ref<calvex::Array<float>> interpolatedPoints;
    calvex::Ref<calvex::Array<float>> transformedPoints;
    calvex::Ref<calvex::Array<float>> mappedUvs;

    void Ctor(const calvex::Ref<MeshDrawable>& owner);

    // The points the mesh is drawn with: model space either way.
    const calvex::Ref<calvex::Array<float>>& GetTransformedPoints() const
    {
        return transformedPoints.IsNull() ? interpolatedPoints : transformedPoints;
    }
};
} // namespace Puppet
