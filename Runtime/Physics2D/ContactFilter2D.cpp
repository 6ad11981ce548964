/*
 * Applies its tests in order of body type, collider component, enabled state and layer, and the
 * first one that settles the pair ends the call.
 */
#include "Runtime/Physics2D/ContactFilter2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/box2d.h>

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody &&
        fixtureB->GetBody()->GetType() != b2_dynamicBody && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    auto* colliderA = reinterpret_cast<Collider2D*>(fixtureA->GetUserData().pointer);
    auto* colliderB = reinterpret_cast<Collider2D*>(fixtureB->GetUserData().pointer);
    // Fixtures without a collider, which CollisionListener2D ignores, are let through before any
    // component is read.
    if (colliderA == nullptr || colliderB == nullptr)
        return true;
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    // No effector component exists, so the layer matrix always decides.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Orvel::GameObject* objectA = colliderA->GetGameObject();
    const Orvel::GameObject* objectB = colliderB->GetGameObject();
    // A missing settings object or game object leaves the matrix unasked, and the pair is allowed
    // to touch.
    if (settings != nullptr && objectA != nullptr && objectB != nullptr &&
        settings->GetIgnoreLayerCollision(static_cast<int32_t>(objectA->GetLayer()),
                                          static_cast<int32_t>(objectB->GetLayer())))
        return false;
    return true;
}
