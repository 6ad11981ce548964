#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

#include <cstdint>

// Convex polygons clipped by planes, as shadow and light bounds fit their
// volumes to what is visible.

// Keeps the part on the plane's inner side (Sutherland-Hodgman); every
// crossing point is also appended to newEdgePoints, which the caller may use
// as the cap polygon. Two vertices or fewer give nothing. out is replaced;
// true when it has vertices.
bool ClipPolygonAgainstPlane(const Vector3f* polygon, int32_t vertexCount, const Plane& plane,
                             dynamic_array<Vector3f>& out, dynamic_array<Vector3f>& newEdgePoints);
// Clips every polygon (vertexCounts[i] vertices each, one after another in
// vertices) by the plane, projects what is left through matrix with division
// by w (0 where |w| <= 1e-7) and grows bounds by it; x and y of the result
// are then clamped to [-1, 1].
void ClipAndProjectPolygonBounds(const int32_t* vertexCounts, int32_t polygonCount, const Vector3f* vertices,
                                 const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);
// The faces of a volume (eight corners in frustum order) clipped to the box,
// each remaining vertex appended followed, when a ray from it against
// direction leaves the box at a distance >= 0, by that exit point.
void ClipBoxFacesAndSweep(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                          dynamic_array<Vector3f>& out);
