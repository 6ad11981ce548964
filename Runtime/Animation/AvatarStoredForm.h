#pragma once

#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Axes.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <string>

// The avatar constant as an avatar file stores it: the runtime tree field by
// field, every pointer replaced by the array or record it leads to, so the
// serialization passes give it type trees, byte swap and field renames. The
// index arrays between skeletons are not stored: a read derives them from
// the node identifiers. A human whose skeleton has no nodes means a generic
// rig. Nothing read is trusted until ValidateAvatarStoredForm accepts it.
namespace trovant
{

struct StoredSkeleton
{
    dynamic_array<SkeletonNode> m_Node = dynamic_array<SkeletonNode>(kMemAnimation);
    dynamic_array<uint32_t> m_ID = dynamic_array<uint32_t>(kMemAnimation);
    dynamic_array<Axes> m_AxesArray = dynamic_array<Axes>(kMemAnimation);

    static const char* GetTypeString() { return "Skeleton"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Node, "m_Node");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_AxesArray, "m_AxesArray");
    }
};

struct StoredSkeletonPose
{
    dynamic_array<math::xform> m_X = dynamic_array<math::xform>(kMemAnimation);

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
    }
};

struct StoredHuman
{
    StoredSkeleton m_Skeleton;
    StoredSkeletonPose m_SkeletonPose;
    math::float4 m_RootX = math::kQuatIdentity;
    dynamic_array<int32_t> m_HumanBoneIndex = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<float> m_HumanBoneMass = dynamic_array<float>(kMemAnimation);
    float m_Scale = 1.0f;
    float m_FootOffset = 0.0f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
    dynamic_array<int32_t> m_LeftHandBoneIndex = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<int32_t> m_RightHandBoneIndex = dynamic_array<int32_t>(kMemAnimation);

    static const char* GetTypeString() { return "Human"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
        transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_FootOffset, "m_FootOffset");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF", kAlignBytesFlag);
        transfer.Align();
        transfer.Transfer(m_LeftHandBoneIndex, "m_LeftHandBoneIndex");
        transfer.Transfer(m_RightHandBoneIndex, "m_RightHandBoneIndex");
    }
};

struct StoredAvatarConstant
{
    StoredSkeleton m_AvatarSkeleton;
    StoredSkeletonPose m_AvatarSkeletonPose;
    StoredSkeletonPose m_DefaultPose;
    StoredHuman m_Human;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    StoredSkeleton m_RootMotionSkeleton;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        transfer.Transfer(m_Human, "m_Human");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
    }
};

// The stored form of a runtime constant (its skeletons, poses, human and
// root-motion record; null members stay empty).
void StoreAvatarConstant(const AvatarConstant& constant, StoredAvatarConstant& stored);

// Empty when the form may be built into a constant; otherwise what is wrong,
// naming the field: parents before children, axes, human bone and finger
// nodes and the root-motion bone within their skeletons or -1 (the hips, spine,
// head, legs, feet, arms and hands present), identifier and
// pose counts matching their skeletons, human tables of 24 and 15 entries,
// finite rotations, transforms and limits.
std::string ValidateAvatarStoredForm(const StoredAvatarConstant& stored);

// The constant of a validated form in one 16-byte aligned block of the
// allocator, written through the blob writer (index arrays derived from the
// node identifiers); the caller frees the block through the same allocator.
AvatarConstant* BuildAvatarConstantBlock(const StoredAvatarConstant& stored, memory::Allocator& allocator);

} // namespace trovant
