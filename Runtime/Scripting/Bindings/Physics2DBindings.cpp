/*
 * Carries 2D physics calls from script to Physics2DManager and the collider classes, converting
 * vectors on the way in and hits or objects on the way out. The queries collect native results
 * first and then fill the managed record or array, with CopyHit and ManagedOf doing the
 * translation. A missing manager is treated as a query that found nothing. The collider members
 * resolve the native object from the handle and forward to it.
 */
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ManagedPhysics2DRecords.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstdint>

// The native halves of the 2D queries and of the 2D collider members. The
// queries pass mask and depth range on unchanged and answer no result with
// 0, null or an empty array; a null or destroyed collider raises a
// null-reference exception before anything else.
namespace
{
Vector2f FromManaged(const OrvelEngine::Vector2& v)
{
    return Vector2f(v.x, v.y);
}

OrvelEngine::Vector2 ToManaged(const Vector2f& v)
{
    return OrvelEngine::Vector2{v.x, v.y};
}

ScriptingObjectPtr ManagedOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// The managed record holds a counted reference where the native one holds the collider pointer,
// so a hit is copied field by field rather than written over the caller's record.
void CopyHit(const RaycastHit2D& from, OrvelEngine::ManagedRaycastHit2D& to)
{
    to.m_Centroid = ToManaged(from.centroid);
    to.m_Point = ToManaged(from.point);
    to.m_Normal = ToManaged(from.normal);
    to.m_Distance = from.distance;
    to.m_Fraction = from.fraction;
    // Unlike the fields above, this is not plain data: the native pointer becomes a managed
    // object, or null when the hit has no collider.
    to.m_Collider = ManagedOf(from.collider);
}

int32_t Raycast(OrvelEngine::Vector2* origin, OrvelEngine::Vector2* direction, float distance,
                int32_t layerMask, float minDepth, float maxDepth, OrvelEngine::ManagedRaycastHit2D* hit)
{
    Physics2DManager* physics = GetPhysics2DManager();
    if (physics == nullptr)
        return 0;
    RaycastHit2D found;
    // Script order and native order differ: distance comes before the mask from script but goes
    // after the hit buffer here. Distance and both depths are floats, so a swap would still
    // compile. The buffer is a single record, hence the 1 beside it.
    const int32_t count = physics->Raycast(FromManaged(*origin), FromManaged(*direction), layerMask, 0,
                                           &found, 1, distance, minDepth, maxDepth);
    // On a miss the caller's record is left as it was, so the returned 0 is what tells script not
    // to read it.
    if (count > 0)
        CopyHit(found, *hit);
    return count > 0 ? 1 : 0;
}

ScriptingArrayPtr RaycastAll(OrvelEngine::Vector2* origin, OrvelEngine::Vector2* direction, float distance,
                             int32_t layerMask, float minDepth, float maxDepth)
{
    // The stride of the managed array. It must be the size of the managed record, not of
    // RaycastHit2D, because it is used both to create the array and to find each element.
    constexpr int32_t kHitSize = sizeof(OrvelEngine::ManagedRaycastHit2D);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (Physics2DManager* physics = GetPhysics2DManager())
        physics->RaycastAll(FromManaged(*origin), FromManaged(*direction), layerMask, 0, hits, distance,
                            minDepth, maxDepth);
    // Built even when there is no manager or no hit; its length is then 0, so script need not
    // check for null.
    ScriptingArrayPtr array = NewScriptingArray(GetEngineScriptingClasses().raycastHit2D, kHitSize,
                                                static_cast<int64_t>(hits.size()));
    for (uint32_t i = 0; i < hits.size(); ++i)
        CopyHit(hits[i], *static_cast<OrvelEngine::ManagedRaycastHit2D*>(
                             GetScriptingArrayElementPtr(array, i, kHitSize)));
    return array;
}

ScriptingObjectPtr OverlapPoint(OrvelEngine::Vector2* point, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    Physics2DManager* physics = GetPhysics2DManager();
    return physics != nullptr
               ? ManagedOf(physics->OverlapPoint(FromManaged(*point), layerMask, minDepth, maxDepth))
               : nullptr;
}

ScriptingArrayPtr OverlapPointAll(OrvelEngine::Vector2* point, int32_t layerMask, float minDepth,
                                  float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (Physics2DManager* physics = GetPhysics2DManager())
        physics->OverlapPointAll(FromManaged(*point), layerMask, colliders, minDepth, maxDepth);
    // The element type is the Collider2D base, so colliders of different kinds can share the
    // array. Elements are references, hence the pointer-sized stride.
    ScriptingArrayPtr array =
        NewScriptingArray(GetScriptingClassForClassID(Collider2D::kClassID), sizeof(ScriptingObjectPtr),
                          static_cast<int64_t>(colliders.size()));
    // References are stored through SetScriptingArrayElementRef, not written into the element
    // memory as the hit records are.
    for (uint32_t i = 0; i < colliders.size(); ++i)
        SetScriptingArrayElementRef(array, i, ManagedOf(colliders[i]));
    return array;
}

void SetIsTrigger(ScriptingObjectPtr self, bool trigger)
{
    GetNativeObjectOrThrow<Collider2D>(self)->SetIsTrigger(trigger);
}

void SetOffset(ScriptingObjectPtr self, OrvelEngine::Vector2* offset)
{
    const Vector2f value = FromManaged(*offset);
    GetNativeObjectOrThrow<Collider2D>(self)->SetOffset(value);
}

ScriptingObjectPtr GetAttachedRigidbody(ScriptingObjectPtr self)
{
    // A collider with no body answers null.
    return ManagedOf(GetNativeObjectOrThrow<Collider2D>(self)->GetAttachedRigidbody(true));
}

void SetSize(ScriptingObjectPtr self, OrvelEngine::Vector2* size)
{
    const Vector2f value = FromManaged(*size);
    // Size is resolved on BoxCollider2D, while the trigger flag and offset use the Collider2D
    // base.
    GetNativeObjectOrThrow<BoxCollider2D>(self)->SetSize(value);
}
} // namespace

void RegisterPhysics2DBindings()
{
    // The INTERNAL_ names belong to bodies that take vectors by address; set_isTrigger and
    // get_attachedRigidbody do without them.
    RegisterBinding("OrvelEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &Raycast);
    RegisterBinding("OrvelEngine.Physics2D::INTERNAL_CALL_RaycastAll", &RaycastAll);
    RegisterBinding("OrvelEngine.Physics2D::INTERNAL_CALL_OverlapPoint", &OverlapPoint);
    RegisterBinding("OrvelEngine.Physics2D::INTERNAL_CALL_OverlapPointAll", &OverlapPointAll);
    RegisterBinding("OrvelEngine.Collider2D::set_isTrigger", &SetIsTrigger);
    RegisterBinding("OrvelEngine.Collider2D::INTERNAL_set_offset", &SetOffset);
    RegisterBinding("OrvelEngine.Collider2D::get_attachedRigidbody", &GetAttachedRigidbody);
    RegisterBinding("OrvelEngine.BoxCollider2D::INTERNAL_set_size", &SetSize);
}
