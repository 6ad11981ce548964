/*
 * Turns a human pose towards its look-at position and its limb goals by rotating bones one after
 * another. Gaze comes first (spine and chest, then neck and head, then eyes), limb positions
 * second and end bone rotations last, since turning the trunk can carry the limbs and their ends
 * along. The solvers share one rhythm: refresh a chain of globalPose from localPose, measure world
 * positions, turn a bone in the world and write its local rotation back. localPose is therefore
 * the result, while globalPose is current just for the chain refreshed last, and a new step must
 * refresh what it reads.
 */
#include "Runtime/Animation/Runtime/HumanIK.h"

#include "Runtime/Animation/Runtime/Axes.h"
#include "Runtime/Animation/Runtime/HumanRetarget.h"

#include <algorithm>
#include <cmath>

namespace trovant
{
namespace
{

using math::float4;
using math::xform;
using namespace human;

// AimBone looks along minus the axis it is given, so passing this makes the gaze run along -y of
// the head's frame, the same forward line that ClampLookAt builds.
constexpr float4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kHalfPi = 1.5707963f;

float Clamp01(float w)
{
    return std::clamp(w, 0.0f, 1.0f);
}

// All four parts count, so this equals the distance between two points only if their w parts
// cancel.
float Length4(const float4& v)
{
    return std::sqrt(math::Dot4(v, v));
}

// Rotates a node by r in the world and recomputes its local rotation.
void RotateNode(const Skeleton& skeleton, SkeletonPose& localPose, SkeletonPose& globalPose, int32_t node,
                const float4& r)
{
    float4& q = globalPose.m_Transforms[node].q;
    // Multiplying r on the left applies it in world space. Normalising keeps rounding from
    // building up over repeated turns.
    q = math::QuatNormalize(math::QuatMul(r, q));
    // The chain is this one node. The parent's global rotation must be current, and the node's
    // descendants keep their old globals until the caller refreshes them.
    SkeletonPoseComputeLocalRotationChain(skeleton, globalPose, localPose, node, node);
}

// The result refers into the pose, so a later chain refresh changes the value seen through it.
const float4& Position(const SkeletonPose& pose, int32_t node)
{
    return pose.m_Transforms[node].t;
}

// The point the gaze starts from. The mean of the eyes' rest translations serves as an offset in
// the head's space: eyes at x = -0.03 and 0.03 with y = 0.08 give (0, 0.08, 0), which is then
// scaled, turned and moved with the head. If either eye is absent, the head's own position is
// used.
float4 EyePoint(const Human& human, const SkeletonPose& globalPose)
{
    const int32_t head = human.m_HumanBoneIndex[kHead];
    const int32_t left = human.m_HumanBoneIndex[kLeftEye], right = human.m_HumanBoneIndex[kRightEye];
    const xform& h = globalPose.m_Transforms[head];
    if (left == -1 || right == -1)
        return h.t;
    const SkeletonPose& rest = *human.m_SkeletonPose;
    const float4 middle = (rest.m_Transforms[left].t + rest.m_Transforms[right].t) * 0.5f;
    float4 offset = h.s * middle;
    offset.w = 0.0f;
    return h.t + math::QuatRotate(h.q, offset);
}

// The look-at target turned back towards the head's forward line so that
// the gaze turns at most (1 - clamp) x 180 degrees away from it.
float4 ClampLookAt(const Human& human, const SkeletonPose& globalPose, const float4& target, float clamp)
{
    const float4 eye = EyePoint(human, globalPose);
    const int32_t head = human.m_HumanBoneIndex[kHead];
    // The forward line is made as long as the distance to the target, so the clamped point
    // returned below stays equally far from the eye.
    const float4 forward = math::QuatRotate(NodeFrameRotation(human, globalPose, head),
                                            {0.0f, -Length4(target - eye), 0.0f, 0.0f});
    float4 q = ShortestArc(forward, target - eye);
    // q and -q are the same rotation. With w not negative, w is the cosine of half a turn of at
    // most 180 degrees and can be compared with k.
    if (q.w < 0.0f)
        q = -q;
    // The cosine of half the largest turn. A clamp of 0.5 gives cos 45 = 0.707, a limit of 90
    // degrees: a target 120 degrees away has w = cos 60 = 0.5, below k, and is pulled back to 90.
    // A clamp of 1 leaves just the forward line.
    const float k = math::PolyCos((1.0f - clamp) * kHalfPi);
    if (k <= q.w)
        return target;
    // The same axis with the largest turn allowed: w = k.
    const float vector = math::Length3(q);
    // Scales the vector part to sin of the half angle so that the quaternion has unit length
    // again. The max guards the root against k rounding above 1.
    const float s = vector > 0.0f ? std::sqrt(std::max(0.0f, 1.0f - k * k)) / vector : 0.0f;
    const float4 clamped{q.x * s, q.y * s, q.z * s, k};
    return eye + math::QuatRotate(clamped, forward);
}

// Turns one bone of the chain from spine to head, but measures the gaze in the head's frame
// whichever bone turns, because the head is what has to face the target. The chain up to the head
// must be current.
void AimChainNode(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, int32_t node,
                  const float4& eye, const float4& target, float weight)
{
    const int32_t head = human.m_HumanBoneIndex[kHead];
    const float4 r = AimBone(Position(globalPose, node), eye, NodeFrameRotation(human, globalPose, head), kUp,
                             target, weight);
    RotateNode(*human.m_Skeleton, localPose, globalPose, node, r);
}

void SolveBody(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, const float4& target,
               float weight)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t spine = human.m_HumanBoneIndex[kSpine], chest = human.m_HumanBoneIndex[kChest];
    const int32_t head = human.m_HumanBoneIndex[kHead];
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, head, spine);
    // With a chest, the spine makes half of the weighted turn and leaves the rest to the chest;
    // without one it takes the whole weight.
    AimChainNode(human, localPose, globalPose, spine, Position(globalPose, head), target,
                 chest != -1 ? weight * 0.5f : weight);
    if (chest == -1)
        return;
    // The spine's turn moved the chest and the head, so both are placed again before the chest
    // measures the remaining error.
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, head, spine);
    AimChainNode(human, localPose, globalPose, chest, Position(globalPose, head), target, weight);
}

