/*
 * Checks how clip times are normalized and how the generic root motion of a step is worked out
 * from them. The time tests compare against written-out results. The motion tests build clips from
 * polynomial curves, run ComputeGenericRootMotion, and compare with a separate double-precision
 * calculation in Eigen or with exact zeros. Velocities are multiplied by the returned delta time
 * to get back the movement of the step, which is what the reference computes. Each clip memory is
 * created for one clip and destroyed with the same allocator after its last use.
 */
#include "Runtime/Animation/Runtime/ClipRootMotion.h"

#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/EigenReference.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace trovant;
using clip_builder::AttributeCurve;

TEST(ClipTime, NormalizeClipTimeLoopsClampsAndReverses)
{
    // The clip runs from 2 to 4 seconds. When looping, 0.5 with an offset of 0.75 makes 1.25, so
    // position 0.25 in cycle 1. A negative time gains one: -0.25 becomes 0.75. Reverse playback
    // takes 1 - position, and the last row shows that a speed of -0.0 also counts as reverse: 1 -
    // 0.25 = 0.75.
    const struct
    {
        bool looping, negative;
        float t, cycleOffset, speed;
        float position, cycles;
    } cases[] = {
        {false, false, 1.3f, 0.0f, 1.0f, 1.0f, 1.0f},
        {false, true, -0.2f, 0.0f, 1.0f, 0.0f, -0.0f},
        {false, false, 0.4f, 0.5f, 1.0f, 0.4f, 0.0f}, // the offset plays no part in the position
        {true, false, 1.25f, 0.0f, 1.0f, 0.25f, 1.0f},
        {true, true, -0.25f, 0.0f, 1.0f, 0.75f, -0.0f},
        {true, false, 1.25f, 0.0f, -1.0f, 0.75f, 1.0f},
        {true, true, -0.25f, 0.0f, -1.0f, 0.25f, -0.0f},
        {true, false, 0.5f, 0.75f, 1.0f, 0.25f, 1.0f},
        {true, true, 0.05f, 0.0f, 1.0f, 1.05f, 0.0f}, // a previous time shifted with a current one below 0
        {false, false, 0.25f, 0.0f, -0.0f, 0.75f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << (c.looping ? " looping" : "") << " speed " << c.speed);
        const ClipTime time =
            NormalizeClipTime(c.looping, c.negative, c.t, 2.0f, 4.0f, c.cycleOffset, c.speed);
        EXPECT_NEAR(time.position, c.position, 1e-6f);
        // -0.0 and 0.0 compare equal, so the sign of a zero cycle count is not tested here.
        EXPECT_EQ(time.cycles, c.cycles);
        EXPECT_EQ(time.duration, 2.0f);
        EXPECT_NEAR(time.time, 2.0f + 2.0f * c.position, 1e-6f);
    }

    memory::ChainedAllocator allocator;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    constant->m_LoopTime = true;
    ClipInput input;
    // The sign of the current time decides the shift for both times. At -0.1 the current position
    // is 0.9 and the previous 0.05 becomes 1.05, so their difference stays -0.15, as in the input.
    // Shifting only the current one would turn a small step back into a long step forward.
    input.m_NormalizedTime = -0.1f;
    input.m_PreviousTime = 0.05f;
    EXPECT_NEAR(PreviousClipTime(*constant, input).position, 1.05f, 1e-6f);
    EXPECT_NEAR(CurrentClipTime(*constant, input).position, 0.9f, 1e-6f);
}

TEST(ClipTime, RepeatAndLoopDeltaComposeWholeCycles)
{
    math::xform step;
    step.t = math::float4{1.0f, 0.0f, 0.5f, 0.0f};
    step.q = math::QuatNormalize(math::float4{0.0f, 0.1f, 0.0f, 1.0f});
    math::xform chained;
    // At the comparison chained holds n copies of the step, starting from the identity at n = 0,
    // and it is extended by one copy afterwards.
    for (int n = 0; n <= 9; ++n)
    {
        SCOPED_TRACE(n);
        const math::xform repeated = RepeatXform(step, n);
        EXPECT_NEAR(repeated.t.x, chained.t.x, 1e-4f);
        EXPECT_NEAR(repeated.t.z, chained.t.z, 1e-4f);
        EXPECT_NEAR(repeated.q.y, chained.q.y, 1e-5f);
        EXPECT_NEAR(repeated.q.w, chained.q.w, 1e-5f);
        chained = RootMul(chained, step);
    }
    // A negative count gives the identity: no translation and a rotation w of 1.
    EXPECT_EQ(RepeatXform(step, -3).t.x, 0.0f);
    EXPECT_EQ(RepeatXform(step, -3).q.w, 1.0f);
    // A huge count costs its logarithm, not a loop of that length.
    EXPECT_TRUE(std::isfinite(RepeatXform(step, int64_t(1) << 31).q.w));
    // The count is a magnitude, so the direction has to be taken from elsewhere. NaN becomes 0 and
    // huge values stop at 2^31, which keeps the conversion to an integer within range.
    EXPECT_EQ(WholeCycleCount(-2.0f), 2);
    EXPECT_EQ(WholeCycleCount(NAN), 0);
    EXPECT_EQ(WholeCycleCount(1e30f), int64_t(1) << 31);
}

