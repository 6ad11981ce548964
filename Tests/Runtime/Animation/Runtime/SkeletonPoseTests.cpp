/*
 * Checks xform and affine arithmetic, local and global skeleton poses in both forms, and index
 * maps between skeletons, largely against double-precision Eigen references. TestSkeleton turns a
 * parent list into a hierarchy, and the fixture creates poses through an allocator and destroys
 * them after the test. The pose tests fill a local pose with samples, compute globals for the
 * whole tree and use those as expected values for the chain functions. A global chain that starts
 * below the root reads the global of the node above it, so the tests set that one first. Marker
 * translations reveal which nodes a call wrote.
 */
#include "Runtime/Animation/Runtime/SkeletonPose.h"

#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/EigenReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace trovant;
using math::affine;
using math::float4;
using math::xform;
namespace ref = eigen_reference;

// A skeleton over its own node and identifier storage; it stays where it is
// made, as its offsets are relative to itself.
class TestSkeleton
{
public:
    // Parents must come before their children in the list, since globals are built from the
    // parent's finished value. Fewer identifiers than nodes are padded with 0.
    explicit TestSkeleton(std::vector<int32_t> parents, std::vector<uint32_t> ids = {})
        : m_Ids(std::move(ids))
    {
        for (int32_t parent : parents)
            m_Nodes.push_back({parent, -1});
        m_Ids.resize(m_Nodes.size());
        skeleton.m_NodeCount = uint32_t(m_Nodes.size());
        // The addresses are taken only after both vectors have their final size; growing them
        // later could move the storage and leave these offsets pointing at freed memory.
        skeleton.m_Nodes.Set(m_Nodes.empty() ? nullptr : m_Nodes.data());
        skeleton.m_NodeIDs.Set(m_Ids.empty() ? nullptr : m_Ids.data());
    }
    // Declaring the copy deleted also suppresses the implicit move, so an instance cannot be
    // relocated by either route.
    TestSkeleton(const TestSkeleton&) = delete;

    Skeleton skeleton;

private:
    std::vector<SkeletonNode> m_Nodes;
    std::vector<uint32_t> m_Ids;
};

// A transform of its own for each seed: a turn about a tilted axis, an
// offset and a non-uniform scale.
xform Sample(int seed)
{
    // The axis has a constant z of 2 before normalising and so is never zero. Scales stay positive
    // for the seeds used here, up to 10, where they are 2.0, 1.3 and 0.9, so inverse compositions
    // never divide by zero.
    const double angle = 0.3 + 0.7 * seed;
    const Eigen::Vector3d axis = Eigen::Vector3d(1.0 + seed, -0.5 * seed, 2.0).normalized();
    const Eigen::Quaterniond q(Eigen::AngleAxisd(angle, axis));
    xform x;
    x.t = {float(0.5 * seed), float(1.0 - 0.25 * seed), float(0.1 * seed * seed), 0.0f};
    x.q = {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
    x.s = {float(1.0 + 0.1 * seed), float(0.8 + 0.05 * seed), float(1.2 - 0.03 * seed), 1.0f};
    return x;
}

// Poses made here are destroyed when the test ends.
class AnimationRuntimeSkeletonPose : public AnimationRuntimeTest
{
protected:
    // Both lists go back through the allocator that made them before the base class tears down. A
    // pose destroyed by a test itself must therefore not be registered here, or it would be
    // destroyed twice.
    void TearDown() override
    {
        for (SkeletonPose* pose : m_Poses)
            DestroySkeletonPose(pose, allocator);
        for (SkeletonMatrixPose* pose : m_MatrixPoses)
            DestroySkeletonMatrixPose(pose, allocator);
        AnimationRuntimeTest::TearDown();
    }
    SkeletonPose* Pose(const Skeleton& skeleton)
    {
        // The pointer is returned by value, so it stays valid when later calls make the vector
        // grow.
        return m_Poses.emplace_back(CreateSkeletonPose(skeleton, allocator));
    }
    // A pose of its own sample transform per node.
    SkeletonPose* SampledPose(const Skeleton& skeleton)
    {
        SkeletonPose* pose = Pose(skeleton);
        for (uint32_t i = 0; i < pose->m_Count; ++i)
            pose->m_Transforms[i] = Sample(int(i));
        return pose;
    }
    SkeletonMatrixPose* MatrixPose(const Skeleton& skeleton)
    {
        return m_MatrixPoses.emplace_back(CreateSkeletonMatrixPose(skeleton, allocator));
    }

private:
    std::vector<SkeletonPose*> m_Poses;
    std::vector<SkeletonMatrixPose*> m_MatrixPoses;
};

TEST(AnimationRuntimeXform, CompositionsAndMatricesMatchTheReference)
{
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const xform p = Sample(i), l = Sample(i + 3);
        const ref::Transform rp = ref::FromXform(p), rl = ref::FromXform(l);
        // Compared with the reference composition, not with a matrix product: under rotated
        // non-uniform scales the product can contain shear, which a translation, rotation and
        // scale cannot hold.
        ref::ExpectNear(math::XformMul(p, l), ref::Compose(rp, rl), 2e-5);
        ref::ExpectNear(math::XformInvMul(p, l), ref::InverseCompose(rp, rl), 2e-5);
        // The inverse undoes the composition.
        ref::ExpectNear(math::XformInvMul(p, math::XformMul(p, l)), rl, 5e-5);

        const affine mp = math::XformToAffine(p), ml = math::XformToAffine(l);
        ref::ExpectNear(mp, ref::Matrix(rp), 1e-5);
        ref::ExpectNear(math::AffineMul(mp, ml), ref::Matrix(rp) * ref::Matrix(rl), 1e-5);
        ref::ExpectNear(math::AffineInvMul(mp, ml), ref::Matrix(rp).inverse() * ref::Matrix(rl), 1e-4);
    }
}