// The neck takes a share at half the weight, then the head closes in on the target in three
// passes, starting from wherever the body step left it.
void SolveHead(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, const float4& target,
               float weight)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t spine = human.m_HumanBoneIndex[kSpine], neck = human.m_HumanBoneIndex[kNeck];
    const int32_t head = human.m_HumanBoneIndex[kHead];
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, head, spine);
    if (neck != -1)
    {
        AimChainNode(human, localPose, globalPose, neck, EyePoint(human, globalPose), target, weight * 0.5f);
        // The neck's global rotation is already up to date, so the head alone has to follow it.
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, head, head);
    }
    // Turning the head also moves the eye point, so one turn need not hit the target and each pass
    // measures again. The weight is squared because the passes add up: 0.5 becomes 0.25 per pass,
    // which leaves roughly 0.75 x 0.75 x 0.75 = 0.42 of the turn undone.
    for (int i = 0; i < 3; ++i)
    {
        AimChainNode(human, localPose, globalPose, head, EyePoint(human, globalPose), target,
                     weight * weight);
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, head, head);
    }
}

void SolveEyes(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, const float4& target,
               float weight)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t spine = human.m_HumanBoneIndex[kSpine];
    for (int32_t bone : {kLeftEye, kRightEye})
    {
        const int32_t eye = human.m_HumanBoneIndex[bone];
        if (eye == -1)
            continue;
        // Starts at the spine because the body and head steps may have turned bones above the eye.
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, eye, spine);
        const float4& p = Position(globalPose, eye);
        // The bone is its own eye point, so the turn is one of pure direction and needs no
        // repeats. The axis -x makes the gaze run along +x of the eye's frame.
        const float4 r = AimBone(p, p, NodeFrameRotation(human, globalPose, eye), {-1.0f, 0.0f, 0.0f, 0.0f},
                                 target, weight);
        RotateNode(skeleton, localPose, globalPose, eye, r);
    }
}

// Skeleton node indices of one limb from root to tip, with -1 for a bone the human lacks. The
// solvers index the poses with them directly, so Present must hold first.
struct LimbNodes
{
    int32_t top, middle, end;
    bool Present() const { return top != -1 && middle != -1 && end != -1; }
};

LimbNodes GoalNodes(const Human& human, uint32_t goal)
{
    const LimbChain& c = kGoalChains[goal];
    return {human.m_HumanBoneIndex[c.top], human.m_HumanBoneIndex[c.middle], human.m_HumanBoneIndex[c.end]};
}

