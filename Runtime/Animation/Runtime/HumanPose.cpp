/*
 * Does arithmetic on whole human poses: copying, adding, subtracting, weighting, blending and
 * mirroring. Apart from the mirror and the small helpers, the operations run through one walker,
 * which hands matching parts of up to three poses to a callable whose overloads treat transforms
 * apart from plain values. A weighted sum needs a fixed order: HumanPoseZero, then
 * HumanPoseAccumulate per pose, then HumanPoseFinishAccumulate to make the rotations unit length.
 * The walker visits just the transform of a goal, so goal weights, hints and look-at values pass
 * through these operations unchanged.
 */
#include "Runtime/Animation/Runtime/HumanPose.h"

#include <algorithm>
#include <utility>

namespace trovant
{
namespace
{

using math::float4;
using math::xform;

// Merges several lambdas into one callable. For a transform both the xform lambda and the generic
// one fit equally well, and the language then prefers the one that is not a template.
template <typename... Fs> struct Overload : Fs...
{
    using Fs::operator()...;
};
// Lets Overload{...} deduce the lambda types, which have no names to write out.
template <typename... Fs> Overload(Fs...) -> Overload<Fs...>;

// op(result part, a's part, b's part, selected) for every part of the pose
// in mask order: the root and goal transforms (xform), the muscles and the
// hands' muscles (float), the translation degrees of freedom (float4).
template <typename Op>
void ForEachPart(HumanPose& r, const HumanPose& a, const HumanPose& b, const HumanPoseMask& mask, Op&& op)
{
    // Callers pass the same pose as r and as a or b, so an op must finish reading its inputs
    // before it writes the result.
    op(r.m_RootX, a.m_RootX, b.m_RootX, mask.Test(kMaskRootBit));
    for (uint32_t i = 0; i < human::kMuscleCount; ++i)
        op(r.m_DoFArray[i], a.m_DoFArray[i], b.m_DoFArray[i], mask.Test(kMaskFirstMuscleBit + i));
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        op(r.m_GoalArray[g].m_X, a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X,
           mask.Test(kMaskFirstGoalBit + g));
    // One bit selects a whole hand, so its muscles cannot be masked singly.
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (uint32_t i = 0; i < human::kHandMuscleCount; ++i)
    {
        op(r.m_LeftHandPose.m_DoFArray[i], a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i],
           left);
        op(r.m_RightHandPose.m_DoFArray[i], a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i],
           right);
    }
    for (uint32_t i = 0; i < human::kTDoFBoneCount; ++i)
        op(r.m_TDoFArray[i], a.m_TDoFArray[i], b.m_TDoFArray[i], mask.Test(kMaskFirstTDoFBit + i));
}

// The same with every part selected, on one pose or two.
template <typename Op> void ForEachPart(HumanPose& r, const HumanPose& a, const HumanPose& b, Op&& op)
{
    ForEachPart(r, a, b, FullHumanPoseMask(), op);
}

// What a reset part becomes.
void Reset(xform& x)
{
    x = xform{};
}
void Reset(float& v)
{
    v = 0.0f;
}
void Reset(float4& v)
{
    v = float4{};
}

// An unselected part is reset, not kept. to and from may be the same object, which makes this work
// in place for HumanPoseApplyMask.
const auto kCopyOrReset = [](auto& to, const auto& from, const auto&, bool selected)
{
    if (selected)
        to = from;
    else
        Reset(to);
};

} // namespace

HumanPoseMask FullHumanPoseMask()
{
    // One bit per part: 1 root, 52 muscles, 4 goals, 2 hands and 7 translations make 66, which is
    // two full words and the two lowest bits of the third.
    return HumanPoseMask{{0xFFFFFFFFu, 0xFFFFFFFFu, 3u}};
}

bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kLeftFootGoal);
}

bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kRightFootGoal);
}

void HumanPoseClear(HumanPose& pose)
{
    ForEachPart(pose, pose, pose, [](auto& part, const auto&, const auto&, bool) { Reset(part); });
}

