#pragma once

#include "Runtime/Animation/Runtime/Human.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"
#include "Runtime/Animation/Runtime/ValueArray.h"

// The records an animator drives its rig through: the read-only
// AvatarConstant (skeleton, default pose, optional human, root-motion bone)
// and, made from it per animator, the AvatarInput (per-update parameters),
// AvatarMemory (what survives from one update to the next), AvatarWorkspace
// (scratch of one evaluation) and AvatarOutput (the human skeleton's poses
// and the root transform). Creators allocate through the given allocator;
// destroyers accept null. A constant references its skeletons, poses and
// human, which outlive it and are not freed with it.
namespace trovant
{

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose; // a further pose kept with the constant
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray; // human node -> avatar node, or -1
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray; // avatar node -> human node, or -1
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray; // root-motion node -> avatar node

    // The blob passes; the file form is the avatar asset's.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferOffsetPtr(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.TransferOffsetPtr(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.TransferOffsetPtr(m_DefaultPose, "m_DefaultPose");
        transfer.TransferBlobArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.TransferOffsetPtr(m_Human, "m_Human");
        transfer.TransferBlobArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray,
                                   "m_HumanSkeletonIndexArray");
        transfer.TransferBlobArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                                   "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.TransferOffsetPtr(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.TransferBlobArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                                   "m_RootMotionSkeletonIndexArray");
    }
};

struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_FeetPivotActive = 1.0f; // handed to every clip evaluation
    float m_FeetLimitFactor = 1.0f; // kept with the input, not read by the steps
    uint8_t m_StabilizeFeet = 0;
    uint8_t m_NoSecondPose = 0;
    uint8_t m_LinearVelocityBlending = 0;
    uint8_t m_FeetPass = 0;
};

struct alignas(16) AvatarMemory
{
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    uint8_t m_FirstEval = 1;
    uint8_t m_SkeletonPoseOutputReady = 0;
};

struct AvatarWorkspace
{
    ValueArray* m_ValueArray = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonMatrixPose* m_SkeletonMatrixPose = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_SecondHumanPose = nullptr;
    HumanPose* m_HumanPose = nullptr;
};

struct AvatarOutput
{
    SkeletonPose* m_HumanLocal = nullptr;
    SkeletonPose* m_HumanGlobal = nullptr;
    SkeletonPose* m_HumanScratch = nullptr;
    math::xform m_RootX;
    uint8_t m_ComputeHints = 0;
    uint8_t m_SolveIK = 0;
    uint8_t m_WriteSkeletonPose = 0;
};

// The avatar's serialized field names of older files, for "AvatarConstant".
void RegisterAvatarConstantFieldRenames();

// All arguments may be null; rootMotionBone -1 for none.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* defaultPose, SkeletonPose* secondPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBone,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
// A human whose skeleton has at least one node.
bool AvatarIsHuman(const AvatarConstant& constant);

AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
// fullPose: the animator keeps a transform hierarchy (an xform pose for a
// humanoid); otherwise a matrix pose. rootMotion: the animator applies it.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool fullPose, bool rootMotion,
                                       memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

} // namespace trovant
