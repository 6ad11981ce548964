/*
 * Intersects rays and segments with triangles and planes by solving for the distance along the
 * direction, or the fraction along the segment. Near-zero divisors are rejected before dividing,
 * so parallel cases return early. Directions are not normalised, so a distance counts multiples of
 * the direction's length.
 */
#include "Runtime/Math/Ray.h"

#include <cmath>

bool RayTriangleHit(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& distance)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f t = ray.origin - a;
    // u and v are the weights of b and c. Dividing by the signed det makes both faces hit.
    const float u = Dot(t, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    distance = hit;
    return true;
}

bool RayTriangleHit(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float distance;
    return RayTriangleHit(ray, a, b, c, distance);
}

bool RayPlaneHit(const Ray& ray, const Plane& plane, float& distance)
{
    const float denominator = Dot(plane.normal, ray.direction);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    // Points on the plane satisfy Dot(normal, p) + distance = 0: normal (0, 1, 0), distance -2,
    // origin 0 and direction (0, 1, 0) give 2.
    distance = (-Dot(plane.normal, ray.origin) - plane.distance) / denominator;
    return distance > 0.0f;
}

bool SegmentPlaneHit(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point)
{
    const Vector3f ab = b - a;
    const float denominator = Dot(plane.normal, ab);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    point = a + ab * t;
    return true;
}
