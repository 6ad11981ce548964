/*
 * Drives a kit capsule shape from a CapsuleRecord. Radius, direction and scale changes recompute
 * the extents through ComputeCapsuleRadiusAndHeight; centre and direction changes also move the
 * shape's frame, which GetColliderWorldPose gives. Without a shape the setters only store, and
 * Create reads the record later.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/Scene/Transform.h"

namespace
{
void SetExtents(pkit::Geometry& geometry, const CapsuleExtents& extents)
{
    // The kit's half height covers the cylinder without its caps: a radius of 1 and a cylinder
    // length of 4 give a half height of 2 and a capsule 6 long.
    geometry.radius = extents.radius;
    geometry.halfHeight = 0.5f * extents.cylinderLength;
}
} // namespace

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Capsule.radius)
        return;
    m_Capsule.radius = radius;
    if (m_Shape != nullptr)
        ApplyExtents();
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    if (direction == m_Capsule.direction)
        return;
    m_Capsule.direction = direction;
    if (m_Shape == nullptr)
        return;
    // Another axis gives other extents and turns the shape's frame.
    ApplyExtents();
    TransformChanged(0x80000003u);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Capsule.center)
        return;
    m_Capsule.center = center;
    if (m_Shape != nullptr)
        TransformChanged(0x80000003u);
}

void CapsuleCollider::GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.TransformPoint(m_Capsule.center);
    // The direction's turn is applied first, in the capsule's own space, and the transform's
    // rotation after it; the other order would turn about world axes.
    rotation = transform.GetRotation() * CapsuleDirectionRotation(m_Capsule.direction);
}

void CapsuleCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    pkit::Geometry geometry;
    geometry.type = pkit::kGeometryCapsule;
    SetExtents(geometry, ComputeCapsuleRadiusAndHeight(*this, m_Capsule, Vector3f(1, 1, 1)));
    CreateWithGeometry(geometry, ignore);
}

void CapsuleCollider::ScaleChanged()
{
    ApplyExtents();
}

void CapsuleCollider::ApplyExtents()
{
    pkit::Geometry geometry = m_Shape->getGeometry();
    SetExtents(geometry, ComputeCapsuleRadiusAndHeight(*this, m_Capsule, Vector3f(1, 1, 1)));
    m_Shape->setGeometry(geometry);
    UpdateRigidbodyMass();
}
