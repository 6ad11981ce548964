#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/ContactPoint.h"

#include <cstddef>

// What a collision message tells a script about the other side: its rigid
// body (null for a static collider) and collider, the contacts, the impulse
// (the same for both sides) and the relative velocity (negated for the
// second body). The physics module creates and fills it; scripts only read.
// A foreach over it visits the contacts in order.
namespace OrvelEngine
{
class Collision : public calvex::MObject
{
    CALVEX_CLASS(Collision, calvex::MObject);

public:
    class ContactEnumerator;

    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Vector3 get_impulse() const { return m_Impulse; }
    calvex::Ref<Rigidbody> get_rigidbody() const;
    calvex::Ref<Collider> get_collider() const;
    calvex::Ref<calvex::Array<ContactPoint>> get_contacts() const;
    // The rigid body's while it is alive, else the collider's.
    calvex::Ref<Transform> get_transform() const;
    calvex::Ref<GameObject> get_gameObject() const;
    // Each contact boxed, in the order of the contacts array.
    calvex::Ref<ContactEnumerator> GetEnumerator();

    [[deprecated("Use Collision.relativeVelocity instead.")]] Vector3 get_impactForceSum() const
    {
        return m_RelativeVelocity;
    }
    [[deprecated("Use Collision.relativeVelocity instead.")]] Vector3 get_frictionForceSum() const
    {
        return Vector3{0, 0, 0};
    }
    [[deprecated(
        "Please use Collision.rigidbody, Collision.transform or Collision.collider instead")]] calvex::
        Ref<Component>
        get_other() const;

    Vector3 m_Impulse{};
    Vector3 m_RelativeVelocity{};
    calvex::Ref<Rigidbody> m_Rigidbody;
    calvex::Ref<Collider> m_Collider;
    calvex::Ref<calvex::Array<ContactPoint>> m_Contacts;

private:
    calvex::Ref<Component> Owner() const;
};

class Collision::ContactEnumerator : public calvex::MObject, public calvex::IEnumerator
{
    CALVEX_CLASS(ContactEnumerator, calvex::MObject);

public:
    void Ctor(calvex::Ref<Collision> outer)
    {
        m_Outer = outer;
        m_CurrentIndex = -1;
    }
    // False past the last contact, and for a collision without contacts.
    bool MoveNext() override;
    // The boxed contact; InvalidOperationException before the first step or past the last.
    calvex::Ref<calvex::MObject> get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    calvex::Ref<Collision> m_Outer;
    int32_t m_CurrentIndex;
};
} // namespace OrvelEngine
