#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3f.h"

// Axis-aligned boxes in their two forms and the box routines culling,
// shadows, renderers and colliders share. Plain values, no state; the
// tolerances below decide what is drawn, so each is kept exactly.

// An axis-aligned box as centre and half extents.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    // Centre and extent 0, for callers that need an empty box.
    static const AABB zero;

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    // Centre +- extent with x varying fastest, then y, then z.
    void CornerPoints(Vector3f corners[8]) const;
    // Touching faces count as contained.
    bool IsContainedIn(const AABB& other) const;

    static const char* GetTypeString() { return "AABB"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};
static_assert(sizeof(AABB) == 24);

// An axis-aligned box as its minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    // The four corners at min.z counter-clockwise from min, then the same at
    // max.z (not the order of AABB::CornerPoints).
    void CornerPoints(Vector3f corners[8]) const;
};
static_assert(sizeof(MinMaxAABB) == 24);

// 0 inside or on the surface.
float PointToAABBSqrDistance(const Vector3f& point, const AABB& box);

// The centre through the affine part, the extent through the absolute 3x3.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// The bounds of the eight transformed corners (no division by w).
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
MinMaxAABB TransformMinMaxAABBByCorners(const MinMaxAABB& box, const Matrix4x4f& matrix);

// Strict: boxes that only touch do not overlap.
bool AABBOverlap(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool AABBOverlapInclusive(const AABB& a, const AABB& b);
bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b);
// The common box when they overlap (touching counts); out is left alone otherwise.
bool MinMaxAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
// Strict: a sphere just touching the box does not overlap it.
bool AABBSphereOverlap(const AABB& box, const Sphere& sphere);

// Bits of a renderer's transform type that the sphere test reads.
enum TransformScaleFlags : uint32_t
{
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};
// A box in local space, its local-to-world matrix with the transform type's
// scale flags, against a sphere in world space. Uniform or no scale moves the
// sphere into the box's space; non-uniform scale projects onto the box's axes
// (a skewed matrix with a looser test that never drops an overlapping box).
bool TransformedAABBSphereOverlap(const AABB& localBox, const Matrix4x4f& localToWorld, uint32_t scaleFlags,
                                  const Sphere& sphere);