TEST(AnimationRuntimeXform, ZeroParentScaleBreaksOnlyItsComponents)
{
    xform parent = Sample(1);
    parent.s.y = 0.0f;
    // The inverse divides by the parent's scale per component. For y that is 0.9 / 0, while x
    // stays finite at 1.2 / 1.1. The rotation depends on no scale and must remain a unit
    // quaternion.
    const xform local = math::XformInvMul(parent, Sample(2));
    EXPECT_FALSE(std::isfinite(local.s.y));
    EXPECT_TRUE(std::isfinite(local.s.x) && std::isfinite(local.s.z));
    EXPECT_FALSE(std::isfinite(local.t.y));
    EXPECT_NEAR(math::Dot4(local.q, local.q), 1.0f, 1e-6f);
}

// A small tree: 0 root, 1 and 4 children of 0, 2 of 1, 3 of 2, 5 of 4.
const std::vector<int32_t> kTree = {-1, 0, 1, 2, 0, 4};

// One forward pass is enough because each parent index is smaller than its child's: node 3
// composes globals[2] with its own local. A parent listed later would index past the end of the
// vector.
std::vector<ref::Transform> ReferenceGlobals(const std::vector<int32_t>& parents, const SkeletonPose& local)
{
    std::vector<ref::Transform> globals;
    for (size_t i = 0; i < parents.size(); ++i)
    {
        const ref::Transform l = ref::FromXform(local.m_Transforms[i]);
        globals.push_back(parents[i] < 0 ? l : ref::Compose(globals[parents[i]], l));
    }
    return globals;
}

TEST_F(AnimationRuntimeSkeletonPose, GlobalPosesMatchTheReferenceChain)
{
    TestSkeleton tree(kTree);
    SkeletonPose* local = SampledPose(tree.skeleton);
    SkeletonPose* global = Pose(tree.skeleton);
    SkeletonMatrixPose* localMatrices = MatrixPose(tree.skeleton);
    SkeletonMatrixPose* globalMatrices = MatrixPose(tree.skeleton);
    // Taken before the in-place call at the end, which overwrites the local pose.
    const std::vector<ref::Transform> want = ReferenceGlobals(kTree, *local);

    SkeletonPoseComputeGlobal(tree.skeleton, *local, *global);
    SkeletonPoseToMatrices(*local, *localMatrices);
    SkeletonMatrixPoseComputeGlobal(tree.skeleton, *localMatrices, *globalMatrices);
    for (uint32_t i = 0; i < global->m_Count; ++i)
    {
        SCOPED_TRACE(i);
        ref::ExpectNear(global->m_Transforms[i], want[i], 5e-5);
        // Matrices of non-uniform scales shear, so they match the matrix chain only.
        Eigen::Affine3d chain = ref::Matrix(ref::FromXform(local->m_Transforms[i]));
        // Walks up to the root and multiplies each ancestor on the left, so node 3 ends as M0 * M1
        // * M2 * M3.
        for (int32_t p = kTree[i]; p >= 0; p = kTree[p])
            chain = ref::Matrix(ref::FromXform(local->m_Transforms[p])) * chain;
        ref::ExpectNear(globalMatrices->m_Matrices[i], chain, 1e-5);
    }

    // In place gives the same.
    SkeletonPoseComputeGlobal(tree.skeleton, *local, *local);
    for (uint32_t i = 0; i < local->m_Count; ++i)
        EXPECT_EQ(local->m_Transforms[i].t, global->m_Transforms[i].t);
}

