/*
 * Gives scripts read access to one collision and lets them loop over its contact points. The
 * physics module writes the fields directly, so their layout is checked at compile time. The
 * transform and game object are derived through Owner, which prefers the body over the collider.
 * Looping goes through a separate enumerator object that refers back to the collision.
 */
#include "Scripts/EngineAPI/Physics/Collision.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"

using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
// The physics module fills a Collision through these offsets.
static_assert(CALVEX_OFFSETOF(Collision, m_Impulse) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollisionFields, m_Impulse));
// The plain struct counts offsets from its first field, the managed object from its header, so the
// header size is added. With a 16-byte header, a field at 12 would have to sit at 28. Reordering
// fields on one side alone stops the build here.
static_assert(CALVEX_OFFSETOF(Collision, m_RelativeVelocity) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollisionFields, m_RelativeVelocity));
static_assert(CALVEX_OFFSETOF(Collision, m_Rigidbody) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollisionFields, m_Rigidbody));
static_assert(CALVEX_OFFSETOF(Collision, m_Collider) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollisionFields, m_Collider));
static_assert(CALVEX_OFFSETOF(Collision, m_Contacts) ==
              calvex::kObjectHeaderSize + offsetof(ManagedCollisionFields, m_Contacts));

void Collision::Reflect(calvex::ClassBuilder<Collision>& r)
{
    using calvex::FA::Private;
    r.Field("m_Impulse", &Collision::m_Impulse, Private);
    r.Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, Private);
    r.Field("m_Rigidbody", &Collision::m_Rigidbody, Private);
    r.Field("m_Collider", &Collision::m_Collider, Private);
    r.Field("m_Contacts", &Collision::m_Contacts, Private);
    r.Method("get_relativeVelocity", &Collision::get_relativeVelocity, Public);
    r.Method("get_impulse", &Collision::get_impulse, Public);
    r.Method("get_rigidbody", &Collision::get_rigidbody, Public);
    r.Method("get_collider", &Collision::get_collider, Public);
    r.Method("get_contacts", &Collision::get_contacts, Public);
    r.Method("get_transform", &Collision::get_transform, Public);
    r.Method("get_gameObject", &Collision::get_gameObject, Public);
    r.Method("GetEnumerator", &Collision::GetEnumerator, Public);
}

void Collision::ContactEnumerator::Reflect(calvex::ClassBuilder<ContactEnumerator>& r)
{
    r.Implements<calvex::IEnumerator>();
    r.Field("outer", &ContactEnumerator::m_Outer, calvex::FA::Private);
    r.Field("currentIndex", &ContactEnumerator::m_CurrentIndex, calvex::FA::Private);
    r.Method("MoveNext", &ContactEnumerator::MoveNext);
    r.Property("Current", &ContactEnumerator::get_Current);
    r.Method("Reset", &ContactEnumerator::Reset);
}

// Each call makes a new enumerator with its own position, so nested loops over one collision do
// not disturb each other.
Ref<Collision::ContactEnumerator> Collision::GetEnumerator()
{
    return calvex::New<ContactEnumerator>(Ref<Collision>(this));
}

// Steps forward until the index equals the count, then stays there. From -1 with two contacts, it
// goes to 0 and 1 with true, then to 2 with false, and later calls keep answering false. A null
// array counts as empty.
bool Collision::ContactEnumerator::MoveNext()
{
    const Ref<calvex::Array<ContactPoint>> contacts = m_Outer->m_Contacts;
    const int32_t count = contacts.IsNull() ? 0 : contacts->GetLength();
    if (m_CurrentIndex < count)
        ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

Ref<calvex::MObject> Collision::ContactEnumerator::get_Current()
{
    const Ref<calvex::Array<ContactPoint>> contacts = m_Outer->m_Contacts;
    // Rejects the position before the first MoveNext, the one past the end and a null array, so
    // the array access below stays in range.
    if (contacts.IsNull() || m_CurrentIndex < 0 || m_CurrentIndex >= contacts->GetLength())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                               "Enumeration has either not started or has already finished.");
    return Ref<calvex::MObject>(
        calvex::Boxed<ContactPoint>::New((*contacts)[uint32_t(m_CurrentIndex)]).Get());
}

Ref<Rigidbody> Collision::get_rigidbody() const
{
    return m_Rigidbody;
}

Ref<Collider> Collision::get_collider() const
{
    return m_Collider;
}

Ref<calvex::Array<ContactPoint>> Collision::get_contacts() const
{
    return m_Contacts;
}

// Picks the body if it still exists, otherwise the collider. The collider is not tested, so the
// answer may be null or destroyed, and callers have to check it.
Ref<Component> Collision::Owner() const
{
    if (Object::Exists(Ref<Object>(m_Rigidbody.Get())))
        return Ref<Component>(m_Rigidbody.Get());
    return Ref<Component>(m_Collider.Get());
}

// Repeats the Exists test on what Owner gave, since both body and collider may be gone; the answer
// is then null. get_gameObject follows the same rule.
Ref<Transform> Collision::get_transform() const
{
    const Ref<Component> owner = Owner();
    return Object::Exists(Ref<Object>(owner.Get())) ? owner->get_transform() : Ref<Transform>();
}

Ref<GameObject> Collision::get_gameObject() const
{
    const Ref<Component> owner = Owner();
    return Object::Exists(Ref<Object>(owner.Get())) ? owner->get_gameObject() : Ref<GameObject>();
}

Ref<Component> Collision::get_other() const
{
    return Owner();
}
} // namespace OrvelEngine
