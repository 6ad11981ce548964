/*
 * Forwards a 3D collider's switches and its attached-body lookup to the engine. The managed object
 * goes along as the receiver, and no state is cached, so each getter reports what the engine holds
 * at that moment.
 */
#include "Scripts/EngineAPI/Physics/Collider.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<bool(MObject*)> s_GetEnabled{"OrvelEngine.Collider::get_enabled()"};
InternalCall<void(MObject*, bool)> s_SetEnabled{"OrvelEngine.Collider::set_enabled(System.Boolean)"};
// The body comes back as a plain MObject pointer; get_attachedRigidbody gives it its type.
InternalCall<MObject*(MObject*)> s_GetAttachedRigidbody{"OrvelEngine.Collider::get_attachedRigidbody()"};
InternalCall<void(MObject*, bool)> s_SetIsTrigger{"OrvelEngine.Collider::set_isTrigger(System.Boolean)"};
} // namespace

void Collider::Reflect(calvex::ClassBuilder<Collider>& r)
{
    r.Property("enabled", &Collider::get_enabled, &Collider::set_enabled);
    r.Method("get_attachedRigidbody", &Collider::get_attachedRigidbody, Public);
    r.Method("set_isTrigger", &Collider::set_isTrigger, Public);
}

bool Collider::get_enabled()
{
    return s_GetEnabled(this);
}

void Collider::set_enabled(bool enabled)
{
    s_SetEnabled(this, enabled);
}

Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    // The cast is unchecked and relies on the engine answering with a Rigidbody or null; null
    // stays null, as for a static collider.
    return Ref<Rigidbody>(static_cast<Rigidbody*>(s_GetAttachedRigidbody(this)));
}

void Collider::set_isTrigger(bool trigger)
{
    s_SetIsTrigger(this, trigger);
}
} // namespace OrvelEngine