TEST_F(AnimationRuntimeSkeletonPose, ChainsTouchOnlyTheirNodes)
{
    TestSkeleton tree(kTree);
    SkeletonPose* local = SampledPose(tree.skeleton);
    SkeletonPose* full = Pose(tree.skeleton);
    SkeletonPose* chain = Pose(tree.skeleton);
    SkeletonPoseComputeGlobal(tree.skeleton, *local, *full);
    const float4 marker{7, 7, 7, 7};
    // Overwrites translations only; rotations and scales keep whatever the pose held before, so
    // the untouched checks look at the translation.
    auto mark = [&](SkeletonPose& pose)
    {
        for (uint32_t i = 0; i < pose.m_Count; ++i)
            pose.m_Transforms[i].t = marker;
    };

    // Global chain 3 up to 1 with 0's global valid.
    mark(*chain);
    chain->m_Transforms[0] = full->m_Transforms[0];
    // Both ends are included. Work has to run from node 1 down to 3, since each node needs its
    // parent's new global, and the branch with 4 and 5 must keep the marker.
    SkeletonPoseComputeGlobalChain(tree.skeleton, *local, *chain, 3, 1);
    for (int32_t n : {1, 2, 3})
        EXPECT_EQ(chain->m_Transforms[n].t, full->m_Transforms[n].t) << n;
    for (int32_t n : {4, 5})
        EXPECT_EQ(chain->m_Transforms[n].t, marker) << n;

    // a = b recomputes that node alone, from its parent's current global.
    mark(*chain);
    chain->m_Transforms[4] = full->m_Transforms[4];
    // Node 0 still holds the marker afterwards, and node 5 is right all the same: only the global
    // of its direct parent, 4, was needed.
    SkeletonPoseComputeGlobalChain(tree.skeleton, *local, *chain, 5, 5);
    EXPECT_EQ(chain->m_Transforms[5].t, full->m_Transforms[5].t);
    EXPECT_EQ(chain->m_Transforms[0].t, marker);

    // Local chain back from the globals, in place and into another pose.
    SkeletonPose* locals = Pose(tree.skeleton);
    // Gives the in-place run the same globals as the run that writes to a separate pose, so the
    // two results can be compared for exact equality.
    CopySkeletonPose(*full, *chain);
    mark(*locals);
    SkeletonPoseComputeLocalChain(tree.skeleton, *full, *locals, 3, 0);
    // In place the chain must go from node 3 towards the root: the local of 3 needs the global of
    // 2, which is lost once 2 has been converted. Node 0 has no parent, so its local equals its
    // global.
    SkeletonPoseComputeLocalChain(tree.skeleton, *chain, *chain, 3, 0);
    for (int32_t n : {0, 1, 2, 3})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(chain->m_Transforms[n].t, locals->m_Transforms[n].t);
        EXPECT_EQ(chain->m_Transforms[n].q, locals->m_Transforms[n].q);
        ref::ExpectNear(locals->m_Transforms[n], ref::FromXform(local->m_Transforms[n]), 1e-4);
    }
    EXPECT_EQ(locals->m_Transforms[4].t, marker);

    // The rotation chains read and write rotations only.
    mark(*chain);
    // Only the rotation of the node above the chain is restored. Its translation is still the
    // marker, so using that by mistake could not go unnoticed in nodes 1 and 2.
    chain->m_Transforms[0].q = full->m_Transforms[0].q;
    SkeletonPoseComputeGlobalRotationChain(tree.skeleton, *local, *chain, 2, 1);
    for (int32_t n : {1, 2})
    {
        EXPECT_EQ(chain->m_Transforms[n].t, marker);
        ref::ExpectSameRotation(
            chain->m_Transforms[n].q,
            ref::Rotation(full->m_Transforms[kTree[n]].q) * ref::Rotation(local->m_Transforms[n].q), 1e-5);
    }
    // Undoes the previous call in place. Node 0 still holds its global rotation, which node 1
    // needs to get back to its local one.
    SkeletonPoseComputeLocalRotationChain(tree.skeleton, *chain, *chain, 2, 1);
    for (int32_t n : {1, 2})
    {
        EXPECT_EQ(chain->m_Transforms[n].t, marker);
        ref::ExpectSameRotation(chain->m_Transforms[n].q, ref::Rotation(local->m_Transforms[n].q), 1e-5);
    }
}