// Holds the clips for the whole of a test and supplies the reference calculation. Evaluate gives
// the transform of a curve set at a clip time, and Position mirrors the normalization of looping
// times.
class GenericRootMotion : public AnimationRuntimeTest
{
protected:
    // Independent double-precision reference of the source curves at a clip time.
    static Eigen::Isometry3d Evaluate(const std::vector<AttributeCurve>& curves, int first, double t)
    {
        // Slots 0 to 2 are the position and 3 to 6 the rotation as x, y, z, w, starting at the
        // identity so that an absent curve leaves no effect. A first of 0 selects the motion
        // curves and 7 the root curves.
        double v[7] = {0, 0, 0, 0, 0, 0, 1};
        for (const AttributeCurve& c : curves)
            if (c.attribute >= first && c.attribute < first + 7)
                v[c.attribute - first] = c.a + t * (c.b + t * c.c);
        Eigen::Isometry3d x = Eigen::Isometry3d::Identity();
        x.translate(Eigen::Vector3d(v[0], v[1], v[2]));
        // Eigen's constructor takes w first, hence v[6] in front. The curves are not unit length
        // between keys, so the rotation is normalized before use.
        x.rotate(Eigen::Quaterniond(v[6], v[3], v[4], v[5]).normalized());
        return x;
    }
    static double Position(double tau, bool negative, float speed)
    {
        double whole;
        // modf keeps the sign: -0.2 gives -0.2 and becomes 0.8 with the shift. For a step from 0.1
        // to -0.2 the previous position is then 1.1, not 0.1.
        double p = std::modf(tau, &whole) + (negative ? 1.0 : 0.0);
        return speed < 0 ? 1.0 - p : p;
    }

    memory::ChainedAllocator clips;
};

// Motion curves moving and turning about every axis; the step's delta, recovered from the velocities,
// matches a double-precision composition of the source transforms across 0 to 3 loop boundaries, forward
// and back.
TEST_F(GenericRootMotion, TheDeltaComposesWholeCyclesAcrossLoopBoundaries)
{
    const std::vector<AttributeCurve> curves = {
        {0, 0.1f, 2.0f, 0.0f}, {1, 0.0f, 0.0f, 0.5f},  {2, 0.0f, -1.0f, 0.0f}, {3, 0.0f, 0.1f, 0.0f},
        {4, 0.2f, 0.3f, 0.0f}, {5, 0.0f, 0.0f, 0.05f}, {6, 1.0f, 0.0f, 0.0f},
    };
    ClipMuscleConstant* constant = clip_builder::BuildAttributeClip(clips, curves);
    constant->m_LoopTime = true;
    ClipMemory* memory = CreateClipMemory(*constant->m_Clip, 7, allocator);
    const struct
    {
        float previous, current, speed;
    } cases[] = {{0.2f, 0.4f, 1.0f}, {0.8f, 1.2f, 1.0f},  {0.8f, 3.2f, 2.0f},   {0.7f, 0.3f, -1.0f},
                 {1.3f, 0.7f, 1.0f}, {0.1f, -0.2f, 1.0f}, {-0.3f, -2.6f, 1.0f}, {2.6f, 0.3f, -0.5f}};
    // The poses at the two ends of the clip, which whole cycles are composed from.
    const Eigen::Isometry3d start = Evaluate(curves, 0, 0.0), stop = Evaluate(curves, 0, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current << " speed " << c.speed);
        ClipInput input;
        input.m_PreviousTime = c.previous;
        input.m_NormalizedTime = c.current;
        input.m_PlaybackSpeed = c.speed;
        MotionOutput out;
        ComputeGenericRootMotion(*constant, input, out, *memory);

        const bool negative = c.current < 0.0f;
        const Eigen::Isometry3d previous = Evaluate(curves, 0, Position(c.previous, negative, c.speed));
        const Eigen::Isometry3d current = Evaluate(curves, 0, Position(c.current, negative, c.speed));
        // The number of loop boundaries crossed, with its direction: 0.8 to 3.2 gives 3, and 1.3
        // to 0.7 gives -1. From 0.1 to -0.2 both truncate to 0, and the shifted previous position
        // covers that crossing instead.
        const double k = std::trunc(double(c.current)) - std::trunc(double(c.previous));
        Eigen::Isometry3d a = start, b = stop;
        // Each cycle runs from a to b. Time going back at a positive speed runs from stop to
        // start, so the ends are swapped; time going back at a negative speed plays the clip
        // forward, so they are not.
        if ((k < 0) != (c.speed < 0))
            std::swap(a, b);
        const int n = int(std::fabs(k));
        Eigen::Isometry3d d = previous.inverse() * current;
        if (n >= 1)
        {
            Eigen::Isometry3d cycles = Eigen::Isometry3d::Identity();
            for (int i = 1; i < n; ++i)
                cycles = cycles * (a.inverse() * b);
            // Finish the first cycle at b, add n - 1 whole cycles, then go from a to the current
            // pose. For 0.8 to 3.2 that is 0.2 of a cycle, two whole ones and another 0.2, in all
            // 2.4. The order matters because each part moves in the frame left by the one before.
            d = previous.inverse() * b * cycles * a.inverse() * current;
        }
        // The clip lasts one second, so 0.8 to 3.2 at speed 2 takes 1.2 seconds. The speed's sign
        // is dropped, and the result is negative when time goes back, as in 1.3 to 0.7.
        const double deltaTime = (double(c.current) - c.previous) / std::fabs(c.speed);
        ASSERT_NEAR(out.m_DeltaTime, deltaTime, 1e-5);
        // The tolerance grows with n, since every further cycle adds rounding error.
        eigen_reference::ExpectNear(out.m_Velocity * out.m_DeltaTime, d.translation(), 1e-4 * (1 + n));
        const Eigen::Vector3d rotation = eigen_reference::ToRotationVector(Eigen::Quaterniond(d.rotation()));
        eigen_reference::ExpectNear(out.m_AngularVelocity * out.m_DeltaTime, rotation, 2e-3 * (1 + n));
        eigen_reference::ExpectNear(out.m_MotionX.t, current.translation(), 1e-5);
        eigen_reference::ExpectNear(out.m_MotionStopX.t, stop.translation(), 1e-5);
    }
    DestroyClipMemory(memory, allocator);
}

