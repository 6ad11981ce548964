/*
 * Answers the animation module's questions about an object by casting it to `Animator` and reading
 * that component. Three functions give the skeleton facts, the skin-pose fence and the pose
 * source; InstallAnimatorForwarders puts them in one table and hands it to SetAnimatorForwarders.
 * An object that is no `Animator` gets false or null.
 */
#include "Runtime/Animation/AnimationModuleAnimator.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/SkinPoseJob.h"

namespace
{
// A cast that only reads the object's own type: the pose source is asked on job workers.
Animator* AsAnimator(Object& object)
{
    return dynamic_cast<Animator*>(&object);
}

bool AnimatorSkeletonFactsOf(Object& object, AnimatorSkeletonFacts& facts)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr)
        return false;
    // With a transform hierarchy the avatar fields keep what the caller put there and the animator
    // is not prepared.
    facts.hasTransformHierarchy = animator->m_HasTransformHierarchy;
    if (facts.hasTransformHierarchy)
        return true;
    // Must come before the avatar constant is read, since an unbound animator gets its binding
    // here.
    animator->PrepareForUpdate();
    facts.avatar = animator->GetAvatarConstant();
    facts.avatarAsset = DereferenceInstanceIDOfClass(animator->m_Avatar.GetInstanceID(), Avatar::kClassID);
    return true;
}

JobFence* AnimatorSkinPoseFence(Object& object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? &animator->GetSkinPoseFence() : nullptr;
}

bool AnimatorPoseSourceOf(Object& object, AnimatorPoseSource& source)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr)
        return false;
    const trovant::AvatarWorkspace* workspace = animator->GetAvatarWorkspace();
    const trovant::AvatarMemory* memory = animator->GetAvatarMemory();
    source.avatar = animator->GetAvatarConstant();
    // Without a workspace the pose is null, and without avatar memory the output counts as not
    // ready; the answer is still true.
    source.pose = workspace != nullptr ? workspace->m_SkeletonMatrixPose : nullptr;
    source.outputReady = memory != nullptr && memory->m_SkeletonPoseOutputReady != 0;
    return true;
}
} // namespace

void InstallAnimatorForwarders()
{
    AnimatorForwarders forwarders;
    forwarders.skeletonFacts = &AnimatorSkeletonFactsOf;
    forwarders.jobFence = &AnimatorSkinPoseFence;
    forwarders.poseSource = &AnimatorPoseSourceOf;
    SetAnimatorForwarders(forwarders);
}
