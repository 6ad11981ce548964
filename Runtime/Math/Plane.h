#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// Planes and the box and sphere tests culling runs against them. A point p
// is on the inner side of a plane when Dot(normal, p) + distance >= 0.
struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
static_assert(sizeof(Plane) == 16);

// Four planes transposed for four-at-a-time tests: their x components, then
// y, then z, then the distances.
struct alignas(16) PackedPlaneGroup
{
    float x[4];
    float y[4];
    float z[4];
    float d[4];
};
static_assert(sizeof(PackedPlaneGroup) == 64);

// Groups needed for a plane count (count rounded up to four, over four).
constexpr int32_t PackedPlaneGroupCount(int32_t planeCount)
{
    return planeCount > 0 ? (planeCount + 3) / 4 : 0;
}

// True unless the box lies wholly outside one of the planes; a box exactly
// on a plane is inside. A count of 0 or less passes everything.
bool AABBInsidePlanes(const AABB& box, const Plane* planes, int32_t count);
inline bool AABBInsidePlanes(const AABB& box, const Plane planes[6])
{
    return AABBInsidePlanes(box, planes, 6);
}
// Only the planes whose bit is set (bit i = plane i); mask 0 passes everything.
bool AABBInsideMaskedPlanes(const AABB& box, const Plane* planes, uint32_t mask);

// Transposes count planes into groups of four (room for
// PackedPlaneGroupCount), the last plane repeated to fill the last group so
// padding never changes an answer; answers the padded count.
int32_t PackPlanesForSimd(const Plane* planes, int32_t count, PackedPlaneGroup* packed);
bool AABBInsidePackedPlanes(const AABB& box, const PackedPlaneGroup* packed, int32_t paddedCount);
bool SphereInsidePackedPlanes(const Sphere& sphere, const PackedPlaneGroup* packed, int32_t paddedCount);

// How far the point lies outside the nearest plane it is outside of (a
// positive value); 0 inside all of them or for no planes.
float PointOutsidePlanesDistance(const Vector3f& point, const Plane* planes, int32_t count);
