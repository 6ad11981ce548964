#pragma once

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3f.h"

// Rays and segments against triangles and planes.
struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

// Moller-Trumbore; a hit at distance 0 counts, a determinant below 1e-6
// (ray in the triangle's plane) never hits.
bool RayTriangleHit(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& distance);
bool RayTriangleHit(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Hits ahead of the origin only (distance > 0); a ray within 1e-6 of
// parallel never hits and leaves distance alone; otherwise distance is
// written, hit or not.
bool RayPlaneHit(const Ray& ray, const Plane& plane, float& distance);
// The point where segment a-b crosses the plane, ends included.
bool SegmentPlaneHit(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point);
