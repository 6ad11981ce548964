/*
 * Serves ray casts and the rigid body and collider members of the script physics API. A cast turns
 * the script vectors into a Ray with MakeRay, goes through the IRaycast interface, and has CopyHit
 * translate each native hit into its managed record. A direction too short to use and a missing
 * interface both count as no hit. The member bodies resolve the native object from the handle,
 * then forward a value or write one to an output address.
 */
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ManagedPhysicsRecords.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cmath>
#include <cstdint>

// The native halves of the ray casts and of the rigid body and collider
// members; a null or destroyed self raises a null-reference exception before
// anything else.
namespace
{
// Directions no longer than this hit nothing.
constexpr float kMinimumDirectionLength = 1e-5f;
Vector3f FromManaged(const OrvelEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

OrvelEngine::Vector3 ToManaged(const Vector3f& v)
{
    return OrvelEngine::Vector3{v.x, v.y, v.z};
}

ScriptingObjectPtr ManagedCollider(void* collider)
{
    // The hit holds its collider untyped, so this cast is right only if the pointer was stored as
    // a Collider*; one stored under another type could give a wrong address.
    return collider != nullptr ? GetOrCreateScriptingObject(static_cast<Collider*>(collider)) : nullptr;
}

// The ray along the normalised direction, or false for a zero direction;
// the distance stays as given.
bool MakeRay(const OrvelEngine::Vector3& origin, const OrvelEngine::Vector3& direction, Ray& ray)
{
    const Vector3f d = FromManaged(direction);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated greater-than so that a NaN length is refused too; a plain less-or-equal
    // test would let it through. The ray is left unfilled in that case, so callers must check the
    // result.
    if (!(length > kMinimumDirectionLength))
        return false;
    ray.origin = FromManaged(origin);
    // For a direction of (0, 3, 4) the length is 5 and the ray gets (0, 0.6, 0.8). The check above
    // keeps the division away from zero.
    ray.direction = d * (1.0f / length);
    return true;
}

void CopyHit(const RaycastHit& from, OrvelEngine::ManagedRaycastHit& to)
{
    to.m_Point = ToManaged(from.point);
    to.m_Normal = ToManaged(from.normal);
    to.m_FaceID = static_cast<int32_t>(from.faceIndex);
    to.m_Distance = from.distance;
    to.m_UV = OrvelEngine::Vector2{from.textureCoord.x, from.textureCoord.y};
    to.m_Collider = ManagedCollider(from.collider);
}

bool Raycast(OrvelEngine::Vector3* origin, OrvelEngine::Vector3* direction,
             OrvelEngine::ManagedRaycastHit* hit, float distance, int32_t layerMask, int32_t triggerMode)
{
    // Cleared before any early return, so a miss does not leave a collider from an earlier cast in
    // the caller's record. The other fields are written only on a hit.
    hit->m_Collider = nullptr;
    Ray ray;
    IRaycast* casts = GetIRaycast();
    if (!MakeRay(*origin, *direction, ray) || casts == nullptr)
        return false;
    RaycastHit found;
    // The mask changes type without losing bits: -1 from script becomes 0xFFFFFFFF, with all 32
    // bits set.
    if (!casts->Raycast(ray, static_cast<uint32_t>(layerMask), triggerMode, &found, distance))
        return false;
    CopyHit(found, *hit);
    return true;
}

ScriptingArrayPtr RaycastAll(OrvelEngine::Vector3* origin, OrvelEngine::Vector3* direction, float distance,
                             int32_t layerMask, int32_t triggerMode)
{
    const ScriptingClassPtr hitClass = GetPhysicsScriptingClasses().raycastHit;
    // Managed record size, used both to create the array and to step through it; the native
    // RaycastHit may differ in size.
    constexpr int32_t kHitSize = sizeof(OrvelEngine::ManagedRaycastHit);
    Ray ray;
    IRaycast* casts = GetIRaycast();
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    // When either test fails the list stays empty, and script receives an array of length 0 rather
    // than null.
    if (MakeRay(*origin, *direction, ray) && casts != nullptr)
        casts->RaycastAll(ray, static_cast<uint32_t>(layerMask), triggerMode, hits, distance);
    ScriptingArrayPtr array = NewScriptingArray(hitClass, kHitSize, static_cast<int64_t>(hits.size()));
    for (uint32_t i = 0; i < hits.size(); ++i)
        CopyHit(hits[i], *static_cast<OrvelEngine::ManagedRaycastHit*>(
                             GetScriptingArrayElementPtr(array, i, kHitSize)));
    return array;
}

void SetUseGravity(ScriptingObjectPtr self, bool use)
{
    GetNativeObjectOrThrow<Rigidbody>(self)->SetUseGravity(use);
}

void SetIsKinematic(ScriptingObjectPtr self, bool kinematic)
{
    GetNativeObjectOrThrow<Rigidbody>(self)->SetIsKinematic(kinematic);
}

void GetRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* out)
{
    // The body is resolved before the output address is written, so on a raise the caller's value
    // is untouched.
    const Quaternionf q = GetNativeObjectOrThrow<Rigidbody>(self)->GetRotation();
    *out = OrvelEngine::Quaternion{q.x, q.y, q.z, q.w};
}

void MoveRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* rotation)
{
    // Components go over in x, y, z, w order and are not normalised here, so a non-unit rotation
    // is passed on as given.
    GetNativeObjectOrThrow<Rigidbody>(self)->MoveRotation(
        Quaternionf(rotation->x, rotation->y, rotation->z, rotation->w));
}

