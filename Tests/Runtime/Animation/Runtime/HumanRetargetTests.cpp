/*
 * Checks the conversion of human poses to skeleton poses, and the limb corrections, on generated
 * rigs against a double-precision reference. Muscle values go in, local bone rotations come out,
 * and most checks compare those or the global transforms built from them. Angles from Eigen are in
 * radians and ignore the sign of a quaternion. Poses obtained from a rig are overwritten by later
 * conversions, so results needed for comparison are first copied into vectors of reference
 * transforms.
 */
#include "Runtime/Animation/Runtime/HumanRetarget.h"

#include "Runtime/Animation/Runtime/AvatarEvaluation.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using namespace trovant;
using human_rig::HumanRig;
using human_rig::RigShape;
using math::float4;
using math::xform;
namespace ref = eigen_reference;
using human_reference::Q;

RigShape TallTPose()
{
    RigShape shape;
    shape.height = 1.8;
    return shape;
}
// Differs from the tall rig in height, arm rest pose and roll seed, so the same muscles have to
// work from another rest pose.
RigShape ShortAPose()
{
    RigShape shape;
    shape.height = 1.2;
    shape.aPose = true;
    shape.rollSeed = 7;
    return shape;
}

// Both moved and turned, so leaving the root out or composing it in the wrong order changes the
// result.
xform AvatarRoot()
{
    xform w;
    w.t = {1.0f, 0.0f, -2.0f, 0.0f};
    w.q = human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(0.8, Eigen::Vector3d::UnitY())));
    return w;
}

// Through the avatar's records: the retarget step fills the human skeleton's
// local pose and the write step the avatar's skeleton pose, here the same rig.
class AnimationRuntimeHumanRetargetAvatar : public AnimationRuntimeTest
{
};

// Runs the pose table through both rigs and checks the rotations, the muscles read back from them
// and the placement of the body. Bone nodes are used as indices without a test for -1, so both
// shapes must have all human bones.
TEST_F(AnimationRuntimeHumanRetargetAvatar, OnePoseDrivesTwoRigsToTheSameMuscles)
{
    HumanRig tall(TallTPose()), small(ShortAPose());
    const xform root = AvatarRoot();
    for (HumanRig* rig : {&tall, &small})
    {
        Skeleton& skeleton = const_cast<Skeleton&>(rig->skeleton());
        AvatarConstant* constant = CreateAvatarConstant(&skeleton, rig->human().m_SkeletonPose.Get(), nullptr,
                                                        &rig->human(), nullptr, -1, xform{}, allocator);
        AvatarInput* input = CreateAvatarInput(*constant, allocator);
        AvatarMemory* memory = CreateAvatarMemory(*constant, allocator);
        AvatarOutput* output = CreateAvatarOutput(*constant, allocator);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, true, false, allocator);
        const AvatarRecords records{*constant, *input, *memory, *workspace, *output};
        // The avatar's root has to be in memory before the retarget step; the reference below is
        // given the same one.
        memory->m_AvatarX = root;
        // Refers to the output's own pose, so it shows the result of the latest retarget in each
        // pass of the loop.
        const SkeletonPose& local = *output->m_HumanLocal;
        for (const human_reference::NamedPose& p : human_reference::PoseTable(93))
        {
            *workspace->m_HumanPose = p.pose;
            // The retarget step must come first, since the write step takes the human local pose
            // it leaves in the records.
            AvatarRetargetHumanPose(records, true);
            AvatarWriteSkeletonPose(records);
            const auto expected = human_reference::HumanPoseToSkeleton(*rig, p.pose, ref::FromXform(root));
            const SkeletonPose& written = *workspace->m_SkeletonPose;
            // Bone 0, the hips, has no muscles of its own and carries the body's placement, which
            // is checked after the loop.
            for (int b = 1; b < int(human::kBoneCount); ++b)
            {
                const int32_t node = rig->node(b);
                const std::string what = p.name + ": " + human::GetBoneName(uint32_t(b));
                EXPECT_LT(Q(local.m_Transforms[node].q).angularDistance(expected[node].q), 2e-3) << what;
                // The round trip: the rotation is turned back into muscle values. BoneMuscles
                // lists them in the same x, y, z order, which is the reverse of the muscle slots.
                const Eigen::Vector3d muscles =
                    ref::Vector(RotationToAxesComponents(rig->skeleton(), local, node));
                EXPECT_LT(
                    (muscles - human_reference::BoneMuscles(p.pose.m_DoFArray, b)).cwiseAbs().maxCoeff(),
                    2e-3)
                    << what;
                if (b != human::kHips)
                {
                    EXPECT_LT(Q(written.m_Transforms[node].q).angularDistance(expected[node].q), 2e-3)
                        << what;
                }
            }
            const int32_t hips = rig->node(human::kHips);
            // The hips hold their offset from the centre of mass, in the frame of the body
            // orientation. Node 0 holds the avatar root composed with the pose's root, whose
            // translation is multiplied by the human scale.
            ref::ExpectNear(local.m_Transforms[hips].t, expected[hips].t, 2e-3);
            EXPECT_LT(Q(local.m_Transforms[hips].q).angularDistance(expected[hips].q), 2e-3) << p.name;
            ref::ExpectNear(local.m_Transforms[0], expected[0], 1e-5);
            // The written pose places the hips where the human skeleton does.
            const auto writtenGlobals = human_reference::Globals(*rig, human_reference::Locals(written));
            // The written pose's hips are compared by global position, which includes the parents'
            // part of the placement.
            const auto expectedGlobals = human_reference::Globals(*rig, expected);
            EXPECT_LT((writtenGlobals[hips].t - expectedGlobals[hips].t).norm(), 2e-3) << p.name;
        }
        // Released in reverse order of creation; the constant goes last because the others were
        // created from it.
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarConstant(constant, allocator);
    }
}

