/*
 * Registers the fields of a mesh's frame state and marks its deformer as not yet looked up;
 * MeshDrawable::CreateState adds the arrays afterwards.
 */
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"

#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"

namespace Puppet
{
void MeshDrawableState::Reflect(calvex::ClassBuilder<MeshDrawableState>& r)
{
    using calvex::FA::Public;
    r.Field("cachedDeformerIndex", &MeshDrawableState::cachedDeformerIndex, Public);
    r.Field("interpolatedPoints", &MeshDrawableState::interpolatedPoints, Public);
    r.Field("transformedPoints", &MeshDrawableState::transformedPoints, Public);
    r.Field("mappedUvs", &MeshDrawableState::mappedUvs, Public);
    r.Method(".ctor", &MeshDrawableState::Ctor);
    r.Method("GetTransformedPoints", &MeshDrawableState::GetTransformedPoints);
}

void MeshDrawableState::Ctor(const calvex::Ref<MeshDrawable>& owner)
{
    DrawableState::Ctor(owner);
    // Same value as kNotLookedUp in MeshDrawable.cpp; change both together. A 0 here would pass
    // for a deformer already found.
    cachedDeformerIndex = -2;
}
} // namespace Puppet
