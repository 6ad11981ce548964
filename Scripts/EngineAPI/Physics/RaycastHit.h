#pragma once

#include "Runtime/Physics/ManagedPhysicsRecords.h"
#include "Scripts/EngineAPI/Physics/Collider.h"

// One hit of a 3D ray cast as scripts read it: point, surface normal,
// distance from the origin, the triangle of a mesh hit and the collider hit
// (null for no hit). The
// ray casts write it; its layout is the native hit's.
namespace OrvelEngine
{
struct RaycastHit : ManagedRaycastHit
{
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // The source triangle of a triangle-mesh hit, -1 for other shapes.
    int32_t get_triangleIndex() const { return m_FaceID; }
    calvex::Ref<Collider> get_collider() const;
};
static_assert(sizeof(RaycastHit) == 48);

void ReflectRaycastHit(calvex::ClassBuilder<RaycastHit>& r);
} // namespace OrvelEngine
