#pragma once

#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Animation/Runtime/Xform.h"

#include <cstdint>

// A humanoid pose in muscle space, independent of any skeleton: the body
// root, four limb goals (left foot, right foot, left hand, right hand), the
// two hands, 52 muscle values and 7 translation degrees of freedom (the
// bones of human::kTDoFBoneNames). Clips produce them, mixers and layers
// combine them with the operations below, the avatar turns the result into
// bone transforms. A default-constructed pose has identity transforms and
// zeros elsewhere. Rotations weighted by t are normalise(t x, t y, t z, w);
// summed rotations are aligned by the sign of their dot product first.
namespace trovant
{

constexpr uint32_t kHumanGoalCount = 4;
constexpr uint32_t kLeftFootGoal = 0, kRightFootGoal = 1, kLeftHandGoal = 2, kRightHandGoal = 3;

struct HumanGoal
{
    math::xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT;
    float m_HintWeightT = 0.0f;

    // The blob passes (BlobSize, BlobWriter): the record as it is in memory.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

struct HandPose
{
    math::xform m_GrabX;
    // Per finger (human::kFingerNames) its four muscles (human::kFingerMuscleNames).
    float m_DoFArray[human::kHandMuscleCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        for (float& value : m_DoFArray)
            transfer.Transfer(value, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[human::kMuscleCount] = {}; // in the order of human::kMuscleNames
    math::float4 m_TDoFArray[human::kTDoFBoneCount];

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        for (HumanGoal& goal : m_GoalArray)
            transfer.Transfer(goal, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        for (float& value : m_DoFArray)
            transfer.Transfer(value, "m_DoFArray");
        for (math::float4& value : m_TDoFArray)
            transfer.Transfer(value, "m_TDoFArray");
    }
};

// Which parts of a pose an operation selects: bit 0 the root, 1-52 the
// muscles, 53-56 the goals' transforms, 57 and 58 the left and right hands'
// muscles, 59-65 the translation degrees of freedom. Bit n is bit n % 32 of
// word n / 32.
struct HumanPoseMask
{
    uint32_t m_Words[3] = {};

    bool Test(uint32_t bit) const { return (m_Words[bit / 32] >> (bit % 32) & 1u) != 0; }
    void Set(uint32_t bit, bool value)
    {
        const uint32_t flag = 1u << (bit % 32);
        m_Words[bit / 32] = value ? m_Words[bit / 32] | flag : m_Words[bit / 32] & ~flag;
    }
};

constexpr uint32_t kMaskRootBit = 0, kMaskFirstMuscleBit = 1, kMaskFirstGoalBit = 53, kMaskLeftHandBit = 57,
                   kMaskRightHandBit = 58, kMaskFirstTDoFBit = 59, kMaskBitCount = 66;

// Words 0xFFFFFFFF, 0xFFFFFFFF, 3.
HumanPoseMask FullHumanPoseMask();
bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);

// Root and goal transforms to identity, muscles, hand muscles and
// translation degrees of freedom to 0; look-at, goal weights and hints and
// the hands' other fields are left.
void HumanPoseClear(HumanPose& pose);
// As HumanPoseClear, with the root and goal rotations (0, 0, 0, 0): the
// start of a weighted sum.
void HumanPoseZero(HumanPose& pose);
// Root and goal transforms (unless skipTransforms), muscles, hand muscles
// and translation degrees of freedom; nothing else.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool skipTransforms);
// Parts whose bit is set are copied, the others reset as HumanPoseClear does.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Transforms a o b, values a + b; result may be a.
void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b);
// Transforms b^-1 o a with scale 1, values a - b; result may be a.
void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b);
// Translations and values times w, rotations weighted by w, scales 1.
void HumanPoseWeight(HumanPose& result, const HumanPose& pose, float w);
// sum += w pose (rotations aligned to the sum); scales untouched.
void HumanPoseAccumulate(HumanPose& sum, const HumanPose& pose, float w);
// Fills the weight missing from totalWeight with the identity rotation and
// normalises the root and goal rotations.
void HumanPoseFinishAccumulate(HumanPose& sum, float totalWeight);
// Resets the parts whose bit is clear.
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
// Override layering of source's masked parts with weight w (nothing unless
// w > 0; copies at w >= 1).
void HumanPoseBlend(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
// Additive layering of source's masked parts with weight w (nothing unless
// w > 0); scales are unchanged.
void HumanPoseAddAdditive(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask,
                          float w);
// Mirrors the pose left to right in place; mirroring twice restores it.
void HumanPoseMirror(HumanPose& pose);
void HandPoseCopyDoF(HandPose& destination, const HandPose& source);

} // namespace trovant
