#pragma once

#include "Runtime/Animation/Runtime/SkeletonPose.h"

#include <cstdint>

// A bone's muscle frame: where its three muscles turn it, relative to its
// parent (m_PreRotation) and to itself (m_PostRotation). x is the twist axis
// along the bone, y and z the two swing axes. A muscle value of -1 reaches
// m_MinAngles, +1 m_MaxAngles (radians, per axis); m_AxisSign flips an axis
// where its component is negative. m_AxesType orders twist and swing: 1 swing
// then twist, 2 twist then swing, 0 and 3 the plain tangent vector.
namespace trovant
{

struct Axes
{
    math::float4 m_PreRotation = math::kQuatIdentity;
    math::float4 m_PostRotation = math::kQuatIdentity;
    math::float4 m_AxisSign{1.0f, 1.0f, 1.0f, 1.0f};
    math::float4 m_MinAngles;
    math::float4 m_MaxAngles;
    float m_Length = 1.0f;
    int32_t m_AxesType = 0;

    static const char* GetTypeString() { return "Axes"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreRotation, "m_PreQ");
        transfer.Transfer(m_PostRotation, "m_PostQ");
        transfer.Transfer(m_AxisSign, "m_Sgn");
        transfer.Transfer(m_MinAngles, "m_LimitMin");
        transfer.Transfer(m_MaxAngles, "m_LimitMax");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_AxesType, "m_Type");
    }
};

// The node's Axes record, or null when it has none.
const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node);

// The local rotation of muscle values m (x, y, z; w unread) in the frame a.
math::float4 AxesMusclesToRotation(const Axes& a, const math::float4& m);
// The muscle values of local rotation q in the frame a; the inverse of
// AxesMusclesToRotation while q stays within the limits.
math::float4 AxesRotationToMuscles(const Axes& a, const math::float4& q);
// The tangents of half the axis angles of local rotation q in a's frame,
// before the axis signs and limits: the twist tangent is x.
math::float4 AxesRotationToTangents(const Axes& a, const math::float4& q);

// The node's local rotation from muscle values; a node without axes takes
// normalise(m.x, m.y, m.z, 1).
void AxesComponentsToRotation(const Skeleton& skeleton, SkeletonPose& localPose, const math::float4& muscles,
                              int32_t node);
// The muscle values of the node's local rotation; the node has axes.
math::float4 RotationToAxesComponents(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t node);
// Turns rotation so that the bone's x axis points where it points under
// reference, keeping rotation's twist; nothing for a node without axes.
void AlignBoneAxis(const Skeleton& skeleton, const math::float4& reference, math::float4& rotation,
                   int32_t node);

// The shortest-arc rotation from a to b (vector a x b, scalar a.b + |a||b|),
// normalised; opposite or zero vectors give what QuatNormalize makes of it.
math::float4 ShortestArc(const math::float4& a, const math::float4& b);

} // namespace trovant
