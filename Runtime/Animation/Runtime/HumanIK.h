#pragma once

#include "Runtime/Animation/Runtime/Human.h"

// The human rig's inverse kinematics: the spine, neck, head and eyes turn
// towards the pose's look-at position, and each limb whose goal has a weight
// bends and turns so that its end bone reaches the goal. It works on a local
// pose of the human skeleton (changed), its global pose (valid on entry,
// kept valid where later steps read it) and a scratch pose for the twist
// transfer. Straight limbs, zero-length bones and targets at the bone leave
// the pose finite.
namespace trovant
{

void SolveHumanIK(const Human& human, const HumanPose& humanPose, SkeletonPose& localPose,
                  SkeletonPose& globalPose, SkeletonPose& scratchPose);

// The world rotation, weighted by weight, that turns a bone at bonePosition
// so that the gaze from eyePoint along -rotate(frameRotation, axis) meets
// target; the identity when the target or the gaze start is at the bone.
math::float4 AimBone(const math::float4& bonePosition, const math::float4& eyePoint,
                     const math::float4& frameRotation, const math::float4& axis, const math::float4& target,
                     float weight);
// Lengthens the limb's middle and end bones by up to the stretch factor when
// target lies beyond (1 - stretch) of its reach.
void StretchLimb(int32_t top, int32_t middle, int32_t end, const math::float4& target, float stretch,
                 SkeletonPose& localPose, const SkeletonPose& globalPose);
// Bends the middle joint and turns the top bone so that the end reaches the
// goal's position; weight blends the middle bone's change linearly and the
// top bone's by 1 - (1 - weight)^4.
void SolveTwoBoneLimb(const Human& human, int32_t top, int32_t middle, int32_t end, const math::xform& goal,
                      SkeletonPose& localPose, SkeletonPose& globalPose, float weight);
// Turns the limb about its axis so that the middle joint points towards the
// hint; nothing when the limb is nearly straight (the middle joint within
// tolerance of the limb's length of the axis) or the hint lies on the axis.
void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                   const math::float4& hint, SkeletonPose& localPose, SkeletonPose& globalPose, float weight,
                   float tolerance);
// The goal's end bone takes the global rotation, its twist moved to the
// middle bone.
void SetEndRotation(const Human& human, const math::float4& rotation, uint32_t goal, SkeletonPose& localPose,
                    SkeletonPose& globalPose, SkeletonPose& scratchPose);

} // namespace trovant
