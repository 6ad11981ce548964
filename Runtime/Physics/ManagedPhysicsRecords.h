#pragma once

#include "Platform/Calvex/Ref.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstddef>
#include <cstdint>

// The records the 3D physics bindings and scripts exchange (the managed
// RaycastHit, ContactPoint and Collision add only accessors). A hit is
// the native hit's 48 bytes with the collider as its managed object;
// a contact point 32 bytes; the collision fields are the
// fields of a managed Collision after its header, in this order, which the
// physics module fills when it sends a collision message.
namespace OrvelEngine
{
struct ManagedRaycastHit
{
    Vector3 m_Point{};
    Vector3 m_Normal{};
    int32_t m_FaceID = 0; // -1 unless a triangle mesh was hit
    float m_Distance = 0.0f;
    Vector2 m_UV{};
    calvex::Ref<calvex::MObject> m_Collider;
};
static_assert(sizeof(ManagedRaycastHit) == 48 && offsetof(ManagedRaycastHit, m_Normal) == 12 &&
                  offsetof(ManagedRaycastHit, m_FaceID) == 24 &&
                  offsetof(ManagedRaycastHit, m_Distance) == 28 && offsetof(ManagedRaycastHit, m_UV) == 32 &&
                  offsetof(ManagedRaycastHit, m_Collider) == 40,
              "the native hit's layout");

struct ManagedContactPoint
{
    Vector3 m_Point{};
    Vector3 m_Normal{};
    int32_t m_ThisColliderInstanceID = 0;
    int32_t m_OtherColliderInstanceID = 0;
};
static_assert(sizeof(ManagedContactPoint) == 32 &&
              offsetof(ManagedContactPoint, m_ThisColliderInstanceID) == 24);

struct ManagedCollisionFields
{
    Vector3 m_Impulse{};          // the same for both bodies
    Vector3 m_RelativeVelocity{}; // negated for the second body
    calvex::Ref<calvex::MObject> m_Rigidbody;
    calvex::Ref<calvex::MObject> m_Collider;
    calvex::Ref<calvex::MObject> m_Contacts; // ContactPoint[]
};
static_assert(offsetof(ManagedCollisionFields, m_Rigidbody) == 24 && sizeof(ManagedCollisionFields) == 48);
} // namespace OrvelEngine
