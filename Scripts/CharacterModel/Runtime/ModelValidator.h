#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetData.h"

// Checks a model file's records before a load keeps any of them, so that
// nothing later trusts a count the file got wrong: every required record and
// array present (targets and clip lists may be null), counts not negative,
// keyed arrays as long as their key grid's combination count, point arrays
// as long as their point count, triangle indices inside the points, at most
// kMaxMeshPoints points per mesh, kMaxGridPoints lattice points per grid
// deformer and kMaxDrawables drawables, draw orders
// within ±kMaxDrawOrder, every float finite. The first fault raises a format
// error naming the record and the field.
namespace Puppet
{
void ValidateModel(const calvex::Ref<PuppetData>& data);
} // namespace Puppet
