/*
 * Registers the collision message's fields and getters with the class builder and answers the
 * getters from the values stored in it. The compile-time checks tie member offsets to the native
 * record, so moving a member on one side alone stops the build. The transform and game object are
 * not stored: each call asks Owner for the rigid body or the collider and reads them from there.
 */
#include "Scripts/EngineAPI/Physics/Collision2D.h"

using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
// The 2D physics module fills a Collision2D through these offsets.
static_assert(CALVEX_OFFSETOF(Collision2D, m_Rigidbody) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollision2DFields, m_Rigidbody));
static_assert(CALVEX_OFFSETOF(Collision2D, m_Collider) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollision2DFields, m_Collider));
static_assert(CALVEX_OFFSETOF(Collision2D, m_Contacts) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollision2DFields, m_Contacts));
static_assert(CALVEX_OFFSETOF(Collision2D, m_RelativeVelocity) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollision2DFields, m_RelativeVelocity));
static_assert(CALVEX_OFFSETOF(Collision2D, m_Enabled) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollision2DFields, m_Enabled));

void Collision2D::Reflect(calvex::ClassBuilder<Collision2D>& r)
{
    using calvex::FA::Private;
    r.Field("m_Rigidbody", &Collision2D::m_Rigidbody, Private);
    r.Field("m_Collider", &Collision2D::m_Collider, Private);
    r.Field("m_Contacts", &Collision2D::m_Contacts, Private);
    r.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, Private);
    r.Field("m_Enabled", &Collision2D::m_Enabled, Private);
    r.Method("get_enabled", &Collision2D::get_enabled, Public);
    r.Method("get_rigidbody", &Collision2D::get_rigidbody, Public);
    r.Method("get_collider", &Collision2D::get_collider, Public);
    r.Method("get_contacts", &Collision2D::get_contacts, Public);
    r.Method("get_relativeVelocity", &Collision2D::get_relativeVelocity, Public);
    r.Method("get_transform", &Collision2D::get_transform, Public);
    r.Method("get_gameObject", &Collision2D::get_gameObject, Public);
}

// Hands out the stored reference with no liveness check, unlike get_transform, so a caller may
// receive a body destroyed since the collision.
Ref<Rigidbody2D> Collision2D::get_rigidbody() const
{
    return m_Rigidbody;
}

Ref<Collider2D> Collision2D::get_collider() const
{
    return m_Collider;
}

Ref<calvex::Array<ContactPoint2D>> Collision2D::get_contacts() const
{
    return m_Contacts;
}

// Picks the component that stands for the other side. A null or destroyed rigid body falls through
// to the collider, which is returned untested, so callers must check the result with
// Object::Exists before using it.
Ref<Component> Collision2D::Owner() const
{
    if (Object::Exists(Ref<Object>(m_Rigidbody.Get())))
        return Ref<Component>(m_Rigidbody.Get());
    return Ref<Component>(m_Collider.Get());
}

Ref<Transform> Collision2D::get_transform() const
{
    const Ref<Component> owner = Owner();
    // With the body destroyed and the collider alive this gives the collider's transform; with
    // both gone it gives null instead of calling into a dead component.
    return Object::Exists(Ref<Object>(owner.Get())) ? owner->get_transform() : Ref<Transform>();
}

Ref<GameObject> Collision2D::get_gameObject() const
{
    const Ref<Component> owner = Owner();
    return Object::Exists(Ref<Object>(owner.Get())) ? owner->get_gameObject() : Ref<GameObject>();
}
} // namespace OrvelEngine
