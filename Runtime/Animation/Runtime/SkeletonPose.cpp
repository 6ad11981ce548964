/*
 * Creates, copies and converts poses, between parent-relative and global space either for the
 * whole skeleton or along the chain from a node to an ancestor. The walks are written once as
 * templates; a rule type (WholeTransform, Matrix or RotationOnly) supplies the arithmetic for one
 * node, and the exported functions pick the rule and unpack the arrays. Going to global handles a
 * parent before its child, going to local a child before its parent. The full pass gets its order
 * from the skeleton listing parents first.
 */
#include "Runtime/Animation/Runtime/SkeletonPose.h"

#include <algorithm>

namespace trovant
{
namespace
{

using math::affine;
using math::xform;

math::xform* Elements(const SkeletonPose& pose)
{
    return pose.m_Transforms.Get();
}
math::affine* Elements(const SkeletonMatrixPose& pose)
{
    return pose.m_Matrices.Get();
}

// How a node's transform is made from its parent's: the whole transform,
// the matrix, or the rotation alone.
struct WholeTransform
{
    static void Root(xform& to, const xform& from) { to = from; }
    static void Global(xform& global, const xform& parent, const xform& local)
    {
        global = math::XformMul(parent, local);
    }
    static void Local(xform& local, const xform& parent, const xform& global)
    {
        local = math::XformInvMul(parent, global);
    }
};

struct Matrix
{
    static void Root(affine& to, const affine& from) { to = from; }
    static void Global(affine& global, const affine& parent, const affine& local)
    {
        global = math::AffineMul(parent, local);
    }
    static void Local(affine& local, const affine& parent, const affine& global)
    {
        local = math::AffineInvMul(parent, global);
    }
};

// Reads and writes only q, so translations and scales already in the destination stay as they were
// and may no longer match the new rotations.
struct RotationOnly
{
    static void Root(xform& to, const xform& from) { to.q = from.q; }
    static void Global(xform& global, const xform& parent, const xform& local)
    {
        // Normalising at every node keeps rounding errors in the length from building up along a
        // long chain.
        global.q = math::QuatNormalize(math::QuatMul(parent.q, local.q));
    }
    static void Local(xform& local, const xform& parent, const xform& global)
    {
        // For a unit quaternion the conjugate is the inverse, so this undoes Global; the parent's
        // rotation must be normalised for that to hold.
        local.q = math::QuatNormalize(math::QuatMul(math::QuatConj(parent.q), global.q));
    }
};

int32_t ParentOf(const Skeleton& skeleton, int32_t node)
{
    return skeleton.m_Nodes[node].m_ParentIndex;
}

template <typename Rule, typename Pose>
void ComputeGlobal(const Skeleton& skeleton, const Pose& localPose, Pose& globalPose)
{
    const auto* local = Elements(localPose);
    auto* global = Elements(globalPose);
    // An empty pose has a null array, so node 0 must not be touched.
    if (skeleton.m_NodeCount == 0)
        return;
    Rule::Root(global[0], local[0]);
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
    {
        // The parent's index is below i, so global[parent] is finished, and when both poses are
        // the same, local[i] has not been overwritten yet. A chain of unrotated, unscaled nodes
        // with x offsets 1, 2 and 3 gets global x 1, 3 and 6.
        const int32_t parent = ParentOf(skeleton, int32_t(i));
        if (parent < 0)
            Rule::Root(global[i], local[i]);
        else
            Rule::Global(global[i], global[parent], local[i]);
    }
}

// Ancestors first: the recursion is as deep as the chain.
template <typename Rule, typename Element>
void GlobalChain(const Skeleton& skeleton, const Element* local, Element* global, int32_t a, int32_t b)
{
    const int32_t parent = ParentOf(skeleton, a);
    // In a chain 0, 1, 2, 3 with a = 3 and b = 1, the nodes are computed as 1, 2, 3, and node 1
    // reads global[0] as it stands. If b is not an ancestor of a, the walk goes on to the node
    // without a parent.
    if (a != b && parent >= 0)
        GlobalChain<Rule>(skeleton, local, global, parent, b);
    if (parent < 0)
        Rule::Root(global[a], local[a]);
    else
        Rule::Global(global[a], global[parent], local[a]);
}

template <typename Rule, typename Element>
void LocalChain(const Skeleton& skeleton, const Element* global, Element* local, int32_t a, int32_t b)
{
    // Each conversion needs the parent's global value, which an in-place run going downwards would
    // already have overwritten. With a = 3 and b = 1 in a chain 0, 1, 2, 3, node 3 uses global 2,
    // then 2 uses global 1, and 1 uses global 0.
    for (int32_t node = a;; node = ParentOf(skeleton, node))
    {
        const int32_t parent = ParentOf(skeleton, node);
        if (parent < 0)
        {
            Rule::Root(local[node], global[node]);
            return;
        }
        Rule::Local(local[node], global[parent], global[node]);
        if (node == b)
            return;
    }
}

// The member pointer says which field holds the array, so one body serves both pose types. Record
// and array are two allocations, both to be returned to the same allocator.
template <typename Pose, typename Element>
Pose* CreatePose(const Skeleton& skeleton, memory::Allocator& allocator, OffsetPtr<Element> Pose::*elements)
{
    Pose* pose = memory::NewRecord<Pose>(allocator);
    pose->m_Count = skeleton.m_NodeCount;
    Element* array = memory::AllocateArray<Element>(allocator, skeleton.m_NodeCount, 16);
    std::fill_n(array, skeleton.m_NodeCount, Element{});
    (pose->*elements).Set(array);
    return pose;
}

template <typename Pose> void DestroyPose(Pose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, since its address is kept in the record; it is null for a skeleton
    // without nodes.
    if (Elements(*pose) != nullptr)
        allocator.Deallocate(Elements(*pose));
    memory::DeleteRecord(allocator, pose);
}

} // namespace

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreatePose(skeleton, allocator, &SkeletonPose::m_Transforms);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreatePose(skeleton, allocator, &SkeletonMatrixPose::m_Matrices);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void CopySkeletonPose(const SkeletonPose& from, SkeletonPose& to)
{
    // When to is larger, its elements past from.m_Count keep their values.
    std::copy_n(Elements(from), std::min(from.m_Count, to.m_Count), Elements(to));
}

void SkeletonPoseToMatrices(const SkeletonPose& from, SkeletonMatrixPose& to)
{
    std::transform(Elements(from), Elements(from) + std::min(from.m_Count, to.m_Count), Elements(to),
                   math::XformToAffine);
}

void CopySkeletonPoseByIndexMap(const SkeletonPose& from, SkeletonPose& to, uint32_t count,
                                const int32_t* map)
{
    // An entry of -1, which MapSkeletonIDs writes for an unmatched node, is not skipped, so the
    // map must have none within count. With map {2, 0}, transform 0 goes to element 2 and
    // transform 1 to element 0; other elements keep their values.
    for (uint32_t i = 0; i < count; ++i)
        to.m_Transforms[map[i]] = from.m_Transforms[i];
}

void SkeletonPoseToMatricesByIndexMap(const SkeletonPose& from, SkeletonMatrixPose& to, uint32_t count,
                                      const int32_t* map)
{
    for (uint32_t i = 0; i < count; ++i)
        to.m_Matrices[map[i]] = math::XformToAffine(from.m_Transforms[i]);
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    ComputeGlobal<WholeTransform>(skeleton, local, global);
}

void SkeletonMatrixPoseComputeGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global)
{
    ComputeGlobal<Matrix>(skeleton, local, global);
}

void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t a, int32_t b)
{
    GlobalChain<WholeTransform>(skeleton, Elements(local), Elements(global), a, b);
}

void SkeletonMatrixPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                          SkeletonMatrixPose& global, int32_t a, int32_t b)
{
    GlobalChain<Matrix>(skeleton, Elements(local), Elements(global), a, b);
}

void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t a, int32_t b)
{
    LocalChain<WholeTransform>(skeleton, Elements(global), Elements(local), a, b);
}

void SkeletonMatrixPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonMatrixPose& global,
                                         SkeletonMatrixPose& local, int32_t a, int32_t b)
{
    LocalChain<Matrix>(skeleton, Elements(global), Elements(local), a, b);
}

void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                            SkeletonPose& global, int32_t a, int32_t b)
{
    GlobalChain<RotationOnly>(skeleton, Elements(local), Elements(global), a, b);
}

void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                           SkeletonPose& local, int32_t a, int32_t b)
{
    LocalChain<RotationOnly>(skeleton, Elements(global), Elements(local), a, b);
}

} // namespace trovant
