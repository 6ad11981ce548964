#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"

#include <cstdint>

struct SkeletonPoseJobData;
namespace trovant
{
struct AvatarConstant;
struct SkeletonMatrixPose;
} // namespace trovant

// The skin-pose job: a skinned mesh's bone matrices from the skeleton pose of an animator that keeps no
// transform per bone. It runs on a worker after the animator's evaluation, ordered by the animator's
// skin-pose fence, and reads the pose without locks.

// What an animator's skin pose is read from: its avatar constant, its workspace's matrix pose (null when
// the workspace keeps none) and whether the evaluation left global matrices in it this frame.
struct AnimatorPoseSource
{
    const trovant::AvatarConstant* avatar = nullptr;
    const trovant::SkeletonMatrixPose* pose = nullptr;
    bool outputReady = false;
};

// The global pose to skin from: the animator's own when it is output-ready, else a temporary made from the
// avatar's default pose (returned as both, freed with FreeSkinPose); no pose when the workspace has none.
struct SkinPose
{
    const trovant::SkeletonMatrixPose* pose = nullptr;
    trovant::SkeletonMatrixPose* temporary = nullptr;
};
SkinPose GetSkinPose(const AnimatorPoseSource& source, trovant::memory::Allocator& temporaryAllocator);
void FreeSkinPose(SkinPose& pose, trovant::memory::Allocator& temporaryAllocator);

// Writes the record's output from a global pose: with the record's mode set each bone's global matrix,
// otherwise each bone relative to the root bone's unscaled basis, times its bind pose when the record
// holds mesh data. Without a pose, or for a bone index outside it, the identity.
void WriteSkinMatrices(const trovant::SkeletonMatrixPose* pose, const SkeletonPoseJobData& job);

// The job function: asks the module for the record's animator's pose source, writes the output (logging
// "no animated pose. thread failure." and writing identities when there is no pose), then releases the
// mesh data and frees the record.
void ComputeSkinPose(void* record);
