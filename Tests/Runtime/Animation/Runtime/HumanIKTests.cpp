/*
 * Poses a test rig, runs the limb, hint, stretch, aiming and look-at solvers on it, and compares
 * the outcome with a double-precision reference or with angles and distances worked out in the
 * test. PosedRig turns a human pose into local and global skeleton poses, which the solvers take
 * and change. Tests read results back through Position and GlobalRotation, which start from the
 * local pose alone. Anything wanted from before a solve must therefore be read before it.
 */
#include "Runtime/Animation/Runtime/HumanIK.h"

#include "Runtime/Animation/Runtime/HumanRetarget.h"
#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace trovant;
using human_rig::HumanRig;
using human_rig::RigShape;
using math::float4;
using math::xform;
namespace ref = eigen_reference;
using Eigen::Vector3d;
using human_reference::Q;

// A rig posed by a human pose, with its local, global and scratch poses.
struct PosedRig
{
    PosedRig(const RigShape& shape, const HumanPose& pose)
        : rig(shape), local(rig.NewPose()), global(rig.NewPose()), scratch(rig.NewPose())
    {
        HumanPose work;
        HumanPoseToSkeleton(rig.human(), pose, nullptr, xform{}, work, local, global);
        // Brings the global pose in line with the local one, since the solvers are given both.
        SkeletonPoseComputeGlobal(rig.skeleton(), local, global);
    }
    // Positions recomputed from the local pose in double precision.
    Vector3d Position(int bone) const
    {
        // The whole skeleton is recomputed on each call, so a change a solver made only to the
        // global pose does not show here.
        return human_reference::Globals(rig, human_reference::Locals(local))[rig.node(bone)].t;
    }
    Eigen::Quaterniond GlobalRotation(int bone) const
    {
        return human_reference::Globals(rig, human_reference::Locals(local))[rig.node(bone)].q;
    }

    // The rig must stay the first member: members are initialised in declaration order, and the
    // three references below are bound to poses it makes.
    HumanRig rig;
    SkeletonPose& local;
    SkeletonPose& global;
    SkeletonPose& scratch;
};

// Knees and elbows a little bent, so that limbs have a bending plane.
HumanPose BentPose()
{
    HumanPose pose;
    pose.m_DoFArray[21] = pose.m_DoFArray[29] = 0.4f;  // lower legs
    pose.m_DoFArray[39] = pose.m_DoFArray[48] = 0.5f;  // forearms
    pose.m_DoFArray[36] = pose.m_DoFArray[45] = -0.3f; // arms down
    return pose;
}

// The two rest poses also differ in height and roll seed, so a loop over both covers a change of
// size. Tolerances on limbs are scaled by LimbLength for the same reason.
RigShape Shape(bool aPose)
{
    RigShape shape;
    shape.height = aPose ? 1.2 : 1.8;
    shape.aPose = aPose;
    shape.rollSeed = aPose ? 7 : 0;
    shape.fingers = false;
    return shape;
}

double LimbLength(const PosedRig& p, uint32_t goal)
{
    const human::LimbChain& c = human::kGoalChains[goal];
    return (p.Position(c.middle) - p.Position(c.top)).norm() +
           (p.Position(c.end) - p.Position(c.middle)).norm();
}

