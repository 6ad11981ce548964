/*
 * Runs the avatar evaluation steps one at a time over a generated human rig and checks what each
 * leaves in the shared records. The fixture builds a constant first, then the memory, input,
 * output and workspace made from it, and hands the five to a step as one AvatarRecords. The steps
 * pass results to each other only through those records, so the tests seed fields by hand to stand
 * in for earlier steps. Expected poses and rotations come from an Eigen reference. Loops that call
 * Make again have to call Release at the end of the round.
 */
#include "Runtime/Animation/Runtime/Avatar.h"

#include "Runtime/Animation/Runtime/AvatarEvaluation.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace trovant;
using human_rig::HumanRig;
using math::float4;
using math::xform;
namespace ref = eigen_reference;

// The height of 1.5 is the factor the root tests expect between normalised motion and the avatar's
// transform: a delta of 0.1 becomes 0.15. A height of 1 would hide a missing scale.
human_rig::RigShape Shape()
{
    human_rig::RigShape shape;
    shape.height = 1.5;
    shape.rollSeed = 5;
    shape.fingers = false;
    return shape;
}

// The five records of one animator over a constant, destroyed with the test.
class AnimationRuntimeAvatar : public AnimationRuntimeTest
{
protected:
    // A null human gives a generic avatar: skeleton and pose stay null as well. With a human, one
    // skeleton serves as both the avatar's and the human's, so the index maps between them come
    // out as identity. The pointers are overwritten without being destroyed, hence Release before
    // a second Make.
    void Make(Human* human, bool fullPose, bool rootMotion, int32_t rootMotionBone = -1)
    {
        Skeleton* skeleton = human != nullptr ? const_cast<Skeleton*>(&rig.skeleton()) : nullptr;
        SkeletonPose* pose = human != nullptr ? human->m_SkeletonPose.Get() : nullptr;
        constant = CreateAvatarConstant(skeleton, pose, nullptr, human, skeleton, rootMotionBone, xform{},
                                        allocator);
        // The four records below are created from the constant, so it has to exist first.
        memory = CreateAvatarMemory(*constant, allocator);
        input = CreateAvatarInput(*constant, allocator);
        output = CreateAvatarOutput(*constant, allocator);
        workspace = CreateAvatarWorkspace(*constant, fullPose, rootMotion, allocator);
    }
    // Destroys the records, for the next Make or the end of the test.
    void Release()
    {
        // Reverse order of creation, with the constant last because the others were made from it.
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarConstant(constant, allocator);
        // Tests that release inside a loop get a second Release from TearDown; the pointers are
        // null by then, so nothing is destroyed twice.
        workspace = nullptr, output = nullptr, input = nullptr, memory = nullptr, constant = nullptr;
    }
    void TearDown() override
    {
        Release();
        AnimationRuntimeTest::TearDown();
    }
    // Dereferences the five pointers, so it is valid only between Make and Release.
    AvatarRecords Records() { return {*constant, *input, *memory, *workspace, *output}; }

    // Owned by the fixture and so alive until after TearDown, which matters because the constant
    // is built from pointers into it.
    HumanRig rig{Shape()};
    AvatarConstant* constant = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarInput* input = nullptr;
    AvatarOutput* output = nullptr;
    AvatarWorkspace* workspace = nullptr;
};

TEST_F(AnimationRuntimeAvatar, DefaultConstantHasNoHumanAndMotionOnlyWithRootMotion)
{
    for (bool rootMotion : {false, true})
    {
        Make(nullptr, true, rootMotion);
        EXPECT_FALSE(AvatarIsHuman(*constant));
        // Without a human the motion output exists only on request; the human avatar in the next
        // test has one although root motion is off.
        EXPECT_EQ(workspace->m_MotionOutput != nullptr, rootMotion);
        EXPECT_EQ(workspace->m_HumanPose, nullptr);
        EXPECT_EQ(workspace->m_SkeletonPose, nullptr);
        EXPECT_EQ(workspace->m_SkeletonMatrixPose, nullptr);
        EXPECT_EQ(output->m_HumanLocal, nullptr);
        EXPECT_EQ(memory->m_PivotWeight, 0.5f);
        EXPECT_EQ(memory->m_FirstEval, 1);
        EXPECT_EQ(input->m_TargetIndex, -1);
        Release();
    }
}

