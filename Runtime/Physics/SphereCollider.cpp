/*
 * Keeps a sphere's centre and radius and builds a kit shape from them. The setters only store
 * their value while there is no shape. With one, a new radius resizes it in place and refreshes
 * the body's mass, while a new centre takes the same path as a moved transform.
 */
#include "Runtime/Physics/SphereCollider.h"

#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumRadius = 1e-5f;
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape != nullptr)
        ApplyRadius();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(0x80000003u);
}

Vector3f SphereCollider::GetWorldCenter() const
{
    return GetTransformRef().TransformPoint(m_Center);
}

// A radius of 0.5 under world scale (1, -3, 2) gives 1.5, since the largest absolute axis counts.
float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = GetTransformRef().GetWorldScaleLossy();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float radius = std::fabs(m_Radius * largest);
    // NaN compares false: it takes the minimum too.
    return radius >= kMinimumRadius ? radius : kMinimumRadius;
}

void SphereCollider::GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

void SphereCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    pkit::Geometry geometry;
    geometry.type = pkit::kGeometryCapsule;
    geometry.radius = GetScaledRadius();
    geometry.halfHeight = 0.0f;
    CreateWithGeometry(geometry, ignore);
}

void SphereCollider::ScaleChanged()
{
    ApplyRadius();
}

// Needs a live shape, which SetRadius checks for first. Starting from the shape's present geometry
// changes the radius alone.
void SphereCollider::ApplyRadius()
{
    pkit::Geometry geometry = m_Shape->getGeometry();
    geometry.radius = GetScaledRadius();
    m_Shape->setGeometry(geometry);
    UpdateRigidbodyMass();
}
