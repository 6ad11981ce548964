#pragma once

#include "Runtime/Animation/Runtime/ClipInput.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"

// A humanoid clip's evaluation at one step: the sampled muscle-space pose
// re-expressed relative to the step's motion transform (the body's movement
// that becomes root motion), with the clip's root-motion options (height from
// the feet, level, orientation offset, keep and bake flags; all ignored when
// the clip has motion curves of its own), the loop seam blended into the
// pose, mirroring, the step's delta, velocities and feet speeds, and the
// transform of a body part at a target time for target matching. The record
// must hold what SampleHumanoidPreviousTransforms sampled at the previous
// time. Never fails and allocates nothing; a target index outside 0..5 is
// taken as 0.
namespace trovant
{

void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipInput& input,
                          const float* sampledValues, MotionOutput& record, HumanPose& pose,
                          ClipMemory& memory);

} // namespace trovant