TEST_F(AnimationRuntimeAvatar, HumanConstantMapsItsSkeletonAndNoRootMotionBone)
{
    // Bone 3 is passed as the root motion bone to show that a human avatar records none: the count
    // stays 0 and the array null.
    Make(&rig.human(), true, false, 3);
    EXPECT_TRUE(AvatarIsHuman(*constant));
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexCount, 0u);
    EXPECT_TRUE(constant->m_RootMotionSkeletonIndexArray.IsNull());
    // Fatal on mismatch, because the loop indexes both maps up to the node count.
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, rig.nodeCount());
    for (uint32_t i = 0; i < rig.nodeCount(); ++i)
    {
        EXPECT_EQ(constant->m_HumanSkeletonIndexArray[i], int32_t(i));
        EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[i], int32_t(i));
    }
    // The full pose flag picks the form of the skeleton pose: transforms here, matrices in the
    // next test, never both.
    EXPECT_NE(workspace->m_SkeletonPose, nullptr);
    EXPECT_EQ(workspace->m_SkeletonMatrixPose, nullptr);
    EXPECT_NE(workspace->m_MotionOutput, nullptr);
    EXPECT_NE(output->m_HumanScratch, nullptr);
    // Has to run before the queries, which look the renames up.
    RegisterAvatarConstantFieldRenames();
    EXPECT_TRUE(IsRenamedField("AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"));
    EXPECT_TRUE(IsRenamedField("AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose"));
}

TEST_F(AnimationRuntimeAvatar, WithoutATransformHierarchyOnlyAMatrixPose)
{
    Make(&rig.human(), false, false);
    EXPECT_EQ(workspace->m_SkeletonPose, nullptr);
    EXPECT_NE(workspace->m_SkeletonMatrixPose, nullptr);
}

TEST_F(AnimationRuntimeAvatar, PivotAtTheFeetMidpointWithoutFootSpeed)
{
    Make(&rig.human(), true, false);
    HumanPose& main = *workspace->m_HumanPose;
    // The midpoint of these two goals is ((0.2 - 0.2) / 2, 0, (0.4 + 0) / 2) = (0, 0, 0.2), the
    // pivot expected at the end.
    main.m_GoalArray[0].m_X.t = {0.2f, 0.0f, 0.4f, 0.0f};
    main.m_GoalArray[1].m_X.t = {-0.2f, 0.0f, 0.0f, 0.0f};
    MotionOutput& motion = *workspace->m_MotionOutput;
    motion.m_DeltaTime = 0.5f;
    MotionOutputSetDeltaPosition(motion, {0.1f, 0.0f, 0.3f, 0.0f});
    memory->m_Pivot = {5.0f, 0.0f, 5.0f, 0.0f}; // would move the root if corrected
    AvatarComputeRoot(Records());
    // First evaluation: the delta is not corrected.
    ref::ExpectNear(MotionOutputGetDeltaPosition(motion), {0.1, 0.0, 0.3}, 1e-6);
    // The root takes the delta times the rig height: (0.15, 0, 0.45).
    ref::ExpectNear(output->m_RootX.t, Eigen::Vector3d(0.1, 0.0, 0.3) * 1.5, 1e-6);
    // No time: both speeds 0, the pivot halfway between the feet goals.
    motion.m_DeltaTime = 0.0f;
    // Cleared by hand so that the second call runs as a later evaluation, where the zero time step
    // is what keeps the feet speeds at 0.
    memory->m_FirstEval = 0;
    AvatarComputeRoot(Records());
    // With neither foot faster than the other the weight stays in the middle.
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    ref::ExpectNear(memory->m_Pivot, {0.0, 0.0, 0.2}, 1e-6);
}

TEST_F(AnimationRuntimeAvatar, RootMotionMovesGenericAvatarsUnscaledAndHumanoidsScaled)
{
    for (bool humanoid : {false, true})
    {
        Make(humanoid ? &rig.human() : nullptr, true, true);
        MotionOutput& motion = *workspace->m_MotionOutput;
        motion.m_DeltaTime = 1.0f;
        // A step of 1 along Z under a quarter turn about Y ends up along X. The expected (1, 0, 0)
        // or (1.5, 0, 0) therefore shows that the delta is rotated by the avatar before it is
        // added, and scaled only for the humanoid.
        MotionOutputSetDeltaPosition(motion, {0.0f, 0.0f, 1.0f, 0.0f});
        memory->m_AvatarX.q =
            human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(1.5707963, Eigen::Vector3d::UnitY())));
        AvatarIntegrateRootMotion(Records());
        const double scale = humanoid ? 1.5 : 1.0;
        ref::ExpectNear(memory->m_AvatarX.t, Eigen::Vector3d(scale, 0.0, 0.0), 1e-5);
        Release();
    }
}

