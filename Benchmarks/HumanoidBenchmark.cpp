// The humanoid body's per-update steps on a 24-bone rig: a human pose turned
// into the rig's local pose (HumanPoseToSkeleton), then four limb goals and a
// look-at solved (SolveHumanIK), beside the tests' double-precision Eigen
// reference of the same steps.
#include "Runtime/Animation/Runtime/HumanIK.h"
#include "Runtime/Animation/Runtime/HumanRetarget.h"
#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

using namespace trovant;
using Eigen::Vector3d;
using human_rig::HumanRig;

// Both benchmarks build their own rig from this one shape and their own pose from the same fixed
// seed, so the engine and the reference solve the same problem. The pose builder runs the muscles
// once through the engine to learn where the joints land, then derives the goals and the look-at
// point from those positions. Only the conversion and solving sit inside the timed loops; rig and
// pose are made before them.
human_rig::RigShape Rig()
{
    human_rig::RigShape shape;
    shape.height = 1.7;
    shape.rollSeed = 11;
    shape.fingers = false;
    return shape;
}

// Muscles of a seeded mix, four goals in reach of their limbs and a look-at.
HumanPose Pose(HumanRig& rig)
{
    HumanPose pose;
    std::mt19937 random(70);
    std::uniform_real_distribution<float> value(-0.6f, 0.6f);
    for (float& v : pose.m_DoFArray)
        v = value(random);
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& global = rig.NewPose();
    HumanPose work;
    // The goals are placed relative to the posed joints, so the muscles are applied first and
    // global positions computed from the local pose before any goal is written.
    HumanPoseToSkeleton(rig.human(), pose, nullptr, math::xform{}, work, local, global);
    SkeletonPoseComputeGlobal(rig.skeleton(), local, global);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const human::LimbChain& c = human::kGoalChains[g];
        const math::float4 top = global.m_Transforms[rig.node(c.top)].t;
        const math::float4 end = global.m_Transforms[rig.node(c.end)].t;
        // Four fifths of the way from the chain's top to its end, then a small offset. With the
        // top at y = 1.0 and the end at y = 0.5, the goal's y is 0.6 + 0.02 = 0.62. The limb has
        // to bend to reach it.
        pose.m_GoalArray[g].m_X.t = top + (end - top) * 0.8f + math::float4{0.05f, 0.02f, 0.1f, 0.0f};
        pose.m_GoalArray[g].m_WeightT = 1.0f;
    }
    pose.m_LookAtPosition =
        global.m_Transforms[rig.node(human::kHead)].t + math::float4{0.5f, 0.2f, 2.0f, 0.0f};
    pose.m_LookAtWeight = {0.0f, 0.0f, 1.0f, 0.0f};
    return pose;
}

void BM_HumanPoseToSkeletonAndIK(benchmark::State& state)
{
    HumanRig rig(Rig());
    const HumanPose pose = Pose(rig);
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& global = rig.NewPose();
    SkeletonPose& scratch = rig.NewPose();
    HumanPose work;
    for (auto _ : state)
    {
        HumanPoseToSkeleton(rig.human(), pose, nullptr, math::xform{}, work, local, global);
        // HumanPoseToSkeleton yields the local pose; the global one must be brought up to date
        // from it before the solver receives both.
        SkeletonPoseComputeGlobal(rig.skeleton(), local, global);
        SolveHumanIK(rig.human(), work, local, global, scratch);
        benchmark::DoNotOptimize(local.m_Transforms[rig.node(human::kLeftHand)]);
    }
}
BENCHMARK(BM_HumanPoseToSkeletonAndIK);

void BM_EigenReference(benchmark::State& state)
{
    HumanRig rig(Rig());
    const HumanPose pose = Pose(rig);
    const eigen_reference::Transform root{Vector3d::Zero(), Eigen::Quaterniond::Identity(), Vector3d::Ones()};
    for (auto _ : state)
    {
        // The reference returns a new vector on each pass, so its allocation is part of the
        // measured time, while the engine case reuses poses taken before its loop.
        std::vector<eigen_reference::Transform> local = human_reference::HumanPoseToSkeleton(rig, pose, root);
        human_reference::LookAt(rig, local, eigen_reference::Vector(pose.m_LookAtPosition), 1.0);
        for (uint32_t g = 0; g < kHumanGoalCount; ++g)
            human_reference::SolveLimb(rig, local, g, eigen_reference::Vector(pose.m_GoalArray[g].m_X.t));
        benchmark::DoNotOptimize(local[size_t(rig.node(human::kLeftHand))]);
    }
}
BENCHMARK(BM_EigenReference);

} // namespace
