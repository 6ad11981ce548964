// The script-side Collision2D of a buffered collision record, made once for
// every script receiver of a 2D collision message.
#include "Runtime/Physics2D/Physics2DManager.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionRecord2D.h"
#include "Runtime/Physics2D/ManagedPhysics2DRecords.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <cstdint>

namespace
{
// A null object gives a null wrapper, so a side without a rigid body reaches scripts as a null
// reference.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

OrvelEngine::Vector2 ToManaged(Vector2f value)
{
    return OrvelEngine::Vector2{value.x, value.y};
}
} // namespace

// data must point at a CollisionRecord2D; Deliver sends its pending copy and sets flipped first
// for the side being served. The contact array is built before the Collision2D that holds it. A
// missing class or a failed allocation returns null, so callers must allow for null.
void* Physics2DManager::CreateCollision2D(const void* data)
{
    const auto& record = *static_cast<const CollisionRecord2D*>(data);
    const EngineScriptingClasses& classes = GetEngineScriptingClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;
    // From the receiver's side: side A (flipped) sees B as the other and the values negated.
    const bool sideA = record.flipped;
    Rigidbody2D* otherBody = sideA ? record.rigidbodyB : record.rigidbodyA;
    Collider2D* otherCollider = sideA ? record.colliderB : record.colliderA;
    Collider2D* ownCollider = sideA ? record.colliderA : record.colliderB;
    // The stored normal points from A to B. With a stored normal of (0, 1), A's side gets (0, -1)
    // and B's side gets (0, 1), so both see it pointing from the other collider towards
    // themselves.
    const float sign = sideA ? -1.0f : 1.0f;
    const Vector2f normal(sign * record.normal.x, sign * record.normal.y);
    const Vector2f relativeVelocity(sign * record.relativeVelocity.x, sign * record.relativeVelocity.y);
    ScriptingObjectPtr otherWrapper = WrapperOf(otherCollider);
    ScriptingObjectPtr ownWrapper = WrapperOf(ownCollider);

    // The record has room for two points, so a count outside 0 to 2 is clamped before it sizes the
    // array and bounds the loop; a count of 0 gives an empty array.
    const int32_t pointCount = record.pointCount < 0 ? 0 : (record.pointCount > 2 ? 2 : record.pointCount);
    constexpr int32_t kPointSize = sizeof(OrvelEngine::ManagedContactPoint2D);
    ScriptingArrayPtr contacts = NewScriptingArray(classes.contactPoint2D, kPointSize, pointCount);
    if (contacts == nullptr)
        return nullptr;
    for (int32_t i = 0; i < pointCount; ++i)
    {
        auto* element = static_cast<OrvelEngine::ManagedContactPoint2D*>(
            GetScriptingArrayElementPtr(contacts, uint32_t(i), kPointSize));
        element->m_Point = ToManaged(record.points[i]);
        element->m_Normal = ToManaged(normal);
        element->m_Collider = otherWrapper;
        element->m_OtherCollider = ownWrapper;
    }
    ScriptingObjectPtr collision = calvex::Heap::NewObject(classes.collision2D);
    if (collision == nullptr)
        return nullptr;
    // The struct describes the fields alone, so the pointer has to skip the object header first.
    auto* fields = reinterpret_cast<OrvelEngine::ManagedCollision2DFields*>(
        reinterpret_cast<uint8_t*>(collision) + calvex::kObjectHeaderSize);
    fields->m_Rigidbody = WrapperOf(otherBody);
    fields->m_Collider = otherWrapper;
    fields->m_Contacts = contacts;
    fields->m_RelativeVelocity = ToManaged(relativeVelocity);
    fields->m_Enabled = record.enabled ? 1 : 0;
    return collision;
}