TEST_F(AnimationRuntimeAvatar, FeetPassWeightsTheGoalsAndSmoothsOnlyWithSpeed)
{
    struct Case
    {
        const char* name;
        uint8_t stabilize;
        float deltaTime;
        float rootMove; // of the body in the step
        bool footMoves;
    };
    // Body speed is rootMove / deltaTime: 0.005 / 0.1 = 0.05 counts as slow and 0.05 / 0.1 = 0.5
    // as moving. The case without time would divide by zero, which the finite checks below would
    // catch.
    const Case cases[] = {{"no stabilisation", 0, 0.1f, 1.0f, false},
                          {"slow body", 1, 0.1f, 0.005f, false},
                          {"no time", 1, 0.0f, 1.0f, false},
                          {"moving body", 1, 0.1f, 0.05f, true}};
    for (const Case& c : cases)
    {
        Make(&rig.human(), true, false);
        // Past the first evaluation, so the pass works from the foot position remembered in
        // memory.
        memory->m_FirstEval = 0;
        input->m_StabilizeFeet = c.stabilize;
        input->m_DeltaTime = c.deltaTime;
        output->m_RootX.t = {0.0f, 0.0f, c.rootMove, 0.0f};
        HumanGoal& goal = workspace->m_HumanPose->m_GoalArray[kLeftFootGoal];
        goal.m_X.t = {0.5f, 0.0f, 0.5f, 0.0f};
        AvatarFootPass(Records(), 1);
        EXPECT_EQ(goal.m_WeightT, 1.0f) << c.name;
        EXPECT_EQ(goal.m_WeightR, 1.0f) << c.name;
        for (float v : {goal.m_X.t.x, goal.m_X.t.y, goal.m_X.t.z})
            EXPECT_TRUE(std::isfinite(v)) << c.name;
        // Freshly made memory holds the foot at the origin, so still being zero means that the
        // pass did not move it.
        const bool stayed = memory->m_LeftFootX.t == float4{};
        const bool smoothed = c.stabilize != 0 && c.deltaTime > 0.0f;
        if (smoothed)
        {
            // A slow body keeps the remembered foot in place and a moving one lets it follow. In
            // both cases the goal is replaced by the remembered position, so the slow body's goal
            // goes from (0.5, 0, 0.5) to the origin.
            EXPECT_EQ(!stayed, c.footMoves) << c.name;
            EXPECT_EQ(goal.m_X.t, memory->m_LeftFootX.t) << c.name;
        }
        else
        {
            EXPECT_EQ(goal.m_X.t, (float4{0.5f, 0.0f, 0.5f, 0.0f})) << c.name;
        }
        Release();
    }
}

TEST_F(AnimationRuntimeAvatar, RetargetSolveAndWriteFillTheAvatarPose)
{
    for (bool fullPose : {true, false})
    {
        Make(&rig.human(), fullPose, false);
        memory->m_AvatarX.t = {1.0f, 0.0f, 2.0f, 0.0f};
        HumanPose& main = *workspace->m_HumanPose;
        // Small muscle values from -0.05 to 0.07 in a cycle of seven, so that neighbouring muscles
        // differ.
        for (uint32_t m = 0; m < human::kMuscleCount; ++m)
            main.m_DoFArray[m] = 0.02f * float(m % 7) - 0.05f;
        // Copied before the steps run, since they write hints and weights into the goals of main;
        // the reference has to start from the untouched input.
        const HumanPose pose = main;
        // The order matters: retargeting poses the skeleton, the solve adjusts that pose, and the
        // write copies the result to the workspace in the form chosen by fullPose.
        AvatarRetargetHumanPose(Records(), true);
        output->m_SolveIK = 1;
        AvatarSolveIK(Records(), true);
        AvatarWriteSkeletonPose(Records());
        // The human skeleton posed by the same pose under the avatar's transform.
        const auto expected = human_reference::Globals(
            rig, human_reference::HumanPoseToSkeleton(rig, pose, ref::FromXform(memory->m_AvatarX)));
        std::vector<ref::Transform> written;
        for (uint32_t i = 0; i < rig.nodeCount(); ++i)
        {
            if (fullPose)
                written.push_back(ref::FromXform(workspace->m_SkeletonPose->m_Transforms[i]));
            else
            {
                // A matrix is split into translation and rotation with unit scale, which holds
                // only while its linear part is a pure rotation.
                const Eigen::Affine3d m = ref::Matrix(workspace->m_SkeletonMatrixPose->m_Matrices[i]);
                written.push_back({m.translation(), Eigen::Quaterniond(m.linear()), Eigen::Vector3d::Ones()});
            }
        }
        const auto globals = human_reference::Globals(rig, written);
        // Global positions are compared, so an error in a parent's local transform shows up in the
        // bones below it too.
        for (int b : {human::kHips, human::kSpine, human::kHead})
            EXPECT_LT((globals[rig.node(b)].t - expected[rig.node(b)].t).norm(), 2e-3)
                << human::GetBoneName(uint32_t(b)) << (fullPose ? " xform" : " matrix");
        // The hints came from the posed skeleton, and the weights were cleared.
        EXPECT_NE(main.m_GoalArray[kLeftHandGoal].m_HintT, float4{});
        EXPECT_EQ(main.m_GoalArray[kLeftFootGoal].m_WeightT, 0.0f);
        Release();
    }
}

} // namespace