// Stretches, bends and aims the limb, then turns it towards the hint. The hint comes last because
// it turns the limb about the line from top to end, which leaves the end where the solver put it.
void SolveGoalPosition(const Human& human, const HumanGoal& goal, uint32_t index, SkeletonPose& localPose,
                       SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const LimbNodes n = GoalNodes(human, index);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    if (goal.m_WeightT > 0.0f)
    {
        // Starts at the hips because the gaze steps may have turned bones between them and this
        // limb.
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, n.end, hips);
        const float w = Clamp01(goal.m_WeightT);
        const float4& end = Position(globalPose, n.end);
        // StretchLimb has no blending of its own, so it gets a target already moved by the weight:
        // at w = 0.5 and a goal 0.4 away, a point 0.2 away. SolveTwoBoneLimb blends for itself and
        // takes the full goal.
        const float4 target = end + (goal.m_X.t - end) * w;
        // Relies on the foot goals having lower indices than the hand goals.
        const float stretch = index < kLeftHandGoal ? human.m_LegStretch : human.m_ArmStretch;
        StretchLimb(n.top, n.middle, n.end, target, w * stretch, localPose, globalPose);
        // The stretch changed local translations; this brings the new bone lengths into the global
        // pose.
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, n.end, n.top);
        SolveTwoBoneLimb(human, n.top, n.middle, n.end, goal.m_X, localPose, globalPose, w);
    }
    if (goal.m_HintWeightT > 0.0f)
    {
        SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, n.end, n.top);
        ApplyLimbHint(skeleton, n.top, n.middle, n.end, goal.m_HintT, localPose, globalPose,
                      Clamp01(goal.m_HintWeightT), 0.05f);
    }
}

// Blends the end bone's present rotation towards the goal's. The blend runs in the frame that
// NodeFrameRotation gives, so for a node with axes the result is converted back to a node rotation
// before it is stored.
void SolveGoalRotation(const Human& human, const HumanGoal& goal, uint32_t index, SkeletonPose& localPose,
                       SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const LimbNodes n = GoalNodes(human, index);
    SkeletonPoseComputeGlobalChain(*human.m_Skeleton, localPose, globalPose, n.end,
                                   human.m_HumanBoneIndex[kHips]);
    const float4 r = NodeFrameRotation(human, globalPose, n.end);
    // Takes the sign of the goal's quaternion that lies nearer to r, so that the blend goes the
    // short way round.
    const float4 g = math::QuatAlign(r, goal.m_X.q);
    float4 blended = math::QuatNormalize(r + (g - r) * Clamp01(goal.m_WeightR));
    if (GetNodeAxes(*human.m_Skeleton, n.end) != nullptr)
        blended = NodeRotationFromAxes(human, n.end, blended);
    SetEndRotation(human, blended, index, localPose, globalPose, scratchPose);
}

// acos by the limb solver's approximation.
float ApproxAcos(float x)
{
    const float a = std::fabs(x);
    const float s = x < 0.0f ? -1.0f : 1.0f;
    // The polynomial gives asin of |x|, and the sign mirrors it for negative x. For 0.5 the result
    // is 1.0475 against an exact 1.0472; for 1 it is about 0.0003, not 0. x must lie in -1 to 1,
    // or the root is taken of a negative number.
    return kHalfPi - s * (1.57046f - std::sqrt(1.0f - a) * (1.57046f - 0.202755f * a + 0.0472596f * a * a));
}

// Cosine of the angle between sides a and b, opposite c; a and b must not be zero. The clamp
// covers distances that no triangle has: with a = b = 1 and c = 3 the quotient is -3.5 and becomes
// -1, a straight limb.
float LawOfCosines(float a, float b, float c)
{
    return std::clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f);
}

// The middle joint bent so that the limb's reach becomes the goal's distance.
void BendMiddle(const Human& human, const LimbNodes& n, const float4& goal, SkeletonPose& localPose,
                SkeletonPose& globalPose)
{
    const float4 &a = Position(globalPose, n.top), &b = Position(globalPose, n.middle);
    const float4& c = Position(globalPose, n.end);
    const float upper = math::Length3(b - a), lower = math::Length3(c - b);
    // Bones this short would bring a division by nearly zero into the law of cosines.
    if (upper < 1e-6f || lower < 1e-6f)
        return;
    const float angleNow = ApproxAcos(LawOfCosines(upper, lower, math::Length3(c - a)));
    const float angleGoal = ApproxAcos(LawOfCosines(upper, lower, math::Length3(goal - a)));
    float4 axis = math::Cross3(b - a, c - b);
    // This length is upper x lower x the sine of the bend, so the test below compares the sine
    // with 1e-6, whatever the limb's size.
    const float axisLength = math::Length3(axis);
    // A straight limb has no bending plane: bend about the axis the middle
    // bone's stretch muscle turns about.
    if (axisLength < 1e-6f * upper * lower)
        axis = math::QuatRotate(NodeFrameRotation(human, globalPose, n.middle), {0.0f, 0.0f, 1.0f, 0.0f});
    else
        axis = axis * (1.0f / axisLength);
    // Half of the turn, as a quaternion needs. With both bones 1 long, an end at distance 1.414
    // means 90 degrees at the joint and a goal at distance 1 means 60, so the joint bends 30
    // further and half is 15 degrees. A farther goal gives a negative turn, which straightens the
    // limb.
    const float half = (angleNow - angleGoal) * 0.5f;
    const float sine = math::PolySin(half);
    const float4 r{axis.x * sine, axis.y * sine, axis.z * sine, math::PolyCos(half)};
    RotateNode(*human.m_Skeleton, localPose, globalPose, n.middle, r);
}