bool GetColliderEnabled(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Collider>(self)->GetEnabled();
}

void SetColliderEnabled(ScriptingObjectPtr self, bool enabled)
{
    GetNativeObjectOrThrow<Collider>(self)->SetEnabled(enabled);
}

ScriptingObjectPtr GetAttachedRigidbody(ScriptingObjectPtr self)
{
    Rigidbody* body = GetNativeObjectOrThrow<Collider>(self)->GetRigidbody();
    // A collider without a body gives script null, not an exception.
    return body != nullptr ? GetOrCreateScriptingObject(body) : nullptr;
}

void SetIsTrigger(ScriptingObjectPtr self, bool trigger)
{
    GetNativeObjectOrThrow<Collider>(self)->SetIsTrigger(trigger);
}

void GetCenter(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    *out = ToManaged(GetNativeObjectOrThrow<BoxCollider>(self)->GetCenter());
}

void SetCenter(ScriptingObjectPtr self, OrvelEngine::Vector3* center)
{
    // Center and size are resolved on BoxCollider, whereas the enabled state, trigger flag and
    // attached body use the Collider base.
    GetNativeObjectOrThrow<BoxCollider>(self)->SetCenter(FromManaged(*center));
}

void GetSize(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    *out = ToManaged(GetNativeObjectOrThrow<BoxCollider>(self)->GetSize());
}

void SetSize(ScriptingObjectPtr self, OrvelEngine::Vector3* size)
{
    GetNativeObjectOrThrow<BoxCollider>(self)->SetSize(FromManaged(*size));
}
} // namespace

void RegisterPhysicsBindings()
{
    // INTERNAL_ names mark bodies whose structs travel by address, as inputs or as outputs; the
    // plain get_ and set_ names pass single values directly.
    RegisterBinding("OrvelEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Raycast);
    RegisterBinding("OrvelEngine.Physics::INTERNAL_CALL_RaycastAll", &RaycastAll);
    RegisterBinding("OrvelEngine.Rigidbody::set_useGravity", &SetUseGravity);
    RegisterBinding("OrvelEngine.Rigidbody::set_isKinematic", &SetIsKinematic);
    RegisterBinding("OrvelEngine.Rigidbody::INTERNAL_get_rotation", &GetRotation);
    RegisterBinding("OrvelEngine.Rigidbody::INTERNAL_CALL_MoveRotation", &MoveRotation);
    RegisterBinding("OrvelEngine.Collider::get_enabled", &GetColliderEnabled);
    RegisterBinding("OrvelEngine.Collider::set_enabled", &SetColliderEnabled);
    RegisterBinding("OrvelEngine.Collider::get_attachedRigidbody", &GetAttachedRigidbody);
    RegisterBinding("OrvelEngine.Collider::set_isTrigger", &SetIsTrigger);
    RegisterBinding("OrvelEngine.BoxCollider::INTERNAL_get_center", &GetCenter);
    RegisterBinding("OrvelEngine.BoxCollider::INTERNAL_set_center", &SetCenter);
    RegisterBinding("OrvelEngine.BoxCollider::INTERNAL_get_size", &GetSize);
    RegisterBinding("OrvelEngine.BoxCollider::INTERNAL_set_size", &SetSize);
}
