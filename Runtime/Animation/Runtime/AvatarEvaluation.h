#pragma once

#include "Runtime/Animation/Runtime/Avatar.h"

// The per-update steps that turn an animator's evaluated graph into the
// avatar's world transform and, for a humanoid, its skeleton pose, called in
// this order: AvatarComputeRoot, AvatarIntegrateRootMotion,
// AvatarRetargetHumanPose (which runs AvatarFootPass), then AvatarSolveIK
// and AvatarWriteSkeletonPose. Steps that need a human do nothing for a
// generic avatar; none reports failure.
namespace trovant
{

struct AvatarRecords
{
    const AvatarConstant& constant;
    const AvatarInput& input;
    AvatarMemory& memory;
    AvatarWorkspace& workspace;
    AvatarOutput& output;
};

// The root transform of the step, with the pivot between the feet.
void AvatarComputeRoot(const AvatarRecords& a);
// The avatar's world transform moved by the step's root motion (scaled by
// the human scale for a humanoid).
void AvatarIntegrateRootMotion(const AvatarRecords& a);
// The human pose onto the human skeleton; samePose: the workspace's main
// pose is also the placement pose.
void AvatarRetargetHumanPose(const AvatarRecords& a, bool samePose);
// side 1: the left foot (goal 0), side 0: the right foot (goal 1).
void AvatarFootPass(const AvatarRecords& a, int side);
void AvatarSolveIK(const AvatarRecords& a, bool hints);
void AvatarWriteSkeletonPose(const AvatarRecords& a);

} // namespace trovant