// With two poses, the first decides where the body is placed and the second gives the bone
// rotations and goals. The two have different muscles and goals, so a value taken from the wrong
// one shows.
TEST(AnimationRuntimeHumanRetarget, SecondPoseGivesMusclesAndGoalsTheFirstThePlacement)
{
    HumanRig rig(ShortAPose());
    HumanPose first, second;
    for (uint32_t m = 0; m < human::kMuscleCount; ++m)
    {
        first.m_DoFArray[m] = 0.5f;
        second.m_DoFArray[m] = -0.3f;
    }
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        first.m_GoalArray[g].m_X.t = {float(g), 0.0f, 0.0f, 0.0f};
        second.m_GoalArray[g].m_X.t = {0.0f, float(g) + 1.0f, 0.5f, 0.0f};
    }
    const xform root = AvatarRoot();
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& global = rig.NewPose();
    HumanPose work;
    HumanPoseToSkeleton(rig.human(), first, &second, root, work, local, global);
    const auto placement = human_reference::HumanPoseToSkeleton(rig, first, ref::FromXform(root));
    const auto rotations = human_reference::HumanPoseToSkeleton(rig, second, ref::FromXform(root));
    const int32_t hips = rig.node(human::kHips);
    // The hips' local translation depends on the centre of mass, hence on muscles, and here it
    // must follow the first pose's muscles.
    ref::ExpectNear(local.m_Transforms[hips].t, placement[hips].t, 2e-3);
    for (int b = 1; b < int(human::kBoneCount); ++b)
        EXPECT_LT(Q(local.m_Transforms[rig.node(b)].q).angularDistance(rotations[rig.node(b)].q), 2e-3);
    // The work pose ends up with the muscles of the second pose.
    EXPECT_EQ(work.m_DoFArray[0], -0.3f);
    // Goals from the second pose, scaled and placed under the root; the feet
    // moved back along themselves by the foot length.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        ref::Transform goal = ref::FromXform(second.m_GoalArray[g].m_X);
        // Goal translations are stored relative to the human scale, so they are multiplied by it
        // before the root is applied; the root itself is not scaled.
        goal.t *= rig.human().m_Scale;
        ref::Transform placed = ref::Compose(ref::FromXform(root), goal);
        if (g < 2)
        {
            const int32_t foot = rig.node(human::kGoalChains[g].end);
            // The goals' rotations are identity here, so the shift runs along the root's turned x
            // axis.
            placed.t -= placed.q * Eigen::Vector3d(rig.axes()[rig.nodes()[foot].m_AxesIndex].m_Length, 0, 0);
        }
        ref::ExpectNear(work.m_GoalArray[g].m_X.t, placed.t, 1e-5);
    }
}

// A local pose with every bone turned well away from its rest.
void TwistedPose(HumanRig& rig, SkeletonPose& local, unsigned seed)
{
    // The same seed gives the same pose. Node 0 keeps its rest transform; the other nodes turn by
    // 0.9 radians about a random axis, with rest translation and scale kept.
    std::mt19937 random(seed);
    for (uint32_t i = 0; i < rig.nodeCount(); ++i)
    {
        local.m_Transforms[i] = rig.restPose()[i];
        if (i > 0)
            local.m_Transforms[i].q = human_rig::F4(
                (Q(rig.restPose()[i].q) * Eigen::Quaterniond(Eigen::AngleAxisd(
                                              0.9, human_rig::RandomRotation(random).vec().normalized())))
                    .normalized());
    }
}

