#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Runtime/Animation/ManagedAnimationRecords.h"

// The records animators and avatars hand to scripts by value. Their layouts are the native records', which
// the bindings fill.
namespace OrvelEngine
{
// An animator layer's state: the hashes of its short name, its path and its full path, normalized time,
// length, speed and multiplier, tag and loop flag.
struct AnimatorStateInfo : ManagedAnimatorStateInfo
{
    // True when the name's hash is the full path's, the short name's or the path's.
    bool IsName(calvex::Ref<calvex::String> name) const;
    bool IsTag(calvex::Ref<calvex::String> tag) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    [[deprecated("Use AnimatorStateInfo.fullPathHash instead.")]] int32_t get_nameHash() const
    {
        return m_Path;
    }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// A transition in progress between two states of a layer.
struct AnimatorTransitionInfo : ManagedAnimatorTransitionInfo
{
    // True when the name's hash is the transition's name or its full path.
    bool IsName(calvex::Ref<calvex::String> name) const;
    bool IsUserName(calvex::Ref<calvex::String> name) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    int32_t get_nextStateHash() const { return m_NextStateHash; }
    bool get_entry() const { return (m_TransitionType & (1 << 1)) != 0; }
    bool get_exit() const { return (m_TransitionType & (1 << 2)) != 0; }
};
static_assert(sizeof(AnimatorTransitionInfo) == 24);

// A clip a state plays and its weight in the blend.
struct AnimatorClipInfo : ManagedAnimatorClipInfo
{
    float get_weight() const { return m_Weight; }
};
static_assert(sizeof(AnimatorClipInfo) == 8);

// A bone's muscle limits, held inside HumanBone as the native record itself.
using HumanLimit = ManagedHumanLimit;

// Which transform of a model plays which bone of the human body, and its muscle limits.
struct HumanBone : ManagedHumanBone
{
    calvex::Ref<calvex::String> get_boneName() const { return m_BoneName; }
    void set_boneName(calvex::Ref<calvex::String> name) { m_BoneName = name; }
    calvex::Ref<calvex::String> get_humanName() const { return m_HumanName; }
    void set_humanName(calvex::Ref<calvex::String> name) { m_HumanName = name; }
};

// A transform of a model's skeleton in its reference pose.
struct SkeletonBone : ManagedSkeletonBone
{
};

void ReflectAnimatorStateInfo(calvex::ClassBuilder<AnimatorStateInfo>& r);
void ReflectAnimatorTransitionInfo(calvex::ClassBuilder<AnimatorTransitionInfo>& r);
void ReflectAnimatorClipInfo(calvex::ClassBuilder<AnimatorClipInfo>& r);
void ReflectHumanLimit(calvex::ClassBuilder<HumanLimit>& r);
void ReflectHumanBone(calvex::ClassBuilder<HumanBone>& r);
void ReflectSkeletonBone(calvex::ClassBuilder<SkeletonBone>& r);
} // namespace OrvelEngine
