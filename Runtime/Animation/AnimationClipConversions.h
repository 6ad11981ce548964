#pragma once

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class AnimationClip;
namespace trovant
{
struct ClipMuscleConstant;
}

// What reading an animation clip's stored form does beyond filling fields:
// the generic bindings older files leave to be rebuilt from the muscle clip,
// the root-motion curve names of older files, and the bound on the muscle
// clip's up-front reservation.

// Appends one binding per bound transform value or animator value of the muscle clip's binding table: a
// position (3 values) gives class 4 attribute 1, a rotation (4) attribute 2, a scale (3) attribute 3, each
// with the transform's path; any other value gives class 95 with the value's identifier as attribute.
// Nothing without a clip or binding table.
void AppendGenericBindingsFromMuscleClip(const trovant::ClipMuscleConstant& muscle,
                                         dynamic_array<ClipGenericBinding>& bindings);

// Older files named the root motion "MotionT"/"MotionQ": Animator float curves of those names read as
// "RootT"/"RootQ", unless the clip is humanoid (its body curves keep the names they were made with).
void RenameMotionCurvesToRoot(AnimationClip& clip);

// The block reserved up front for a muscle clip: the stored size is a hint, never more than the bytes left in
// the stream could hold plus the constant itself (larger needs take further blocks).
uint64_t MuscleClipReservation(uint32_t storedSize, uint64_t bytesLeft);
