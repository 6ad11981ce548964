/*
 * Evaluates small humanoid clips over one time step and checks the motion, body, feet and pose
 * that come out. Build makes a clip from curves and derives its start transforms and delta pose
 * from samples of those same curves, so the loop and root-motion data agree with what is later
 * sampled. Evaluate then runs the step in its required order: previous transforms, current curve
 * values, evaluation. Most tests evaluate two clips or two inputs that differ in one setting and
 * compare the results, so few absolute numbers are needed.
 */
#include "Runtime/Animation/Runtime/HumanoidClipEvaluation.h"

#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/EigenReference.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using namespace trovant;
using clip_builder::AttributeCurve;

// Root, both feet goals and a muscle; the motion curves only when asked.
std::vector<AttributeCurve> HumanoidCurves(bool withMotion)
{
    // The first number is the attribute index: 7 to 9 are the body's position, 10 to 13 its
    // rotation, 14 to 20 the left foot, 21 to 27 the right foot and 42 the first muscle. The w
    // parts (13, 20, 27) start at 1 so that the rotations start as identity.
    std::vector<AttributeCurve> curves = {
        {7, 0.0f, 0.5f, 0.0f},  {8, 1.0f, 0.0f, 0.1f},  {9, 0.0f, 2.0f, 0.0f},   {10, 0.0f, 0.1f, 0.0f},
        {11, 0.0f, 0.3f, 0.0f}, {13, 1.0f, 0.0f, 0.0f}, {14, 0.1f, 0.0f, 0.0f},  {15, -0.8f, 0.0f, 0.0f},
        {16, 0.0f, 0.2f, 0.0f}, {20, 1.0f, 0.0f, 0.0f}, {21, -0.1f, 0.0f, 0.0f}, {22, -0.5f, 0.0f, 0.0f},
        {23, 0.1f, 0.0f, 0.0f}, {25, 0.0f, 0.1f, 0.0f}, {27, 1.0f, 0.0f, 0.0f},  {42, 0.0f, 0.2f, 0.0f},
    };
    // Indices 0 and 2 are the motion's x and z position, 4 and 6 the y and w parts of its
    // rotation: a walk over the ground with a turn about the vertical.
    if (withMotion)
        for (AttributeCurve motion : std::vector<AttributeCurve>{
                 {0, 0.0f, 0.4f, 0.0f}, {2, 0.0f, 1.5f, 0.0f}, {4, 0.0f, 0.25f, 0.0f}, {6, 1.0f, 0.0f, 0.0f}})
            curves.push_back(motion);
    return curves;
}

// The clips live in the fixture's own allocator, so tests hold plain pointers to them and may
// change their settings freely after Build. Curve memory is different: it comes from the allocator
// and is created and destroyed within a single call.
class HumanoidClipEvaluation : public AnimationRuntimeTest
{
protected:
    // A humanoid clip as the baker makes it: start transforms from the curves at the start, the delta pose
    // as start minus stop.
    ClipMuscleConstant* Build(bool withMotion, float stopTime = 1.0f)
    {
        ClipMuscleConstant* c =
            clip_builder::BuildAttributeClip(clips, HumanoidCurves(withMotion), 0.0f, stopTime);
        // The number of streamed curves sizes both the curve memory and the value buffer, so the
        // builder has to put the curves into the streamed part.
        const uint32_t count = c->m_Clip->m_StreamedClip.curveCount;
        ClipMemory* memory = CreateClipMemory(*c->m_Clip, count, allocator);
        std::vector<float> values(count);
        HumanPose start, stop;
        SampleAllClipCurves(*c->m_Clip, 0.0f, *memory, values.data());
        // The start pose must be taken out before the next sample, which overwrites the same value
        // buffer.
        HumanPoseFromClipValues(*c, values.data(), start);
        SampleAllClipCurves(*c->m_Clip, stopTime, *memory, values.data());
        HumanPoseFromClipValues(*c, values.data(), stop);
        // Start comes first: the delta leads from the stop pose back to the start pose.
        // ATargetCyclesAheadAddsWholeCycles relies on this direction when it recovers the stop
        // body.
        HumanPoseSub(c->m_DeltaPose, start, stop);
        c->m_StartX = start.m_RootX;
        c->m_LeftFootStartX = start.m_GoalArray[0].m_X;
        c->m_RightFootStartX = start.m_GoalArray[1].m_X;
        c->m_KeepOriginalPositionY = false;
        DestroyClipMemory(memory, allocator);
        return c;
    }

