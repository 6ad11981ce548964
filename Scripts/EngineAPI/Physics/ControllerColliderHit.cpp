/*
 * Registers the hit's fields and accessors with the class builder, and answers the body, game
 * object and transform by asking the stored collider on each call, so they follow the collider's
 * present state.
 */
#include "Scripts/EngineAPI/Physics/ControllerColliderHit.h"

using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
void ControllerColliderHit::Reflect(calvex::ClassBuilder<ControllerColliderHit>& r)
{
    using calvex::FA::Private;
    using H = ControllerColliderHit;
    r.Field("m_Controller", &H::m_Controller, Private);
    r.Field("m_Collider", &H::m_Collider, Private);
    r.Field("m_Point", &H::m_Point, Private);
    r.Field("m_Normal", &H::m_Normal, Private);
    r.Field("m_MoveDirection", &H::m_MoveDirection, Private);
    r.Field("m_MoveLength", &H::m_MoveLength, Private);
    r.Field("m_Push", &H::m_Push, Private);
    r.Method("get_controller", &H::get_controller, Public);
    r.Method("get_collider", &H::get_collider, Public);
    r.Method("get_rigidbody", &H::get_rigidbody, Public);
    r.Method("get_gameObject", &H::get_gameObject, Public);
    r.Method("get_transform", &H::get_transform, Public);
    r.Method("get_point", &H::get_point, Public);
    r.Method("get_normal", &H::get_normal, Public);
    r.Method("get_moveDirection", &H::get_moveDirection, Public);
    r.Method("get_moveLength", &H::get_moveLength, Public);
    // Registered as a property because it has a setter as well. The flag is kept as an integer:
    // setting true stores 1, and reading treats any nonzero value as true.
    r.Property("push", &H::get_push, &H::set_push);
}

Ref<Rigidbody> ControllerColliderHit::get_rigidbody() const
{
    // m_Collider must be set before this call, as in the two getters below.
    return m_Collider->get_attachedRigidbody();
}

Ref<GameObject> ControllerColliderHit::get_gameObject() const
{
    return m_Collider->get_gameObject();
}

Ref<Transform> ControllerColliderHit::get_transform() const
{
    return m_Collider->get_transform();
}
} // namespace OrvelEngine
