/*
 * Runs the human body functions on small rigs built in memory and compares the results with
 * numbers worked out by hand or with a separate double-precision calculation. Tests that need a
 * body build their own HumanRig and change its shape to bring out one effect, such as a missing
 * bone or rolled rest rotations. The pose arrays belong to the rig, so a reference from NewPose or
 * RestGlobals must not outlive it. RestGlobals supplies the global pose for the centre and hint
 * tests, while the orientation test places four bones itself.
 */
#include "Runtime/Animation/Runtime/Human.h"

#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using namespace trovant;
using human_rig::HumanRig;
using human_rig::RigShape;
using math::float4;
namespace ref = eigen_reference;

TEST(AnimationRuntimeHumanBody, NamesAreTheSharedTexts)
{
    EXPECT_STREQ(human::GetBoneName(0), "Hips");
    EXPECT_STREQ(human::GetBoneName(23), "Jaw");
    EXPECT_STREQ(human::GetBoneName(13), "LeftUpperArm");
    // EXPECT_EQ on two char pointers compares addresses, not letters, so a function returning its
    // own copy of the text would fail here.
    EXPECT_EQ(human::GetMuscleName(0), human::kMuscleNames[0]);
    EXPECT_STREQ(human::GetMuscleName(51), "Right Hand In-Out");
    EXPECT_STREQ(human::GetFingerName(4), "Little");
    EXPECT_STREQ(human::GetPhalanxName(1), "Intermediate");
    EXPECT_EQ(human::GetFingerMuscleName(1), human::kFingerMuscleNames[1]);
}

TEST(AnimationRuntimeHumanBody, TranslationBones)
{
    const int32_t expected[] = {7, 8, 9, 1, 2, 11, 12};
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(human::GetTDoFBone(i), expected[i]);
        EXPECT_STREQ(human::kTDoFBoneNames[i], human::GetBoneName(uint32_t(expected[i])));
    }
    // The slot just past the last one and a negative slot must both give -1 instead of reading
    // outside the table.
    EXPECT_EQ(human::GetTDoFBone(7), -1);
    EXPECT_EQ(human::GetTDoFBone(-1), -1);
}

HumanPose Counting()
{
    // Muscle i holds i + 1, so no value is zero and no two are alike; a muscle that is dropped,
    // doubled or sent to the wrong slot changes the result.
    HumanPose pose;
    for (uint32_t i = 0; i < human::kMuscleCount; ++i)
        pose.m_DoFArray[i] = float(i + 1);
    return pose;
}

TEST(AnimationRuntimeHumanBody, FoldsTheMusclesOfMissingBones)
{
    struct Case
    {
        int missing;
        std::vector<std::pair<int, int>> folded; // (to, from)
    };
    // With the neck missing, muscle 9 (value 10) takes up muscle 6 (value 7) and becomes 17, while
    // muscle 6 becomes 0. The first case leaves nothing out and expects the pose unchanged.
    const Case cases[] = {{-1, {}},
                          {human::kNeck, {{9, 6}, {10, 7}, {11, 8}}},
                          {human::kChest, {{0, 3}, {1, 4}, {2, 5}}},
                          {human::kLeftShoulder, {{36, 34}, {37, 35}}},
                          {human::kRightShoulder, {{45, 43}, {46, 44}}}};
    for (const Case& c : cases)
    {
        RigShape shape;
        if (c.missing >= 0)
            shape.missingBones = {c.missing};
        HumanRig rig(shape);
        HumanPose pose = Counting();
        FoldMissingBoneMuscles(rig.human(), pose);
        std::vector<float> expected(human::kMuscleCount);
        for (uint32_t i = 0; i < human::kMuscleCount; ++i)
            expected[i] = float(i + 1);
        // Within a case no index is both a source and a target, so the order of the pairs does not
        // matter. The sums are small whole numbers, which floats hold exactly, hence the exact
        // comparison below.
        for (auto [to, from] : c.folded)
        {
            expected[size_t(to)] += expected[size_t(from)];
            expected[size_t(from)] = 0.0f;
        }
        for (uint32_t i = 0; i < human::kMuscleCount; ++i)
            EXPECT_EQ(pose.m_DoFArray[i], expected[i]) << "missing " << c.missing << " muscle " << i;
    }
}

