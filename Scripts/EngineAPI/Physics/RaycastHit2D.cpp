/*
 * Registers the 2D hit's fields and works out the collider, body and transform from the one stored
 * collider reference. The lookups run at call time, so the answers can change when objects are
 * destroyed after the cast.
 */
#include "Scripts/EngineAPI/Physics/RaycastHit2D.h"

using calvex::Ref;

namespace OrvelEngine
{
Ref<Collider2D> RaycastHit2D::get_collider() const
{
    return Ref<Collider2D>(static_cast<Collider2D*>(m_Collider.Get()));
}

Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    const Ref<Collider2D> collider = get_collider();
    // A miss has a null collider, so it must be tested before it is followed.
    return Object::Exists(Ref<Object>(collider.Get())) ? collider->get_attachedRigidbody()
                                                       : Ref<Rigidbody2D>();
}

Ref<Transform> RaycastHit2D::get_transform() const
{
    // When the collider and its live body sit on different objects, the body's transform wins.
    const Ref<Rigidbody2D> body = get_rigidbody();
    if (Object::Exists(Ref<Object>(body.Get())))
        return body->get_transform();
    const Ref<Collider2D> collider = get_collider();
    return Object::Exists(Ref<Object>(collider.Get())) ? collider->get_transform() : Ref<Transform>();
}

void ReflectRaycastHit2D(calvex::ClassBuilder<RaycastHit2D>& r)
{
    using calvex::FA::Private;
    r.Field("m_Centroid", &RaycastHit2D::m_Centroid, Private);
    r.Field("m_Point", &RaycastHit2D::m_Point, Private);
    r.Field("m_Normal", &RaycastHit2D::m_Normal, Private);
    r.Field("m_Distance", &RaycastHit2D::m_Distance, Private);
    r.Field("m_Fraction", &RaycastHit2D::m_Fraction, Private);
    r.Field("m_Collider", &RaycastHit2D::m_Collider, Private);
}
} // namespace OrvelEngine
