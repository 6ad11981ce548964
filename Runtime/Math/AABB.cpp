/*
 * Transforms and tests boxes held either as centre and half extents or as two corners, with
 * functions that share no changing state. The box overlap tests go axis by axis and stop at the
 * first one that separates the boxes. Transforms either weight the extents by the absolute matrix
 * or bound eight moved corners. Sphere tests use the squared point-to-box distance, except under
 * non-uniform scale, where the box is measured along its own axes in world space.
 */
#include "Runtime/Math/AABB.h"

#include <cmath>
#include <limits>

const AABB AABB::zero{};

namespace
{
Vector3f Column(const Matrix4x4f& m, int column)
{
    return {m.Get(0, column), m.Get(1, column), m.Get(2, column)};
}

// Minimum and maximum of the eight corners transformed by the affine part.
MinMaxAABB BoundsOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& matrix)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(corners[i]);
        bounds.m_Min = Min(bounds.m_Min, p);
        bounds.m_Max = Max(bounds.m_Max, p);
    }
    return bounds;
}

bool SphereOverlapOrthogonalScale(const AABB& box, const Matrix4x4f& m, uint32_t flags, const Sphere& sphere)
{
    const float f = (flags & kUniformScaleTransform) != 0 ? 1.0f / Magnitude(Column(m, 0)) : 1.0f;
    const Vector3f offset = sphere.center - m.GetPosition();
    // The columns carry the scale, so dividing by it once gives unit axes and once more gives
    // local units, hence f squared. With scale 2 and an offset of 6 along the first axis, 12 *
    // 0.25 gives 3, and the radius is halved. The columns must be perpendicular.
    const Vector3f local =
        Vector3f(Dot(offset, Column(m, 0)), Dot(offset, Column(m, 1)), Dot(offset, Column(m, 2))) * (f * f);
    return AABBSphereOverlap(box, Sphere{local, f * sphere.radius});
}

bool SphereOverlapNonUniformScale(const AABB& box, const Matrix4x4f& m, const Sphere& sphere)
{
    const Vector3f d = sphere.center - m.MultiplyPoint3(box.m_Center);
    const float r2 = sphere.radius * sphere.radius;
    if (SqrMagnitude(d) < r2)
        return true;
    Vector3f columns[3], axes[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        columns[i] = Column(m, i);
        lengths[i] = Magnitude(columns[i]);
        axes[i] = columns[i] / lengths[i];
    }
    float largestDot = 0.0f;
    for (int i = 0; i < 3; ++i)
        largestDot = std::max(largestDot, std::fabs(Dot(axes[i], axes[(i + 1) % 3])));
    const bool skewed = largestDot > 1e-4f;
    float halfSizes[3];
    if (skewed)
    {
        Matrix4x4f basis;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        Matrix4x4f inverse;
        Matrix4x4f::InvertGeneral3D(basis, inverse);
        for (int i = 0; i < 3; ++i)
        {
            // Each row of the inverse is perpendicular to the other two axes, so it is the normal
            // of one pair of faces, and the half size becomes half the gap between them. A
            // vanishing row gives a zero axis, which separates nothing.
            const Vector3f row(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
            const float length = Magnitude(row);
            axes[i] = length < 1e-5f ? Vector3f() : row / length;
            halfSizes[i] = box.m_Extent[i] * Dot(columns[i], axes[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            halfSizes[i] = box.m_Extent[i] * lengths[i];
    }
    float u[3];
    for (int i = 0; i < 3; ++i)
        u[i] = std::max(0.0f, std::fabs(Dot(d, axes[i])) - std::fabs(halfSizes[i]));
    // These normals are not perpendicular, so their squares cannot be summed; the largest gap is a
    // lower bound of the distance. Gaps 3, 4, 0 with radius 4.5 pass here, while the sum below
    // would give 25 against 20.25 and fail.
    if (skewed)
        return std::max(u[0], std::max(u[1], u[2])) < sphere.radius;
    return u[0] * u[0] + u[1] * u[1] + u[2] * u[2] < r2;
}
} // namespace

void AABB::CornerPoints(Vector3f corners[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives +x, -y, +z.
        const Vector3f sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[i] = m_Center + Scale(m_Extent, sign);
    }
}

bool AABB::IsContainedIn(const AABB& other) const
{
    const Vector3f min = GetMin(), max = GetMax();
    const Vector3f otherMin = other.GetMin(), otherMax = other.GetMax();
    for (int axis = 0; axis < 3; ++axis)
        if (min[axis] < otherMin[axis] || max[axis] > otherMax[axis])
            return false;
    return true;
}

void MinMaxAABB::CornerPoints(Vector3f corners[8]) const
{
    for (int face = 0; face < 2; ++face)
    {
        const float z = face == 0 ? m_Min.z : m_Max.z;
        corners[4 * face + 0] = {m_Min.x, m_Min.y, z};
        corners[4 * face + 1] = {m_Max.x, m_Min.y, z};
        corners[4 * face + 2] = {m_Max.x, m_Max.y, z};
        corners[4 * face + 3] = {m_Min.x, m_Max.y, z};
    }
}

float PointToAABBSqrDistance(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Only the part beyond the half extent counts: for a box at the origin with half extents
        // 1, the point (3, 0.5, -2) adds 4, 0 and 1, giving 5.
        const float d = point[axis] - box.m_Center[axis];
        const float e = box.m_Extent[axis];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    AABB result;
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    for (int row = 0; row < 3; ++row)
    {
        float extent = 0.0f;
        // Absolute values take the worst sign on each axis: half extents of 1 turned 45 degrees
        // about z become about 1.414 in x and y and stay 1 in z.
        for (int column = 0; column < 3; ++column)
            extent += std::fabs(matrix.Get(row, column)) * box.m_Extent[column];
        result.m_Extent[row] = extent;
    }
    return result;
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.CornerPoints(corners);
    const MinMaxAABB bounds = BoundsOfTransformedCorners(corners, matrix);
    return AABB{(bounds.m_Max + bounds.m_Min) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f};
}

MinMaxAABB TransformMinMaxAABBByCorners(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.CornerPoints(corners);
    return BoundsOfTransformedCorners(corners, matrix);
}

bool AABBOverlap(const AABB& a, const AABB& b)
{
    // The negated comparison turns a NaN into no overlap, whereas MinMaxAABBOverlap looks for
    // separation and does not find it on an axis with a NaN.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    return true;
}

bool AABBOverlapInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) <= a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    return true;
}

bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.m_Min[axis] > b.m_Max[axis] || a.m_Max[axis] < b.m_Min[axis])
            return false;
    return true;
}

bool MinMaxAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!MinMaxAABBOverlap(a, b))
        return false;
    // The result is built before the assignment, so out may be a or b. Boxes that touch give zero
    // thickness on that axis.
    out = MinMaxAABB{Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max)};
    return true;
}

bool AABBSphereOverlap(const AABB& box, const Sphere& sphere)
{
    // A sphere of radius 0 never overlaps, even inside the box, because 0 is not less than 0.
    return PointToAABBSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool TransformedAABBSphereOverlap(const AABB& localBox, const Matrix4x4f& localToWorld, uint32_t scaleFlags,
                                  const Sphere& sphere)
{
    // The non-uniform bit wins when both bits are set.
    if ((scaleFlags & kNonUniformScaleTransform) == 0)
        return SphereOverlapOrthogonalScale(localBox, localToWorld, scaleFlags, sphere);
    return SphereOverlapNonUniformScale(localBox, localToWorld, sphere);
}