// Both fixes change the parent's rotation, so the child's local rotation has to take up the
// difference for its global one to stay. Four seeds, three limb pairs and two fixes make 24 cases.
TEST(AnimationRuntimeHumanRetarget, LimbFixesKeepTheChildsGlobalRotation)
{
    HumanRig rig(ShortAPose());
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& scratch = rig.NewPose();
    const std::pair<int, int> pairs[] = {{human::kLeftLowerArm, human::kLeftHand},
                                         {human::kRightUpperArm, human::kRightLowerArm},
                                         {human::kLeftLowerLeg, human::kLeftFoot}};
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (auto [parent, child] : pairs)
            for (bool twist : {false, true})
            {
                // The fixes write into the local pose, so it is rebuilt for every case.
                TwistedPose(rig, local, seed);
                const auto before = human_reference::Globals(rig, human_reference::Locals(local));
                if (twist)
                    TransferTwistToParent(rig.human(), local, scratch, parent, child, 3, 0.05f);
                else
                    ConstrainBoneToMuscleFrame(rig.human(), local, scratch, parent, child);
                const auto after = human_reference::Globals(rig, human_reference::Locals(local));
                const int32_t p = rig.node(parent), c = rig.node(child);
                EXPECT_LT(after[c].q.angularDistance(before[c].q), 1e-4)
                    << seed << " " << parent << " " << twist;
                // The parent's bone keeps its direction.
                const Eigen::Quaterniond post = Q(rig.axes()[rig.nodes()[p].m_AxesIndex].m_PostRotation);
                // The bone runs along x of the frame that the post-rotation leads to. Comparing
                // that axis before and after lets the parent roll about its bone but not swing.
                EXPECT_LT((after[p].q * post * Eigen::Vector3d::UnitX() -
                           before[p].q * post * Eigen::Vector3d::UnitX())
                              .norm(),
                          1e-4);
                // An axis without a muscle has no share after the constraint.
                if (!twist && parent == human::kLeftLowerArm)
                {
                    // The lower arm has muscles for x and z but none for y, as the table in
                    // BoneMuscles shows.
                    EXPECT_NEAR(RotationToAxesComponents(rig.skeleton(), local, p).y, 0.0f, 1e-6);
                }
            }
}

TEST(AnimationRuntimeHumanRetarget, TwistMovesToTheParent)
{
    HumanRig rig(TallTPose());
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& scratch = rig.NewPose();
    for (uint32_t i = 0; i < rig.nodeCount(); ++i)
        local.m_Transforms[i] = rig.restPose()[i];
    HumanPose pose;
    pose.m_DoFArray[41] = 0.0f;
    SetBoneRotationsFromMuscles(rig.human(), pose, local);
    // Twist the hand about its own bone axis.
    const int32_t hand = rig.node(human::kLeftHand);
    const Axes& axes = rig.axes()[rig.nodes()[hand].m_AxesIndex];
    // Zero muscles put the hand in its neutral rotation, so the twist added next is the whole of
    // its x component.
    local.m_Transforms[hand].q = AxesMusclesToRotation(axes, {0.0f, 0.0f, 0.0f, 0.0f});
    const float4 twist = human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(0.6, Eigen::Vector3d::UnitX())));
    // The twist is applied inside the muscle frame: into it with the post-rotation, turn about x,
    // then back out with the conjugate.
    local.m_Transforms[hand].q = math::QuatNormalize(
        math::QuatMul(math::QuatMul(math::QuatMul(local.m_Transforms[hand].q, axes.m_PostRotation), twist),
                      math::QuatConj(axes.m_PostRotation)));
    const float before = std::fabs(AxesRotationToTangents(axes, local.m_Transforms[hand].q).x);
    TransferTwistToParent(rig.human(), local, scratch, human::kLeftLowerArm, human::kLeftHand, 1, 0.05f);
    // Makes sure there was a twist to move: 0.6 radians give a half-angle tangent of tan(0.3),
    // about 0.31. The absolute value is used because the axis sign may flip it.
    EXPECT_GT(before, 0.25f);
    EXPECT_LT(std::fabs(AxesRotationToTangents(axes, local.m_Transforms[hand].q).x), 1e-3f);
}

TEST(AnimationRuntimeHumanRetarget, TranslationDegreesOfFreedomMoveInTheReferenceFrame)
{
    RigShape shape = ShortAPose();
    HumanRig rig(shape);
    rig.human().m_HasTDoF = 1;
    SkeletonPose& local = rig.NewPose();
    SkeletonPose& global = rig.NewPose();
    // The two poses differ in one translation entry only, so the spine's movement comes from that
    // entry.
    HumanPose pose, moved;
    moved.m_TDoFArray[0] = {0.1f, -0.05f, 0.02f, 0.0f}; // Spine under Hips
    HumanPose work;
    const xform root = AvatarRoot();
    HumanPoseToSkeleton(rig.human(), pose, nullptr, root, work, local, global);
    // Globals builds new transforms, so this result survives the second conversion into the same
    // local pose.
    const auto still = human_reference::Globals(rig, human_reference::Locals(local));
    HumanPoseToSkeleton(rig.human(), moved, nullptr, root, work, local, global);
    const auto after = human_reference::Globals(rig, human_reference::Locals(local));
    const int32_t hips = rig.node(human::kHips), spine = rig.node(human::kSpine);
    // The offset is multiplied by the human scale and the hips' scale, then turned by the hips'
    // global rotation. Movement of the hips themselves would also appear in the spine's
    // difference, so they have to stay in place for this to hold.
    const Eigen::Vector3d expected =
        after[hips].q * (ref::Vector(moved.m_TDoFArray[0]) * rig.human().m_Scale).cwiseProduct(after[hips].s);
    EXPECT_LT((after[spine].t - still[spine].t - expected).norm(), 1e-5);
}

} // namespace