    struct Result
    {
        MotionOutput record;
        HumanPose pose;
    };

    // One step as the clip playable runs it.
    Result Evaluate(const ClipMuscleConstant& c, const ClipInput& input, float pivotWeightScale = 0.25f)
    {
        Result result;
        // Preset to a value that the evaluation does not produce in these tests, where it writes 0
        // or 1. A record that still holds 0.25 was therefore left alone.
        result.record.m_PivotWeightScale = pivotWeightScale;
        const uint32_t count = c.m_Clip->m_StreamedClip.curveCount;
        ClipMemory* memory = CreateClipMemory(*c.m_Clip, count, allocator);
        std::vector<float> values(count);
        // Has to run before the evaluation, which gets the step's earlier end through the record.
        // The value buffer holds just the current time's sample.
        SampleHumanoidPreviousTransforms(c, input, result.record, *memory);
        SampleAllClipCurves(*c.m_Clip, CurrentClipTime(c, input).time, *memory, values.data());
        EvaluateHumanoidClip(c, input, values.data(), result.record, result.pose, *memory);
        DestroyClipMemory(memory, allocator);
        return result;
    }

    static ClipInput Step(float previous, float current, float speed = 1.0f)
    {
        // Both times are normalized, so 1 is a whole cycle whatever the clip's length, and a time
        // above 1 lies in a later cycle.
        ClipInput input;
        input.m_PreviousTime = previous;
        input.m_NormalizedTime = current;
        input.m_PlaybackSpeed = speed;
        return input;
    }

    static void ExpectSameMotion(const MotionOutput& a, const MotionOutput& b, float tolerance)
    {
        // The time step must match exactly, while the other values may differ by the tolerance; a
        // tolerance of 0 asks for equal values there too.
        EXPECT_EQ(a.m_DeltaTime, b.m_DeltaTime);
        for (const auto& [x, y] :
             {std::pair{a.m_Velocity, b.m_Velocity}, std::pair{a.m_AngularVelocity, b.m_AngularVelocity},
              std::pair{a.m_MotionX.t, b.m_MotionX.t}, std::pair{a.m_MotionX.q, b.m_MotionX.q}})
        {
            EXPECT_NEAR(x.x, y.x, tolerance);
            EXPECT_NEAR(x.y, y.y, tolerance);
            EXPECT_NEAR(x.z, y.z, tolerance);
            EXPECT_NEAR(x.w, y.w, tolerance);
        }
    }

    memory::ChainedAllocator clips;
};

// Motion curves already carry the root motion: none of the root-motion options changes the step, and the
// pivot weight scale is left alone.
TEST_F(HumanoidClipEvaluation, MotionCurvesIgnoreTheRootMotionOptions)
{
    ClipMuscleConstant* plain = Build(true);
    ClipMuscleConstant* options = Build(true);
    options->m_HeightFromFeet = true;
    options->m_Level = 1.0f;
    options->m_OrientationOffsetY = 45.0f;
    options->m_KeepOriginalOrientation = true;
    options->m_KeepOriginalPositionXZ = true;
    options->m_KeepOriginalPositionY = true;
    options->m_LoopBlendOrientation = true;
    options->m_LoopBlendPositionY = true;
    options->m_LoopBlendPositionXZ = true;
    ClipInput input = Step(0.2f, 0.45f);
    // A target away from the current time makes the body comparison below cover the target
    // transform as well.
    input.m_TargetTime = 0.7f;
    const Result a = Evaluate(*plain, input);
    const Result b = Evaluate(*options, input);
    ExpectSameMotion(a.record, b.record, 0.0f);
    EXPECT_EQ(b.record.m_PivotWeightScale, 0.25f);
    EXPECT_EQ(a.record.m_BodyX.t, b.record.m_BodyX.t);
    // Guards against an empty comparison: two clips that do not move at all would agree too.
    EXPECT_NE(a.record.m_Velocity.x, 0.0f);
}

