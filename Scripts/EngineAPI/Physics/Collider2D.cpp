/*
 * Forwards a 2D collider's trigger switch, offset and attached-body lookup to the engine. The bool
 * goes by value, but the offset goes by address, as its managed signature takes a Vector2
 * reference.
 */
#include "Scripts/EngineAPI/Physics/Collider2D.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, bool)> s_SetIsTrigger{"OrvelEngine.Collider2D::set_isTrigger(System.Boolean)"};
InternalCall<void(MObject*, Vector2*)> s_SetOffset{
    "OrvelEngine.Collider2D::INTERNAL_set_offset(OrvelEngine.Vector2&)"};
InternalCall<MObject*(MObject*)> s_GetAttachedRigidbody{"OrvelEngine.Collider2D::get_attachedRigidbody()"};
} // namespace

void Collider2D::Reflect(calvex::ClassBuilder<Collider2D>& r)
{
    r.Method("set_isTrigger", &Collider2D::set_isTrigger, Public);
    r.Method("set_offset", &Collider2D::set_offset, Public);
    r.Method("get_attachedRigidbody", &Collider2D::get_attachedRigidbody, Public);
}

void Collider2D::set_isTrigger(bool trigger)
{
    s_SetIsTrigger(this, trigger);
}

void Collider2D::set_offset(Vector2 offset)
{
    // Points at the by-value parameter, so the caller's vector cannot be changed by the call.
    s_SetOffset(this, &offset);
}

Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    // Callers must test for null before using the body; the cast itself neither checks the type
    // nor raises.
    return Ref<Rigidbody2D>(static_cast<Rigidbody2D*>(s_GetAttachedRigidbody(this)));
}
} // namespace OrvelEngine
