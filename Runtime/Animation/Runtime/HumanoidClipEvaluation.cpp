/*
 * Evaluates one step of a humanoid clip: the pose relative to the motion transform, the step's
 * motion delta, the target transform and the feet's speeds. On entry record must hold the root,
 * motion and foot goals of the previous time; the foot goals are overwritten with carried ones on
 * the way. Motion transforms come either from motion curves or from the body root's heading, and
 * the loop correction is applied to bodies and goals before anything is carried or mirrored.
 * Mirroring comes late, so everything before it works in the clip's own left and right.
 */
#include "Runtime/Animation/Runtime/HumanoidClipEvaluation.h"

#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/Float4.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace trovant
{

using math::float4;
using math::xform;

namespace
{

constexpr float4 kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

// Position, height included, and scale stay; only the rotation is reduced.
xform WithYaw(xform x)
{
    x.q = YawOf(x.q);
    return x;
}

// a . inverse(b), scales included.
xform MulInverse(const xform& a, const xform& b)
{
    // The result composed with b gives a again: without rotation and at scale 1, a at 5 and b at 2
    // give 3.
    xform r;
    r.t = a.t +
          math::QuatRotate(a.q, a.s * math::QuatRotate(math::QuatConj(b.q), -b.t) * math::Reciprocal(b.s));
    r.q = math::QuatNormalize(math::QuatMul(a.q, math::QuatConj(b.q)));
    r.s = a.s * math::Reciprocal(b.s);
    return r;
}

// The world position of a goal given in the space of root.
float4 GoalPosition(const xform& root, const xform& goal)
{
    return root.t + math::QuatRotate(root.q, root.s * goal.t);
}

// Not proportional in angle: a 90 degree turn weighted by 0.5 has half-angle tangent 0.5 and so
// turns about 53 degrees. Weight 1 returns q normalised, weight 0 no turn unless w is 0.
float4 WeightRotation(const float4& q, float t)
{
    return math::QuatNormalize(float4{t * q.x, t * q.y, t * q.z, q.w});
}

// goal composed with delta weighted by p; goal's scale kept.
xform AddWeighted(const xform& goal, const xform& delta, float p)
{
    xform r = goal;
    r.t = goal.t + math::QuatRotate(goal.q, goal.s * (delta.t * p));
    r.q = math::QuatNormalize(math::QuatMul(goal.q, WeightRotation(delta.q, p)));
    return r;
}

// root . goal, rotation and translation only; the goal keeps its scale.
xform Carry(const xform& root, const xform& goal)
{
    xform r = goal;
    r.t = root.t + math::QuatRotate(root.q, goal.t);
    r.q = math::QuatNormalize(math::QuatMul(root.q, goal.q));
    return r;
}

// Reflection in the plane x = 0. The turn about x keeps its sign, those about y and z reverse;
// applying it twice restores x.
void MirrorTransform(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}

// The half turn is multiplied on the right, so it acts in the goal's own frame after the
// reflection.
void MirrorGoal(xform& x, const float4& halfTurn)
{
    MirrorTransform(x);
    x.q = math::QuatNormalize(math::QuatMul(x.q, halfTurn));
}

// Flipping the lowest bit swaps left and right within a pair: 0 with 1 for the feet, 2 with 3 for
// the hands.
int MirroredGoal(int goal, bool mirror)
{
    return mirror ? goal ^ 1 : goal;
}

// Writes linear speed to values[0] and angular speed in radians per second to values[1]. The delta
// d carries the current goal into the space of the previous one, where the two are compared.
// deltaTime must not be 0.
void FootSpeeds(const xform& d, const xform& goal, const xform& previous, float deltaTime, float* values)
{
    const xform f = Carry(d, goal);
    const float4 e_t =
        math::QuatRotate(math::QuatConj(previous.q), f.t - previous.t) * math::Reciprocal(previous.s);
    const float4 e_q = math::QuatNormalize(math::QuatMul(math::QuatConj(previous.q), f.q));
    // Keeps a half turn from dividing by zero; its angle then comes out just below pi. Dividing by
    // w also makes q and -q give the same angles.
    const float w = e_q.w == 0.0f ? 1e-6f : e_q.w;
    const float4 angles{2.0f * std::atan(e_q.x / w), 2.0f * std::atan(e_q.y / w), 2.0f * std::atan(e_q.z / w),
                        0.0f};
    values[0] = math::Length3(e_t) / deltaTime;
    values[1] = math::Length3(angles) / deltaTime;
}

} // namespace

void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipInput& input,
                          const float* sampledValues, MotionOutput& record, HumanPose& pose,
                          ClipMemory& memory)
{
    const ClipMuscleConstant& c = constant;
    // 0 targets the root, 1 the body, 2 to 5 the goals in the order of m_GoalArray; other values
    // count as 0.
    const int k = input.m_TargetIndex >= 0 && input.m_TargetIndex <= 5 ? input.m_TargetIndex : 0;
    // Two mirror requests cancel each other.
    const bool mirror = c.m_Mirror != input.m_Mirror;

    // 1-2: positions and whether the curves carry the motion.
    const ClipTime current = CurrentClipTime(c, input);
    const ClipTime previous = PreviousClipTime(c, input);
    const bool hasMotion = HasMotionCurves(c);

    // 3: the body root at the stop, from the start and the seam difference.
    const xform S = MulInverse(c.m_StartX, c.m_DeltaPose.m_RootX);
    // 4: what was sampled at the previous time.
    const xform Rp = record.m_PrevRootX;
    // Copied now because the record's fields receive the carried goals further down.
    xform previousFeet[2] = {record.m_LeftFootGoalX, record.m_RightFootGoalX};
    // 5
    HumanPoseFromClipValues(c, sampledValues, pose);

    // 6: the motion transforms at the start, stop, previous and current times.
    xform A, B, P, C;
    // A is the start, B the stop, P the previous and C the current motion transform. Without
    // motion curves they follow the body root, reduced to its heading.
    if (hasMotion)
    {
        A = GetMotionStartX(c);
        B = GetMotionStopX(c);
        P = record.m_PrevMotionX;
        C = SampleMotionX(c, memory, current.time);
    }
    else
    {
        A = WithYaw(c.m_StartX);
        B = WithYaw(S);
        P = WithYaw(Rp);
        C = WithYaw(pose.m_RootX);
    }

    // 7: the feet at the stop.
    float4 stopFeet[2] = {};
    const bool fromFeet = c.m_HeightFromFeet && !hasMotion;
    // The goals at the stop are not stored; like S, they are recovered from the start goals and
    // the seam difference.
    if (fromFeet)
    {
        const xform* footStarts[2] = {&c.m_LeftFootStartX, &c.m_RightFootStartX};
        for (int g = 0; g < 2; ++g)
            stopFeet[g] = GoalPosition(S, MulInverse(*footStarts[g], c.m_DeltaPose.m_GoalArray[g].m_X));
    }

    // 8: the target.
    float targetPosition = 1.0f, targetCycles = 0.0f, targetTime = c.m_StopTime;
    xform Rt, T, Gt;
    float4 targetFeet[2];
    // Exactly 1 means the stop itself, already known, so nothing is normalised or sampled and the
    // initial targetPosition of 1 holds.
    if (input.m_TargetTime == 1.0f)
    {
        Rt = S;
        T = B;
        targetFeet[0] = stopFeet[0];
        targetFeet[1] = stopFeet[1];
    }
    else
    {
        const ClipTime target =
            NormalizeClipTime(c.m_LoopTime, input.m_TargetTime < 0.0f, input.m_TargetTime, c.m_StartTime,
                              c.m_StopTime, c.m_CycleOffset + input.m_CycleOffset, input.m_PlaybackSpeed);
        targetPosition = target.position;
        targetCycles = target.cycles;
        // With start 1, stop 3 and position 0.25 the target is sampled at 1.5.
        targetTime = c.m_StartTime + (c.m_StopTime - c.m_StartTime) * targetPosition;
        Rt = SampleRootX(c, memory, targetTime);
        for (int g = 0; g < 2; ++g)
            targetFeet[g] = GoalPosition(Rt, SampleGoalX(c, memory, g, targetTime));
        T = hasMotion ? SampleMotionX(c, memory, targetTime) : WithYaw(Rt);
    }
    // The opposite side is sampled when mirroring, since step 14 reflects it to the side asked
    // for: k = 3, the right foot, reads goal 0.
    const int targetGoal = k >= 2 ? MirroredGoal(k - 2, mirror) : 0;
    if (k >= 2)
        Gt = SampleGoalX(c, memory, targetGoal, targetTime);

    // 9: the root-motion options, which motion curves already include.
    if (!hasMotion)
    {
        if (c.m_HeightFromFeet)
        {
            B.t.y = std::min({B.t.y, stopFeet[0].y, stopFeet[1].y});
            P.t.y =
                std::min({P.t.y, GoalPosition(Rp, previousFeet[0]).y, GoalPosition(Rp, previousFeet[1]).y});
            A.t.y = std::min({A.t.y, GoalPosition(c.m_StartX, c.m_LeftFootStartX).y,
                              GoalPosition(c.m_StartX, c.m_RightFootStartX).y});
            C.t.y = std::min({C.t.y, GoalPosition(pose.m_RootX, pose.m_GoalArray[0].m_X).y,
                              GoalPosition(pose.m_RootX, pose.m_GoalArray[1].m_X).y});
            T.t.y = std::min(T.t.y, std::max(targetFeet[0].y, targetFeet[1].y));
        }
        float4 offset = OrientationOffset(c.m_OrientationOffsetY);
        float4 level{0.0f, c.m_Level, 0.0f, 0.0f};
        if (c.m_KeepOriginalPositionY)
            level.y -= A.t.y;
        if (c.m_KeepOriginalPositionXZ)
        {
            level.x -= A.t.x;
            level.z -= A.t.z;
        }
        if (c.m_KeepOriginalOrientation)
            offset = math::QuatNormalize(math::QuatMul(offset, math::QuatConj(A.q)));
        // All five get the same shift and turn, so they stay comparable with A in the locks below.
        for (xform* x : {&A, &B, &P, &C, &T})
        {
            x->t = x->t + level;
            x->q = math::QuatNormalize(math::QuatMul(offset, x->q));
        }
        // A is left out as the value the others are locked to. A locked channel is equal in P and
        // C, so it adds nothing to the step's delta, and its movement stays in the body relative
        // to C.
        for (xform* x : {&B, &P, &C, &T})
        {
            if (c.m_LoopBlendOrientation)
                x->q = A.q;
            if (c.m_LoopBlendPositionY)
                x->t.y = A.t.y;
            if (c.m_LoopBlendPositionXZ)
            {
                x->t.x = A.t.x;
                x->t.z = A.t.z;
            }
        }
        record.m_PivotWeightScale = c.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // 10: the body relative to the motion transforms.
    xform Bc = RootInvMul(C, pose.m_RootX);
    // Previous and target bodies are taken against their own motion transforms, as the current one
    // is against C.
    xform Bp = RootInvMul(P, Rp);
    xform Bt = RootInvMul(T, Rt);

    // 11: the loop seam joined, each time corrected by its own position.
    if (c.m_LoopTime && c.m_LoopBlend)
    {
        // The seam difference is start minus stop, faded in over the clip. A muscle going from 0.2
        // to 0.5 has difference -0.3: nothing is added at position 0, -0.15 halfway, and at
        // position 1 it is back at 0.2.
        HumanPose weighted;
        HumanPoseWeight(weighted, c.m_DeltaPose, current.position);
        HumanPoseAdd(pose, pose, weighted);
        // K leads from the stop body to the start body, both relative to their motion transforms.
        // The bodies need this correction of their own because they were computed before the pose
        // was changed.
        const xform As = RootInvMul(A, c.m_StartX);
        const xform Bs = RootInvMul(B, S);
        const xform K = RootInvMul(Bs, As);
        auto correct = [&K](xform& body, float p)
        {
            // The translation has to be corrected first, as it uses the body's uncorrected
            // rotation.
            body.t = body.t + math::QuatRotate(body.q, K.t * p);
            body.q = math::QuatNormalize(math::QuatMul(body.q, WeightRotation(K.q, p)));
            body.s = kUnitScale;
        };
        correct(Bc, current.position);
        correct(Bp, previous.position);
        correct(Bt, targetPosition);
        for (int g = 0; g < 2; ++g)
            previousFeet[g] =
                AddWeighted(previousFeet[g], c.m_DeltaPose.m_GoalArray[g].m_X, previous.position);
        const float cyclesAhead = targetCycles - current.cycles;
        // A target one or more cycles ahead is moved on by the clip's start-to-stop motion for the
        // whole cycles between.
        if (cyclesAhead >= 1.0f)
            T = RootMul(T, RepeatXform(RootInvMul(A, B), WholeCycleCount(cyclesAhead)));
        if (k >= 2)
            Gt = AddWeighted(Gt, c.m_DeltaPose.m_GoalArray[targetGoal].m_X, targetPosition);
    }
    // Bp must be corrected by now. From here the record's foot goals are relative to the previous
    // motion transform.
    record.m_LeftFootGoalX = Carry(Bp, previousFeet[0]);
    record.m_RightFootGoalX = Carry(Bp, previousFeet[1]);

    // 12: the pose relative to the current motion transform.
    pose.m_RootX = Bc;
    pose.m_RootX.s = kUnitScale;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = Carry(pose.m_RootX, goal.m_X);

    // 13: the step's delta.
    xform d;
    // In a clip that does not loop, d stays identity when the normalised time has not changed.
    if (c.m_LoopTime)
    {
        const float n = current.cycles - previous.cycles;
        xform start = A, stop = B;
        // Start and stop change places when the cycle change and the playback speed differ in
        // sign: n = -1 at speed 1 swaps them, n = -1 at speed -1 does not.
        if ((n < 0.0f) != (input.m_PlaybackSpeed < 0.0f))
            std::swap(start, stop);
        d = LoopDeltaX(C, P, start, stop, WholeCycleCount(n));
    }
    else if (input.m_NormalizedTime != input.m_PreviousTime)
        d = RootInvMul(P, C);
    CanonicalStepDelta(d, !hasMotion, c);
    record.m_BodyX = RootInvMul(C, T);

    // 14: mirroring.
    if (mirror)
    {
        HumanPoseMirror(pose);
        MirrorTransform(d);
        // The reflected left foot is the right one, so the goals change places before each is
        // reflected. The pose's goals are handled by HumanPoseMirror.
        std::swap(record.m_LeftFootGoalX, record.m_RightFootGoalX);
        const float4 footTurn{0.0f, 1.0f, 0.0f, 0.0f};
        const float4 handTurn{0.0f, 0.0f, 1.0f, 0.0f};
        MirrorGoal(record.m_LeftFootGoalX, footTurn);
        MirrorGoal(record.m_RightFootGoalX, footTurn);
        MirrorTransform(record.m_BodyX);
        if (k >= 1)
            MirrorTransform(Bt);
        // Values 2 and 3 are feet, turned about y; 4 and 5 are hands, turned about z.
        if (k >= 2)
            MirrorGoal(Gt, k <= 3 ? footTurn : handTurn);
    }

    // 15: the target body part.
    if (k >= 1)
        record.m_BodyX = math::XformMul(record.m_BodyX, Bt);
    // m_BodyX already contains T and Bt here, because k >= 2 implies k >= 1; Gt is relative to
    // that body.
    if (k >= 2)
        record.m_BodyX = math::XformMul(record.m_BodyX, Gt);

    // 16-17
    record.m_MotionX = C;
    record.m_DeltaTime = StepDeltaTime(c, input);
    MotionOutputSetDeltaPosition(record, d.t);
    MotionOutputSetDeltaRotation(record, d.q);

    // 18: the feet's speeds from the previous goals to the current ones.
    if (record.m_DeltaTime == 0.0f)
    {
        // A zero step has no speed and would divide by zero in FootSpeeds.
        std::fill(std::begin(record.m_FootValues), std::end(record.m_FootValues), 0.0f);
        return;
    }
    // The pose's goals are relative to C and the record's to P; d bridges the two. All are
    // mirrored or none, so they agree. The left foot fills values 0 and 1, the right 2 and 3.
    FootSpeeds(d, pose.m_GoalArray[0].m_X, record.m_LeftFootGoalX, record.m_DeltaTime, record.m_FootValues);
    FootSpeeds(d, pose.m_GoalArray[1].m_X, record.m_RightFootGoalX, record.m_DeltaTime,
               record.m_FootValues + 2);
}

} // namespace trovant
