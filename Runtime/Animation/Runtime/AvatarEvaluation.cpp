/*
 * Carries one animator update from motion deltas to a moved avatar and, for a humanoid, a written
 * skeleton pose. The steps share state through AvatarRecords: the workspace holds the motion
 * output and poses, and the memory holds the avatar transform, pivot and foot transforms that the
 * next update starts from. AvatarComputeRoot reads the avatar transform before
 * AvatarIntegrateRootMotion moves it, and passes its corrected delta on through the motion output.
 * AvatarSolveIK uses up the goal weights, and AvatarWriteSkeletonPose then works from the local
 * pose it leaves.
 */
#include "Runtime/Animation/Runtime/AvatarEvaluation.h"

#include "Runtime/Animation/Runtime/HumanIK.h"
#include "Runtime/Animation/Runtime/HumanRetarget.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace trovant
{
namespace
{

using math::float4;
using math::xform;

float Scale(const AvatarConstant& c)
{
    return c.m_Human->m_Scale;
}

float4 InverseRotate(const float4& q, const float4& v)
{
    return math::QuatRotate(math::QuatConj(q), v);
}

// The step's movement of a foot goal g relative to the clip's goal f, per second.
float FootSpeed(const xform& d, const float4& g, const xform& f, float dt)
{
    // The goal is carried by the step's delta and then expressed in f's frame. A planted foot
    // lands back on f, so moved and the speed are 0. The division needs a nonzero dt, which
    // AvatarComputeRoot checks.
    const float4 moved =
        InverseRotate(f.q, d.t + math::QuatRotate(d.q, d.s * g) - f.t) * math::Reciprocal(f.s);
    return math::Length3(moved) / dt;
}

// 2 atan(v / w) per component, w = 1e-6 when 0.
float4 TurnVector(const float4& q)
{
    // The ratio makes q and -q give the same turn for a nonzero w. A quarter turn about x has x /
    // w = 1, and 2 atan(1) is about 1.5708.
    const float w = q.w == 0.0f ? 1e-6f : q.w;
    return {2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

void ClearWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = {};
}

bool NeedsIK(const HumanPose& pose)
{
    const float4& w = pose.m_LookAtWeight;
    if (w.x > 0.0f || w.y > 0.0f || w.z > 0.0f || w.w > 0.0f)
        return true;
    return std::any_of(std::begin(pose.m_GoalArray), std::end(pose.m_GoalArray),
                       [](const HumanGoal& g)
                       { return g.m_WeightT > 0.0f || g.m_WeightR > 0.0f || g.m_HintWeightT > 0.0f; });
}

// The foot moved towards its goal no faster than the body moves, plus the
// clip's foot speeds; a slow body leaves the foot planted.
void SmoothFoot(const AvatarRecords& a, int side, xform& f, const HumanGoal& goal)
{
    const float dt = a.input.m_DeltaTime;
    const MotionOutput& motion = *a.workspace.m_MotionOutput;
    const int foot = side == 1 ? 0 : 2;
    const float fT = motion.m_FootValues[foot], fR = motion.m_FootValues[foot + 1];
    const xform& avatar = a.memory.m_AvatarX;
    float4 d = InverseRotate(f.q, goal.m_X.t - f.t);
    const float h = math::Length3(d);
    if (h > 0.0f)
    {
        // v is a speed limit: up to 0.1 the foot holds still, and above 1 the limit doubles, so a
        // lagging foot closes its gap sooner.
        float v = math::Length3(InverseRotate(avatar.q, a.output.m_RootX.t - avatar.t)) / dt + fT;
        v = v <= 0.1f ? 0.0f : (v > 1.0f ? 2.0f * v : v);
        // The factor is the share of the gap covered in this step. With a gap of 0.1, dt 0.02 and
        // v 0.5, arriving would take speed 5, so the factor is 0.1 and d shrinks to 0.01.
        d = d * (std::min(v, h / dt) / (h / dt));
    }
    float4 k = math::QuatNormalize(math::QuatMul(math::QuatConj(f.q), goal.m_X.q));
    float4 n = TurnVector(k);
    const float angle = math::Length3(n);
    if (angle > 0.0f)
    {
        const float4 rootTurn =
            TurnVector(math::QuatNormalize(math::QuatMul(math::QuatConj(avatar.q), a.output.m_RootX.q)));
        float u = math::Length3(rootTurn) / dt + fR;
        u = u <= 0.17453292f ? 0.0f : (u > 1.7453293f ? 2.0f * u : u);
        n = n * (std::min(u, angle / dt) / (angle / dt));
        // Undoes TurnVector: half-angle tangents with w = 1 give k back when the turn was not
        // shortened. The clamp stops at a quarter turn, past which the tangent changes sign.
        auto halfTan = [](float x) { return std::tan(std::clamp(x * 0.5f, -1.5707963f, 1.5707963f)); };
        k = math::QuatNormalize({halfTan(n.x), halfTan(n.y), halfTan(n.z), 1.0f});
    }
    // Translation goes first because d was measured in the old f.q.
    f.t += math::QuatRotate(f.q, d * f.s);
    f.q = math::QuatNormalize(math::QuatMul(f.q, k));
}

// The matrix's translation, axis lengths as scale and the rotation of its
// normalised axes (the identity when an axis is shorter than 1e-6).
xform AffineToXform(const math::affine& m)
{
    xform x;
    x.t = m.t;
    x.t.w = 0.0f;
    const float sx = math::Length3(m.x), sy = math::Length3(m.y), sz = math::Length3(m.z);
    x.s = {sx, sy, sz, 1.0f};
    if (sx < 1e-6f || sy < 1e-6f || sz < 1e-6f)
        return x;
    x.q = math::QuatFromAxes(m.x * (1.0f / sx), m.y * (1.0f / sy), m.z * (1.0f / sz));
    return x;
}

// humanGlobal arrives holding local transforms, copied there by AvatarWriteSkeletonPose, and
// serves as scratch. The avatar pose starts from the default pose, so bones outside the index map
// keep their default values. h0 is the avatar node of human node 0.
void WriteTransformPose(const AvatarRecords& a, SkeletonPose& humanGlobal, int32_t h0)
{
    const AvatarConstant& c = a.constant;
    const Skeleton& avatar = *c.m_AvatarSkeleton;
    const Skeleton& human = *c.m_Human->m_Skeleton;
    SkeletonPose& pose = *a.workspace.m_SkeletonPose;
    CopySkeletonPose(*c.m_AvatarSkeletonPose, pose);
    pose.m_Transforms[0] = a.memory.m_AvatarX;
    // Node 1 goes to global space under the human's own root, that root is replaced by the
    // avatar's h0, and node 1 is made local again. It so keeps its global placement; replacing
    // node 0 first would drag it along.
    if (human.m_NodeCount > 1)
        SkeletonPoseComputeGlobalChain(human, humanGlobal, humanGlobal, 1, 1);
    SkeletonPoseComputeGlobalChain(avatar, pose, pose, h0, 0);
    humanGlobal.m_Transforms[0] = pose.m_Transforms[h0];
    SkeletonPoseComputeLocalChain(avatar, pose, pose, h0, 0);
    if (human.m_NodeCount > 1)
        SkeletonPoseComputeLocalChain(human, humanGlobal, humanGlobal, 1, 1);
    // Node 0 takes h0's own local value, so the index map copy gives h0 back what it already
    // holds.
    humanGlobal.m_Transforms[0] = pose.m_Transforms[h0];
    CopySkeletonPoseByIndexMap(humanGlobal, pose, c.m_HumanSkeletonIndexCount,
                               c.m_HumanSkeletonIndexArray.Get());
}

// Follows the steps of WriteTransformPose, but the human side stays in transforms, so h0 passes
// through AffineToXform in both global and local form.
void WriteMatrixPose(const AvatarRecords& a, SkeletonPose& humanGlobal, int32_t h0)
{
    const AvatarConstant& c = a.constant;
    const Skeleton& avatar = *c.m_AvatarSkeleton;
    const Skeleton& human = *c.m_Human->m_Skeleton;
    SkeletonMatrixPose& pose = *a.workspace.m_SkeletonMatrixPose;
    SkeletonPoseToMatrices(*c.m_AvatarSkeletonPose, pose);
    pose.m_Matrices[0] = math::XformToAffine(a.memory.m_AvatarX);
    if (human.m_NodeCount > 1)
        SkeletonPoseComputeGlobalChain(human, humanGlobal, humanGlobal, 1, 1);
    SkeletonMatrixPoseComputeGlobalChain(avatar, pose, pose, h0, 0);
    humanGlobal.m_Transforms[0] = AffineToXform(pose.m_Matrices[h0]);
    SkeletonMatrixPoseComputeLocalChain(avatar, pose, pose, h0, 0);
    if (human.m_NodeCount > 1)
        SkeletonPoseComputeLocalChain(human, humanGlobal, humanGlobal, 1, 1);
    humanGlobal.m_Transforms[0] = AffineToXform(pose.m_Matrices[h0]);
    SkeletonPoseToMatricesByIndexMap(humanGlobal, pose, c.m_HumanSkeletonIndexCount,
                                     c.m_HumanSkeletonIndexArray.Get());
}

} // namespace

void AvatarComputeRoot(const AvatarRecords& a)
{
    if (!AvatarIsHuman(a.constant))
        return;
    MotionOutput& motion = *a.workspace.m_MotionOutput;
    AvatarMemory& m = a.memory;
    const HumanPose& main = *a.workspace.m_HumanPose;
    xform d = MotionOutputGetDeltaX(motion);
    const xform &l = motion.m_LeftFootGoalX, &r = motion.m_RightFootGoalX;
    const float4 gl = main.m_GoalArray[kLeftFootGoal].m_X.t, gr = main.m_GoalArray[kRightFootGoal].m_X.t;
    const float dt = motion.m_DeltaTime;
    const float sl = dt == 0.0f ? 0.0f : FootSpeed(d, gl, l, dt);
    const float sr = dt == 0.0f ? 0.0f : FootSpeed(d, gr, r, dt);
    // m_Pivot and m_PivotWeight still hold the last update's values here, so this must run before
    // they are replaced below. The correction removes horizontal drift of the pivot, and writing
    // the delta back lets AvatarIntegrateRootMotion apply it too.
    if (m.m_FirstEval == 0)
    {
        float4 c = d.s * (m.m_Pivot - (l.t + (r.t - l.t) * m.m_PivotWeight));
        c.y = 0.0f;
        d.t = d.t + math::QuatRotate(d.q, c);
        MotionOutputSetDeltaPosition(motion, d.t);
    }
    const float total = sl + sr;
    // p is the left foot's share of the speed, so a positive scale leans the pivot towards the
    // slower foot. Speeds of 3 left and 1 right give p = 0.75, and with a scale of 1 the pivot
    // lies three quarters of the way to the right foot.
    const float p = total > 0.0f ? std::max(sl / total, 0.0f) : 0.5f;
    m.m_PivotWeight = total > 0.0f ? 0.5f + motion.m_PivotWeightScale * (std::min(p, 1.0f) - 0.5f) : 0.5f;
    m.m_Pivot = gl + (gr - gl) * m.m_PivotWeight;
    xform& root = a.output.m_RootX;
    root.t = m.m_AvatarX.t + math::QuatRotate(m.m_AvatarX.q, d.t * Scale(a.constant) * m.m_AvatarX.s);
    root.q = math::QuatNormalize(math::QuatMul(m.m_AvatarX.q, d.q));
    root.s = m.m_AvatarX.s * d.s;
}

void AvatarIntegrateRootMotion(const AvatarRecords& a)
{
    if (a.workspace.m_MotionOutput == nullptr)
        return;
    xform d = MotionOutputGetDeltaX(*a.workspace.m_MotionOutput);
    if (AvatarIsHuman(a.constant))
        d.t = d.t * Scale(a.constant);
    xform& x = a.memory.m_AvatarX;
    // Position goes first: the delta is measured in the rotation and scale the avatar had before
    // the step.
    x.t = x.t + math::QuatRotate(x.q, d.t * x.s);
    x.q = math::QuatNormalize(math::QuatMul(x.q, d.q));
    x.s = x.s * d.s;
}

void AvatarRetargetHumanPose(const AvatarRecords& a, bool samePose)
{
    if (!AvatarIsHuman(a.constant))
        return;
    HumanPose& main = *a.workspace.m_HumanPose;
    HumanPose& second = *a.workspace.m_SecondHumanPose;
    HumanPose extra;
    // The snapshot keeps a source pose apart from main, which the same call also receives.
    // HumanPoseCopy takes its destination first, unlike CopySkeletonPose.
    if (samePose)
        HumanPoseCopy(second, main, false);
    else
        HumanPoseCopy(extra, main, false);
    HumanPoseToSkeleton(*a.constant.m_Human, second, samePose ? nullptr : &extra, a.memory.m_AvatarX, main,
                        *a.output.m_HumanLocal, *a.output.m_HumanGlobal);
    // Must come before the foot passes, which set their goals' weights to 1 for AvatarSolveIK.
    ClearWeights(main);
    if (a.input.m_FeetPass != 0)
    {
        AvatarFootPass(a, 1);
        AvatarFootPass(a, 0);
    }
}

void AvatarFootPass(const AvatarRecords& a, int side)
{
    HumanGoal& goal = a.workspace.m_HumanPose->m_GoalArray[1 - side];
    xform& foot = side == 1 ? a.memory.m_LeftFootX : a.memory.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    // An update of no time (a zero delta or time scale) has no speed to
    // smooth with: the foot stays where the goal puts it.
    if (a.input.m_StabilizeFeet != 0 && a.memory.m_FirstEval == 0 && a.input.m_DeltaTime > 0.0f &&
        a.workspace.m_MotionOutput != nullptr)
    {
        SmoothFoot(a, side, foot, goal);
        goal.m_X = foot;
    }
    // With scale 1 and a foot offset of 0.05 the left foot shifts by -0.05 along its goal's z
    // axis, the right by 0.05. Dropping y keeps the shift horizontal.
    const float offset = (side == 1 ? -1.0f : 1.0f) * Scale(a.constant) * a.constant.m_Human->m_FootOffset;
    float4 shift = math::QuatRotate(goal.m_X.q, {0.0f, 0.0f, offset, 0.0f});
    shift.y = 0.0f;
    goal.m_X.t += a.memory.m_AvatarX.s * shift;
}

void AvatarSolveIK(const AvatarRecords& a, bool hints)
{
    if (!AvatarIsHuman(a.constant))
        return;
    const Human& human = *a.constant.m_Human;
    HumanPose& main = *a.workspace.m_HumanPose;
    AvatarOutput& o = a.output;
    const bool needed = NeedsIK(main);
    o.m_HumanLocal->m_Transforms[0] = main.m_RootX;
    // Global transforms must be current before hints are derived from them, and the hints must be
    // set before the pose goes to the solver.
    if (needed || hints)
    {
        SkeletonPoseComputeGlobal(*human.m_Skeleton, *o.m_HumanLocal, *o.m_HumanGlobal);
        if (hints)
            for (uint32_t g = 0; g < kHumanGoalCount; ++g)
                main.m_GoalArray[g].m_HintT = GetDefaultHintPosition(human, *o.m_HumanGlobal, g);
        if (needed)
            SolveHumanIK(human, main, *o.m_HumanLocal, *o.m_HumanGlobal, *o.m_HumanScratch);
    }
    // Stored even when nothing was solved: SmoothFoot starts from these in the next update.
    a.memory.m_LeftFootX = main.m_GoalArray[kLeftFootGoal].m_X;
    a.memory.m_RightFootX = main.m_GoalArray[kRightFootGoal].m_X;
    ClearWeights(main);
}

void AvatarWriteSkeletonPose(const AvatarRecords& a)
{
    if (!AvatarIsHuman(a.constant))
        return;
    AvatarOutput& o = a.output;
    // m_HumanGlobal serves as a working copy, so the limb constraint is not applied to
    // m_HumanLocal.
    CopySkeletonPose(*o.m_HumanLocal, *o.m_HumanGlobal);
    ConstrainLimbBones(*a.constant.m_Human, *o.m_HumanGlobal, *o.m_HumanScratch);
    if (a.constant.m_HumanSkeletonIndexCount == 0 || a.constant.m_AvatarSkeletonPose.IsNull())
        return;
    // Entry 0 exists only because the count was tested above. A negative h0 means that the human
    // root has no avatar node, and no avatar pose is written.
    const int32_t h0 = a.constant.m_HumanSkeletonIndexArray[0];
    if (h0 < 0)
        return;
    if (a.workspace.m_SkeletonPose != nullptr)
        WriteTransformPose(a, *o.m_HumanGlobal, h0);
    else if (a.workspace.m_SkeletonMatrixPose != nullptr)
        WriteMatrixPose(a, *o.m_HumanGlobal, h0);
}

} // namespace trovant