TEST_F(AnimationRuntimeSkeletonPose, MatrixChainsAndADegenerateParent)
{
    TestSkeleton tree(kTree);
    SkeletonPose* local = SampledPose(tree.skeleton);
    SkeletonMatrixPose* localMatrices = MatrixPose(tree.skeleton);
    SkeletonMatrixPose* global = MatrixPose(tree.skeleton);
    SkeletonMatrixPose* chain = MatrixPose(tree.skeleton);
    SkeletonPoseToMatrices(*local, *localMatrices);
    SkeletonMatrixPoseComputeGlobal(tree.skeleton, *localMatrices, *global);

    chain->m_Matrices[4] = global->m_Matrices[4];
    SkeletonMatrixPoseComputeGlobalChain(tree.skeleton, *localMatrices, *chain, 5, 5);
    ref::ExpectNear(chain->m_Matrices[5], ref::Matrix(global->m_Matrices[5]), 1e-6);

    // Nodes 0 to 3 all need valid globals before the in-place inversion, as each one is converted
    // relative to its parent's matrix.
    for (uint32_t i = 0; i < global->m_Count; ++i)
        chain->m_Matrices[i] = global->m_Matrices[i];
    SkeletonMatrixPoseComputeLocalChain(tree.skeleton, *chain, *chain, 3, 0);
    for (int32_t n : {0, 1, 2, 3})
        ref::ExpectNear(chain->m_Matrices[n], ref::Matrix(localMatrices->m_Matrices[n]), 1e-4);

    // A parent of determinant 1e-7 counts as the identity for its axes.
    affine& parent = global->m_Matrices[1];
    parent = affine{};
    parent.x = {1e-7f, 0, 0, 0};
    parent.t = {1, 2, 3, 0};
    // A true inverse would stretch x by 1e7. The child's axes are expected back untouched instead,
    // while the parent's translation (1, 2, 3) is still subtracted.
    const affine child = global->m_Matrices[2];
    SkeletonMatrixPoseComputeLocalChain(tree.skeleton, *global, *chain, 2, 2);
    const affine& result = chain->m_Matrices[2];
    EXPECT_EQ(result.x, child.x);
    EXPECT_EQ(result.y, child.y);
    EXPECT_EQ(result.z, child.z);
    EXPECT_EQ(result.t, child.t - parent.t);
}