TEST(AnimationRuntimeHumanIK, LimbsReachGoalsWithinReach)
{
    // Offsets of each goal from the limb's top bone, as fractions of the limb's
    // length: below, forwards, sideways, and folded close.
    const Vector3d offsets[] = {{0.1, -0.8, 0.2}, {0.2, -0.3, 0.7}, {0.6, -0.4, 0.1}, {0.05, -0.3, 0.3}};
    // The offsets have lengths of about 0.83, 0.79, 0.73 and 0.43, all below 1, so every goal is
    // nearer than the limb's full length.
    for (bool aPose : {false, true})
        for (bool bent : {true, false})
            for (const Vector3d& offset : offsets)
            {
                PosedRig p(Shape(aPose), bent ? BentPose() : HumanPose{});
                // Without stretch the bones keep their lengths, so a limb has to reach its goal by
                // bending alone.
                p.rig.human().m_ArmStretch = p.rig.human().m_LegStretch = 0.0f;
                HumanPose pose;
                Vector3d goals[4];
                for (uint32_t g = 0; g < 4; ++g)
                {
                    const double length = LimbLength(p, g);
                    // Odd goals get the offset mirrored in x, so that one list serves limbs on
                    // both sides.
                    const Vector3d side(g % 2 == 0 ? 1.0 : -1.0, 1.0, 1.0);
                    goals[g] = p.Position(human::kGoalChains[g].top) + length * offset.cwiseProduct(side);
                    pose.m_GoalArray[g].m_X.t = human_rig::F4(goals[g]);
                    pose.m_GoalArray[g].m_WeightT = 1.0f;
                }
                // The reference starts from a copy of the same local pose, taken before
                // SolveHumanIK changes it.
                std::vector<ref::Transform> expected = human_reference::Locals(p.local);
                for (uint32_t g = 0; g < 4; ++g)
                    human_reference::SolveLimb(p.rig, expected, g, goals[g]);
                const auto expectedGlobals = human_reference::Globals(p.rig, expected);
                SolveHumanIK(p.rig.human(), pose, p.local, p.global, p.scratch);
                for (uint32_t g = 0; g < 4; ++g)
                {
                    const std::string what = "goal " + std::to_string(g) + (aPose ? " A-pose" : " T-pose") +
                                             (bent ? " bent" : " straight");
                    // The allowed miss is 2 mm for each metre of limb.
                    EXPECT_LT((p.Position(human::kGoalChains[g].end) - goals[g]).norm(),
                              2e-3 * LimbLength(p, g))
                        << what << " offset " << offset.transpose();
                    // The middle joint bends in the same plane as the reference's.
                    const Vector3d middle = expectedGlobals[p.rig.node(human::kGoalChains[g].middle)].t;
                    // Reaching the goal does not fix the pose: the middle joint could still lie
                    // anywhere on a circle about the line from the top bone to the goal. This
                    // check settles which point it took.
                    EXPECT_LT((p.Position(human::kGoalChains[g].middle) - middle).norm(),
                              2e-3 * LimbLength(p, g))
                        << what << " offset " << offset.transpose();
                }
            }
}

TEST(AnimationRuntimeHumanIK, GoalWeightBlendsTheMiddleLinearlyAndTheTopByTheFourthPower)
{
    // The middle bone: half of the change the full weight makes.
    const HumanPose start = BentPose();
    // Returns the angle by which the middle bone's local rotation changes at weight w. Each call
    // poses a new rig, so one solve does not start from the result of another.
    auto solveMiddle = [&](float w)
    {
        PosedRig p(Shape(true), start);
        const int32_t middle = p.rig.node(human::kLeftLowerArm);
        const Eigen::Quaterniond before = Q(p.local.m_Transforms[middle].q);
        xform goal;
        goal.t = human_rig::F4(p.Position(human::kLeftUpperArm) + Vector3d(0.1, -0.25, 0.1));
        SolveTwoBoneLimb(p.rig.human(), p.rig.node(human::kLeftUpperArm), middle,
                         p.rig.node(human::kLeftHand), goal, p.local, p.global, w);
        return before.angularDistance(Q(p.local.m_Transforms[middle].q));
    };
    // Makes sure the full weight moves the joint noticeably; otherwise the comparison below would
    // also hold for a solver that did nothing.
    EXPECT_GT(solveMiddle(1.0f), 0.2);
    EXPECT_NEAR(solveMiddle(0.5f), 0.5 * solveMiddle(1.0f), 2e-3);

    // The top bone, on a straight arm whose goal is at its full reach: the
    // middle joint keeps its angle and the top bone turns 1 - 0.5^4 of the way.
    PosedRig p(Shape(false), HumanPose{});
    const int32_t top = p.rig.node(human::kLeftUpperArm);
    const Vector3d a = p.Position(human::kLeftUpperArm), c = p.Position(human::kLeftHand);
    // The axis has unit length, as 0.36 + 0.64 = 1, which AngleAxisd requires.
    const Eigen::Quaterniond turn(Eigen::AngleAxisd(0.4, Vector3d(0, 0.6, 0.8)));
    xform goal;
    // Turning the hand's position about the shoulder keeps their distance, so the elbow has no
    // reason to bend.
    goal.t = human_rig::F4(a + turn * (c - a));
    const Eigen::Quaterniond before = p.GlobalRotation(human::kLeftUpperArm);
    SolveTwoBoneLimb(p.rig.human(), top, p.rig.node(human::kLeftLowerArm), p.rig.node(human::kLeftHand), goal,
                     p.local, p.global, 0.5f);
    // 0.5^4 is 0.0625, which leaves 0.9375 of the 0.4 radians, or 0.375.
    EXPECT_NEAR(before.angularDistance(p.GlobalRotation(human::kLeftUpperArm)), 0.9375 * 0.4, 2e-3);
}

