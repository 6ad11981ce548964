/*
 * Caches the managed classes that 3D physics needs and builds the managed Collision object from a
 * buffered contact record. GetPhysicsScriptingClasses fills the cache on demand and Release
 * empties it, so callers should fetch it again instead of keeping the reference across a script
 * reload. CreateCollisionScriptObject writes straight into the managed object's memory, so the
 * field structs must match the managed layout.
 */
#include "Runtime/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ManagedPhysicsRecords.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstdint>

namespace
{
constexpr const char* kAssembly = "OrvelEngine.dll";
constexpr const char* kNameSpace = "OrvelEngine";

PhysicsScriptingClasses* s_Classes = nullptr;

void Release(CommonScriptingClasses&)
{
    OrvelDelete(s_Classes, kMemScriptManager);
    s_Classes = nullptr;
}

ScriptingObjectPtr ManagedOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

OrvelEngine::Vector3 ToManaged(const Vector3f& v)
{
    return OrvelEngine::Vector3{v.x, v.y, v.z};
}

int32_t InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (s_Classes != nullptr)
        return *s_Classes;
    // Stays true after Release clears the cache, so a later refill does not register the callbacks
    // a second time.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterScriptingClassCacheCallbacks(&Release, &Release);
        s_Registered = true;
    }
    s_Classes = OrvelNew<PhysicsScriptingClasses>(kMemScriptManager);
    s_Classes->clothSphereColliderPair = FindScriptingClass(kAssembly, kNameSpace, "ClothSphereColliderPair");
    s_Classes->collision = FindScriptingClassOrLog(kAssembly, kNameSpace, "Collision");
    s_Classes->contactPoint = FindScriptingClass(kAssembly, kNameSpace, "ContactPoint");
    s_Classes->controllerColliderHit =
        FindScriptingClassOrLog(kAssembly, kNameSpace, "ControllerColliderHit");
    s_Classes->raycastHit = FindScriptingClass(kAssembly, kNameSpace, "RaycastHit");
    return *s_Classes;
}

ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(classes.collision);
    if (object == nullptr)
        return nullptr;
    // Delivered to side 1, the record describes side 0, and the other way round.
    const int other = record.side == 1 ? 0 : 1;
    const int self = 1 - other;
    // The stored velocity is body 0's less body 1's. For side 0, other is 1 and the sign is -1,
    // giving body 1's less body 0's; for side 1 it is passed unchanged. Either way it is the other
    // body's velocity relative to the receiver.
    const float sign = record.side == 1 ? 1.0f : -1.0f;
    // The managed fields begin right after the object header, hence the offset.
    auto* fields = reinterpret_cast<OrvelEngine::ManagedCollisionFields*>(reinterpret_cast<uint8_t*>(object) +
                                                                          calvex::kObjectHeaderSize);
    fields->m_Impulse = ToManaged(record.impulse);
    fields->m_RelativeVelocity = ToManaged(record.relativeVelocity * sign);
    fields->m_Rigidbody = ManagedOf(record.bodies[other]);
    fields->m_Collider = ManagedOf(record.colliders[other]);

    const auto count = static_cast<uint32_t>(record.contacts.size());
    ScriptingArrayPtr contacts = NewScriptingArray(
        classes.contactPoint, sizeof(OrvelEngine::ManagedContactPoint), static_cast<int64_t>(count));
    fields->m_Contacts = contacts;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ContactPointRecord& from = record.contacts[i];
        auto* to = static_cast<OrvelEngine::ManagedContactPoint*>(
            GetScriptingArrayElementPtr(contacts, i, sizeof(OrvelEngine::ManagedContactPoint)));
        to->m_Point = ToManaged(from.point);
        // The two signs combine so that side 0 gets the kit's normal as stored (-1 times -1) and
        // side 1 gets it reversed.
        to->m_Normal = ToManaged(from.normal * sign * -1.0f);
        // The IDs come from the record's sides, not the contact's own collider pointers, which are
        // fixed in side 0's view; this way they swap with the receiver. A missing collider gives
        // 0.
        to->m_ThisColliderInstanceID = InstanceIDOf(record.colliders[self]);
        to->m_OtherColliderInstanceID = InstanceIDOf(record.colliders[other]);
    }
    return object;
}
