#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/EngineAPI/Physics/ContactPoint2D.h"

// What a 2D collision message tells a script about the other side: its 2D
// rigid body (null for a collider without one) and collider, the contacts
// and the relative velocity, both as the receiver sees them, and the
// contact's enabled flag. The 2D physics module creates and fills it;
// scripts only read.
namespace OrvelEngine
{
class Collision2D : public calvex::MObject
{
    CALVEX_CLASS(Collision2D, calvex::MObject);

public:
    int32_t get_enabled() const { return m_Enabled; }
    calvex::Ref<Rigidbody2D> get_rigidbody() const;
    calvex::Ref<Collider2D> get_collider() const;
    calvex::Ref<calvex::Array<ContactPoint2D>> get_contacts() const;
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    // The rigid body's while it is alive, else the collider's.
    calvex::Ref<Transform> get_transform() const;
    calvex::Ref<GameObject> get_gameObject() const;

    calvex::Ref<Rigidbody2D> m_Rigidbody;
    calvex::Ref<Collider2D> m_Collider;
    calvex::Ref<calvex::Array<ContactPoint2D>> m_Contacts;
    Vector2 m_RelativeVelocity{};
    int32_t m_Enabled = 0;

private:
    calvex::Ref<Component> Owner() const;
};
} // namespace OrvelEngine
