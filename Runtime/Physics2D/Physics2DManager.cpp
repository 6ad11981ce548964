/*
 * Owns the process's Box2D world and keeps transforms in step with it. The two player loop hooks
 * drive it: FixedUpdate steps the world, writes body poses to transforms and then has the listener
 * send its messages, while DynamicUpdate places interpolated bodies between steps.
 * CreatePhysics2DWorld has to come first; until then the accessors give null and the hooks are not
 * set. The depth lists hold the bodies, and m_Interpolated is a subset rebuilt from them.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/Transform.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace
{
// The process's world: made by class 19's initializer, after the module.
struct Physics2DWorld
{
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    ContactFilter2D filter;
    CollisionListener2D listener;
};
Physics2DWorld* s_World = nullptr;

// The filter and listener live in s_World, not in the b2World, so a replaced world gets the same
// two objects.
void MakeWorld(Vector2f gravity)
{
    s_World->world = new b2World(b2Vec2(gravity.x, gravity.y));
    b2BodyDef ground;
    s_World->groundBody = s_World->world->CreateBody(&ground);
    s_World->world->SetContactFilter(&s_World->filter);
    s_World->world->SetContactListener(&s_World->listener);
}

void FreeWorld()
{
    s_World->world->DestroyBody(s_World->groundBody);
    delete s_World->world;
    s_World->world = nullptr;
    s_World->groundBody = nullptr;
}

void StepHook()
{
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->FixedUpdate();
}

void FrameHook()
{
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->DynamicUpdate();
}

// Rotation about the world z axis by angle radians.
Quaternionf ZRotation(float angle)
{
    return AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle);
}

bool IsFinite(float value)
{
    return std::isfinite(value);
}

// poseWritten is true just during the transform write, which marks that change as coming from
// physics. lastWrittenPose keeps what was written.
void SetPose(Rigidbody2D& body, Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    body.poseWritten = true;
    transform.SetPositionAndRotation(position, rotation);
    body.poseWritten = false;
    body.lastWrittenPose = {position, rotation};
}
} // namespace

Physics2DManager::Physics2DManager() = default;

Physics2DManager* GetPhysics2DManager()
{
    return static_cast<Physics2DManager*>(GetIPhysics2D());
}

b2World* Physics2DManager::GetWorld()
{
    return s_World != nullptr ? s_World->world : nullptr;
}

b2Body* Physics2DManager::GetGroundBody()
{
    return s_World != nullptr ? s_World->groundBody : nullptr;
}

CollisionListener2D* Physics2DManager::GetCollisionListener()
{
    return s_World != nullptr ? &s_World->listener : nullptr;
}

void Physics2DManager::MarkColliderContacts(const Collider2D& collider, int32_t code)
{
    if (s_World != nullptr)
        s_World->listener.MarkColliderContacts(collider, code);
}

void Physics2DManager::ForgetColliderContacts(const Collider2D& collider)
{
    if (s_World != nullptr)
        s_World->listener.ForgetColliderContacts(collider);
}

void Physics2DManager::ForgetRigidbodyContacts(const Rigidbody2D& body)
{
    if (s_World != nullptr)
        s_World->listener.ForgetRigidbodyContacts(body);
}

void CreatePhysics2DWorld()
{
    if (s_World != nullptr)
        return;
    s_World = new Physics2DWorld();
    MakeWorld(Vector2f(0.0f, -9.81f));
    GetPlayerLoopCallbacks().hooks[kHookPhysics2DStep] = &StepHook;
    GetPlayerLoopCallbacks().hooks[kHookPhysics2DPostStep] = &FrameHook;
}

void DestroyPhysics2DWorld()
{
    if (s_World == nullptr)
        return;
    // The hooks go first, so the player loop can't step a world that is being freed.
    GetPlayerLoopCallbacks().hooks[kHookPhysics2DStep] = nullptr;
    GetPlayerLoopCallbacks().hooks[kHookPhysics2DPostStep] = nullptr;
    FreeWorld();
    delete s_World;
    s_World = nullptr;
}

void RefreshEmptyPhysics2DWorld()
{
    if (s_World == nullptr)
        return;
    b2World& world = *s_World->world;
    // The ground body is counted too, so a count of 1 means no other bodies. The world is replaced
    // only when nothing is attached, since freeing it would destroy bodies and joints that others
    // still point to.
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 ||
        s_World->groundBody->GetFixtureList() != nullptr || s_World->groundBody->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    FreeWorld();
    MakeWorld(settings != nullptr ? settings->gravity : Vector2f(0.0f, -9.81f));
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    // Removing first keeps a body in one list at most, even when it is added again after its depth
    // changed. Depths past the last list share that list.
    RemoveFromDepthLists(body);
    const int32_t depth = std::min(body.GetGameObject()->GetTransform()->GetDepth(), kDepthListCount - 1);
    m_DepthLists[depth].push_back(&body);
    m_ListsChanged = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    RemoveFromDepthLists(body);
    // The body leaves m_Interpolated at once, as DynamicUpdate may run before the next step
    // rebuilds that list.
    std::erase(m_Interpolated, &body);
    m_ListsChanged = true;
}

void Physics2DManager::RemoveFromDepthLists(Rigidbody2D& body)
{
    for (std::vector<Rigidbody2D*>& list : m_DepthLists)
        if (std::erase(list, &body) != 0)
            return;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetWorld();
    if (world == nullptr)
        return;
    for (Rigidbody2D* body : m_Interpolated)
        if (body->IsBodyActive())
        {
            if (body->GetInterpolation() != Rigidbody2D::kInterpolateNone)
                body->SaveInterpolationPose();
            else
                body->ResetInterpolationPose(false);
        }
    // Noted before the step so that a body that falls asleep during it still gets its final pose
    // written below.
    for (const std::vector<Rigidbody2D*>& list : m_DepthLists)
        for (Rigidbody2D* body : list)
            body->awakeAtStepStart = !body->IsSleeping();
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const float dt = GetTimeManager().GetFixedDeltaTime();
    world->Step(dt, settings != nullptr ? settings->velocityIterations : 8,
                settings != nullptr ? settings->positionIterations : 3);
    SetTransformMessagesEnabled(false);
    if (m_ListsChanged)
        m_Interpolated.clear();
    // Lists are walked from shallow to deep, so that parents are written before their children,
    // the shared last list aside.
    for (const std::vector<Rigidbody2D*>& list : m_DepthLists)
        // A write may move bodies between lists (a script reparenting); walk a copy.
        for (Rigidbody2D* body : std::vector<Rigidbody2D*>(list))
        {
            if (!body->IsBodyActive())
                continue;
            body->ApplyPendingLinearVelocity();
            body->ApplyPendingAngularVelocity();
            if (m_ListsChanged && body->GetInterpolation() != Rigidbody2D::kInterpolateNone)
                m_Interpolated.push_back(body);
            if (!body->IsSleeping() || body->awakeAtStepStart)
                WriteStepPose(*body);
        }
    m_ListsChanged = false;
    SetTransformMessagesEnabled(true);
    // Every target of a pending record must outlive the pass.
    const bool wasDisallowed = IsDestroyImmediateDisallowed();
    SetDestroyImmediateDisallowed(true);
    s_World->listener.ReportCollisions();
    SetDestroyImmediateDisallowed(wasDisallowed);
}

void Physics2DManager::WriteStepPose(Rigidbody2D& body)
{
    const b2Body* library = body.GetBody();
    // The reset comes before the pose is read, as a NaN or infinity would otherwise go on into the
    // transform.
    if (!IsFinite(library->GetPosition().x) || !IsFinite(library->GetPosition().y) ||
        !IsFinite(library->GetAngle()))
        body.ResetNonFiniteBody();
    Transform& transform = *body.GetGameObject()->GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // x and y come from the body, z stays the transform's. The rotation then gets just the
    // difference: a transform at 0.5 radians about z with the body at 0.8 is turned by 0.3.
    position = Vector3f(library->GetPosition().x, library->GetPosition().y, position.z);
    // Only the twist about z follows the body: a tilt about x or y stays.
    rotation = ZRotation(library->GetAngle() - ZAngleOf(rotation)) * rotation;
    SetPose(body, transform, position, rotation);
    // DynamicUpdate writes poses too and changes lastWrittenPose, so the step's own result is kept
    // apart as the base for blending.
    body.lastStepPose = body.lastWrittenPose;
}

void Physics2DManager::DynamicUpdate()
{
    if (m_Interpolated.empty())
        return;
    SetTransformMessagesEnabled(false);
    m_RigidbodyMessagesEnabled = false;
    const TimeManager& time = GetTimeManager();
    // Time since the last fixed step: 0.015 s into a 0.02 s step gives t = 0.75.
    const float elapsed = float(time.GetCurTime()) - float(time.GetFixedTime());
    const float t = std::min(elapsed / time.GetFixedDeltaTime(), 1.0f);
    for (Rigidbody2D* body : m_Interpolated)
    {
        if (!body->IsBodyActive() || body->GetInterpolation() == Rigidbody2D::kInterpolateNone ||
            !body->IsInterpolationValid() || body->IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (body->GetInterpolation() == Rigidbody2D::kExtrapolate)
        {
            // Extrapolation goes on from the last step's pose by the elapsed time, not by the
            // capped t: a speed of 4 along x for 0.015 s moves it 0.06 ahead.
            const Vector2f velocity = body->GetLinearVelocity();
            position =
                body->lastStepPose.position + Vector3f(velocity.x * elapsed, velocity.y * elapsed, 0.0f);
            // The factor turns degrees into radians. Up to 1e-5 radians a second the turn is left
            // out and the step's rotation is used as it is.
            const float angularSpeed = body->GetAngularVelocityDegrees() * 0.017453292f;
            rotation = std::fabs(angularSpeed) > 1e-5f
                           ? ZRotation(angularSpeed * elapsed) * body->lastStepPose.rotation
                           : body->lastStepPose.rotation;
        }
        else
        {
            const float s = std::clamp(t, 0.0f, 1.0f);
            // Interpolation shows the body up to one step late: with s = 0.75, a previous x of 1
            // and a last x of 2 give 1.75.
            position = body->lastStepPose.position * s + body->previousStepPose.position * (1.0f - s);
            rotation = Slerp(body->previousStepPose.rotation, body->lastStepPose.rotation, s);
        }
        Transform& transform = *body->GetGameObject()->GetTransform();
        position.z = transform.GetPosition().z;
        SetPose(*body, transform, position, rotation);
    }
    m_RigidbodyMessagesEnabled = true;
    SetTransformMessagesEnabled(true);
}

Orvel::GameObject* Physics2DManager::GetHitGameObject(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // A collider attached to a body counts as part of it, so the body's object is given, which may
    // differ from the collider's own.
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false))
        return body->GetGameObject();
    return hit.collider->GetGameObject();
}
