/*
 * Checks pose arithmetic, masking, blending and mirroring on sample poses generated from a small
 * integer seed. Expected values are either worked out in the test from the same inputs or taken
 * from the Eigen-based reference transforms. The comparison helpers build on one another, from
 * four floats to a transform to a whole pose, and the text passed down names the part that
 * differs. The tests share no state, so each builds its own poses.
 */
#include "Runtime/Animation/Runtime/HumanPose.h"

#include "Tests/Runtime/Animation/Runtime/EigenReference.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace trovant;
using math::float4;
using math::xform;
namespace ref = eigen_reference;

static_assert(alignof(HumanPose) == 16 && sizeof(HumanPose) % 16 == 0);

// Seed 1 gives t = (0.1, 0.8, 0.3), s = (1.1, 1, 0.9) and a turn of 0.7 radians. The scale is
// non-uniform, so code that drops it or applies it in the wrong order changes the result.
xform SampleX(int seed)
{
    const Eigen::Quaterniond q(Eigen::AngleAxisd(0.4 + 0.3 * seed, Eigen::Vector3d(1, seed, 2).normalized()));
    xform x;
    x.t = {0.1f * seed, 1.0f - 0.2f * seed, 0.3f, 0.0f};
    x.q = {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
    x.s = {1.0f + 0.1f * seed, 1.0f, 0.9f, 1.0f};
    return x;
}

// A pose whose every part holds a value of its own.
HumanPose SamplePose(int seed)
{
    HumanPose pose;
    pose.m_RootX = SampleX(seed);
    // Goals continue the seed sequence after the root: in SamplePose(1) the root uses seed 1 and
    // goal 0 uses seed 2.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        pose.m_GoalArray[g].m_X = SampleX(seed + 1 + int(g));
    for (uint32_t i = 0; i < human::kMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.01f * float(i + 1) + 0.1f * float(seed);
    for (uint32_t i = 0; i < human::kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = -0.02f * float(i + 1);
        pose.m_RightHandPose.m_DoFArray[i] = 0.03f * float(i + 1) - float(seed);
    }
    for (uint32_t i = 0; i < human::kTDoFBoneCount; ++i)
        pose.m_TDoFArray[i] = {0.1f * float(i + 1), -0.2f, 0.05f * float(seed), 0.0f};
    return pose;
}

// A tolerance of 0 demands equal values, and a not-a-number component fails at any tolerance.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

// Rotations are compared component by component, so q and -q count as different here although they
// turn a vector alike.
void ExpectNearX(const xform& a, const xform& b, float tolerance, const std::string& what)
{
    ExpectNear4(a.t, b.t, tolerance, what + ".t");
    ExpectNear4(a.q, b.q, tolerance, what + ".q");
    ExpectNear4(a.s, b.s, tolerance, what + ".s");
}

// Root and goal transforms, muscles, hand muscles, translations.
void ExpectPosesNear(const HumanPose& a, const HumanPose& b, float tolerance)
{
    // Scales are part of this comparison, so an operation that resets scale to 1 needs an expected
    // pose with scale 1. Look-at values and the hands' grab transforms are not compared.
    ExpectNearX(a.m_RootX, b.m_RootX, tolerance, "root");
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        ExpectNearX(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance, "goal " + std::to_string(g));
    for (uint32_t i = 0; i < human::kMuscleCount; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << "muscle " << i;
    for (uint32_t i = 0; i < human::kHandMuscleCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance)
            << "left " << i;
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance)
            << "right " << i;
    }
    for (uint32_t i = 0; i < human::kTDoFBoneCount; ++i)
        ExpectNear4(a.m_TDoFArray[i], b.m_TDoFArray[i], tolerance, "tdof " + std::to_string(i));
}

// The reset pose of HumanPoseClear: identity transforms, zero values.
HumanPose Cleared()
{
    return HumanPose{};
}

TEST(AnimationRuntimeHumanPose, MasksAndConstruction)
{
    const HumanPoseMask full = FullHumanPoseMask();
    EXPECT_EQ(full.m_Words[0], 0xFFFFFFFFu);
    EXPECT_EQ(full.m_Words[1], 0xFFFFFFFFu);
    // The mask has 66 bits: two full words, then bits 64 and 65 in the third, which make 3.
    EXPECT_EQ(full.m_Words[2], 3u);
    HumanPoseMask mask;
    mask.Set(54, true);
    EXPECT_FALSE(HumanPoseMaskHasLeftFootGoal(mask));
    EXPECT_TRUE(HumanPoseMaskHasRightFootGoal(mask));
    // Bit 54 lies in word 54 / 32 = 1 at position 54 % 32 = 22.
    EXPECT_EQ(mask.m_Words[1], 1u << 22);
    mask.Set(65, true);
    EXPECT_EQ(mask.m_Words[2], 2u);

    const HumanPose pose;
    EXPECT_EQ(pose.m_RootX.q, math::kQuatIdentity);
    EXPECT_EQ(pose.m_GoalArray[3].m_X.s, (float4{1, 1, 1, 1}));
    EXPECT_EQ(pose.m_RightHandPose.m_GrabX.q, math::kQuatIdentity);
    EXPECT_EQ(pose.m_LookAtWeight, (float4{}));
    EXPECT_EQ(pose.m_DoFArray[51], 0.0f);
}

TEST(AnimationRuntimeHumanPose, ArithmeticOnPoses)
{
    const HumanPose a = SamplePose(1);

    HumanPose sum;
    // A default pose is the neutral element: composing with identity and adding zero muscles must
    // give back a, scale included.
    HumanPoseAdd(sum, a, HumanPose{});
    ExpectPosesNear(sum, a, 1e-6f);

    // a o b against the reference composition.
    const HumanPose b = SamplePose(2);
    HumanPoseAdd(sum, a, b);
    // Transforms compose, with a as the outer one, while muscles add. Muscle 7 is 0.18 in a and
    // 0.28 in b, so the sum holds 0.46.
    ref::ExpectNear(sum.m_RootX, ref::Compose(ref::FromXform(a.m_RootX), ref::FromXform(b.m_RootX)), 1e-5);
    EXPECT_FLOAT_EQ(sum.m_DoFArray[7], a.m_DoFArray[7] + b.m_DoFArray[7]);

    HumanPose difference = a;
    HumanPoseSub(difference, difference, a); // result may be a
    HumanPose zero = Cleared();
    ExpectPosesNear(difference, zero, 1e-6f);
    HumanPoseSub(difference, b, a);
    // Subtraction yields scale 1 whatever the inputs' scales, so adding a difference back does not
    // restore b's scale.
    EXPECT_EQ(difference.m_GoalArray[2].m_X.s, (float4{1, 1, 1, 1}));
    // b - a against the reference.
    const Eigen::Quaterniond qa = ref::Rotation(a.m_RootX.q);
    // The translation difference is expressed in a's rotated frame and is not divided by a's
    // scale.
    ref::ExpectNear(difference.m_RootX.t,
                    qa.conjugate() * (ref::Vector(b.m_RootX.t) - ref::Vector(a.m_RootX.t)), 1e-5);
    ref::ExpectSameRotation(difference.m_RootX.q, qa.conjugate() * ref::Rotation(b.m_RootX.q), 1e-5);

    HumanPose weighted;
    HumanPoseWeight(weighted, a, 0.0f);
    ExpectPosesNear(weighted, zero, 0.0f);
    HumanPoseWeight(weighted, a, 1.0f);
    // Full weight keeps everything compared here except scale, which weighting sets to 1.
    HumanPose unscaled = a;
    unscaled.m_RootX.s = {1, 1, 1, 1};
    for (HumanGoal& goal : unscaled.m_GoalArray)
        goal.m_X.s = {1, 1, 1, 1};
    ExpectPosesNear(weighted, unscaled, 1e-6f);
}

TEST(AnimationRuntimeHumanPose, WeightedSumFillsMissingWeightWithIdentity)
{
    const HumanPose a = SamplePose(1), b = SamplePose(3);
    // Starts from a filled pose so that anything HumanPoseZero left behind would show up in the
    // sums.
    HumanPose sum = SamplePose(5);
    HumanPoseZero(sum);
    // An accumulator starts with an all-zero quaternion. Starting from identity would add a
    // rotation that no input supplied.
    EXPECT_EQ(sum.m_RootX.q, (float4{}));
    HumanPoseAccumulate(sum, a, 0.25f);
    HumanPoseAccumulate(sum, b, 0.25f);
    // Finishing comes last and takes the total weight summed, 0.25 + 0.25. The missing 0.5 is
    // filled with identity rotation before normalising.
    HumanPoseFinishAccumulate(sum, 0.5f);
    // Part 0 is the root and part n is goal n - 1, hence the inclusive bound.
    for (uint32_t part = 0; part <= kHumanGoalCount; ++part)
    {
        const xform& got = part == 0 ? sum.m_RootX : sum.m_GoalArray[part - 1].m_X;
        const xform& xa = part == 0 ? a.m_RootX : a.m_GoalArray[part - 1].m_X;
        const xform& xb = part == 0 ? b.m_RootX : b.m_GoalArray[part - 1].m_X;
        // The second quaternion is sign-aligned to the first so that opposite signs of similar
        // rotations do not cancel. For the root, w is about 0.25 * 0.939 + 0.25 * 0.796 + 0.5 =
        // 0.934 before normalising.
        const float4 raw = 0.25f * xa.q + 0.25f * math::QuatAlign(xa.q, xb.q) + float4{0, 0, 0, 0.5f};
        ExpectNear4(got.q, raw * (1.0f / std::sqrt(math::Dot4(raw, raw))), 1e-6f, "rotation");
        // Translations are not divided by the summed weight: root x is 0.25 * 0.1 + 0.25 * 0.3 =
        // 0.1.
        ExpectNear4(got.t, 0.25f * xa.t + 0.25f * xb.t, 1e-6f, "translation");
        EXPECT_EQ(got.s, (float4{1, 1, 1, 1})); // zeroed sums keep scale 1
    }
    EXPECT_FLOAT_EQ(sum.m_DoFArray[3], 0.25f * (a.m_DoFArray[3] + b.m_DoFArray[3]));

    // Nothing summed and finished with full weight: identity, not not-a-number.
    HumanPose empty;
    HumanPoseZero(empty);
    HumanPoseFinishAccumulate(empty, 1.0f);
    EXPECT_EQ(empty.m_RootX.q, math::kQuatIdentity);
}

TEST(AnimationRuntimeHumanPose, MaskedCopiesAndLayers)
{
    const HumanPose source = SamplePose(2);
    HumanPose destination = SamplePose(4);
    // An empty mask does not leave the destination alone; it resets the unselected parts.
    HumanPoseCopyMasked(destination, source, HumanPoseMask{});
    ExpectPosesNear(destination, Cleared(), 0.0f);

    HumanPoseMask some;
    some.Set(kMaskRootBit, true);
    some.Set(kMaskFirstMuscleBit + 10, true);
    some.Set(kMaskRightHandBit, true);
    destination = SamplePose(4);
    HumanPoseCopyMasked(destination, source, some);
    ExpectNearX(destination.m_RootX, source.m_RootX, 0.0f, "root");
    EXPECT_EQ(destination.m_DoFArray[10], source.m_DoFArray[10]);
    EXPECT_EQ(destination.m_DoFArray[11], 0.0f);
    EXPECT_EQ(destination.m_GoalArray[0].m_X.q, math::kQuatIdentity);
    EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[5], source.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[5], 0.0f);
    HumanPose applied = source;
    // Masking in place must equal a masked copy into another pose.
    HumanPoseApplyMask(applied, some);
    ExpectPosesNear(applied, destination, 0.0f);

    // Blend: nothing at 0, a copy of the masked parts at 1; the left hand
    // keeps its muscles with bit 57 clear.
    const HumanPose start = SamplePose(4);
    HumanPoseMask noLeftHand = FullHumanPoseMask();
    noLeftHand.Set(kMaskLeftHandBit, false);
    destination = start;
    HumanPoseBlend(destination, source, noLeftHand, 0.0f);
    ExpectPosesNear(destination, start, 0.0f);
    HumanPoseBlend(destination, source, noLeftHand, 1.0f);
    HumanPose want = source;
    HandPoseCopyDoF(want.m_LeftHandPose, start.m_LeftHandPose);
    ExpectPosesNear(destination, want, 0.0f);

    destination = start;
    HumanPoseBlend(destination, source, FullHumanPoseMask(), 0.25f);
    // Muscle 0 is 0.41 at the start and 0.21 in the source, so a quarter blend gives 0.3075 +
    // 0.0525 = 0.36.
    EXPECT_FLOAT_EQ(destination.m_DoFArray[0], 0.75f * start.m_DoFArray[0] + 0.25f * source.m_DoFArray[0]);
    ExpectNear4(destination.m_RootX.t, start.m_RootX.t + 0.25f * (source.m_RootX.t - start.m_RootX.t), 1e-6f,
                "root");

    // Additive: t = d.t + rotate(d.q, w s.t d.s), q = d.q (s.q weighted by w).
    destination = start;
    HumanPoseAddAdditive(destination, source, FullHumanPoseMask(), 0.5f);
    const ref::Transform d = ref::FromXform(start.m_RootX);
    // The source translation is scaled by the destination's scale before it is rotated: 0.5 * (0.2
    // * 1.4, 0.6 * 1, 0.3 * 0.9) = (0.14, 0.3, 0.135).
    const Eigen::Vector3d t = d.t + d.q * (0.5 * ref::Vector(source.m_RootX.t).cwiseProduct(d.s));
    ref::ExpectNear(destination.m_RootX.t, t, 1e-5);
    const float4 halfSource = math::QuatWeight(source.m_RootX.q, 0.5f);
    ref::ExpectSameRotation(destination.m_RootX.q, d.q * ref::Rotation(halfSource), 1e-5);
    // The source's scale has no part in an additive layer.
    EXPECT_EQ(destination.m_RootX.s, start.m_RootX.s);
    EXPECT_FLOAT_EQ(destination.m_TDoFArray[2].x, start.m_TDoFArray[2].x + 0.5f * source.m_TDoFArray[2].x);
    HumanPose unchanged = start;
    HumanPoseAddAdditive(unchanged, source, FullHumanPoseMask(), 0.0f);
    ExpectPosesNear(unchanged, start, 0.0f);
}