// normalise(from + (to - from) t), to aligned with from.
float4 Blend(const float4& from, const float4& to, float t)
{
    return math::QuatNormalize(from + (math::QuatAlign(from, to) - from) * t);
}

} // namespace

float4 AimBone(const float4& bonePosition, const float4& eyePoint, const float4& frameRotation,
               const float4& axis, const float4& target, float weight)
{
    const float d = Length4(target - eyePoint);
    // The point on the present gaze as far away as the target, seen from the bone. Turning v onto
    // u lines up directions; the gaze meets the target exactly when both are equally long, and
    // otherwise only comes closer, which is why SolveHead repeats.
    const float4 v = eyePoint - math::QuatRotate(frameRotation, axis * d) - bonePosition;
    const float4 u = target - bonePosition;
    if (math::Length3(v) == 0.0f || math::Length3(u) == 0.0f)
        return math::kQuatIdentity;
    return math::QuatWeight(ShortestArc(v, u), weight);
}

void StretchLimb(int32_t top, int32_t middle, int32_t end, const float4& target, float stretch,
                 SkeletonPose& localPose, const SkeletonPose& globalPose)
{
    const float4 &a = Position(globalPose, top), &b = Position(globalPose, middle);
    const float4& c = Position(globalPose, end);
    const float reach = math::Length3(b - a) + math::Length3(c - b);
    // A stretch of zero would also divide by zero below.
    if (reach == 0.0f || stretch <= 0.0f)
        return;
    const float ratio = math::Length3(target - a) / reach;
    if (ratio <= 1.0f - stretch)
        return;
    // With a stretch of 0.1 the lengthening starts at 0.9 of the reach and is full at 1.1. A
    // target at 1.0 gives x = 0.5 and a factor of 1 + 0.1 x 0.25 = 1.025. Squaring x lets it start
    // without a jump in speed.
    const float x = Clamp01((ratio - (1.0f - stretch)) / (2.0f * stretch));
    const float factor = 1.0f + stretch * x * x;
    // A bone's local translation is its offset from its parent, so scaling it lengthens the
    // segment above it. The globals are left for the caller to refresh.
    localPose.m_Transforms[middle].t = localPose.m_Transforms[middle].t * factor;
    localPose.m_Transforms[end].t = localPose.m_Transforms[end].t * factor;
}

void SolveTwoBoneLimb(const Human& human, int32_t top, int32_t middle, int32_t end, const xform& goal,
                      SkeletonPose& localPose, SkeletonPose& globalPose, float weight)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Kept because the steps below overwrite both rotations and the weights blend from these.
    const float4 startTop = localPose.m_Transforms[top].q, startMiddle = localPose.m_Transforms[middle].q;
    if (GetNodeAxes(skeleton, middle) != nullptr)
    {
        // Keeps the first component, zeroes the second and fourth and takes a tenth off the third,
        // so the bend below starts from this adjusted joint and not from the incoming pose.
        const float4 m =
            RotationToAxesComponents(skeleton, localPose, middle) * float4{1.0f, 0.0f, 0.9f, 0.0f};
        AxesComponentsToRotation(skeleton, localPose, m, middle);
    }
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, end, middle);
    const LimbNodes n{top, middle, end};
    BendMiddle(human, n, goal.t, localPose, globalPose);
    float4& q = localPose.m_Transforms[middle].q;
    // The joint was bent for the whole goal; the weight is applied here, in local space.
    q = Blend(startMiddle, q, weight);
    // The blend moved the end bone again, and the top bone must aim the end where it now is.
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, end, middle);

    const float4& a = Position(globalPose, top);
    // Swings the whole limb until its end lies on the line from the top bone to the goal.
    // BendMiddle has already matched the distance, as far as weight and reach allow.
    RotateNode(skeleton, localPose, globalPose, top, ShortestArc(Position(globalPose, end) - a, goal.t - a));
    const float keep = (1.0f - weight) * (1.0f - weight);
    float4& t = localPose.m_Transforms[top].q;
    // At a weight of 0.5, keep is 0.25 and its square 0.0625, so the top bone makes about 94
    // percent of its turn. globalPose still holds the full turn, so callers must refresh from the
    // top bone before reading the limb.
    t = Blend(t, startTop, keep * keep);
}