TEST(AnimationRuntimeHumanIK, StraightLimbsAndZeroLengthBonesStayFinite)
{
    struct Case
    {
        std::string name;
        bool zeroLowerArm;
    };
    for (const Case& c : {Case{"straight arm", false}, Case{"zero-length forearm", true}})
    {
        PosedRig p(Shape(false), HumanPose{});
        if (c.zeroLowerArm)
        {
            // A zero local translation puts the hand on the elbow. The global pose must be
            // recomputed afterwards, or it would still show a forearm of the old length.
            p.local.m_Transforms[p.rig.node(human::kLeftHand)].t = {};
            SkeletonPoseComputeGlobal(p.rig.skeleton(), p.local, p.global);
        }
        HumanPose pose;
        const Vector3d goal = p.Position(human::kLeftUpperArm) + Vector3d(0.1, -0.1, 0.2);
        pose.m_GoalArray[kLeftHandGoal].m_X.t = human_rig::F4(goal);
        pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
        // Position, rotation and hint are all at full weight, so the degenerate limb passes
        // through each of these steps in one solve.
        pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
        pose.m_GoalArray[kLeftHandGoal].m_HintWeightT = 1.0f;
        pose.m_GoalArray[kLeftHandGoal].m_HintT = human_rig::F4(goal + Vector3d(0, 0, 1));
        SolveHumanIK(p.rig.human(), pose, p.local, p.global, p.scratch);
        // Checks the whole skeleton and not just the arm, and stops at the first node with a bad
        // value.
        for (uint32_t i = 0; i < p.local.m_Count; ++i)
        {
            const xform& x = p.local.m_Transforms[i];
            for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w})
                ASSERT_TRUE(std::isfinite(v)) << c.name << " node " << i;
        }
        // With no forearm the hand stays one upper arm's length from the shoulder, while the goal
        // is about 0.245 away, so reaching it cannot be asked for.
        if (!c.zeroLowerArm)
        {
            EXPECT_LT((p.Position(human::kLeftHand) - goal).norm(), 2e-3 * LimbLength(p, kLeftHandGoal))
                << c.name;
        }
    }
    // A target at the bone, and a limb of no length, change nothing.
    EXPECT_EQ(AimBone({1, 2, 3, 0}, {1, 2, 3, 0}, math::kQuatIdentity, {0, 1, 0, 0}, {1, 2, 3, 0}, 1.0f),
              math::kQuatIdentity);
    PosedRig p(Shape(false), HumanPose{});
    const int32_t hand = p.rig.node(human::kLeftHand), lower = p.rig.node(human::kLeftLowerArm);
    const float4 before = p.local.m_Transforms[hand].t;
    const int32_t upper = p.rig.node(human::kLeftUpperArm);
    // Only the global positions collapse onto the shoulder. The local translations keep their
    // lengths, so a stretch that altered the hand's would be noticed.
    for (int32_t n : {lower, hand})
        p.global.m_Transforms[n].t = p.global.m_Transforms[upper].t;
    StretchLimb(upper, lower, hand, {9, 9, 9, 0}, 0.5f, p.local, p.global);
    EXPECT_EQ(p.local.m_Transforms[hand].t, before);
}

