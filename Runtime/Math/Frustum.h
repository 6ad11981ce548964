#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3f.h"

// Frustum corners and the volumes shadow and light culling fit around them.
// Corners come eight at a time: the near plane (-x,-y), (+x,-y), (+x,+y),
// (-x,+y), then the far plane in the same order.

// The clip-space cube through clipToWorld with division by w; a corner whose
// |w| is at most 1e-7 is (0, 0, 0) rather than infinite.
void FrustumCornersFromClipToWorld(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// The part of the frustum between fractions nearFraction and farFraction of
// each near-to-far edge.
void FrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f slice[8]);
// A sphere around corners 0, 3, 5 and 7: the one on the far diagonal, else
// the one on the near -x edge, when it holds the other two; else the sphere
// through all four.
Sphere FrustumSliceEnclosingSphere(const Vector3f corners[8]);
// The sphere whose surface passes through the four points.
Sphere SphereThroughFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2,
                               const Vector3f& p3);
// The apex (the matrix's translation) and the four corners at depth distance
// of a square pyramid of half size distance / divisor, through the matrix.
void PyramidCornerPoints(const Matrix4x4f& matrix, float distance, float divisor, Vector3f points[5]);
// The six planes of a projection's clip volume (-w <= x, y, z <= w) in the
// space the matrix takes points from: left, right, bottom, top, near, far,
// each normalised (a degenerate plane is left as it comes).
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
