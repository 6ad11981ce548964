/*
 * Forwards each rigid body member to an engine call, passing this object as the first argument and
 * keeping no state of its own. Flags cross by value and quaternions by address, so a rotation is
 * read into a local or sent from one.
 */
#include "Scripts/EngineAPI/Physics/Rigidbody.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, bool)> s_SetUseGravity{"OrvelEngine.Rigidbody::set_useGravity(System.Boolean)"};
InternalCall<void(MObject*, bool)> s_SetIsKinematic{"OrvelEngine.Rigidbody::set_isKinematic(System.Boolean)"};
InternalCall<void(MObject*, Quaternion*)> s_GetRotation{
    "OrvelEngine.Rigidbody::INTERNAL_get_rotation(OrvelEngine.Quaternion&)"};
InternalCall<void(MObject*, Quaternion*)> s_MoveRotation{
    "OrvelEngine.Rigidbody::INTERNAL_CALL_MoveRotation(OrvelEngine.Rigidbody,OrvelEngine.Quaternion&)"};
} // namespace

void Rigidbody::Reflect(calvex::ClassBuilder<Rigidbody>& r)
{
    r.Method("set_useGravity", &Rigidbody::set_useGravity, Public);
    r.Method("set_isKinematic", &Rigidbody::set_isKinematic, Public);
    r.Method("get_rotation", &Rigidbody::get_rotation, Public);
    r.Method("MoveRotation", &Rigidbody::MoveRotation, Public);
}

void Rigidbody::set_useGravity(bool use)
{
    s_SetUseGravity(this, use);
}

void Rigidbody::set_isKinematic(bool kinematic)
{
    s_SetIsKinematic(this, kinematic);
}

Quaternion Rigidbody::get_rotation()
{
    // Zeroed first, so the returned value is defined even if the call does not write it.
    Quaternion rotation{};
    s_GetRotation(this, &rotation);
    return rotation;
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    // Points at this call's own copy, so the caller's quaternion cannot change.
    s_MoveRotation(this, &rotation);
}
} // namespace OrvelEngine