// Without motion curves the body root drives the motion and the bake flags remove what they bake.
TEST_F(HumanoidClipEvaluation, BakeFlagsWithoutMotionCurves)
{
    const struct
    {
        const char* name;
        bool orientation, positionXZ;
        std::function<void(const Result&)> expect;
    } cases[] = {
        {"orientation", true, false,
         [](const Result& r)
         {
             // With the orientation baked into the pose, the step must not turn at all, and the
             // body keeps no rotation about the vertical.
             EXPECT_EQ(r.record.m_AngularVelocity, math::float4{});
             EXPECT_EQ(MotionOutputGetDeltaRotation(r.record), (math::float4{0.0f, 0.0f, 0.0f, 1.0f}));
             EXPECT_NEAR(r.record.m_BodyX.q.y, 0.0f, 1e-6f);
             EXPECT_NEAR(r.record.m_BodyX.q.w, 1.0f, 1e-6f);
             EXPECT_EQ(r.record.m_PivotWeightScale, 1.0f);
         }},
        {"position XZ", false, true,
         [](const Result& r)
         {
             EXPECT_EQ(r.record.m_PivotWeightScale, 0.0f);
             EXPECT_EQ(r.record.m_Velocity.x, 0.0f);
             EXPECT_EQ(r.record.m_Velocity.z, 0.0f);
             // Baking the position leaves the turn in the motion, since the two flags act
             // separately.
             EXPECT_NE(r.record.m_AngularVelocity.y, 0.0f);
         }},
        {"neither", false, false,
         [](const Result& r)
         {
             EXPECT_EQ(r.record.m_PivotWeightScale, 1.0f);
             EXPECT_NE(r.record.m_Velocity.z, 0.0f);
             // The body also tilts, as curve 10 changes the x part of its rotation, yet just the
             // turn about the vertical may enter the motion.
             EXPECT_EQ(r.record.m_AngularVelocity.x, 0.0f);
             EXPECT_EQ(r.record.m_AngularVelocity.z, 0.0f);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new clip, so flags set for one case cannot reach the next.
        ClipMuscleConstant* constant = Build(false);
        constant->m_LoopBlendOrientation = c.orientation;
        constant->m_LoopBlendPositionXZ = c.positionXZ;
        c.expect(Evaluate(*constant, Step(0.2f, 0.45f)));
    }
}

TEST_F(HumanoidClipEvaluation, DeltaTimeFollowsTheNormalizedTimes)
{
    ClipMuscleConstant* constant = Build(false, 3.0f);
    const Result reversed = Evaluate(*constant, Step(0.3f, 0.5f, -2.0f));
    // The step covers 0.2 of a 3 second clip, which is 0.6 seconds of clip time, and double speed
    // halves that to 0.3. The negative speed must not make the time step negative.
    EXPECT_NEAR(reversed.record.m_DeltaTime, 0.3f, 1e-6f);

    // A step of no length has a time step of 0, and the velocities must come out as 0 instead of
    // the result of a division by it.
    const Result still = Evaluate(*constant, Step(0.4f, 0.4f));
    EXPECT_EQ(still.record.m_DeltaTime, 0.0f);
    EXPECT_EQ(still.record.m_Velocity, math::float4{});
    EXPECT_EQ(still.record.m_AngularVelocity, math::float4{});
    for (float value : still.record.m_FootValues)
        EXPECT_EQ(value, 0.0f);

    // The same clip with a real step gives positive foot values, so the zeros above come from the
    // missing step and not from the curves.
    const Result moving = Evaluate(*constant, Step(0.3f, 0.5f));
    EXPECT_GT(moving.record.m_FootValues[0], 0.0f);
    EXPECT_GT(moving.record.m_FootValues[3], 0.0f);
}

TEST_F(HumanoidClipEvaluation, AnOffsetOf190DegreesActsAsMinus170)
{
    ClipMuscleConstant* a = Build(false);
    ClipMuscleConstant* b = Build(false);
    a->m_OrientationOffsetY = 190.0f;
    b->m_OrientationOffsetY = -170.0f;
    const Result ra = Evaluate(*a, Step(0.1f, 0.3f));
    const Result rb = Evaluate(*b, Step(0.1f, 0.3f));
    // Quaternions are compared part by part, so an equal turn is not enough and the signs must
    // agree. Half of 190 degrees is 95, with a w of about -0.09; half of -170 is -85, with a w of
    // about 0.09: the same turn with opposite signs.
    ExpectSameMotion(ra.record, rb.record, 1e-5f);
    const math::float4 q = ra.record.m_MotionX.q;
    // w is the cosine of half the turn, so a value below 0.2 means a turn of more than about 157
    // degrees.
    EXPECT_LT(q.w, 0.2f); // turned by nearly half a turn
}

// A body 1.0 high over feet at 0.2 and 0.5: the motion transforms go down to the lower foot, the target
// to the higher one.
TEST_F(HumanoidClipEvaluation, HeightFromFeetLowersToTheFeet)
{
    // The feet are given relative to the body: 1.0 - 0.8 puts the left foot at 0.2 and 1.0 - 0.5
    // puts the right one at 0.5.
    const std::vector<AttributeCurve> curves = {{8, 1.0f, 0.0f, 0.0f},   {13, 1.0f, 0.0f, 0.0f},
                                                {15, -0.8f, 0.0f, 0.0f}, {20, 1.0f, 0.0f, 0.0f},
                                                {22, -0.5f, 0.0f, 0.0f}, {27, 1.0f, 0.0f, 0.0f}};
    ClipMuscleConstant* c = clip_builder::BuildAttributeClip(clips, curves);
    // This clip does not go through Build, so its start transforms are filled in by hand and must
    // repeat the constants of the curves above. The identity deltas say that the feet end the
    // cycle where they began.
    c->m_StartX.t.y = 1.0f;
    c->m_LeftFootStartX.t.y = -0.8f;
    c->m_RightFootStartX.t.y = -0.5f;
    c->m_DeltaPose.m_GoalArray[0].m_X = math::xform();
    c->m_DeltaPose.m_GoalArray[1].m_X = math::xform();
    c->m_KeepOriginalPositionY = false;
    c->m_HeightFromFeet = true;
    // The curves are constant, so a target at the current time and one further ahead must give the
    // same heights.
    for (float target : {0.5f, 1.0f})
    {
        SCOPED_TRACE(target);
        ClipInput input = Step(0.25f, 0.5f);
        input.m_TargetTime = target;
        const Result r = Evaluate(*c, input);
        EXPECT_NEAR(r.record.m_MotionX.t.y, 0.2f, 1e-6f);
        // The target is measured from the motion transform, which already sits at 0.2, so the
        // higher foot at 0.5 leaves 0.3.
        EXPECT_NEAR(r.record.m_BodyX.t.y, 0.5f - 0.2f, 1e-6f);
        EXPECT_EQ(r.record.m_Velocity.y, 0.0f); // previous and current alike
        // The body stands at 1.0 and the motion at 0.2, which leaves 0.8 for the pose's root.
        EXPECT_NEAR(r.pose.m_RootX.t.y, 0.8f, 1e-6f);
    }
}

TEST_F(HumanoidClipEvaluation, MirroringTwiceMirrorsNothing)
{
    ClipMuscleConstant* once = Build(false);
    ClipMuscleConstant* twice = Build(false);
    twice->m_Mirror = true;
    ClipInput input = Step(0.2f, 0.6f);
    input.m_TargetIndex = 3;
    input.m_TargetTime = 0.8f;
    const Result plain = Evaluate(*once, input);
    ClipInput mirrored = input;
    // The clip's own flag and the input's flag cancel each other when both are set.
    mirrored.m_Mirror = true;
    const Result both = Evaluate(*twice, mirrored);
    ExpectSameMotion(plain.record, both.record, 0.0f);
    EXPECT_EQ(plain.record.m_BodyX.t, both.record.m_BodyX.t);
    EXPECT_EQ(plain.pose.m_GoalArray[0].m_X.t, both.pose.m_GoalArray[0].m_X.t);
    const Result one = Evaluate(*once, mirrored);
    EXPECT_NEAR(one.record.m_Velocity.x, -plain.record.m_Velocity.x, 1e-6f);
    // A single mirroring swaps the feet. Their height curves are constant at -0.8 and -0.5, about
    // 0.3 apart, so a swap clearly passes the 0.1 limit, while a goal that stayed on its side
    // would not.
    EXPECT_GT(std::fabs(one.pose.m_GoalArray[0].m_X.t.y - plain.pose.m_GoalArray[0].m_X.t.y), 0.1f);
}

// The loop blend changes the pose, feet goals and target, never the step's motion.
TEST_F(HumanoidClipEvaluation, TheLoopBlendLeavesTheStepsMotion)
{
    ClipMuscleConstant* plain = Build(false);
    ClipMuscleConstant* blended = Build(false);
    plain->m_LoopTime = blended->m_LoopTime = true;
    blended->m_LoopBlend = true;
    // The step runs over the end of the first cycle and stops at position 0.4 of the second, so
    // the motion has to stay equal across the loop as well.
    ClipInput input = Step(0.7f, 1.4f);
    input.m_TargetTime = 0.9f;
    const Result a = Evaluate(*plain, input);
    const Result b = Evaluate(*blended, input);
    ExpectSameMotion(a.record, b.record, 0.0f);
    // Curve 42 ends the cycle at another value than it starts with, which gives the blend
    // something to correct.
    EXPECT_NE(a.pose.m_DoFArray[0], b.pose.m_DoFArray[0]);
    EXPECT_NE(a.record.m_LeftFootGoalX.t.z, b.record.m_LeftFootGoalX.t.z);

    // At position 0 the current body is not corrected and the muscles keep their sampled values.
    const Result atStart = Evaluate(*blended, Step(0.5f, 1.0f));
    const Result atStartPlain = Evaluate(*plain, Step(0.5f, 1.0f));
    EXPECT_EQ(atStart.pose.m_DoFArray[0], atStartPlain.pose.m_DoFArray[0]);
    EXPECT_NEAR(atStart.pose.m_RootX.t.x, atStartPlain.pose.m_RootX.t.x, 1e-6f);
}

// A target two cycles ahead adds the cycle's motion inverse(A) . B twice to the target transform.
TEST_F(HumanoidClipEvaluation, ATargetCyclesAheadAddsWholeCycles)
{
    ClipMuscleConstant* c = Build(false);
    c->m_LoopTime = true;
    c->m_LoopBlend = true;
    // The three targets share position 0.5 within their cycle and differ just in the cycle: the
    // current one, two later and one earlier.
    ClipInput near = Step(0.1f, 0.25f);
    near.m_TargetTime = 0.5f;
    ClipInput far = near;
    far.m_TargetTime = 2.5f;
    ClipInput before = near;
    before.m_TargetTime = -0.5f;
    const Result a = Evaluate(*c, near);
    const Result b = Evaluate(*c, far);
    const Result earlier = Evaluate(*c, before);
    auto rigid = [](const math::xform& x)
    {
        Eigen::Isometry3d m = Eigen::Isometry3d::Identity();
        // Eigen applies both calls on the right, so translating first gives a transform that
        // rotates a point and then moves it. The other order would rotate the translation too.
        m.translate(eigen_reference::Vector(x.t));
        m.rotate(eigen_reference::Rotation(x.q));
        return m;
    };
    // The cycle's motion: from the start body's yaw to the stop body's.
    math::xform startRoot = c->m_StartX;
    // The cycle's motion uses just the turn about the vertical, so a tilt of the body at either
    // end must not enter it.
    startRoot.q = YawOf(startRoot.q);
    const Eigen::Isometry3d A = rigid(startRoot);
    math::xform stopRoot;
    {
        const math::xform& D = c->m_DeltaPose.m_RootX;
        // The delta is inverse(stop) * start, with its translation in the stop body's frame. Hence
        // the stop rotation is start * inverse(delta), and the delta's translation is negated and
        // turned by that rotation before it is added to the start position.
        stopRoot.t =
            c->m_StartX.t + math::QuatRotate(c->m_StartX.q, math::QuatRotate(math::QuatConj(D.q), -D.t));
        stopRoot.q = YawOf(math::QuatNormalize(math::QuatMul(c->m_StartX.q, math::QuatConj(D.q))));
    }
    const Eigen::Isometry3d cycle = A.inverse() * rigid(stopRoot);
    // The factors go on the right because each cycle moves on from the frame the one before it
    // ended in; from 0.5 to 2.5 that is twice.
    const Eigen::Isometry3d expected = rigid(a.record.m_BodyX) * cycle * cycle;
    eigen_reference::ExpectNear(b.record.m_BodyX.t, expected.translation(), 1e-4);
    eigen_reference::ExpectSameRotation(b.record.m_BodyX.q, Eigen::Quaterniond(expected.rotation()), 1e-5);
    // A target in an earlier cycle takes no cycle motion off: -0.5 gives the same x as 0.5.
    EXPECT_NEAR(earlier.record.m_BodyX.t.x, a.record.m_BodyX.t.x, 1e-6f);
}

} // namespace
