/*
 * Combines root motion records in two ways: a copy or override blend, and a weighted sum that runs
 * clear, accumulate once per input, then finish with the total weight. Select turns the flags and
 * mask into one set of choices that these combining operations share, so they agree on which parts
 * they touch. None of them changes m_DeltaTime once the record has it. The delta functions convert
 * between velocities and a step's movement; both directions read m_DeltaTime, so it must be set
 * before them.
 */
#include "Runtime/Animation/Runtime/MotionOutput.h"

#include <algorithm>
#include <cmath>

namespace trovant
{
namespace
{

using math::float4;
using math::xform;

// Select fills these fields by position, so the order here and the order of its values must change
// together; all are bool, and a swap would still compile.
struct Selection
{
    bool velocity;
    bool generic;
    bool humanoid;
    bool root;      // m_PrevRootX, m_BodyX
    bool leftFoot;  // m_LeftFootGoalX
    bool rightFoot; // m_RightFootGoalX
};

Selection Select(bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    const bool root = humanoid && mask.Test(kMaskRootBit);
    return {rootMotion || root,
            rootMotion,
            humanoid,
            root,
            humanoid && HumanPoseMaskHasLeftFootGoal(mask),
            humanoid && HumanPoseMaskHasRightFootGoal(mask)};
}

// f(to's transform, from's transform) for every selected transform.
template <typename F>
void ForEachTransform(MotionOutput& to, const MotionOutput& from, const Selection& s, F&& f)
{
    if (s.generic)
    {
        f(to.m_MotionX, from.m_MotionX);
        f(to.m_MotionStartX, from.m_MotionStartX);
        f(to.m_MotionStopX, from.m_MotionStopX);
    }
    if (s.root)
    {
        f(to.m_PrevRootX, from.m_PrevRootX);
        f(to.m_BodyX, from.m_BodyX);
    }
    if (s.leftFoot)
        f(to.m_LeftFootGoalX, from.m_LeftFootGoalX);
    if (s.rightFoot)
        f(to.m_RightFootGoalX, from.m_RightFootGoalX);
}

// The seven transforms after m_PrevMotionX.
template <typename F> void ForEachOwnTransform(MotionOutput& out, F&& f)
{
    for (xform* x : {&out.m_MotionX, &out.m_MotionStartX, &out.m_MotionStopX, &out.m_PrevRootX,
                     &out.m_LeftFootGoalX, &out.m_RightFootGoalX, &out.m_BodyX})
        f(*x);
}

void KeepLargerFootValues(MotionOutput& to, const MotionOutput& from)
{
    for (int i = 0; i < 4; ++i)
        to.m_FootValues[i] = std::max(to.m_FootValues[i], from.m_FootValues[i]);
}

} // namespace

void MotionOutputReset(MotionOutput& out)
{
    out.m_DeltaTime = 0.0f;
    out.m_Velocity = float4{};
    out.m_AngularVelocity = float4{};
    ForEachOwnTransform(out, [](xform& x) { x = xform{}; });
    out.m_GravityWeight = 0.0f;
    out.m_PivotWeightScale = 0.0f;
}

void MotionOutputClear(MotionOutput& out)
{
    out.m_Velocity = float4{};
    out.m_AngularVelocity = float4{};
    ForEachOwnTransform(out,
                        [](xform& x)
                        {
                            x = xform{};
                            // A sum has to start from a zero quaternion; the identity that xform{}
                            // sets would count as an extra input of weight 1.
                            x.q = float4{};
                        });
    out.m_GravityWeight = 0.0f;
    out.m_PivotWeightScale = 0.0f;
    std::fill_n(out.m_FootValues, 4, 0.0f);
}

void MotionOutputCopy(MotionOutput& to, const MotionOutput& from, bool rootMotion, bool humanoid,
                      const HumanPoseMask& mask)
{
    const Selection s = Select(rootMotion, humanoid, mask);
    if (s.velocity)
    {
        to.m_Velocity = from.m_Velocity;
        to.m_AngularVelocity = from.m_AngularVelocity;
        to.m_GravityWeight = from.m_GravityWeight;
    }
    ForEachTransform(to, from, s, [](xform& t, const xform& f) { t = f; });
    if (s.humanoid)
    {
        to.m_PivotWeightScale = from.m_PivotWeightScale;
        std::copy_n(from.m_FootValues, 4, to.m_FootValues);
    }
}

void MotionOutputAccumulate(MotionOutput& sum, const MotionOutput& in, bool rootMotion, bool humanoid,
                            const HumanPoseMask& mask, float w)
{
    const Selection s = Select(rootMotion, humanoid, mask);
    if (s.velocity)
    {
        sum.m_Velocity += w * in.m_Velocity;
        sum.m_AngularVelocity += w * in.m_AngularVelocity;
        sum.m_GravityWeight += w * in.m_GravityWeight;
    }
    ForEachTransform(sum, in, s,
                     [w](xform& total, const xform& x)
                     {
                         total.t += w * x.t;
                         // q and -q are the same rotation, so each input is brought to the sum's
                         // side first; otherwise opposite signs would cancel instead of adding up.
                         total.q += w * math::QuatAlign(total.q, x.q);
                     });
    if (s.humanoid)
    {
        sum.m_PivotWeightScale += w * in.m_PivotWeightScale;
        KeepLargerFootValues(sum, in);
    }
}

void MotionOutputFinishAccumulate(MotionOutput& sum, bool rootMotion, bool humanoid,
                                  const HumanPoseMask& mask, float W)
{
    const Selection s = Select(rootMotion, humanoid, mask);
    // Only the gravity weight and the pivot scale are averaged over W. Velocities and translations
    // stay as summed, so missing weight counts as no movement: two inputs of weight 0.3 with
    // velocity 2 and gravity weight 1 give velocity 1.2 and gravity weight 0.6 / 0.6 = 1.
    if (s.velocity && W > 0.0f)
        sum.m_GravityWeight /= W;
    // At W = 0.6 the identity gets 0.4; a W of 1 or more gives it nothing. A cleared sum that
    // received no input has W = 0 and becomes the identity, so the normalisation has a length to
    // divide by.
    const float4 identityShare{0.0f, 0.0f, 0.0f, std::clamp(1.0f - W, 0.0f, 1.0f)};
    ForEachTransform(sum, sum, s,
                     [&](xform& x, const xform&) { x.q = math::QuatNormalize(x.q + identityShare); });
    if (s.humanoid && W > 0.0f)
        sum.m_PivotWeightScale /= W;
}

void MotionOutputBlend(MotionOutput& to, const MotionOutput& from, bool rootMotion, bool humanoid,
                       const HumanPoseMask& mask, float w)
{
    // A NaN fails every ordered comparison, so it needs its own test to reach the copy. The copy
    // replaces the foot values, while the blend below keeps the larger ones.
    if (w >= 1.0f || std::isnan(w))
    {
        MotionOutputCopy(to, from, rootMotion, humanoid, mask);
        return;
    }
    const Selection s = Select(rootMotion, humanoid, mask);
    if (s.velocity)
    {
        to.m_Velocity += w * (from.m_Velocity - to.m_Velocity);
        to.m_AngularVelocity += w * (from.m_AngularVelocity - to.m_AngularVelocity);
        to.m_GravityWeight += w * (from.m_GravityWeight - to.m_GravityWeight);
    }
    ForEachTransform(to, from, s,
                     [w](xform& x, const xform& f)
                     {
                         x.t += w * (f.t - x.t);
                         x.s += w * (f.s - x.s);
                         // Interpolating linearly shortens the quaternion, so it is normalised
                         // afterwards; aligning f.q first makes the blend take the shorter way
                         // round.
                         x.q = math::QuatNormalize(x.q + w * (math::QuatAlign(x.q, f.q) - x.q));
                     });
    if (s.humanoid)
    {
        to.m_PivotWeightScale += w * (from.m_PivotWeightScale - to.m_PivotWeightScale);
        KeepLargerFootValues(to, from);
    }
}

float4 MotionOutputGetDeltaPosition(const MotionOutput& out)
{
    return out.m_Velocity * out.m_DeltaTime;
}

float4 MotionOutputGetDeltaRotation(const MotionOutput& out)
{
    const float4 v = out.m_AngularVelocity * out.m_DeltaTime;
    const float angle = math::Length3(v);
    // Without a turn the division below would be 0 / 0.
    if (angle == 0.0f)
        return math::kQuatIdentity;
    const float4 axis = v * (math::PolySin(angle * 0.5f) / angle);
    return {axis.x, axis.y, axis.z, math::PolyCos(angle * 0.5f)};
}

math::xform MotionOutputGetDeltaX(const MotionOutput& out)
{
    xform x;
    x.t = MotionOutputGetDeltaPosition(out);
    x.q = MotionOutputGetDeltaRotation(out);
    return x;
}

void MotionOutputSetDeltaPosition(MotionOutput& out, const float4& t)
{
    // A step of no time gives zero velocity rather than an infinite or NaN one.
    out.m_Velocity =
        out.m_DeltaTime == 0.0f ? float4{} : float4(_mm_div_ps(t.m(), _mm_set1_ps(out.m_DeltaTime)));
}

void MotionOutputSetDeltaRotation(MotionOutput& out, const float4& q)
{
    if (out.m_DeltaTime == 0.0f)
    {
        out.m_AngularVelocity = float4{};
        return;
    }
    const float4 n = math::QuatNormalize(q);
    const float4 axis{n.x, n.y, n.z, 0.0f};
    const float s = math::Length3(axis);
    if (s == 0.0f)
    {
        out.m_AngularVelocity = float4{};
        return;
    }
    // PolyAsin clamps s, which rounding can push above 1.
    const float angle = 2.0f * math::PolyAsin(s);
    // Dividing by s makes the axis unit length. A quarter turn about y over 0.5 seconds has s
    // about 0.7071 and an angle of about 1.5708, which gives about 3.1416 radians per second.
    out.m_AngularVelocity = axis * (angle / (s * out.m_DeltaTime));
}

void MotionOutputSetDeltaX(MotionOutput& out, const math::xform& x)
{
    MotionOutputSetDeltaPosition(out, x.t);
    MotionOutputSetDeltaRotation(out, x.q);
}

} // namespace trovant