// The start value for HumanPoseAccumulate. Rotations become all zero and not a valid rotation, so
// that the first pose added counts by its weight alone; the pose is not usable until the sum is
// finished.
void HumanPoseZero(HumanPose& pose)
{
    HumanPoseClear(pose);
    pose.m_RootX.q = float4{};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X.q = float4{};
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool skipTransforms)
{
    ForEachPart(destination, source, source,
                Overload{[&](xform& to, const xform& from, const xform&, bool)
                         {
                             // When skipped, the destination keeps its own root and goal
                             // transforms, while muscles and translation degrees of freedom are
                             // still copied.
                             if (!skipTransforms)
                                 to = from;
                         },
                         [](auto& to, const auto& from, const auto&, bool) { to = from; }});
}

// Parts outside the mask are reset in the destination, unlike HumanPoseBlend, which leaves them
// alone.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    ForEachPart(destination, source, source, mask, kCopyOrReset);
}

void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    // Transforms are composed, not summed, so the order of a and b matters: y acts within the
    // space of x.
    ForEachPart(result, a, b,
                Overload{[](xform& r, const xform& x, const xform& y, bool) { r = math::XformMul(x, y); },
                         [](auto& r, const auto& x, const auto& y, bool) { r = x + y; }});
}

// Gives the difference as seen from b, so that adding it to b, with b as the first operand and
// unit scales, gives a back.
void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachPart(result, a, b,
                Overload{[](xform& r, const xform& x, const xform& y, bool)
                         {
                             const float4 inverse = math::QuatConj(y.q);
                             xform d;
                             // The offset is turned into y's space. With y at (1, 0, 0) turned 90
                             // degrees about z and x at (1, 2, 0), the offset (0, 2, 0) becomes
                             // (2, 0, 0).
                             d.t = math::QuatRotate(inverse, x.t - y.t);
                             d.q = math::QuatNormalize(math::QuatMul(inverse, x.q));
                             // Written last because result may be the same pose as a or b.
                             r = d;
                         },
                         [](auto& r, const auto& x, const auto& y, bool) { r = x - y; }});
}

void HumanPoseWeight(HumanPose& result, const HumanPose& pose, float w)
{
    ForEachPart(result, pose, pose,
                Overload{[w](xform& r, const xform& x, const xform&, bool)
                         {
                             // Starts from a default transform, so the scale of x is not carried
                             // over.
                             xform weighted;
                             weighted.t = w * x.t;
                             weighted.q = math::QuatWeight(x.q, w);
                             r = weighted;
                         },
                         [w](auto& r, const auto& x, const auto&, bool) { r = w * x; }});
}

void HumanPoseAccumulate(HumanPose& sum, const HumanPose& pose, float w)
{
    ForEachPart(sum, pose, pose,
                Overload{[w](xform& s, const xform& x, const xform&, bool)
                         {
                             s.t += w * x.t;
                             // The new rotation takes the sign nearer to the running sum, since q
                             // and -q are the same rotation and would otherwise cancel out. The
                             // sum is left without unit length until HumanPoseFinishAccumulate.
                             s.q += w * math::QuatAlign(s.q, x.q);
                         },
                         [w](auto& s, const auto& x, const auto&, bool) { s += w * x; }});
}

void HumanPoseFinishAccumulate(HumanPose& sum, float totalWeight)
{
    // Weight missing from 1 is filled with the identity: a total of 0.75 adds 0.25 of it, and a
    // total of 1 or more adds none. Muscles and translations need no such step, because for them
    // the missing share counts as zero.
    const float4 identityShare{0.0f, 0.0f, 0.0f, std::clamp(1.0f - totalWeight, 0.0f, 1.0f)};
    sum.m_RootX.q = math::QuatNormalize(sum.m_RootX.q + identityShare);
    for (HumanGoal& goal : sum.m_GoalArray)
        goal.m_X.q = math::QuatNormalize(goal.m_X.q + identityShare);
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachPart(pose, pose, pose, mask, kCopyOrReset);
}

