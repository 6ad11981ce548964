/*
 * Turns a muscle-space pose into local bone transforms and provides limb fixes that work on such a
 * local pose. HumanPoseToSkeleton places root and goals in workPose, converts the muscles, puts
 * the hips in the body's own frame, applies the translation offsets and finally writes the placed
 * root into node 0. The limb fixes change a parent bone's local rotation and then rewrite the
 * child's, using scratch globals measured from the node above the parent. Bones mapped to -1 are
 * skipped by the fixes and by the translation step, but the hips must exist.
 */
#include "Runtime/Animation/Runtime/HumanRetarget.h"

#include "Runtime/Animation/Runtime/Axes.h"

#include <cmath>

namespace trovant
{
namespace
{

using math::float4;
using math::xform;
using namespace human;

// Indices of human bones, not skeleton nodes; they go through m_HumanBoneIndex before use.
struct BonePair
{
    int32_t parent, child;
};

// The outer joint of a limb comes before the inner one. The lower arm is constrained first, then
// the upper arm pair rewrites the lower arm's local rotation so that its global one stays.
constexpr BonePair kLimbPairs[] = {{kLeftLowerArm, kLeftHand},   {kLeftUpperArm, kLeftLowerArm},
                                   {kRightLowerArm, kRightHand}, {kRightUpperArm, kRightLowerArm},
                                   {kLeftLowerLeg, kLeftFoot},   {kLeftUpperLeg, kLeftLowerLeg},
                                   {kRightLowerLeg, kRightFoot}, {kRightUpperLeg, kRightLowerLeg}};

struct TDoFSlot
{
    int32_t bone, reference;
};

// Slot n is moved by m_TDoFArray[n], so the order here is bound to the order of that array.
constexpr TDoFSlot kTDoFSlots[kTDoFBoneCount] = {
    {kSpine, kHips},         {kChest, kSpine},        {kNeck, kChest},         {kLeftUpperLeg, kHips},
    {kRightUpperLeg, kHips}, {kLeftShoulder, kChest}, {kRightShoulder, kChest}};

int32_t Parent(const Skeleton& skeleton, int32_t node)
{
    return skeleton.m_Nodes[node].m_ParentIndex;
}

// Rotation-only globals from child up to parent, relative to parent's parent.
void ScratchGlobals(const Skeleton& skeleton, const SkeletonPose& localPose, SkeletonPose& scratchPose,
                    int32_t parent, int32_t child)
{
    // Identity above the parent makes the scratch globals independent of the rest of the skeleton.
    // RestoreChild relies on that entry staying untouched between the two calls. A parent without
    // a node above it needs no such entry.
    const int32_t above = Parent(skeleton, parent);
    if (above >= 0)
        scratchPose.m_Transforms[above].q = math::kQuatIdentity;
    SkeletonPoseComputeGlobalRotationChain(skeleton, localPose, scratchPose, child, parent);
}

// The child's global rotation set back to g after its parent moved.
void RestoreChild(const Skeleton& skeleton, SkeletonPose& localPose, SkeletonPose& scratchPose,
                  int32_t parent, int32_t child, const float4& g)
{
    // Only the child's local rotation is derived anew; nodes between parent and child keep theirs
    // and turn with the parent. The chain has to be recomputed first, since the child's new local
    // is taken against the moved globals.
    SkeletonPoseComputeGlobalRotationChain(skeleton, localPose, scratchPose, child, parent);
    scratchPose.m_Transforms[child].q = g;
    SkeletonPoseComputeLocalRotationChain(skeleton, scratchPose, localPose, child, child);
}

xform ScaledUnder(const xform& root, xform x, float scale)
{
    // Only the translation is scaled before x goes under root: with scale 0.5, an offset of 2
    // becomes 1, while rotation and x's own scale stay.
    x.t = x.t * scale;
    return math::XformMul(root, x);
}

float FootLength(const Human& human, int32_t foot)
{
    // A foot without a node or without axes has length 0, so its goal is placed with no shift.
    const int32_t node = human.m_HumanBoneIndex[foot];
    const Axes* axes = node == -1 ? nullptr : GetNodeAxes(*human.m_Skeleton, node);
    return axes == nullptr ? 0.0f : axes->m_Length;
}

void PlaceGoals(const Human& human, const HumanPose& source, const xform& root, HumanPose& workPose)
{
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const xform& goal = source.m_GoalArray[g].m_X;
        xform placed = ScaledUnder(root, goal, human.m_Scale);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // A foot goal is pulled back along its own x axis by the foot's length. With root
            // scale 2, goal scale 1 and length 0.1 the shift is 0.2. The length belongs to this
            // skeleton already, so m_Scale is not applied to it.
            const float back = root.s.x * goal.s.x * FootLength(human, kGoalChains[g].end);
            placed.t -= math::QuatRotate(placed.q, {back, 0.0f, 0.0f, 0.0f});
        }
        workPose.m_GoalArray[g].m_X = placed;
    }
}

