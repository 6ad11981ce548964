/*
 * Computes the size and the frame of a capsule from its record and its collider's transform. Size
 * and orientation are separate steps: the extents carry the scale, and the frame holds position
 * and rotation alone. SetCapsuleHeight joins the record to a live shape by recomputing the extents
 * after storing the height.
 */
#include "Runtime/Physics/CapsuleGeometry.h"

#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumExtent = 1e-5f;

float Axis(const Vector3f& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A direction outside 0..2 measures along y, the capsule's usual axis.
int32_t ValidDirection(int32_t direction)
{
    return direction >= 0 && direction <= 2 ? direction : 1;
}
} // namespace

CapsuleExtents ComputeCapsuleRadiusAndHeight(const Collider& collider, const CapsuleRecord& capsule,
                                             const Vector3f& factor)
{
    const Vector3f lossy = collider.GetGameObject()->GetTransform()->GetWorldScaleLossy();
    const Vector3f s(lossy.x * factor.x, lossy.y * factor.y, lossy.z * factor.z);
    const int32_t direction = ValidDirection(capsule.direction);
    // Radius 0.5, height 2 and direction y at scale (1, 3, 2) give a length of 6, a radius of 0.5
    // x 2 = 1 and a cylinder of 6 - 2 = 4.
    const float length = std::max(std::fabs(capsule.height * Axis(s, direction)), kMinimumExtent);
    const float radius = capsule.radius * std::max(std::fabs(Axis(s, (direction + 1) % 3)),
                                                   std::fabs(Axis(s, (direction + 2) % 3)));
    float cylinder = length - 2.0f * radius;
    // Caps longer than the whole capsule would give a negative cylinder, and the result is then
    // nearly a sphere. The negated test also catches NaN, which a plain less-than would let
    // through.
    if (!(cylinder >= kMinimumExtent))
        cylinder = kMinimumExtent;
    return CapsuleExtents{std::max(radius, kMinimumExtent), cylinder};
}

void SetCapsuleHeight(Collider& collider, CapsuleRecord& capsule, float height)
{
    if (height != capsule.height)
        capsule.height = height;
    pkit::Shape* shape = collider.GetShape();
    if (shape == nullptr || shape->getGeometry().type != pkit::kGeometryCapsule)
        return;
    pkit::Geometry geometry = shape->getGeometry();
    geometry.halfHeight =
        0.5f * ComputeCapsuleRadiusAndHeight(collider, capsule, Vector3f(1, 1, 1)).cylinderLength;
    shape->setGeometry(geometry);
    collider.UpdateRigidbodyMass();
}

Quaternionf CapsuleDirectionRotation(int32_t direction)
{
    Quaternionf rotation;
    // Quarter turns: about y for direction z, and about -z for direction y. They take +x to -z and
    // to -y, which is the same capsule because its two ends are alike.
    if (direction == 2)
        rotation.y = rotation.w = 0.70710677f;
    else if (direction == 1)
    {
        rotation.z = -0.70710677f;
        rotation.w = 0.70710677f;
    }
    return rotation;
}

Matrix4x4f ComputeCapsuleWorldMatrix(const Collider& collider, const CapsuleRecord& capsule)
{
    const Transform& transform = *collider.GetGameObject()->GetTransform();
    Matrix4x4f matrix;
    matrix.SetTR(transform.TransformPoint(capsule.center),
                 transform.GetRotation() * CapsuleDirectionRotation(capsule.direction));
    return matrix;
}