TEST(AnimationRuntimeHumanPose, MirrorSwapsSidesAndTwiceRestores)
{
    HumanPose pose = SamplePose(1);
    // Two clearly different values make the swap of muscles 34 and 43 visible; both keep their
    // sign.
    pose.m_DoFArray[34] = 0.3f;
    pose.m_DoFArray[43] = -0.6f;
    const HumanPose start = pose;

    HumanPoseMirror(pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[43], 0.3f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[34], -0.6f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], start.m_DoFArray[0]);   // front-back kept
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], -start.m_DoFArray[1]);  // left-right negated
    EXPECT_FLOAT_EQ(pose.m_DoFArray[14], start.m_DoFArray[14]); // right eye down-up, eyes not swapped
    EXPECT_FLOAT_EQ(pose.m_DoFArray[18], start.m_DoFArray[26]); // legs swapped
    EXPECT_FLOAT_EQ(pose.m_LeftHandPose.m_DoFArray[3], start.m_RightHandPose.m_DoFArray[3]);
    // The mirror plane is x = 0: translation flips in x, and the rotation's y component changes
    // sign.
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, -start.m_RootX.t.x);
    EXPECT_FLOAT_EQ(pose.m_RootX.q.y, -start.m_RootX.q.y);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[kLeftFootGoal].m_X.t.x, -start.m_GoalArray[kRightFootGoal].m_X.t.x);
    ExpectNear4(pose.m_TDoFArray[3],
                {-start.m_TDoFArray[4].x, start.m_TDoFArray[4].y, start.m_TDoFArray[4].z, 0}, 0.0f, "tdof");

    // Mirroring is its own inverse, so a swap or sign applied to only one side of a pair would
    // fail here.
    HumanPoseMirror(pose);
    ExpectPosesNear(pose, start, 1e-6f);
}

} // namespace
