#pragma once

#include "Platform/Calvex/Ref.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstddef>
#include <cstdint>

// The records the animation bindings and scripts exchange by value (the managed AnimatorStateInfo,
// AnimatorTransitionInfo, AnimatorClipInfo, HumanBone and SkeletonBone add only accessors), and the fields
// of a managed AnimationEvent after its header, in this order, which the event firing fills.
namespace OrvelEngine
{
// An animator layer's current or next state. The three hashes are StringToHash of the short name, of the
// state machine's path (the deprecated nameHash) and of the full path.
struct ManagedAnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    int32_t m_FullPath = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 0.0f;
    float m_SpeedMultiplier = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;
};
static_assert(sizeof(ManagedAnimatorStateInfo) == 36 && offsetof(ManagedAnimatorStateInfo, m_FullPath) == 8 &&
                  offsetof(ManagedAnimatorStateInfo, m_Tag) == 28 &&
                  offsetof(ManagedAnimatorStateInfo, m_Loop) == 32,
              "the animator's state record");

// A transition in progress; m_TransitionType's bit 1 marks an entry, bit 2 an exit transition.
struct ManagedAnimatorTransitionInfo
{
    int32_t m_FullPath = 0;
    int32_t m_UserName = 0;
    int32_t m_Name = 0;
    float m_NormalizedTime = 0.0f;
    int32_t m_NextStateHash = 0;
    int32_t m_TransitionType = 0;
};
static_assert(sizeof(ManagedAnimatorTransitionInfo) == 24 &&
              offsetof(ManagedAnimatorTransitionInfo, m_TransitionType) == 20);

// A clip an animator state plays, by instance ID, with its blend weight.
struct ManagedAnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
};
static_assert(sizeof(ManagedAnimatorClipInfo) == 8);

// Where an AnimationEvent came from.
enum AnimationEventSource : int32_t
{
    kAnimationEventSourceNone = 0,
    kAnimationEventSourceLegacy = 1,
    kAnimationEventSourceAnimator = 2,
};

struct ManagedAnimationEventFields
{
    float m_Time = 0.0f;
    calvex::Ref<calvex::String> m_FunctionName;
    calvex::Ref<calvex::String> m_StringParameter;
    calvex::Ref<calvex::MObject> m_ObjectReferenceParameter;
    float m_FloatParameter = 0.0f;
    int32_t m_IntParameter = 0;
    int32_t m_MessageOptions = 0;
    int32_t m_Source = kAnimationEventSourceNone;
    calvex::Ref<calvex::MObject> m_StateSender; // AnimationState
    ManagedAnimatorStateInfo m_AnimatorStateInfo;
    ManagedAnimatorClipInfo m_AnimatorClipInfo;
};
static_assert(offsetof(ManagedAnimationEventFields, m_FunctionName) == 8 &&
              offsetof(ManagedAnimationEventFields, m_FloatParameter) == 32 &&
              offsetof(ManagedAnimationEventFields, m_StateSender) == 48 &&
              offsetof(ManagedAnimationEventFields, m_AnimatorStateInfo) == 56 &&
              offsetof(ManagedAnimationEventFields, m_AnimatorClipInfo) == 92);

// The limits of a humanoid bone's muscles; the defaults apply while m_UseDefaultValues is set.
struct ManagedHumanLimit
{
    Vector3 m_Min{};
    Vector3 m_Max{};
    Vector3 m_Center{};
    float m_AxisLength = 0.0f;
    int32_t m_UseDefaultValues = 0;
};
static_assert(sizeof(ManagedHumanLimit) == 44);

// Which transform of a model plays which bone of the human body.
struct ManagedHumanBone
{
    calvex::Ref<calvex::String> m_BoneName;
    calvex::Ref<calvex::String> m_HumanName;
    ManagedHumanLimit limit;
};
static_assert(offsetof(ManagedHumanBone, limit) == 16);

// A transform of a model's skeleton in its reference pose.
struct ManagedSkeletonBone
{
    calvex::Ref<calvex::String> name;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{};
    int32_t transformModified = 0;
};
static_assert(offsetof(ManagedSkeletonBone, rotation) == 20 && offsetof(ManagedSkeletonBone, scale) == 36);
} // namespace OrvelEngine
