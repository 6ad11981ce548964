/*
 * Registers the 3D hit record's fields with the class builder and hands its stored collider to
 * scripts as a Collider reference.
 */
#include "Scripts/EngineAPI/Physics/RaycastHit.h"

namespace OrvelEngine
{
calvex::Ref<Collider> RaycastHit::get_collider() const
{
    // The cast is unchecked; a null pointer stays null.
    return calvex::Ref<Collider>(static_cast<Collider*>(m_Collider.Get()));
}

void ReflectRaycastHit(calvex::ClassBuilder<RaycastHit>& r)
{
    using calvex::FA::Private;
    r.Field("m_Point", &RaycastHit::m_Point, Private);
    r.Field("m_Normal", &RaycastHit::m_Normal, Private);
    r.Field("m_FaceID", &RaycastHit::m_FaceID, Private);
    r.Field("m_Distance", &RaycastHit::m_Distance, Private);
    r.Field("m_UV", &RaycastHit::m_UV, Private);
    r.Field("m_Collider", &RaycastHit::m_Collider, Private);
}
} // namespace OrvelEngine