void MusclesToRotations(const Human& human, HumanPose& workPose, SkeletonPose& localPose)
{
    // Folding has to come first, because the rotations are read from the folded muscles. It works
    // on workPose in place, so callers pass a working copy.
    FoldMissingBoneMuscles(human, workPose);
    SetBoneRotationsFromMuscles(human, workPose, localPose);
}

// The hips placed relative to the body's centre of mass and orientation.
void PlaceHips(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose);
    const float4 c = GetCenterOfMass(human, globalPose);
    const float4 inverseBody = math::QuatConj(GetBodyOrientation(human, globalPose));
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    const xform& g = globalPose.m_Transforms[hips];
    xform& l = localPose.m_Transforms[hips];
    // The hips' offset from the centre of mass is turned into the body's frame. Once node 0 holds
    // the body root, the body and not the hips sits at that root.
    l.t = math::QuatRotate(inverseBody, g.t - c);
    l.q = math::QuatNormalize(math::QuatMul(inverseBody, g.q));
    l.s = g.s;
}

// Whether node lies below ancestor (or is it).
bool IsBelow(const Skeleton& skeleton, int32_t node, int32_t ancestor)
{
    // Parents are followed until the index turns negative. A true result guarantees that the
    // recursion in ChainFromReference ends at the reference and never reaches index -1.
    for (; node >= 0; node = Parent(skeleton, node))
        if (node == ancestor)
            return true;
    return false;
}

// The globals from below reference down to node, reference's global taken as
// its local.
void ChainFromReference(const Skeleton& skeleton, const SkeletonPose& localPose, SkeletonPose& globalPose,
                        int32_t node, int32_t reference)
{
    if (node == reference)
    {
        globalPose.m_Transforms[reference] = localPose.m_Transforms[reference];
        return;
    }
    // The parent's global must exist before the node's own, so the recursion fills the chain from
    // the reference downwards. Other entries of globalPose are left stale.
    ChainFromReference(skeleton, localPose, globalPose, Parent(skeleton, node), reference);
    globalPose.m_Transforms[node] =
        math::XformMul(globalPose.m_Transforms[Parent(skeleton, node)], localPose.m_Transforms[node]);
}

float TwistDegrees(const Axes& axes, const float4& q)
{
    // The x tangent is that of half the twist angle: a tangent of 1 gives atan 45 degrees, doubled
    // to 90. The absolute value makes both directions count alike.
    return std::fabs(2.0f * std::atan(AxesRotationToTangents(axes, q).x) * 57.29578f);
}

// The parent's local rotation turned about its own bone axis by the
// child's twist angle.
float4 TwistParent(const Axes& parentAxes, const Axes& childAxes, const float4& parentLocal,
                   const float4& childLocal)
{
    // The half angle goes straight into the quaternion's sine and cosine. Placing the twist
    // between post and its conjugate makes it a turn about the x axis of the parent's axes frame,
    // not of the node's own frame.
    const float half = std::atan(AxesRotationToTangents(childAxes, childLocal).x);
    const float4 twist{std::sin(half), 0.0f, 0.0f, std::cos(half)};
    const float4& post = parentAxes.m_PostRotation;
    return math::QuatNormalize(
        math::QuatMul(math::QuatMul(math::QuatMul(parentLocal, post), twist), math::QuatConj(post)));
}

} // namespace

void ConstrainBoneToMuscleFrame(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose,
                                int32_t parentBone, int32_t childBone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t p = human.m_HumanBoneIndex[parentBone], c = human.m_HumanBoneIndex[childBone];
    // Both nodes are checked before the axes are looked up; with a bone or the axes missing, the
    // pose stays as it was.
    const Axes* axes = p == -1 || c == -1 ? nullptr : GetNodeAxes(skeleton, p);
    if (axes == nullptr)
        return;
    ScratchGlobals(skeleton, localPose, scratchPose, p, c);
    // Both values are copies taken before q changes: start is the reference for the bone
    // direction, g the child rotation to restore.
    const float4 start = localPose.m_Transforms[p].q;
    const float4 g = scratchPose.m_Transforms[c].q;
    float4& q = localPose.m_Transforms[p].q;
    // The round trip through muscles drops whatever part of the rotation the muscle frame cannot
    // express. That can also swing the bone, which is why AlignBoneAxis follows with the starting
    // rotation.
    q = AxesMusclesToRotation(*axes, AxesRotationToMuscles(*axes, q));
    AlignBoneAxis(skeleton, start, q, p);
    RestoreChild(skeleton, localPose, scratchPose, p, c, g);
}