// Root curves only: the rotations become their turn about Y, the orientation offset and level apply, and
// the loop-blend flags remove what they bake.
TEST_F(GenericRootMotion, RootCurvesKeepOnlyTheTurnAboutYAndTheirOptions)
{
    // Attributes 7 to 9 are the root position and 10 to 13 its rotation. The turn has an X part as
    // well as a Y part, so a result that failed to drop the X part would differ from the
    // reference.
    const std::vector<AttributeCurve> turning = {{7, 0.0f, 1.0f, 0.0f},  {8, 0.3f, 0.5f, 0.0f},
                                                 {9, 0.0f, 2.0f, 0.0f},  {10, 0.0f, 0.2f, 0.0f},
                                                 {11, 0.0f, 0.4f, 0.0f}, {13, 1.0f, 0.0f, 0.0f}};
    const std::vector<AttributeCurve> aboutX = {
        {8, 0.0f, 1.0f, 0.0f}, {10, 0.0f, 0.6f, 0.0f}, {13, 1.0f, 0.0f, 0.0f}};
    ClipInput input;
    input.m_PreviousTime = 0.25f;
    input.m_NormalizedTime = 0.5f;

    {
        SCOPED_TRACE("offset 30 degrees, level 2");
        ClipMuscleConstant* constant = clip_builder::BuildAttributeClip(clips, turning);
        constant->m_OrientationOffsetY = 30.0f;
        constant->m_Level = 2.0f;
        ClipMemory* memory = CreateClipMemory(*constant->m_Clip, 6, allocator);
        MotionOutput out;
        ComputeGenericRootMotion(*constant, input, out, *memory);
        auto reduced = [&](double t)
        {
            // Repeats the reduction on the source curves: x and z of the rotation are dropped, the
            // rest is normalized, and the offset is applied on the left. Position gets only the
            // height change, and is not turned by the offset.
            const Eigen::Isometry3d x = Evaluate(turning, 7, t);
            Eigen::Quaterniond q(x.rotation());
            const Eigen::Quaterniond yaw = Eigen::Quaterniond(q.w(), 0, q.y(), 0).normalized();
            const Eigen::Quaterniond offset(Eigen::AngleAxisd(30.0 * M_PI / 180.0, Eigen::Vector3d::UnitY()));
            Eigen::Isometry3d r = Eigen::Isometry3d::Identity();
            // Level 2, and the start height 0.3 removed by the default "keep original Y".
            r.translate(x.translation() + Eigen::Vector3d(0, 2.0 - 0.3, 0));
            r.rotate(offset * yaw);
            return r;
        };
        const Eigen::Isometry3d d = reduced(0.25).inverse() * reduced(0.5);
        // The offset's polynomial sine and cosine and the velocity's polynomial arcsine bound the agreement.
        eigen_reference::ExpectNear(out.m_Velocity * out.m_DeltaTime, d.translation(), 5e-4);
        const Eigen::Vector3d rotation = eigen_reference::ToRotationVector(Eigen::Quaterniond(d.rotation()));
        eigen_reference::ExpectNear(out.m_AngularVelocity * out.m_DeltaTime, rotation, 3e-3);
        // At time 0.5 the height curve gives 0.3 + 0.5 x 0.5 = 0.55, and the level less the start
        // height adds 2 - 0.3 = 1.7, so 2.25 is expected.
        EXPECT_NEAR(out.m_MotionX.t.y, 0.3 + 0.25 + 1.7, 1e-5);
        EXPECT_NE(out.m_AngularVelocity.y, 0.0f);
        DestroyClipMemory(memory, allocator);
    }
    // The first three flags are the clip's loop-blend options and the last three name the parts of
    // the result that must vanish. The X-only clip has no curves for x and z, so its horizontal
    // velocity is zero without any option set.
    const struct
    {
        const char* name;
        const std::vector<AttributeCurve>& curves;
        bool orientation, positionY, positionXZ;
        bool zeroAngular, zeroY, zeroXZ;
    } cases[] = {
        {"a turn about X only", aboutX, false, false, false, true, false, true},
        {"loop-blend orientation", turning, true, false, false, true, false, false},
        {"loop-blend Y", turning, false, true, false, false, true, false},
        {"loop-blend XZ", turning, false, false, true, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant* constant = clip_builder::BuildAttributeClip(clips, c.curves);
        constant->m_LoopBlendOrientation = c.orientation;
        constant->m_LoopBlendPositionY = c.positionY;
        constant->m_LoopBlendPositionXZ = c.positionXZ;
        ClipMemory* memory = CreateClipMemory(*constant->m_Clip, uint32_t(c.curves.size()), allocator);
        MotionOutput out;
        ComputeGenericRootMotion(*constant, input, out, *memory);
        EXPECT_EQ(out.m_DeltaTime, 0.25f);
        EXPECT_EQ(out.m_AngularVelocity.x, 0.0f);
        EXPECT_EQ(out.m_AngularVelocity.z, 0.0f);
        // Comparing the test for zero with the expected flag works both ways: a part that should
        // remain must also be different from zero.
        EXPECT_EQ(out.m_AngularVelocity.y == 0.0f, c.zeroAngular);
        EXPECT_EQ(out.m_Velocity.y == 0.0f, c.zeroY);
        EXPECT_EQ(out.m_Velocity.x == 0.0f && out.m_Velocity.z == 0.0f, c.zeroXZ);
        DestroyClipMemory(memory, allocator);
    }
}

// What leaves no motion: no motion or root curves (the delta time is kept), an unchanged time on a clip that
// does not loop, a speed of 0.
TEST_F(GenericRootMotion, StepsWithoutMotion)
{
    const std::vector<AttributeCurve> moving = {
        {0, 0.0f, 3.0f, 0.0f}, {4, 0.0f, 1.0f, 0.0f}, {6, 1.0f, 0.0f, 0.0f}};
    // The clip of the first case has one curve, for attribute 50, which is neither a motion nor a
    // root curve. The other two have motion curves but a step that yields no delta time, so
    // dividing by the speed or by that time must be avoided.
    const struct
    {
        const char* name;
        bool curves;
        float previous, current, speed;
        float deltaTime;
    } cases[] = {
        {"no curves", false, 0.1f, 0.5f, 1.0f, 7.0f},
        {"the same time", true, 0.5f, 0.5f, 1.0f, 0.0f},
        {"speed 0", true, 0.1f, 0.5f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant* constant =
            c.curves ? clip_builder::BuildAttributeClip(clips, moving)
                     : clip_builder::BuildAttributeClip(clips, {{50, 0.0f, 1.0f, 0.0f}});
        ClipMemory* memory = CreateClipMemory(*constant->m_Clip, 3, allocator);
        ClipInput input;
        input.m_PreviousTime = c.previous;
        input.m_NormalizedTime = c.current;
        input.m_PlaybackSpeed = c.speed;
        MotionOutput out;
        // The output starts with values no case should produce by itself. The 7 must survive where
        // there are no curves and become 0 in the other cases, while both velocities have to be
        // cleared every time.
        out.m_DeltaTime = 7.0f;
        out.m_Velocity = math::float4{1, 1, 1, 0};
        out.m_AngularVelocity = math::float4{1, 1, 1, 0};
        ComputeGenericRootMotion(*constant, input, out, *memory);
        EXPECT_EQ(out.m_DeltaTime, c.deltaTime);
        EXPECT_EQ(out.m_Velocity, math::float4{});
        EXPECT_EQ(out.m_AngularVelocity, math::float4{});
        DestroyClipMemory(memory, allocator);
    }
}

} // namespace
