/*
 * Registers a 2D contact's point, normal and both colliders with the class builder as private
 * fields, named as the members are.
 */
#include "Scripts/EngineAPI/Physics/ContactPoint2D.h"

namespace OrvelEngine
{
void ReflectContactPoint2D(calvex::ClassBuilder<ContactPoint2D>& r)
{
    using calvex::FA::Private;
    r.Field("m_Point", &ContactPoint2D::m_Point, Private);
    r.Field("m_Normal", &ContactPoint2D::m_Normal, Private);
    r.Field("m_Collider", &ContactPoint2D::m_Collider, Private);
    r.Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, Private);
}
} // namespace OrvelEngine