void TransferTwistToParent(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose,
                           int32_t parentBone, int32_t childBone, int passes, float toleranceDegrees)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t p = human.m_HumanBoneIndex[parentBone], c = human.m_HumanBoneIndex[childBone];
    if (p == -1 || c == -1)
        return;
    const Axes* parentAxes = GetNodeAxes(skeleton, p);
    const Axes* childAxes = GetNodeAxes(skeleton, c);
    if (parentAxes == nullptr || childAxes == nullptr)
        return;
    ScratchGlobals(skeleton, localPose, scratchPose, p, c);
    // Taken once, before the loop, so repeated passes are held to the original bone direction and
    // child rotation and do not add up drift.
    const float4 start = localPose.m_Transforms[p].q;
    const float4 g = scratchPose.m_Transforms[c].q;
    float previous = 0.0f;
    for (int pass = 0; pass < passes; ++pass)
    {
        const float angle = TwistDegrees(*childAxes, localPose.m_Transforms[c].q);
        // Growth counts only from the third pass. With tolerance 1 and twists of 40, 10 and 12
        // degrees, two turns are made and the third pass stops since 12 exceeds 10. Turns already
        // made are kept.
        if (angle < toleranceDegrees || (pass >= 2 && angle > previous))
            return;
        previous = angle;
        float4& q = localPose.m_Transforms[p].q;
        q = TwistParent(*parentAxes, *childAxes, q, localPose.m_Transforms[c].q);
        AlignBoneAxis(skeleton, start, q, p);
        RestoreChild(skeleton, localPose, scratchPose, p, c, g);
    }
}

void ConstrainLimbBones(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose)
{
    for (const BonePair& pair : kLimbPairs)
        ConstrainBoneToMuscleFrame(human, localPose, scratchPose, pair.parent, pair.child);
}

void HumanPoseToSkeleton(const Human& human, const HumanPose& humanPose, const HumanPose* secondPose,
                         const xform& rootTransform, HumanPose& workPose, SkeletonPose& localPose,
                         SkeletonPose& globalPose)
{
    // workPose is a copy, so humanPose stays unchanged when the muscles are folded.
    HumanPoseCopy(workPose, humanPose, false);
    workPose.m_RootX = ScaledUnder(rootTransform, humanPose.m_RootX, human.m_Scale);
    PlaceGoals(human, secondPose != nullptr ? *secondPose : humanPose, rootTransform, workPose);
    CopySkeletonPose(*human.m_SkeletonPose, localPose);
    MusclesToRotations(human, workPose, localPose);
    PlaceHips(human, localPose, globalPose);
    if (secondPose != nullptr)
    {
        // Transforms are skipped to keep the root and goals placed above. The second conversion
        // then replaces the muscle rotations after the hips were placed from humanPose alone.
        HumanPoseCopy(workPose, *secondPose, true);
        MusclesToRotations(human, workPose, localPose);
    }
    if (human.m_HasTDoF != 0)
        ApplyTranslationDoF(human, workPose, localPose, globalPose);
    // Node 0 receives the placed root only here, so the globals computed in PlaceHips do not
    // contain it yet.
    localPose.m_Transforms[0] = workPose.m_RootX;
}

void ApplyTranslationDoF(const Human& human, const HumanPose& workPose, SkeletonPose& localPose,
                         SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (uint32_t slot = 0; slot < kTDoFBoneCount; ++slot)
    {
        const int32_t bone = human.m_HumanBoneIndex[kTDoFSlots[slot].bone];
        const int32_t reference = human.m_HumanBoneIndex[kTDoFSlots[slot].reference];
        // IsBelow also accepts the reference itself, hence the separate test for equality: the
        // chain would then not fill the parent's global that is read below.
        if (bone == -1 || reference == -1 || bone == reference || !IsBelow(skeleton, bone, reference))
            continue;
        ChainFromReference(skeleton, localPose, globalPose, bone, reference);
        const xform& r = globalPose.m_Transforms[reference];
        // The offset is in normalised units: 0.1 with reference scale 2 and m_Scale 0.5 moves the
        // bone by 0.1.
        float4 v = workPose.m_TDoFArray[slot] * r.s * human.m_Scale;
        v.w = 0.0f;
        globalPose.m_Transforms[bone].t +=
            math::QuatRotate(NodeFrameRotation(human, globalPose, reference), v);
        // The direct parent may be a node between bone and reference; the chain has filled its
        // global in either case.
        const int32_t parent = Parent(skeleton, bone);
        localPose.m_Transforms[bone] =
            math::XformInvMul(globalPose.m_Transforms[parent], globalPose.m_Transforms[bone]);
    }
}

} // namespace trovant
