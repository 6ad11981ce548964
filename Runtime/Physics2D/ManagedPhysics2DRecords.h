#pragma once

#include "Platform/Calvex/Ref.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstddef>
#include <cstdint>

// The records the 2D physics module and scripts exchange (the managed
// RaycastHit2D, ContactPoint2D and Collision2D add only accessors). A hit is
// the native hit's 40 bytes with the collider as its managed object; a
// contact point 32 bytes; the collision fields are the fields of a managed
// Collision2D after its header, in this order, which the module fills when
// it sends a collision message.
namespace OrvelEngine
{
struct ManagedRaycastHit2D
{
    Vector2 m_Centroid{};
    Vector2 m_Point{};
    Vector2 m_Normal{};
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    calvex::Ref<calvex::MObject> m_Collider;
};
static_assert(sizeof(ManagedRaycastHit2D) == 40 && sizeof(ManagedRaycastHit2D) == sizeof(::RaycastHit2D) &&
                  offsetof(ManagedRaycastHit2D, m_Point) == offsetof(::RaycastHit2D, point) &&
                  offsetof(ManagedRaycastHit2D, m_Normal) == offsetof(::RaycastHit2D, normal) &&
                  offsetof(ManagedRaycastHit2D, m_Distance) == offsetof(::RaycastHit2D, distance) &&
                  offsetof(ManagedRaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction) &&
                  offsetof(ManagedRaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider),
              "the native hit's layout");

struct ManagedContactPoint2D
{
    Vector2 m_Point{};
    Vector2 m_Normal{};
    calvex::Ref<calvex::MObject> m_Collider;      // the other side's collider
    calvex::Ref<calvex::MObject> m_OtherCollider; // the receiver's own collider
};
static_assert(sizeof(ManagedContactPoint2D) == 32 && offsetof(ManagedContactPoint2D, m_Collider) == 16 &&
              offsetof(ManagedContactPoint2D, m_OtherCollider) == 24);

struct ManagedCollision2DFields
{
    calvex::Ref<calvex::MObject> m_Rigidbody; // null for a collider without a body
    calvex::Ref<calvex::MObject> m_Collider;
    calvex::Ref<calvex::MObject> m_Contacts; // ContactPoint2D[]
    Vector2 m_RelativeVelocity{};
    int32_t m_Enabled = 0; // the contact's enabled flag, 0 or 1
};
static_assert(offsetof(ManagedCollision2DFields, m_Contacts) == 16 &&
              offsetof(ManagedCollision2DFields, m_RelativeVelocity) == 24 &&
              offsetof(ManagedCollision2DFields, m_Enabled) == 32);
} // namespace OrvelEngine