TEST(AnimationRuntimeHumanIK, HintsTurnTheLimbTowardsThemUnlessItIsStraight)
{
    struct Case
    {
        std::string name;
        HumanPose pose;
        bool hintOnAxis;
        bool turns;
    };
    HumanPose slightly;
    // The last argument of ApplyLimbHint below, 0.05, is this 5 % limit.
    slightly.m_DoFArray[39] = 0.02f; // the elbow within 5 % of the arm's length of its axis
    const Case cases[] = {{"bent", BentPose(), false, true},
                          {"straight", HumanPose{}, false, false},
                          {"slightly bent", slightly, false, false},
                          {"hint on the axis", BentPose(), true, false}};
    for (const Case& c : cases)
    {
        PosedRig p(Shape(false), c.pose);
        const Vector3d a = p.Position(human::kLeftUpperArm), e = p.Position(human::kLeftHand);
        const Vector3d axis = (e - a).normalized();
        // The midpoint between shoulder and hand has no offset from the axis, so it gives no
        // direction to turn towards. The other hint lies 0.5 to the negative z side.
        const Vector3d hint =
            c.hintOnAxis ? Vector3d(a + 0.5 * (e - a)) : Vector3d(a + 0.3 * axis + Vector3d(0, 0, -0.5));
        const Vector3d elbowBefore = p.Position(human::kLeftLowerArm);
        ApplyLimbHint(p.rig.skeleton(), p.rig.node(human::kLeftUpperArm), p.rig.node(human::kLeftLowerArm),
                      p.rig.node(human::kLeftHand), human_rig::F4(hint), p.local, p.global, 1.0f, 0.05f);
        const Vector3d elbow = p.Position(human::kLeftLowerArm);
        if (!c.turns)
        {
            EXPECT_LT((elbow - elbowBefore).norm(), 1e-6) << c.name;
            continue;
        }
        // The elbow's offset from the limb axis now points towards the hint's.
        auto off = [&](const Vector3d& v) { return Vector3d((v - a) - axis * (v - a).dot(axis)); };
        // The axis measured before the call still serves, because turning about the line from
        // shoulder to hand moves neither end. A dot product above 0.999 means the two directions
        // agree within about 2.6 degrees.
        EXPECT_GT(off(elbow).normalized().dot(off(hint).normalized()), 0.999) << c.name;
    }
}

TEST(AnimationRuntimeHumanIK, LookAtClampPullsTheTargetOntoTheForwardLine)
{
    // The target well to the side; the head alone looks.
    for (float clamp : {1.0f, 0.0f})
    {
        PosedRig p(Shape(false), HumanPose{});
        const Eigen::Quaterniond before = p.GlobalRotation(human::kHead);
        HumanPose pose;
        // Seen from the head, the target is about 76 degrees away from the z axis, so an unclamped
        // look has far to turn.
        pose.m_LookAtPosition = human_rig::F4(p.Position(human::kHead) + Vector3d(2.0, 0.0, 0.5));
        // The first component is the clamp, the second the body's weight and the third the head's.
        // At clamp 1 the head must stay where it was, and at 0 it must turn by more than half a
        // radian.
        pose.m_LookAtWeight = {clamp, 0.0f, 1.0f, 0.0f};
        SolveHumanIK(p.rig.human(), pose, p.local, p.global, p.scratch);
        const double turned = before.angularDistance(p.GlobalRotation(human::kHead));
        EXPECT_TRUE(clamp == 1.0f ? turned < 2e-3 : turned > 0.5)
            << "clamp " << clamp << " turned " << turned;
    }
}

