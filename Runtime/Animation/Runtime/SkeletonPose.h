#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/Xform.h"

// A pose of a skeleton: one transform per node, decomposed (SkeletonPose)
// or as affine matrices (SkeletonMatrixPose), local (relative to the parent)
// or global (relative to the skeleton's root space) as the caller keeps it.
// A pose has its skeleton's node count; the record is aligned to 8, its array
// to 16, and a count of 0 has a null array. Poses passed together belong to
// one skeleton unless an operation says it takes the smaller count.
namespace trovant
{

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_Transforms;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_Count, m_Transforms, "m_X");
    }
};

struct SkeletonMatrixPose
{
    uint32_t m_Count = 0;
    OffsetPtr<math::affine> m_Matrices;
};

// Every transform the identity (t 0, q (0, 0, 0, 1), s 1).
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
// Every matrix the identity with translation 0.
SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator);

// The first min(counts) transforms.
void CopySkeletonPose(const SkeletonPose& from, SkeletonPose& to);
void SkeletonPoseToMatrices(const SkeletonPose& from, SkeletonMatrixPose& to);
// For i < count, element i of from goes to element map[i] of to (valid indices).
void CopySkeletonPoseByIndexMap(const SkeletonPose& from, SkeletonPose& to, uint32_t count,
                                const int32_t* map);
void SkeletonPoseToMatricesByIndexMap(const SkeletonPose& from, SkeletonMatrixPose& to, uint32_t count,
                                      const int32_t* map);

// Local to global for every node in index order; local and global may be
// the same pose. Node 0, and any node without a parent, keeps its local.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonMatrixPoseComputeGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global);

// Chains from node a up to its ancestor b (or b = a); only those nodes are
// touched. Global chains compute b first (from the global of b's parent,
// which must be valid) and then each node down to a. Local chains convert a
// first and then each ancestor up to b, so they work in place. A node
// without a parent takes the other pose's transform, and the walk stops.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t a, int32_t b);
void SkeletonMatrixPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                          SkeletonMatrixPose& global, int32_t a, int32_t b);
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t a, int32_t b);
void SkeletonMatrixPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonMatrixPose& global,
                                         SkeletonMatrixPose& local, int32_t a, int32_t b);
// The same chains on rotations only; translations and scales are neither
// read nor written.
void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                            SkeletonPose& global, int32_t a, int32_t b);
void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                           SkeletonPose& local, int32_t a, int32_t b);

} // namespace trovant
