#pragma once

#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

#include <cstdint>
#include <initializer_list>

// The human rig of a humanoid avatar and the fixed tables of muscle space:
// which muscles drive each of the 24 body bones and 15 bones of each hand,
// the bones with translation degrees of freedom and the limb chains of the
// four goals. The operations connect a HumanPose to a pose of the human
// skeleton: folding the muscles of bones a rig lacks, muscles to local
// rotations, the centre of mass and the orientation of a posed body, default
// hints and a bone's muscle frame. Bones a rig lacks have node index -1 and
// are skipped everywhere.
namespace trovant
{

namespace human
{

enum Bone : int32_t
{
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw
};

constexpr uint32_t kHandBoneCount = kFingerCount * kPhalanxCount;

struct LimbChain
{
    int32_t end, top, middle;
};
// Goals 0-3: left foot, right foot, left hand, right hand.
extern const LimbChain kGoalChains[kHumanGoalCount];

// The names of the tables above; the caller passes a valid index.
const char* GetBoneName(uint32_t bone);
const char* GetMuscleName(uint32_t muscle);
const char* GetFingerName(uint32_t finger);
const char* GetPhalanxName(uint32_t phalanx);
const char* GetFingerMuscleName(uint32_t muscle);
// The muscle of a bone's first, second or third slot (turning it about its
// z, y or x axis), or -1 where the slot is empty; the caller passes a valid bone and slot.
int32_t GetBoneMuscle(uint32_t bone, uint32_t slot);
// The bone of translation degree of freedom i, or -1 for i outside 0-6.
int32_t GetTDoFBone(int32_t i);

} // namespace human

struct alignas(16) Human
{
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;     // the default local pose
    math::float4 m_RootX = math::kQuatIdentity; // the body's rest rotation
    int32_t m_HumanBoneIndex[human::kBoneCount];
    float m_HumanBoneMass[human::kBoneCount];
    float m_Scale = 1.0f;
    float m_FootOffset = 0.0f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    uint8_t m_HasLeftHand = 0;
    uint8_t m_HasRightHand = 0;
    uint8_t m_HasTDoF = 0;
    int32_t m_LeftHandBoneIndex[human::kHandBoneCount];
    int32_t m_RightHandBoneIndex[human::kHandBoneCount];

    // The blob passes; the file form is the avatar asset's.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferOffsetPtr(m_Skeleton, "m_Skeleton");
        transfer.TransferOffsetPtr(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_RootX, "m_RootX");
        for (int32_t& node : m_HumanBoneIndex)
            transfer.Transfer(node, "m_HumanBoneIndex");
        for (float& mass : m_HumanBoneMass)
            transfer.Transfer(mass, "m_HumanBoneMass");
        for (float* value : {&m_Scale, &m_FootOffset, &m_ArmStretch, &m_LegStretch, &m_ArmTwist,
                             &m_ForeArmTwist, &m_UpperLegTwist, &m_LegTwist})
            transfer.Transfer(*value, "value");
        for (uint8_t* flag : {&m_HasLeftHand, &m_HasRightHand, &m_HasTDoF})
            transfer.Transfer(*flag, "flag");
        for (int32_t& node : m_LeftHandBoneIndex)
            transfer.Transfer(node, "m_LeftHandBoneIndex");
        for (int32_t& node : m_RightHandBoneIndex)
            transfer.Transfer(node, "m_RightHandBoneIndex");
    }
};

// The skeleton node of a bone, or -1.
inline int32_t HumanBoneNode(const Human& h, int32_t bone)
{
    return h.m_HumanBoneIndex[bone];
}

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
// Local rotations of every present bone 1-23 and, with hands, finger bone.
void SetBoneRotationsFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose);

math::float4 GetBodyPartCenter(const Human& human, const SkeletonPose& globalPose, int32_t bone);
// The mass-weighted mean of the present bones' centres; with no mass at
// all, the Hips position.
math::float4 GetCenterOfMass(const Human& human, const SkeletonPose& globalPose);
// The body frame (up from the hips to the arms, right across legs and arms)
// relative to the rest rotation; coincident legs and arms give the identity
// frame.
math::float4 GetBodyOrientation(const Human& human, const SkeletonPose& globalPose);
math::float4 GetDefaultHintPosition(const Human& human, const SkeletonPose& globalPose, uint32_t goal);

// A node rotation into and out of the node's muscle frame; the node has axes.
math::float4 NodeRotationToAxes(const Human& human, int32_t node, const math::float4& q);
math::float4 NodeRotationFromAxes(const Human& human, int32_t node, const math::float4& q);
// normalise(global rotation x post rotation) of a node, the post rotation
// taken as the identity for a node without axes.
math::float4 NodeFrameRotation(const Human& human, const SkeletonPose& globalPose, int32_t node);

} // namespace trovant