TEST_F(AnimationRuntimeSkeletonPose, CreationCopiesAndSmallSkeletons)
{
    TestSkeleton none({});
    // Created directly and not through the fixture, because the test destroys them itself.
    SkeletonPose* empty = CreateSkeletonPose(none.skeleton, allocator);
    SkeletonMatrixPose* emptyMatrices = CreateSkeletonMatrixPose(none.skeleton, allocator);
    EXPECT_TRUE(empty->m_Transforms.IsNull());
    EXPECT_TRUE(emptyMatrices->m_Matrices.IsNull());
    // Two live blocks for two poses: with no nodes each is a single allocation, and its array
    // offset stays null.
    EXPECT_EQ(allocator.LiveCount(), 2u);
    SkeletonPoseComputeGlobal(none.skeleton, *empty, *empty);
    DestroySkeletonMatrixPose(emptyMatrices, allocator);
    DestroySkeletonPose(empty, allocator);
    DestroySkeletonPose(nullptr, allocator);
    DestroySkeletonMatrixPose(nullptr, allocator);

    TestSkeleton one({-1});
    SkeletonPose* local = Pose(one.skeleton);
    SkeletonPose* global = Pose(one.skeleton);
    SkeletonMatrixPose* matrices = MatrixPose(one.skeleton);
    // The pose and its array have different alignments, 8 and 16 bytes, so the array's alignment
    // cannot be inferred from that of the pose.
    EXPECT_EQ(allocator.AlignmentOf(local), 8u);
    EXPECT_EQ(allocator.AlignmentOf(local->m_Transforms.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(matrices->m_Matrices.Get()), 16u);
    // New poses start as the identity, which the later checks on elements that no call has written
    // depend on.
    EXPECT_EQ(global->m_Transforms[0].q, math::kQuatIdentity);
    EXPECT_EQ(global->m_Transforms[0].s, (float4{1, 1, 1, 1}));
    EXPECT_EQ(matrices->m_Matrices[0].y, (float4{0, 1, 0, 0}));
    local->m_Transforms[0] = Sample(3);
    // A root has no parent to compose with, so its global must equal its local bit for bit.
    SkeletonPoseComputeGlobal(one.skeleton, *local, *global);
    EXPECT_EQ(global->m_Transforms[0].t, Sample(3).t);
    EXPECT_EQ(global->m_Transforms[0].q, Sample(3).q);

    // Index maps write element i to map[i].
    TestSkeleton three({-1, 0, 0});
    SkeletonPose* target = Pose(three.skeleton);
    SkeletonMatrixPose* targetMatrices = MatrixPose(three.skeleton);
    const int32_t map[] = {2};
    // The count of 1 limits the source: element 0 goes to slot 2, and slots 0 and 1 keep their
    // created values.
    CopySkeletonPoseByIndexMap(*local, *target, 1, map);
    SkeletonPoseToMatricesByIndexMap(*local, *targetMatrices, 1, map);
    EXPECT_EQ(target->m_Transforms[2].t, Sample(3).t);
    EXPECT_EQ(target->m_Transforms[0].t, (float4{}));
    EXPECT_EQ(targetMatrices->m_Matrices[2].t, Sample(3).t);
    // Three elements would overrun the one-node destination. Its sample translation is replaced by
    // the zero one from the target's unwritten element 0.
    CopySkeletonPose(*target, *local); // the smaller count
    EXPECT_EQ(local->m_Transforms[0].t, (float4{}));
}

TEST(AnimationRuntimeSkeleton, IdentifiersMapBetweenSkeletons)
{
    TestSkeleton from({-1, 0, 1, 1}, {10, 20, 30, 40});
    TestSkeleton to({-1, 0, 0}, {30, 10, 30});
    // Identifier 30 occurs at 0 and 2; the lowest index wins.
    EXPECT_EQ(FindSkeletonNodeByID(to.skeleton, 30), 0);
    EXPECT_EQ(FindSkeletonNodeByID(to.skeleton, 99), -1);
    int32_t map[4];
    // The map is indexed by source node and holds target indices: 10 is found at 1, 30 at 0, and
    // 20 and 40 have no match and become -1. It needs room for one entry per source node.
    MapSkeletonIDs(from.skeleton, to.skeleton, map);
    const int32_t wantMap[] = {1, -1, 0, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map[i], wantMap[i]) << i;

    const int32_t twice[] = {1, 2, 1, -1};
    // Prefilled with 5, a value the inversion cannot produce here, so that a slot it leaves alone
    // can be told from one it sets.
    int32_t inverse[4] = {5, 5, 5, 5};
    // The first 3 slots become -1, then the 4 entries are applied in order: slot 1 gets 0, slot 2
    // gets 1, and slot 1 is overwritten with 2. The final -1 is skipped, as it names no slot.
    InvertIndexMap(inverse, twice, 4, 3);
    EXPECT_EQ(inverse[0], -1);
    EXPECT_EQ(inverse[1], 2); // the later of 0 and 2
    EXPECT_EQ(inverse[2], 1);
    EXPECT_EQ(inverse[3], 5); // beyond the target count
}
} // namespace