// The head's gaze turned by the eyes' and head's look-at on a rig with a
// chest, and on one without, the spine alone.
TEST(AnimationRuntimeHumanIK, BodyLookAtWithoutChestTurnsTheSpineByTheWholeWeight)
{
    RigShape shape = Shape(false);
    // With no chest, the spine is left to take the body's weight alone. The neck and eyes are
    // absent too, so the gaze comes from the head.
    shape.missingBones = {human::kChest, human::kNeck, human::kLeftEye, human::kRightEye};
    PosedRig p(shape, HumanPose{});
    const int32_t spine = p.rig.node(human::kSpine), head = p.rig.node(human::kHead);
    const Vector3d target = p.Position(human::kHead) + Vector3d(1.0, 0.5, 2.0);
    // The aim written from its definition, weight 0.6 in full.
    const auto g = human_reference::Globals(p.rig, human_reference::Locals(p.local));
    const Eigen::Quaterniond frame =
        g[head].q * Q(p.rig.axes()[p.rig.nodes()[head].m_AxesIndex].m_PostRotation);
    const Vector3d eye = g[head].t;
    // The gaze runs along the negative y axis of the frame. This takes the point on it that is as
    // far from the head as the target, about 2.29, and expresses it as seen from the spine, where
    // the turn is made.
    const Vector3d v = eye - frame * Vector3d(0, (target - eye).norm(), 0) - g[spine].t;
    Eigen::Quaterniond aim = Eigen::Quaterniond::FromTwoVectors(v, target - g[spine].t);
    // Scaling the vector part and normalising scales the tangent of the half angle, not the angle
    // itself. A full turn of 60 degrees would become about 38 degrees at weight 0.6, not 36.
    aim = Eigen::Quaterniond(aim.w(), 0.6 * aim.x(), 0.6 * aim.y(), 0.6 * aim.z()).normalized();
    HumanPose pose;
    pose.m_LookAtPosition = human_rig::F4(target);
    pose.m_LookAtWeight = {0.0f, 0.6f, 0.0f, 0.0f};
    SolveHumanIK(p.rig.human(), pose, p.local, p.global, p.scratch);
    // The aim is a rotation in global space, so it multiplies the spine's old rotation from the
    // left.
    EXPECT_LT(p.GlobalRotation(human::kSpine).angularDistance(aim * g[spine].q), 2e-3);
}

TEST(AnimationRuntimeHumanIK, EndRotationGoalTurnsTheHandKeepingItsReach)
{
    PosedRig p(Shape(true), BentPose());
    HumanPose pose;
    const Eigen::Quaterniond wanted(Eigen::AngleAxisd(0.7, Vector3d(0.2, 1, 0.3).normalized()));
    pose.m_GoalArray[kRightHandGoal].m_X.q = human_rig::F4(wanted);
    pose.m_GoalArray[kRightHandGoal].m_WeightR = 1.0f;
    const Vector3d handBefore = p.Position(human::kRightHand);
    SolveHumanIK(p.rig.human(), pose, p.local, p.global, p.scratch);
    const int32_t hand = p.rig.node(human::kRightHand);
    // The goal's rotation is that of the hand's axes frame, which is the bone's global rotation
    // times its post-rotation, so the bone's own rotation cannot be compared with it directly.
    const Eigen::Quaterniond frame =
        p.GlobalRotation(human::kRightHand) * Q(p.rig.axes()[p.rig.nodes()[hand].m_AxesIndex].m_PostRotation);
    EXPECT_LT(frame.angularDistance(wanted), 2e-3);
    // No position weight is set here, and the hand turns about its own joint, so its position must
    // hold to within rounding.
    EXPECT_LT((p.Position(human::kRightHand) - handBefore).norm(), 1e-5);
}

} // namespace