TEST(AnimationRuntimeHumanBody, SetsEveryPresentBoneAndPhalanx)
{
    RigShape shape;
    shape.missingFingerBones = {4}; // the Index intermediate phalanx of the left hand
    HumanRig rig(shape);
    HumanPose pose;
    for (float& v : pose.m_DoFArray)
        v = 0.3f;
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = 0.4f;
    for (float& v : pose.m_RightHandPose.m_DoFArray)
        v = -0.4f;
    // The array starts with default transforms, whose rotations the checks below take as identity.
    // A rotation that is still identity afterwards therefore counts as not written, which is why
    // the muscles get values away from 0.
    SkeletonPose& local = rig.NewPose();
    SetBoneRotationsFromMuscles(rig.human(), pose, local);
    EXPECT_EQ(rig.human().m_LeftHandBoneIndex[4], -1);
    int setPhalanges = 0;
    // The test for -1 has to come first, because the left-out phalanx has no node to index.
    for (int32_t node : rig.human().m_LeftHandBoneIndex)
        if (node != -1 && !(local.m_Transforms[node].q == math::kQuatIdentity))
            ++setPhalanges;
    // A hand has 5 fingers with 3 phalanges, 15 in all, and one is left out.
    EXPECT_EQ(setPhalanges, 14);
    // Hips and the root are never set from muscles.
    EXPECT_EQ(local.m_Transforms[rig.node(human::kHips)].q, math::kQuatIdentity);
    EXPECT_EQ(local.m_Transforms[0].q, math::kQuatIdentity);
    // Starts at 1 to pass over the hips. No bone is left out of this rig, so node(b) is a valid
    // index throughout.
    for (int b = 1; b < int(human::kBoneCount); ++b)
        EXPECT_FALSE(local.m_Transforms[rig.node(b)].q == math::kQuatIdentity)
            << human::GetBoneName(uint32_t(b));
}

// A global pose holding the rig's rest globals.
SkeletonPose& RestGlobals(HumanRig& rig)
{
    SkeletonPose& global = rig.NewPose();
    for (uint32_t i = 0; i < rig.nodeCount(); ++i)
        global.m_Transforms[i] = rig.restPose()[i];
    // Input and output are the same array, so the locals copied above are overwritten by the
    // globals. A caller that still needs locals must take them from restPose().
    SkeletonPoseComputeGlobal(rig.skeleton(), global, global);
    return global;
}

TEST(AnimationRuntimeHumanBody, CentresAndCentreOfMass)
{
    for (bool noChest : {false, true})
    {
        RigShape shape;
        // Rolled rest rotations make the nodes' own frames differ from the body's, so mixing up
        // local and global space shows in the result.
        shape.rollSeed = 3;
        if (noChest)
            shape.missingBones = {human::kChest};
        HumanRig rig(shape);
        SkeletonPose& global = RestGlobals(rig);
        const auto g = human_reference::Globals(rig, human_reference::Locals(rig.restPose()));
        for (int b = 0; b < int(human::kBoneCount); ++b)
            if (rig.node(b) >= 0)
                ref::ExpectNear(GetBodyPartCenter(rig.human(), global, b),
                                human_reference::BoneCentre(rig, g, b), 1e-5);
        const float4 spine = GetBodyPartCenter(rig.human(), global, human::kSpine);
        auto pos = [&](int b) { return global.m_Transforms[rig.node(b)].t; };
        // The weights add up to 1 in both cases. At height 1 the spine is at y 1.1, the chest at
        // 1.3 and the upper arms at 1.45: with a chest the centre is at 1.2, without one at 0.11 +
        // 2.9 * 0.45 = 1.415.
        const float4 expected = noChest ? pos(human::kSpine) * 0.1f +
                                              (pos(human::kLeftUpperArm) + pos(human::kRightUpperArm)) * 0.45f
                                        : (pos(human::kSpine) + pos(human::kChest)) * 0.5f;
        ref::ExpectNear(spine, ref::Vector(expected), 1e-6);
        ref::ExpectNear(GetCenterOfMass(rig.human(), global), human_reference::CenterOfMass(rig, g), 1e-5);
    }
}

TEST(AnimationRuntimeHumanBody, ZeroMassCentreIsTheHips)
{
    HumanRig rig(RigShape{});
    std::fill(std::begin(rig.human().m_HumanBoneMass), std::end(rig.human().m_HumanBoneMass), 0.0f);
    SkeletonPose& global = RestGlobals(rig);
    // With no mass to divide by, the result must be exactly the hips' position, not a NaN.
    EXPECT_EQ(GetCenterOfMass(rig.human(), global), global.m_Transforms[rig.node(human::kHips)].t);
}

