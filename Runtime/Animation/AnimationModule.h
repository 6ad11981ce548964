#pragma once

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"

#include <cstdint>

namespace trovant
{
struct AvatarConstant;
}
struct AnimatorPoseSource;

// The animation module: `TrovantAnimation` answers `GetIAnimation` between engine start-up and shutdown
// (renderers, sprites, lights and scripts register their curve bindings through it into the generic
// binding cache; skinned renderers ask an animator for bone indices, its job fence and the skin-pose job),
// and `AnimationStateNetworkProvider` lets networking read and write a legacy component's states.

// What an animator tells the module about its skeleton: whether it drives a transform hierarchy, and
// its avatar's constant and asset (either may be null).
struct AnimatorSkeletonFacts
{
    bool hasTransformHierarchy = false;
    const trovant::AvatarConstant* avatar = nullptr;
    const Object* avatarAsset = nullptr;
};

// What the module asks of the animator component. The module start installs the `Animator`'s answers
// (AnimationModuleAnimator.h); with none installed bone indices answer false, the fence is null and the
// skin-pose job finds no pose. Each answer is false when the object is no animator.
struct AnimatorForwarders
{
    bool (*skeletonFacts)(Object& animator, AnimatorSkeletonFacts& facts) = nullptr;
    JobFence* (*jobFence)(Object& animator) = nullptr;
    // Read on a job worker, ordered after the animator's evaluation by its fence.
    bool (*poseSource)(Object& animator, AnimatorPoseSource& source) = nullptr;
};
void SetAnimatorForwarders(const AnimatorForwarders& forwarders);
const AnimatorForwarders& GetAnimatorForwarders();
bool GetAnimatorPoseSource(Object& animator, AnimatorPoseSource& source);

class TrovantAnimation : public IAnimation
{
public:
    void RegisterBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override;
    // False for an animator with a transform hierarchy or without an avatar skeleton; true at once for
    // count 0. Each hash writes the index of the skeleton node of that name; at the first unknown hash
    // its output becomes -1, the mismatch is logged with the avatar's name and the answer is false.
    bool GetBoneIndices(Object& animator, const uint32_t* hashes, uint32_t count, int32_t* indices) override;
    JobFence* GetSkinPoseFence(Object& animator) override;
    // ComputeSkinPose while the module is started, else null.
    JobFunc GetSkeletonPoseJob() override;
};

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Animation& animation) override;
    void WriteStates(Animation& animation, AnimationStateNetworkRecord* records, int32_t count) override;
    void ReadStates(Animation& animation, const AnimationStateNetworkRecord* records, int32_t count) override;
};

// Adds the module's start and end to the module lists and the provider's creation to the legacy
// animation start; called once by RegisterLinkedModules.
void RegisterAnimationModule();
void InitializeAnimationModule();
void CleanupAnimationModule();
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
// The skinning hook: ComputeSkinPose while the module runs, else null.
JobFunc GetSkinningPoseHook();
