#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Collider;

// The capsule helpers of the 3D colliders, for a collider with a capsule's
// settings (the record below); the module interface's capsule height and the
// cloth's capsules go through them. The kit's capsule lies along x: a
// direction turns it onto y or z. No capsule collider class is part of this
// build.
struct CapsuleRecord
{
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1; // 0 x, 1 y, 2 z
    Vector3f center{0, 0, 0};
};

struct CapsuleExtents
{
    float radius;
    float cylinderLength;
};

// Radius and cylinder length at the collider's lossy world scale times factor:
// the length |height × s[direction]| and the radius (scaled by the larger of
// the other two axes) are at least 1e-5; the cylinder length is the length
// less both caps (with the radius before its clamp), at least 1e-5.
CapsuleExtents ComputeCapsuleRadiusAndHeight(const Collider& collider, const CapsuleRecord& capsule,
                                             const Vector3f& factor);
// Stores the height; a capsule shape gets half the new cylinder length as its
// half height (radius kept) and the body recomputes its mass.
void SetCapsuleHeight(Collider& collider, CapsuleRecord& capsule, float height);
// The rotation from the kit's x-axis capsule to the direction.
Quaternionf CapsuleDirectionRotation(int32_t direction);
// The capsule's frame: the world position of its centre, the transform's world
// rotation turned by the direction.
Matrix4x4f ComputeCapsuleWorldMatrix(const Collider& collider, const CapsuleRecord& capsule);
