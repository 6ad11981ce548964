/*
 * Checks how a MotionOutput is reset, cleared, summed, copied and blended, and how its velocities
 * convert to and from per-step deltas. SampleOutput builds the inputs from a seed, so an expected
 * value can be recomputed from the same seed. A weighted sum has a fixed order: clear, accumulate
 * once per input, then finish with the total weight. Two bools and a HumanPoseMask choose the
 * parts a call may touch, and the tests compare touched and untouched fields alike. kTransforms
 * lets one loop apply the same expectation to seven transforms.
 */
#include "Runtime/Animation/Runtime/MotionOutput.h"

#include "Tests/Runtime/Animation/Runtime/EigenReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace trovant;
using math::float4;
using math::xform;
namespace ref = eigen_reference;

void ExpectNear4(const float4& a, const float4& b, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

// Expects a non-zero q: a zero one would multiply 0 by infinity and give NaN in each component.
float4 Normalized(const float4& q)
{
    return q * (1.0f / std::sqrt(math::Dot4(q, q)));
}

xform SampleX(int seed)
{
    // The fixed 1 and -1 keep the axis from being zero for any seed. The angle passes a half turn
    // from seed 6 on (0.2 + 3.0 = 3.2), so such samples have a negative w and exercise the
    // quaternion sign handling.
    const Eigen::Quaterniond q(
        Eigen::AngleAxisd(0.2 + 0.5 * seed, Eigen::Vector3d(seed, 1, -1).normalized()));
    xform x;
    x.t = {0.5f * seed, -0.25f, 1.0f, 0.0f};
    x.q = {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
    x.s = {1.0f + seed, 2.0f, 3.0f, 1.0f};
    return x;
}

MotionOutput SampleOutput(int seed)
{
    MotionOutput out;
    out.m_DeltaTime = 0.1f;
    out.m_Velocity = {1.0f * seed, 2.0f, 3.0f, 0.0f};
    out.m_AngularVelocity = {0.1f, 0.2f * seed, 0.3f, 0.0f};
    // Entry i gets SampleX(seed + i), so no two transforms of one output are equal and a mixed-up
    // field shows. With seed 1 the motion transform is SampleX(2) and the body SampleX(8). The
    // loop bound must match the length of this list.
    xform* transforms[] = {&out.m_PrevMotionX,    &out.m_MotionX,   &out.m_MotionStartX,
                           &out.m_MotionStopX,    &out.m_PrevRootX, &out.m_LeftFootGoalX,
                           &out.m_RightFootGoalX, &out.m_BodyX};
    for (int i = 0; i < 8; ++i)
        *transforms[i] = SampleX(seed + i);
    out.m_GravityWeight = 0.5f + 0.1f * seed;
    out.m_PivotWeightScale = 0.25f * seed;
    // Alternating signs give {2, -2, 2, -2} for seed 2; Blend needs both signs to tell a maximum
    // from an average or a plain copy.
    for (int i = 0; i < 4; ++i)
        out.m_FootValues[i] = float(seed * (i % 2 == 0 ? 1 : -1));
    return out;
}

// The six transforms the flags and mask below select (humanoid, all bits)
// and the generic ones, by name.
struct Named
{
    const char* name;
    xform MotionOutput::*field;
};
// m_PrevMotionX has no row because reset and clear both keep it, so it would fail the loops that
// expect changed rotations.
const Named kTransforms[] = {{"motion", &MotionOutput::m_MotionX},
                             {"start", &MotionOutput::m_MotionStartX},
                             {"stop", &MotionOutput::m_MotionStopX},
                             {"prev root", &MotionOutput::m_PrevRootX},
                             {"left foot", &MotionOutput::m_LeftFootGoalX},
                             {"right foot", &MotionOutput::m_RightFootGoalX},
                             {"body", &MotionOutput::m_BodyX}};

TEST(AnimationRuntimeMotionOutput, ResetAndClear)
{
    MotionOutput out = SampleOutput(2);
    // Reset leaves a usable neutral output with identity rotations and zero delta time, but keeps
    // the foot values (2 for seed 2).
    MotionOutputReset(out);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_Velocity, (float4{}));
    for (const Named& n : kTransforms)
        EXPECT_EQ((out.*n.field).q, math::kQuatIdentity) << n.name;
    EXPECT_EQ(out.m_PrevMotionX.t, SampleOutput(2).m_PrevMotionX.t);
    EXPECT_EQ(out.m_FootValues[0], 2.0f);

    out = SampleOutput(2);
    // Clear prepares a sum instead: rotations become the zero quaternion, so that weighted
    // quaternions can be added to them, and the foot values go to 0 while the delta time stays.
    MotionOutputClear(out);
    EXPECT_EQ(out.m_DeltaTime, 0.1f);
    for (const Named& n : kTransforms)
    {
        EXPECT_EQ((out.*n.field).q, (float4{})) << n.name;
        EXPECT_EQ((out.*n.field).s, (float4{1, 1, 1, 1})) << n.name;
    }
    EXPECT_EQ(out.m_FootValues[0], 0.0f);
    EXPECT_EQ(out.m_PrevMotionX.q, SampleOutput(2).m_PrevMotionX.q);
}

TEST(AnimationRuntimeMotionOutput, WeightedSums)
{
    const HumanPoseMask full = FullHumanPoseMask();
    const struct Case
    {
        const char* name;
        float weights[2];
        bool negateSecond;
        // The total handed to the finish step. It equals the sum of the two weights in each case,
        // and is below 1 where the inputs do not cover the whole result.
        float W;
    } cases[] = {
        {"one input of weight 1", {1.0f, 0.0f}, false, 1.0f},
        {"q and -q at 0.5 each", {0.5f, 0.5f}, true, 1.0f},
        {"total weight 0.25", {0.25f, 0.0f}, false, 0.25f},
        {"nothing, total weight 0", {0.0f, 0.0f}, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MotionOutput in = SampleOutput(1);
        MotionOutput second = in;
        // q and -q are the same rotation, but a plain sum at 0.5 each would cancel to zero. The
        // expected result is q, so accumulation has to align the signs first.
        if (c.negateSecond)
            for (const Named& n : kTransforms)
                (second.*n.field).q = -(second.*n.field).q;
        // Starting from unrelated values makes anything the clear leaves behind show up in the
        // sums.
        MotionOutput sum = SampleOutput(3);
        MotionOutputClear(sum);
        if (c.weights[0] > 0.0f)
            MotionOutputAccumulate(sum, in, true, true, full, c.weights[0]);
        if (c.weights[1] > 0.0f)
            MotionOutputAccumulate(sum, second, true, true, full, c.weights[1]);
        MotionOutputFinishAccumulate(sum, true, true, full, c.W);

        const float w = c.weights[0] + c.weights[1];
        ExpectNear4(sum.m_Velocity, w * in.m_Velocity, 1e-6f, "velocity");
        // The gravity weight is divided by the total while velocity is not: at weight 0.25 the
        // velocity x of 1 becomes 0.25, but the gravity weight of 0.6 comes back as 0.6. A total
        // of 0 has no such quotient.
        if (c.W > 0.0f)
        {
            EXPECT_NEAR(sum.m_GravityWeight, w * in.m_GravityWeight / c.W, 1e-6f);
        }
        for (const Named& n : kTransforms)
        {
            const xform& got = sum.*n.field;
            ExpectNear4(got.t, w * (in.*n.field).t, 1e-6f, n.name);
            // Weight missing from a total of 1 goes to the identity rotation, added without
            // aligning signs. For the body at total 0.25, w is cos(2.1), about -0.505, so before
            // normalising it becomes 0.75 - 0.126 = 0.624. Translations get no such share and are
            // simply scaled.
            const float4 share{0, 0, 0, std::max(0.0f, 1.0f - c.W)};
            const float4 want = w == 0.0f ? math::kQuatIdentity : Normalized(w * (in.*n.field).q + share);
            ExpectNear4(got.q, want, 1e-6f, n.name);
        }
    }
}

// Root motion clear, humanoid set, bit 0 clear: velocities and gravity
// weight untouched, the pivot scale and the selected feet goals summed.
TEST(AnimationRuntimeMotionOutput, FlagsAndMaskSelectTheParts)
{
    const MotionOutput in = SampleOutput(1);
    HumanPoseMask feet;
    feet.Set(kMaskFirstGoalBit + kLeftFootGoal, true);
    MotionOutput sum = SampleOutput(2);
    const MotionOutput before = sum;
    MotionOutputAccumulate(sum, in, false, true, feet, 0.5f);
    EXPECT_EQ(sum.m_Velocity, before.m_Velocity);
    EXPECT_EQ(sum.m_AngularVelocity, before.m_AngularVelocity);
    EXPECT_EQ(sum.m_GravityWeight, before.m_GravityWeight);
    // Pivot scale follows the humanoid flag and needs no mask bit: 0.5 + 0.5 * 0.25 = 0.625.
    EXPECT_FLOAT_EQ(sum.m_PivotWeightScale, before.m_PivotWeightScale + 0.5f * in.m_PivotWeightScale);
    // Without a finish step the result is the raw sum: x is 3.5 + 0.5 * 3.0 = 5.0.
    ExpectNear4(sum.m_LeftFootGoalX.t, before.m_LeftFootGoalX.t + 0.5f * in.m_LeftFootGoalX.t, 1e-6f);
    for (auto field : {&MotionOutput::m_RightFootGoalX, &MotionOutput::m_BodyX, &MotionOutput::m_MotionX})
        EXPECT_EQ((sum.*field).t, (before.*field).t);

    // Root motion alone copies the velocity part and the generic transforms.
    MotionOutput copy = SampleOutput(2);
    // The mask is full here, yet body and pivot scale must stay, so a set bit has no effect on
    // them while the humanoid flag is false.
    MotionOutputCopy(copy, in, true, false, FullHumanPoseMask());
    EXPECT_EQ(copy.m_Velocity, in.m_Velocity);
    EXPECT_EQ(copy.m_MotionStopX.s, in.m_MotionStopX.s);
    EXPECT_EQ(copy.m_BodyX.t, before.m_BodyX.t);
    EXPECT_EQ(copy.m_PivotWeightScale, before.m_PivotWeightScale);
}

TEST(AnimationRuntimeMotionOutput, Blend)
{
    const HumanPoseMask full = FullHumanPoseMask();
    const MotionOutput from = SampleOutput(1);
    MotionOutput to = SampleOutput(4);
    // At weight 1 the scales have to equal those of the second argument exactly, with no rounding
    // left over from the first.
    MotionOutputBlend(to, from, true, true, full, 1.0f);
    for (const Named& n : kTransforms)
        EXPECT_EQ((to.*n.field).s, (from.*n.field).s) << n.name;

    to = SampleOutput(4);
    const MotionOutput start = to;
    MotionOutputBlend(to, from, true, true, full, 0.5f);
    // Foot values take the larger input regardless of weight: {4, -4, 4, -4} and {1, -1, 1, -1}
    // give {4, -1, 4, -1}, which is neither input nor their mean.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(to.m_FootValues[i], std::max(start.m_FootValues[i], from.m_FootValues[i])) << i;
    ExpectNear4(to.m_Velocity, 0.5f * (start.m_Velocity + from.m_Velocity), 1e-6f);
    ExpectNear4(to.m_BodyX.s, 0.5f * (start.m_BodyX.s + from.m_BodyX.s), 1e-6f);
    EXPECT_FLOAT_EQ(to.m_PivotWeightScale, 0.5f * (start.m_PivotWeightScale + from.m_PivotWeightScale));
}

// The velocity conversions against the reference's angle-axis, over the
// polynomial tolerances; a vector part rounding above length 1 stays finite.
TEST(AnimationRuntimeMotionOutput, DeltaConversionsRoundTrip)
{
    // No delta time has been set yet, so a delta cannot be turned into a rate; the setters are
    // expected to give zero velocities, not infinities.
    MotionOutput out;
    EXPECT_EQ(MotionOutputGetDeltaRotation(out), math::kQuatIdentity);
    MotionOutputSetDeltaPosition(out, {1, 2, 3, 0});
    EXPECT_EQ(out.m_Velocity, (float4{}));
    MotionOutputSetDeltaRotation(out, SampleX(1).q);
    EXPECT_EQ(out.m_AngularVelocity, (float4{}));

    // Each vector is shorter than pi, (2, 1, -1) being about 2.45 long, so it is already the
    // shortest form of its rotation and can be expected back unchanged.
    const Eigen::Vector3d rotations[] = {{0, 0, 0},   {1e-4, 0, 0},     {0.3, -0.2, 0.1},
                                         {0, 1.5, 0}, {2.0, 1.0, -1.0}, {0, 0, 3.1}};
    for (const Eigen::Vector3d& v : rotations)
    {
        SCOPED_TRACE(v.transpose());
        const Eigen::Quaterniond q = ref::FromRotationVector(v);
        const float4 given{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
        out.m_DeltaTime = 0.02f;
        MotionOutputSetDeltaRotation(out, given);
        // An angle error of 2e-3 grows when divided by the time step: 0.1 for short vectors, and
        // 0.31 for the one of length 3.1, whose expected speed is 155.
        ref::ExpectNear(out.m_AngularVelocity, v / 0.02, 2e-3 / 0.02 * std::max(1.0, v.norm()));
        ExpectNear4(MotionOutputGetDeltaRotation(out), given, 2e-3f);
    }

    // Half turns; the vector part of the last two normalises to a length
    // that rounds to just above 1.
    out.m_DeltaTime = 1.0f;
    for (const float4& halfTurn : {float4{1, 0, 0, 0}, float4{-0.935147345f, 0.422190666f, -0.812845826f, 0},
                                   float4{0.214030981f, -0.984044194f, -0.709068775f, 0}})
    {
        // With a delta time of 1 the angular speed equals the angle, so a zero w must give pi. The
        // second input is about 1.31 long, which shows that the length of the quaternion must not
        // scale the result.
        MotionOutputSetDeltaRotation(out, halfTurn);
        EXPECT_TRUE(std::isfinite(out.m_AngularVelocity.x) && std::isfinite(out.m_AngularVelocity.y) &&
                    std::isfinite(out.m_AngularVelocity.z));
        EXPECT_NEAR(math::Length3(out.m_AngularVelocity), 3.14159265f, 2e-3f);
    }

    xform delta;
    delta.t = {0.1f, 0.2f, 0.3f, 0.0f};
    delta.q = SampleX(2).q;
    out.m_DeltaTime = 0.5f;
    // Position and rotation pass through velocities, here 0.1 / 0.5 = 0.2 for x, and return
    // multiplied by the same delta time. No velocity stands for scale, so it comes back as ones.
    MotionOutputSetDeltaX(out, delta);
    const xform back = MotionOutputGetDeltaX(out);
    ExpectNear4(back.t, delta.t, 1e-6f);
    ExpectNear4(back.q, delta.q, 2e-3f);
    EXPECT_EQ(back.s, (float4{1, 1, 1, 1}));
}

} // namespace
