/*
 * Tests boxes, spheres and points against sets of planes, rejecting a volume as soon as one plane
 * has it wholly on the outer side. The packed tests read the groups PackPlanesForSimd fills and
 * handle four planes per step with SSE2, or lane by lane where that is not available. Each plane
 * is judged alone, so a volume outside the enclosed region near a corner can still pass.
 */
#include "Runtime/Math/Plane.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
// The signed distance of the box corner farthest along the normal; negative means the whole box is
// outside. With normal (0, 1, 0), distance 0, centre y -2 and extent y 3 it is 1, so the box
// passes.
float SignedBoxDistance(const AABB& box, const Plane& plane)
{
    return plane.GetDistanceToPoint(box.m_Center) + Dot(Abs(plane.normal), box.m_Extent);
}
} // namespace

bool AABBInsidePlanes(const AABB& box, const Plane* planes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (SignedBoxDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool AABBInsideMaskedPlanes(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Stops past the highest set bit and skips clear ones: mask 5 reads planes 0 and 2, then ends
    // at i = 3 because 8 > 5.
    for (uint32_t i = 0; i < 32 && (uint64_t(1) << i) <= mask; ++i)
        if ((mask & (1u << i)) != 0 && SignedBoxDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

int32_t PackPlanesForSimd(const Plane* planes, int32_t count, PackedPlaneGroup* packed)
{
    const int32_t groups = PackedPlaneGroupCount(count);
    for (int32_t g = 0; g < groups; ++g)
    {
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            // Six planes make two groups, with lanes 6 and 7 repeating plane 5, and the answer is
            // 8.
            const Plane& plane = planes[std::min(4 * g + lane, count - 1)];
            packed[g].x[lane] = plane.normal.x;
            packed[g].y[lane] = plane.normal.y;
            packed[g].z[lane] = plane.normal.z;
            packed[g].d[lane] = plane.distance;
        }
    }
    return 4 * groups;
}

#if defined(__SSE2__)
namespace
{
__m128 AbsPs(__m128 v)
{
    // -0.0f has only the sign bit set, so the and-not clears the sign of each lane.
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
} // namespace

bool AABBInsidePackedPlanes(const AABB& box, const PackedPlaneGroup* packed, int32_t paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y);
    const __m128 cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y);
    const __m128 ez = _mm_set1_ps(box.m_Extent.z);
    // Needs the padded count: a plain 6 would give one group and leave planes 4 and 5 untested.
    for (int32_t g = 0; g < paddedCount / 4; ++g)
    {
        // These loads require 16-byte alignment, which PackedPlaneGroup declares.
        const __m128 nx = _mm_load_ps(packed[g].x), ny = _mm_load_ps(packed[g].y);
        const __m128 nz = _mm_load_ps(packed[g].z), d = _mm_load_ps(packed[g].d);
        const __m128 centre =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_add_ps(_mm_mul_ps(nz, cz), d));
        const __m128 reach = _mm_add_ps(_mm_add_ps(_mm_mul_ps(AbsPs(nx), ex), _mm_mul_ps(AbsPs(ny), ey)),
                                        _mm_mul_ps(AbsPs(nz), ez));
        // One bit per lane, so a nonzero mask means at least one of the four planes rejects the
        // box.
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(centre, reach), _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
}

bool SphereInsidePackedPlanes(const Sphere& sphere, const PackedPlaneGroup* packed, int32_t paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.center.x), cy = _mm_set1_ps(sphere.center.y);
    const __m128 cz = _mm_set1_ps(sphere.center.z), minusRadius = _mm_set1_ps(-sphere.radius);
    for (int32_t g = 0; g < paddedCount / 4; ++g)
    {
        const __m128 distance = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(packed[g].x), cx), _mm_mul_ps(_mm_load_ps(packed[g].y), cy)),
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(packed[g].z), cz), _mm_load_ps(packed[g].d)));
        // The strict comparison lets a sphere that just touches a plane from outside pass.
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, minusRadius)) != 0)
            return false;
    }
    return true;
}
#else
bool AABBInsidePackedPlanes(const AABB& box, const PackedPlaneGroup* packed, int32_t paddedCount)
{
    for (int32_t g = 0; g < paddedCount / 4; ++g)
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane plane{{packed[g].x[lane], packed[g].y[lane], packed[g].z[lane]}, packed[g].d[lane]};
            if (SignedBoxDistance(box, plane) < 0.0f)
                return false;
        }
    return true;
}

bool SphereInsidePackedPlanes(const Sphere& sphere, const PackedPlaneGroup* packed, int32_t paddedCount)
{
    for (int32_t g = 0; g < paddedCount / 4; ++g)
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane plane{{packed[g].x[lane], packed[g].y[lane], packed[g].z[lane]}, packed[g].d[lane]};
            if (plane.GetDistanceToPoint(sphere.center) < -sphere.radius)
                return false;
        }
    return true;
}
#endif

float PointOutsidePlanesDistance(const Vector3f& point, const Plane* planes, int32_t count)
{
    float nearest = 0.0f;
    bool outside = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        // Distances here are negative, so the largest is the nearest: -5, -2 and 3 answer 2. The
        // flag admits the first one, which could not exceed the initial 0.
        if (distance < 0.0f && (!outside || distance > nearest))
        {
            nearest = distance;
            outside = true;
        }
    }
    return outside ? -nearest : 0.0f;
}
