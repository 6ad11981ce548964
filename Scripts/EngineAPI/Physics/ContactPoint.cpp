/*
 * Registers the contact's fields with the class builder as private; the two colliders are recorded
 * by instance ID, not as references.
 */
#include "Scripts/EngineAPI/Physics/ContactPoint.h"

namespace OrvelEngine
{
void ReflectContactPoint(calvex::ClassBuilder<ContactPoint>& r)
{
    using calvex::FA::Private;
    r.Field("m_Point", &ContactPoint::m_Point, Private);
    r.Field("m_Normal", &ContactPoint::m_Normal, Private);
    r.Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, Private);
    r.Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, Private);
}
} // namespace OrvelEngine
