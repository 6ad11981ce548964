#pragma once

#include "Runtime/Animation/Runtime/Human.h"

// Muscle space to a pose of the human skeleton: the local pose of a
// HumanPose placed under the avatar's root, its translation degrees of
// freedom, and the limb fixes that keep a bone inside its muscle frame or
// move a child's twist to its parent without turning the child in the world.
// The scratch pose is one of the human skeleton; it receives rotation-only
// globals relative to the parent bone's parent.
namespace trovant
{

// The parent bone's local rotation kept within its muscle frame and its bone
// direction; the child's global rotation is unchanged.
void ConstrainBoneToMuscleFrame(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose,
                                int32_t parentBone, int32_t childBone);
// Up to passes turns of the parent about its bone axis by the child's twist,
// stopping below toleranceDegrees or once the twist grows from the third pass
// on; the child's global rotation is unchanged.
void TransferTwistToParent(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose,
                           int32_t parentBone, int32_t childBone, int passes, float toleranceDegrees);
// ConstrainBoneToMuscleFrame on the arms (hand, then lower arm) and legs.
void ConstrainLimbBones(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose);

// The local pose of humanPose under rootTransform: muscles to rotations, the
// body placed by its centre of mass and orientation. With a secondPose, its
// goals and muscles are used and humanPose fixes only the placement.
// workPose receives the placed root and goals; globalPose is scratch.
void HumanPoseToSkeleton(const Human& human, const HumanPose& humanPose, const HumanPose* secondPose,
                         const math::xform& rootTransform, HumanPose& workPose, SkeletonPose& localPose,
                         SkeletonPose& globalPose);
// Moves the seven translation bones by the pose's m_TDoFArray, in their
// reference bones' frames; globalPose is scratch.
void ApplyTranslationDoF(const Human& human, const HumanPose& workPose, SkeletonPose& localPose,
                         SkeletonPose& globalPose);

} // namespace trovant