void HumanPoseBlend(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w)
{
    // Written as a negation so that a weight that is not a number also leaves the destination
    // unchanged.
    if (!(w > 0.0f))
        return;
    // At full weight the source is copied outright, so no rounding from the blend remains.
    const bool full = w >= 1.0f;
    ForEachPart(destination, destination, source, mask,
                Overload{[=](xform& d, const xform&, const xform& s, bool selected)
                         {
                             if (!selected)
                                 return;
                             if (full)
                             {
                                 d = s;
                                 return;
                             }
                             d.t = d.t + w * (s.t - d.t);
                             d.s = d.s + w * (s.s - d.s);
                             // Blends along the short way and normalises, because a straight mix
                             // of two rotations is shorter than unit length.
                             d.q = math::QuatNormalize(d.q + w * (math::QuatAlign(d.q, s.q) - d.q));
                         },
                         [=](auto& d, const auto&, const auto& s, bool selected)
                         {
                             // With w = 0.25, a muscle at 0.2 blended towards 0.6 becomes 0.75 x
                             // 0.2 + 0.25 x 0.6 = 0.3.
                             if (selected)
                                 d = full ? s : (1.0f - w) * d + w * s;
                         }});
}

// Lays a weighted difference pose on top of the destination. Unlike in HumanPoseBlend, a weight
// above 1 is not cut off but exaggerates the difference.
void HumanPoseAddAdditive(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    ForEachPart(destination, destination, source, mask,
                Overload{[w](xform& d, const xform&, const xform& s, bool selected)
                         {
                             if (!selected)
                                 return;
                             // The offset is given in the destination's own space, so it is scaled
                             // and turned by it first. This has to come before the next line,
                             // which changes d.q.
                             d.t = d.t + math::QuatRotate(d.q, w * s.t * d.s);
                             d.q = math::QuatNormalize(math::QuatMul(d.q, math::QuatWeight(s.q, w)));
                         },
                         [w](auto& d, const auto&, const auto& s, bool selected)
                         {
                             if (selected)
                                 d += w * s;
                         }});
}

// Reflects the pose in the plane x = 0 and exchanges left and right. Mirroring twice gives the
// pose back, up to rounding.
void HumanPoseMirror(HumanPose& pose)
{
    // Front-back, nod and down-up keep their sign; left-right, twist, tilt,
    // turn and in-out change it.
    static constexpr float kCentreSigns[18] = {1, -1, -1, 1, -1, -1, 1,  -1, -1,
                                               1, -1, -1, 1, -1, 1,  -1, 1,  -1};
    for (uint32_t i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kCentreSigns[i];
    // Arm muscles 34-42 trade places with 43-51, and below leg muscles 18-25 with 26-33. They keep
    // their signs, unlike the centre muscles, so one value stands for the mirrored movement on the
    // other side.
    std::swap_ranges(pose.m_DoFArray + 34, pose.m_DoFArray + 43, pose.m_DoFArray + 43);
    std::swap_ranges(pose.m_DoFArray + 18, pose.m_DoFArray + 26, pose.m_DoFArray + 26);

    HumanGoal* goals = pose.m_GoalArray;
    // Just the transforms change sides; the weights and hints stay with their goal.
    std::swap(goals[kLeftFootGoal].m_X, goals[kRightFootGoal].m_X);
    std::swap(goals[kLeftHandGoal].m_X, goals[kRightHandGoal].m_X);
    // A half turn about the goal's own y axis (feet) or z axis (hands).
    const float4 halfTurns[kHumanGoalCount] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = goals[g].m_X;
        x.t.x = -x.t.x;
        // The reflection keeps a turn about x and reverses turns about y and z: 30 degrees about y
        // become -30.
        x.q = {x.q.x, -x.q.y, -x.q.z, x.q.w};
        // Multiplied on the right, so the half turn is about the goal's own axis and not the
        // world's.
        x.q = math::QuatNormalize(math::QuatMul(x.q, halfTurns[g]));
    }

    // The root is reflected like the goals but gets no half turn.
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q = {pose.m_RootX.q.x, -pose.m_RootX.q.y, -pose.m_RootX.q.z, pose.m_RootX.q.w};

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);

    for (float4& t : pose.m_TDoFArray)
        t.x = -t.x;
    // Entries 3 and 4 are the upper legs, 5 and 6 the shoulders. Spine, chest and neck lie in the
    // middle and have no partner, so for them the change of sign is enough.
    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
}

void HandPoseCopyDoF(HandPose& destination, const HandPose& source)
{
    std::copy_n(source.m_DoFArray, human::kHandMuscleCount, destination.m_DoFArray);
}

} // namespace trovant
