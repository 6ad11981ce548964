/*
 * Connects the animation module to the rest of the engine through function pointers and interface
 * objects. RegisterAnimationModule registers the create and destroy callbacks and the hooks
 * through which the animation manager makes and frees the network provider. Animator queries go
 * through a table of forwarders, and each of them reports failure or null while its entry is
 * empty. The network provider copies animation states to and from plain records by their position
 * in the component's state list.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationModuleAnimator.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/SkinPoseJob.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"

#include <algorithm>
#include <string>

namespace
{
AnimatorForwarders s_Forwarders;
JobFunc s_SkinningHook = nullptr;
TrovantAnimation* s_Module = nullptr;
AnimationStateNetworkProvider* s_Provider = nullptr;

// Fills the lifecycle slot that this module has no work for.
void NothingToRegister()
{
}

// The node of the skeleton whose name has that hash, or -1.
int32_t FindBoneByNameHash(const trovant::AvatarConstant& avatar, uint32_t hash)
{
    const uint32_t* names = avatar.m_SkeletonNameIDArray.Get();
    if (names == nullptr)
        return -1;
    const uint32_t* end = names + avatar.m_SkeletonNameIDCount;
    // A linear search that gives the first match: in the hashes 7, 9, 9 the hash 9 yields index 1.
    const uint32_t* found = std::find(names, end, hash);
    return found != end ? int32_t(found - names) : -1;
}

// The avatar asset may be null; the message then says NULL and the log entry is tied to instance
// 0.
void LogBoneMismatch(const Object* avatarAsset)
{
    const std::string message = std::string("The input bones do not match the skeleton of the Avatar(") +
                                (avatarAsset != nullptr ? avatarAsset->GetName() : "NULL") +
                                ").\nPlease check if the Avatar is generated in optimized mode, or if the "
                                "Avatar is valid for the attached SkinnedMeshRenderer.";
    LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError,
              avatarAsset != nullptr ? avatarAsset->GetInstanceID() : 0, 0, nullptr);
}

// The caller's count may be stale: a state may have gone (a queued clone destroyed) since it asked.
int32_t ClampToStates(Animation& animation, int32_t count)
{
    // States are built first so that the count is current. With three states a count of 5 becomes
    // 3, and a negative count becomes 0, so the callers' loops never index past the list.
    animation.BuildStates();
    return std::clamp(count, 0, int32_t(animation.GetStateCount()));
}
} // namespace

void SetAnimatorForwarders(const AnimatorForwarders& forwarders)
{
    s_Forwarders = forwarders;
}

const AnimatorForwarders& GetAnimatorForwarders()
{
    return s_Forwarders;
}

bool GetAnimatorPoseSource(Object& animator, AnimatorPoseSource& source)
{
    // With no forwarder installed this returns false and leaves source untouched.
    return s_Forwarders.poseSource != nullptr && s_Forwarders.poseSource(animator, source);
}

void TrovantAnimation::RegisterBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding)
{
    // When there is no cache the binding is dropped without notice, so the cache has to exist
    // before bindings are registered.
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, bindingType, binding);
}

bool TrovantAnimation::GetBoneIndices(Object& animator, const uint32_t* hashes, uint32_t count,
                                      int32_t* indices)
{
    AnimatorSkeletonFacts facts;
    // An animator that still has its transform hierarchy is turned down here without an error, as
    // is one whose facts are not available. Only a missing bone, further down, is logged.
    if (s_Forwarders.skeletonFacts == nullptr || !s_Forwarders.skeletonFacts(animator, facts) ||
        facts.hasTransformHierarchy)
        return false;
    if (facts.avatar == nullptr || facts.avatar->m_AvatarSkeleton.IsNull())
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        indices[i] = FindBoneByNameHash(*facts.avatar, hashes[i]);
        // One unknown bone fails the whole request. The entries before it are already written and
        // this one holds -1, so the caller must not use the array after a false return.
        if (indices[i] == -1)
        {
            LogBoneMismatch(facts.avatarAsset);
            return false;
        }
    }
    return true;
}

JobFence* TrovantAnimation::GetSkinPoseFence(Object& animator)
{
    return s_Forwarders.jobFence != nullptr ? s_Forwarders.jobFence(animator) : nullptr;
}

JobFunc TrovantAnimation::GetSkeletonPoseJob()
{
    return s_SkinningHook;
}

int32_t AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    animation.BuildStates();
    return int32_t(animation.GetStateCount());
}

void AnimationStateNetworkProvider::WriteStates(Animation& animation, AnimationStateNetworkRecord* records,
                                                int32_t count)
{
    // The caller provides room for count records. If fewer states exist, the records beyond them
    // are not written and keep their old contents.
    const int32_t written = ClampToStates(animation, count);
    for (int32_t i = 0; i < written; ++i)
    {
        const AnimationState& state = *animation.GetStateAt(size_t(i));
        records[i].enabled = state.IsEnabled() ? 1 : 0;
        records[i].weight = state.GetWeight();
        records[i].time = float(state.GetTime());
    }
}

void AnimationStateNetworkProvider::ReadStates(Animation& animation,
                                               const AnimationStateNetworkRecord* records, int32_t count)
{
    // Records carry no state name and are matched by index alone, so the reading component must
    // list its states in the same order as the writing one.
    const int32_t read = ClampToStates(animation, count);
    for (int32_t i = 0; i < read; ++i)
    {
        AnimationState& state = *animation.GetStateAt(size_t(i));
        // Only the lowest bit counts: 1 and 3 enable the state, 0 and 2 disable it.
        state.SetEnabled((records[i].enabled & 1) != 0);
        state.SetWeight(records[i].weight, false);
        state.SetTime(records[i].time);
    }
}

void InitializeAnimationModule()
{
    s_SkinningHook = &ComputeSkinPose;
    InstallAnimatorForwarders();
    // An existing module object is reused, so initialising twice neither leaks nor replaces it.
    if (s_Module == nullptr)
        s_Module = OrvelNew<TrovantAnimation>(kMemAnimation);
    SetIAnimation(s_Module);
}

void CleanupAnimationModule()
{
    s_SkinningHook = nullptr;
    OrvelDelete(s_Module, kMemAnimation);
    // Nulling the pointer lets a later initialisation create a fresh module instead of publishing
    // the deleted one.
    s_Module = nullptr;
    SetIAnimation(nullptr);
}

void CreateAnimationStateNetworkProvider()
{
    // As with the module object, repeated calls keep the one provider and merely publish it again.
    if (s_Provider == nullptr)
        s_Provider = OrvelNew<AnimationStateNetworkProvider>(kMemAnimation);
    SetIAnimationStateNetworkProvider(s_Provider);
}

void DestroyAnimationStateNetworkProvider()
{
    OrvelDelete(s_Provider, kMemAnimation);
    s_Provider = nullptr;
    SetIAnimationStateNetworkProvider(nullptr);
}

JobFunc GetSkinningPoseHook()
{
    return s_SkinningHook;
}

// Must run before InitializeLegacyAnimation, which looks at the network provider hooks only while
// it runs; otherwise no provider is made.
void RegisterAnimationModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.unused.Register(&NothingToRegister);
    callbacks.create.Register(&InitializeAnimationModule);
    callbacks.destroy.Register(&CleanupAnimationModule);
    AnimationModuleHooks hooks;
    hooks.createNetworkProvider = &CreateAnimationStateNetworkProvider;
    hooks.destroyNetworkProvider = &DestroyAnimationStateNetworkProvider;
    // The hooks are copied, so the local struct may go out of scope.
    SetAnimationModuleHooks(hooks);
}