void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint,
                   SkeletonPose& localPose, SkeletonPose& globalPose, float weight, float tolerance)
{
    const float4 &a = Position(globalPose, top), &b = Position(globalPose, middle);
    const float4& c = Position(globalPose, end);
    const float length = math::Length3(c - a);
    if (length == 0.0f)
        return;
    const float4 n = (c - a) * (1.0f / length);
    // Removes the part of v along the limb's axis, leaving the direction in which the joint or the
    // hint stands off it.
    auto offAxis = [&](const float4& v)
    {
        float4 r = v - n * (v.x * n.x + v.y * n.y + v.z * n.z);
        r.w = 0.0f;
        return r;
    };
    const float4 p = offAxis(b - a), q = offAxis(hint - a);
    const float k = math::Length3(p);
    // A hint on the axis up to rounding has no direction to turn to.
    if (k == 0.0f || math::Length3(q) <= 1e-5f * length)
        return;
    const float e = (math::Length3(b - a) + math::Length3(c - b)) * tolerance;
    if (k <= e)
        return;
    // Fades the hint in so that a limb passing through straight does not snap. With a reach of 1
    // and a tolerance of 0.05, nothing happens up to an offset of 0.05, 0.075 gets half the weight
    // and 0.1 or more all of it.
    const float w = k > 2.0f * e ? weight : weight * (1.0f - (2.0f * e - k) / e);
    // p and q are both perpendicular to the limb's axis, so unless they are exactly opposite the
    // arc between them turns about that axis and the end bone stays in place.
    RotateNode(skeleton, localPose, globalPose, top, math::QuatWeight(ShortestArc(p, q), w));
}

void SetEndRotation(const Human& human, const float4& rotation, uint32_t goal, SkeletonPose& localPose,
                    SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = human.m_HumanBoneIndex[kGoalChains[goal].end];
    const int32_t parent = skeleton.m_Nodes[end].m_ParentIndex;
    // The parent's global rotation must be current. A root node has no parent, so its local
    // rotation is its global one.
    const float4 parentRotation = parent < 0 ? math::kQuatIdentity : globalPose.m_Transforms[parent].q;
    localPose.m_Transforms[end].q =
        math::QuatNormalize(math::QuatMul(math::QuatConj(parentRotation), rotation));
    // Runs after the end bone's local rotation is stored, since it works on localPose. It takes
    // human bone indices, not the node indices used above.
    TransferTwistToParent(human, localPose, scratchPose, kGoalChains[goal].middle, kGoalChains[goal].end, 1,
                          0.05f);
}

void SolveHumanIK(const Human& human, const HumanPose& humanPose, SkeletonPose& localPose,
                  SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const float4& w = humanPose.m_LookAtWeight;
    // The four parts of the look-at weight are, in order, the clamp and the shares of body, head
    // and eyes.
    const float clamp = Clamp01(w.x), body = Clamp01(w.y), head = Clamp01(w.z), eyes = Clamp01(w.w);
    // The gaze steps refresh chains that start at the spine, so a head alone is not enough.
    const bool hasHead = human.m_HumanBoneIndex[kHead] != -1 && human.m_HumanBoneIndex[kSpine] != -1;
    float4 target = humanPose.m_LookAtPosition;
    // A clamp of 0 would allow the full 180 degrees, so the target can stay as it is.
    if (hasHead && clamp > 0.0f)
        target = ClampLookAt(human, globalPose, target, clamp);
    // Body, head and eyes run from the root outwards: each step carries the next bones along, and
    // those then correct what is left.
    if (hasHead && body > 0.0f)
        SolveBody(human, localPose, globalPose, target, body);
    if (hasHead && head > 0.0f)
        SolveHead(human, localPose, globalPose, target, head);
    if (hasHead && eyes > 0.0f)
        SolveEyes(human, localPose, globalPose, target, eyes);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        if (GoalNodes(human, g).Present())
            SolveGoalPosition(human, humanPose.m_GoalArray[g], g, localPose, globalPose);
    // A second pass, after the limb positions are solved, because bending a limb also turns its
    // end bone.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        if (GoalNodes(human, g).Present() && humanPose.m_GoalArray[g].m_WeightR > 0.0f)
            SolveGoalRotation(human, humanPose.m_GoalArray[g], g, localPose, globalPose, scratchPose);
}

} // namespace trovant
