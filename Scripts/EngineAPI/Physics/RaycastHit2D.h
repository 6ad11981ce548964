#pragma once

#include "Runtime/Physics2D/ManagedPhysics2DRecords.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"

// One hit of a 2D ray cast as scripts read it: point, surface normal, the
// fraction of the cast segment and the collider hit (null for no hit). The
// ray casts write it; its layout is the native hit's.
namespace OrvelEngine
{
struct RaycastHit2D : ManagedRaycastHit2D
{
    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    calvex::Ref<Collider2D> get_collider() const;
    // The collider's attached 2D rigid body while the collider lives, else null.
    calvex::Ref<Rigidbody2D> get_rigidbody() const;
    // The rigid body's transform while it lives, else the collider's, else null.
    calvex::Ref<Transform> get_transform() const;
};
static_assert(sizeof(RaycastHit2D) == 40);

void ReflectRaycastHit2D(calvex::ClassBuilder<RaycastHit2D>& r);
} // namespace OrvelEngine