TEST(AnimationRuntimeHumanBody, BodyOrientationFollowsTheBody)
{
    const Eigen::Quaterniond rotations[] = {
        Eigen::Quaterniond::Identity(),
        Eigen::Quaterniond(Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, 2, -0.5).normalized())),
        Eigen::Quaterniond(Eigen::AngleAxisd(3.0, Eigen::Vector3d(0, 1, 0)))};
    HumanRig rig(RigShape{});
    SkeletonPose& global = rig.NewPose();
    for (const Eigen::Quaterniond& r : rotations)
    {
        // Legs and arms along R's x axis, the arms a unit above along its y axis.
        auto place = [&](int bone, Eigen::Vector3d p)
        { global.m_Transforms[rig.node(bone)].t = human_rig::F4(r * p); };
        // The left side lies at -x here, though the rig itself puts it at +x. This way the line
        // from left to right is R's x axis and the expected orientation is R itself.
        place(human::kLeftUpperLeg, {-1, 0, 0});
        place(human::kRightUpperLeg, {1, 0, 0});
        place(human::kLeftUpperArm, {-1, 1, 0});
        place(human::kRightUpperArm, {1, 1, 0});
        ref::ExpectSameRotation(GetBodyOrientation(rig.human(), global), r, 1e-5);
    }
    // Coincident legs and arms: the identity frame, then the rest rotation.
    for (int b : {human::kLeftUpperLeg, human::kRightUpperLeg, human::kLeftUpperArm, human::kRightUpperArm})
        global.m_Transforms[rig.node(b)].t = {1, 2, 3, 0};
    // Set after the loop, whose expected values rely on the default m_RootX. The inverse of
    // m_RootX enters the result, so with an identity frame just its conjugate is left.
    rig.human().m_RootX = human_rig::F4(rotations[1]);
    ref::ExpectSameRotation(GetBodyOrientation(rig.human(), global), rotations[1].conjugate(), 1e-6);
}

TEST(AnimationRuntimeHumanBody, DefaultHints)
{
    RigShape shape;
    shape.rollSeed = 9;
    shape.height = 1.5;
    HumanRig rig(shape);
    SkeletonPose& global = RestGlobals(rig);
    const auto g = human_reference::Globals(rig, human_reference::Locals(rig.restPose()));
    for (uint32_t goal = 0; goal < 4; ++goal)
    {
        const human::LimbChain& chain = human::kGoalChains[goal];
        Eigen::Vector3d expected = g[rig.node(chain.middle)].t;
        if (goal < 2)
        {
            // The foot's global rotation times its m_PostRotation gives the foot's muscle frame,
            // as Build derives the post rotation from that same product.
            const int foot = rig.node(chain.end);
            const Eigen::Quaterniond frame =
                g[foot].q * human_reference::Q(rig.axes()[rig.nodes()[foot].m_AxesIndex].m_PostRotation);
            // The shift grows with the rig's scale: 0.25 * 1.5 = 0.375 along the frame's negative
            // y axis. The 1.5 repeats shape.height and must change with it. Goals 2 and 3 keep the
            // plain middle joint.
            expected -= 0.25 * 1.5 * (frame * Eigen::Vector3d::UnitY());
        }
        ref::ExpectNear(GetDefaultHintPosition(rig.human(), global, goal), expected, 1e-5);
    }
}

TEST(AnimationRuntimeHumanBody, NodeRotationsIntoAndOutOfTheMuscleFrame)
{
    RigShape shape;
    shape.rollSeed = 4;
    HumanRig rig(shape);
    const int32_t node = rig.node(human::kLeftLowerArm);
    const float4 q =
        human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(0.7, Eigen::Vector3d(0.3, 1, 0).normalized())));
    // m_AxesIndex is -1 for nodes without muscles, such as the hips, so the node chosen here must
    // be one that has an Axes record.
    const float4 post = rig.axes()[rig.nodes()[node].m_AxesIndex].m_PostRotation;
    ref::ExpectSameRotation(NodeRotationToAxes(rig.human(), node, q),
                            human_reference::Q(q) * human_reference::Q(post), 1e-6);
    // The way back must cancel the post rotation: q * post * inverse(post) is q again.
    ref::ExpectSameRotation(NodeRotationFromAxes(rig.human(), node, NodeRotationToAxes(rig.human(), node, q)),
                            human_reference::Q(q), 1e-6);
}

} // namespace
