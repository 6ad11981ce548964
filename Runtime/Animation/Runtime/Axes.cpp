/*
 * Converts between muscle values and bone rotations through the tangents of half angles.
 * AxesMusclesToRotation scales by the limits, applies the axis signs, composes twist and swing and
 * sets the result between the pre and post rotations; AxesRotationToTangents and
 * AxesRotationToMuscles undo those steps in reverse order. The node-based functions find their
 * frame through GetNodeAxes.
 */
#include "Runtime/Animation/Runtime/Axes.h"

#include <algorithm>
#include <cmath>

namespace trovant
{
namespace
{

using math::float4;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfAngleLimit = 1.5707963f;

// A muscle value's angle on one axis: a limit of the wrong sign passes the
// value through, a zero limit gives 0.
float MuscleToAngle(float m, float minAngle, float maxAngle)
{
    // Each side of 0 has its own scale, so 0 is the rest angle: with limits -0.8 and 0.4, a muscle
    // of -0.5 gives -0.4 and 0.5 gives 0.2.
    if (m < 0.0f)
        return minAngle < 0.0f ? m * -minAngle : (minAngle > 0.0f ? m : 0.0f);
    return maxAngle > 0.0f ? m * maxAngle : (maxAngle < 0.0f ? m : 0.0f);
}

float AngleToMuscle(float angle, float minAngle, float maxAngle)
{
    // The zero-limit case returns 0 instead of dividing by it.
    if (angle < 0.0f)
        return minAngle < 0.0f ? angle / -minAngle : (minAngle > 0.0f ? angle : 0.0f);
    return maxAngle > 0.0f ? angle / maxAngle : (maxAngle < 0.0f ? angle : 0.0f);
}

// tan(angle / 2) with the angle wrapped into [-pi, pi) by magnitude.
float HalfAngleTangent(float angle)
{
    const float magnitude = std::fabs(angle) + kPi;
    const float wrapped = magnitude - std::floor(magnitude / kTwoPi) * kTwoPi - kPi;
    const float half = std::clamp(std::copysign(wrapped, angle) * 0.5f, -kHalfAngleLimit, kHalfAngleLimit);
    return math::PolySin(half) / math::PolyCos(half);
}

// Zero counts as positive, so a zero sign component does not wipe out its axis.
float Sign(float s)
{
    return s < 0.0f ? -1.0f : 1.0f;
}

} // namespace

const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t index = skeleton.m_Nodes[node].m_AxesIndex;
    return index < 0 ? nullptr : &skeleton.m_Axes[index];
}

float4 AxesMusclesToRotation(const Axes& a, const float4& m)
{
    const float tx =
        HalfAngleTangent(MuscleToAngle(m.x, a.m_MinAngles.x, a.m_MaxAngles.x)) * Sign(a.m_AxisSign.x);
    const float ty =
        HalfAngleTangent(MuscleToAngle(m.y, a.m_MinAngles.y, a.m_MaxAngles.y)) * Sign(a.m_AxisSign.y);
    const float tz =
        HalfAngleTangent(MuscleToAngle(m.z, a.m_MinAngles.z, a.m_MaxAngles.z)) * Sign(a.m_AxisSign.z);
    // With w = 1 the tangents form an unnormalised quaternion. The typed forms are the products of
    // a swing (0, ty, tz, 1) and a twist (tx, 0, 0, 1), multiplied out: tangents of 0.5 each give
    // (0.5, 0.75, 0.25, 1) for type 1.
    float4 g{tx, ty, tz, 1.0f};
    if (a.m_AxesType == 1)
        g = {tx, ty + tz * tx, tz - ty * tx, 1.0f};
    else if (a.m_AxesType == 2)
        g = {tx, ty - tz * tx, tz + ty * tx, 1.0f};
    g = math::QuatNormalize(g);
    return math::QuatNormalize(
        math::QuatMul(math::QuatMul(a.m_PreRotation, g), math::QuatConj(a.m_PostRotation)));
}

float4 AxesRotationToTangents(const Axes& a, const float4& q)
{
    const float4 r = math::QuatMul(math::QuatMul(math::QuatConj(a.m_PreRotation), q), a.m_PostRotation);
    const float w = r.w == 0.0f ? 1e-6f : r.w;
    const float x = r.x / w, y = r.y / w, z = r.z / w;
    // Solves the products in AxesMusclesToRotation for the swing. For (0.5, 0.75, 0.25) and type
    // 1, d is 1.25 and y = (0.75 - 0.125) / 1.25 = 0.5 again.
    const float d = 1.0f + x * x;
    if (a.m_AxesType == 1)
        return {x, (y - z * x) / d, (z + y * x) / d, 0.0f};
    if (a.m_AxesType == 2)
        return {x, (y + z * x) / d, (z - y * x) / d, 0.0f};
    return {x, y, z, 0.0f};
}

float4 AxesRotationToMuscles(const Axes& a, const float4& q)
{
    const float4 t = AxesRotationToTangents(a, q);
    const float ax = 2.0f * std::atan(t.x) * Sign(a.m_AxisSign.x);
    const float ay = 2.0f * std::atan(t.y) * Sign(a.m_AxisSign.y);
    const float az = 2.0f * std::atan(t.z) * Sign(a.m_AxisSign.z);
    return {AngleToMuscle(ax, a.m_MinAngles.x, a.m_MaxAngles.x),
            AngleToMuscle(ay, a.m_MinAngles.y, a.m_MaxAngles.y),
            AngleToMuscle(az, a.m_MinAngles.z, a.m_MaxAngles.z), 0.0f};
}

void AxesComponentsToRotation(const Skeleton& skeleton, SkeletonPose& localPose, const float4& muscles,
                              int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    localPose.m_Transforms[node].q = axes == nullptr
                                         ? math::QuatNormalize({muscles.x, muscles.y, muscles.z, 1.0f})
                                         : AxesMusclesToRotation(*axes, muscles);
}

float4 RotationToAxesComponents(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t node)
{
    return AxesRotationToMuscles(*GetNodeAxes(skeleton, node), localPose.m_Transforms[node].q);
}

float4 ShortestArc(const float4& a, const float4& b)
{
    const float4 c = math::Cross3(a, b);
    // The scalar is |a||b|(1 + cos) and the vector's length |a||b| sin, which normalise to the
    // half angle without unit inputs. From x to y this gives (0, 0, 1, 1), a quarter turn about z.
    const float scalar = a.x * b.x + a.y * b.y + a.z * b.z + math::Length3(a) * math::Length3(b);
    return math::QuatNormalize({c.x, c.y, c.z, scalar});
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
    const float4 a = math::QuatRotate(math::QuatMul(rotation, axes->m_PostRotation), xAxis);
    const float4 b = math::QuatRotate(math::QuatMul(reference, axes->m_PostRotation), xAxis);
    // Both directions are in the parent's space, so the arc multiplies from the left.
    rotation = math::QuatNormalize(math::QuatMul(ShortestArc(a, b), rotation));
}

} // namespace trovant
