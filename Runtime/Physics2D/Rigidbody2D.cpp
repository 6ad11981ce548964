/*
 * Ties a rigid body component to its Box2D body. CreateBody builds the body from the component's
 * fields and DestroyBody removes it; in between, the setters store a value and pass it on if a
 * body exists. Transform changes arrive as messages at OnTransformChanged, which moves the body
 * and restarts interpolation. MoveRotation lends the body a temporary velocity with no damping,
 * and ApplyPendingAngularVelocity later puts the saved velocity and the drag back. Colliders
 * change bodies by having their fixtures rebuilt.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/ClampOrDefault.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Scene/AnimatorMoveRecord.h"
#include "Runtime/Scene/Transform.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;

void Wake(b2Body& body)
{
    // SetAwake(true) on an awake body restarts its sleep timer, so frequent calls would keep it
    // from ever falling asleep.
    if (!body.IsAwake())
        body.SetAwake(true);
}

// Walks the hierarchy depth first; an inactive object ends its whole branch. It does not stop at a
// child with a rigid body of its own, so the list can hold colliders that belong to another body.
void CollectColliders(Transform& transform, std::vector<Collider2D*>& colliders)
{
    Orvel::GameObject& gameObject = *transform.GetGameObject();
    if (!gameObject.IsActiveInHierarchy())
        return;
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
        if (IsDerivedFromClassID(entry.component->GetClassID(), Collider2D::kClassID))
            colliders.push_back(static_cast<Collider2D*>(entry.component));
    for (Transform* child : transform.GetChildren())
        CollectColliders(*child, colliders);
}

// Returns a snapshot, so callers can destroy or rebuild fixtures while looping, which would break
// a walk along the body's own list.
std::vector<Collider2D*> AttachedColliders(b2Body& body)
{
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        colliders.push_back(reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer));
    // A collider with several fixtures appears once for each. Sorting puts the repeats side by
    // side, as unique needs; the resulting order is by address, not by hierarchy.
    std::sort(colliders.begin(), colliders.end());
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
    return colliders;
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleLayersChanged(Object* receiver, int32_t, const MessageData&)
{
    auto* body = static_cast<Rigidbody2D*>(receiver);
    if (body->GetBody() != nullptr)
        Wake(*body->GetBody());
}
} // namespace

float ZAngleOf(Quaternionf q)
{
    // q and -q are the same rotation. Making w non-negative keeps the result within -pi..pi: z = w
    // = -0.7071 would give -270 degrees, and after the flip gives 90.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return 2.0f * std::atan2(q.z, q.w);
}

// Searches from the object itself upwards and returns the nearest match. The excluded body is
// passed over, which lets a collider find its next body while its present one is going away.
Rigidbody2D* FindRigidbody2DInParents(Orvel::GameObject& gameObject, const Rigidbody2D* excluded)
{
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        Orvel::GameObject& owner = *transform->GetGameObject();
        auto* body = static_cast<Rigidbody2D*>(owner.GetComponentExactClass(Rigidbody2D::kClassID));
        if (body != nullptr && body != excluded && owner.IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Changes fields only; a live body keeps its old values until they are applied.
void Rigidbody2D::Reset()
{
    Orvel::Component::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Orvel::Component::CheckConsistency();
    ClampBodySettings();
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kInterpolateNone;
    // Mode 0 forbids sleep, 1 starts the body awake and 2 starts it asleep, as CreateBody reads
    // them.
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::ClampBodySettings()
{
    m_Mass = ClampOrDefault(m_Mass, kMinMass, kMaxMass, 1.0f);
    m_LinearDrag = ClampOrDefault(m_LinearDrag, 0.0f, kMaxDrag, 0.0f);
    m_AngularDrag = ClampOrDefault(m_AngularDrag, 0.0f, kMaxDrag, 0.05f);
    // The range is symmetric because a negative scale is allowed and makes the body rise against
    // gravity.
    m_GravityScale = ClampOrDefault(m_GravityScale, -kMaxGravityScale, kMaxGravityScale, 1.0f);
}

void Rigidbody2D::AfterLoad(int32_t mode)
{
    Orvel::Component::AfterLoad(mode);
    // The body comes first, since the steps below act on it. With mode 16 the settings are applied
    // and the colliders refiltered; with mode 4 the colliders are rebuilt and then refiltered;
    // with mode 1 nothing follows the creation.
    if (GetGameObject() != nullptr && GetGameObject()->IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    if ((mode & (1 | 4)) == 0)
        ApplySettings();
    if ((mode & 4) != 0 && GetGameObject() != nullptr)
    {
        std::vector<Collider2D*> colliders;
        CollectColliders(*GetGameObject()->GetTransform(), colliders);
        for (Collider2D* collider : colliders)
            if (collider->GetEnabled())
                collider->RecreateFixtures(false, nullptr);
    }
    if (mode == 0 || (mode & (4 | 16)) != 0)
        RefilterAttachedColliders();
}

void Rigidbody2D::ApplySettings()
{
    // SetMass warns and returns under auto-mass, so the mass data is recomputed here directly.
    if (m_UseAutoMass)
    {
        if (m_Body != nullptr)
            m_Body->ResetMassData();
    }
    else
        SetMass(m_Mass);
    SetDrag(m_LinearDrag, m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    m_InterpolationValid = false;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
}

void Rigidbody2D::CreateBody()
{
    Physics2DManager* manager = GetPhysics2DManager();
    b2World* world = Physics2DManager::GetWorld();
    // A second call, or one made before the world and manager exist, does nothing, so callers need
    // not check first.
    if (m_Body != nullptr || manager == nullptr || world == nullptr || GetGameObject() == nullptr)
        return;
    // Not every load runs CheckConsistency, and Box2D asserts on a negative damping.
    ClampBodySettings();
    Transform& transform = *GetGameObject()->GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    // The body of an inactive object stays at Box2D's default pose, the origin with angle zero.
    if (GetGameObject()->IsActiveInHierarchy())
    {
        def.position.Set(position.x, position.y);
        def.angle = ZAngleOf(rotation);
    }
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.allowSleep = m_SleepingMode != 0;
    def.awake = m_SleepingMode != 2;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.gravityScale = m_GravityScale;
    // Leads from the Box2D body back to this component, so the component must not be freed while
    // the body lives.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Later transform changes are compared with this pose to tell a real move from a tiny one.
    lastWrittenPose = {position, rotation};
    m_Body = world->CreateBody(&def);
    m_Body->ResetMassData();
    m_InterpolationValid = false;
    manager->AddRigidbody(*this);
    // Colliders already built (on the ground body or a body above) move onto this body.
    std::vector<Collider2D*> colliders;
    CollectColliders(transform, colliders);
    // Three tests pick the colliders to move: they have fixtures, those are not on this body yet,
    // and this is the nearest body above them. A child with its own active rigid body is found
    // first by its colliders, so they stay with it.
    for (Collider2D* collider : colliders)
        if (!collider->GetFixtures().empty() && collider->GetAttachedRigidbody(false) != this &&
            FindRigidbody2DInParents(*collider->GetGameObject(), nullptr) == this)
            collider->RecreateFixtures(false, nullptr);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    // The joints go before the body. Box2D destroys a body's joints along with it, which would
    // leave m_JointX and m_JointY pointing at freed memory.
    UpdateConstraintJoints(true);
    // Needs the body and its fixtures still in place, so it precedes their destruction.
    Physics2DManager::ForgetRigidbodyContacts(*this);
    Physics2DManager::GetWorld()->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    Orvel::Component::Deactivate(mode);
    if (m_Body == nullptr)
        return;
    // Tells two cases apart. If the object is still active, only this component is leaving, and
    // the colliders rebuild with this body excluded. Otherwise the whole object is going inactive
    // and their fixtures are destroyed. Either way this happens before the body goes, as its
    // fixtures would be freed with it.
    const bool stillActive = GetGameObject() != nullptr && GetGameObject()->IsActiveInHierarchy();
    for (Collider2D* collider : AttachedColliders(*m_Body))
        if (stillActive)
            collider->RecreateFixtures(false, this);
        else
            collider->DestroyFixtures(false);
    DestroyBody();
}

void Rigidbody2D::PrepareForDestroy()
{
    // One destroyed without being deactivated (an asset bundle's objects) takes its body out of the
    // world here, on the main thread: the world would step it after its memory is freed. The game
    // objects may have gone in an earlier batch, so the colliders on it lose their fixtures rather than
    // move to another body, and their pairs go first (ending a pair asks whether its game objects are
    // active).
    if (m_Body != nullptr)
        for (Collider2D* collider : AttachedColliders(*m_Body))
        {
            Physics2DManager::ForgetColliderContacts(*collider);
            collider->DestroyFixtures(false);
        }
    // Does nothing if Deactivate has already removed the body.
    DestroyBody();
    Orvel::Component::PrepareForDestroy();
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        ORVEL_LOG_WARNING("Mass cannot be set on the rigid-body when it is using auto-mass.");
        return;
    }
    // Reached only without auto-mass; with it the stored mass stays as it was.
    m_Mass = ClampOrDefault(mass, kMinMass, kMaxMass, 1.0f);
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetDrag(float linear, float angular)
{
    m_LinearDrag = ClampOrDefault(linear, 0.0f, kMaxDrag, 0.0f);
    m_AngularDrag = ClampOrDefault(angular, 0.0f, kMaxDrag, 0.05f);
    if (m_Body == nullptr)
        return;
    // While a restore is pending the damping belongs to the move in progress. The new drag is just
    // stored, and the pending-velocity method sets it when the move ends.
    if (!m_LinearRestorePending)
        m_Body->SetLinearDamping(m_LinearDrag);
    if (!m_AngularRestorePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampOrDefault(scale, -kMaxGravityScale, kMaxGravityScale, 1.0f);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A scale of zero gives a sleeping body no reason to move, so it is left asleep.
    if (m_GravityScale != 0.0f)
        Wake(*m_Body);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    // Box2D's SetType returns early when the type is unchanged, without waking the body, so it is
    // woken here.
    Wake(*m_Body);
    if (!kinematic)
        return;
    // During a pending move the body's velocity is the one driving it, so that is left alone. The
    // saved velocities are zeroed instead, and the body comes to rest when they are restored.
    if (m_LinearRestorePending || m_AngularRestorePending)
    {
        m_SavedLinearVelocity = Vector2f();
        m_SavedAngularVelocity = 0.0f;
        return;
    }
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    // On a live body mode 2 only allows sleep; starting asleep takes effect in CreateBody alone.
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != 0);
    if (mode == 0)
        Wake(*m_Body);
}

void Rigidbody2D::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints;
    UpdateConstraintJoints(false);
}

// Drops the position joints and, unless removeOnly is set, builds them again for the present
// constraints at the body's present place. It must run again whenever the body is teleported,
// because the joints are anchored where it stood.
void Rigidbody2D::UpdateConstraintJoints(bool removeOnly)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    b2World& world = *m_Body->GetWorld();
    for (b2Joint** joint : {&m_JointX, &m_JointY})
        if (*joint != nullptr)
        {
            world.DestroyJoint(*joint);
            *joint = nullptr;
        }
    // Joints cannot hold a kinematic body, which the solver treats as having infinite mass.
    if (removeOnly || m_Body->GetType() != b2_dynamicBody)
        return;
    const struct
    {
        int32_t flag;
        // The axis is the direction left free: a wheel joint keeps the body on a line along it.
        // Freezing X therefore uses (0, 1), so the body can still slide in Y and turn.
        b2Vec2 axis;
        b2Joint** joint;
    } axes[] = {{kFreezePositionX, b2Vec2(0.0f, 1.0f), &m_JointX},
                {kFreezePositionY, b2Vec2(1.0f, 0.0f), &m_JointY}};
    for (const auto& axis : axes)
        if (m_Constraints & axis.flag)
        {
            b2WheelJointDef def;
            def.Initialize(Physics2DManager::GetGroundBody(), m_Body, m_Body->GetWorldCenter(), axis.axis);
            // Box2D by default turns off collisions between joined bodies. Without this a frozen
            // body would pass through the colliders on the ground body.
            def.collideConnected = true;
            def.enableMotor = false;
            // Zero stiffness and damping leave no spring along the free axis, so the joint resists
            // only sideways motion.
            def.stiffness = 0.0f;
            def.damping = 0.0f;
            *axis.joint = world.CreateJoint(&def);
        }
}

void Rigidbody2D::WakeUp()
{
    if (m_Body != nullptr)
        Wake(*m_Body);
}

void Rigidbody2D::RefilterAttachedColliders()
{
    if (m_Body == nullptr || m_Body->GetFixtureList() == nullptr)
        return;
    // Colliders that are disabled, used by an effector or without fixtures are skipped, but the
    // body is woken below even if none was refiltered.
    for (Collider2D* collider : AttachedColliders(*m_Body))
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && !collider->GetFixtures().empty())
            collider->Refilter();
    Wake(*m_Body);
}

void Rigidbody2D::AddForce(Vector2f force)
{
    // Box2D applies forces to dynamic bodies only, so other types return before being woken.
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    Wake(*m_Body);
    m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

// Takes a target angle in radians and turns the body there through its velocity, not by a
// teleport, so contacts still act on it. Returns the signed turn, or 0 without a body.
float Rigidbody2D::MoveRotation(float angle)
{
    if (m_Body == nullptr)
        return 0.0f;
    const float turn = angle - m_Body->GetAngle();
    // Takes the short way round, within -pi..pi: from 170 to -170 degrees the difference is -340,
    // which becomes a turn of 20.
    const float delta = std::atan2(std::sin(turn), std::cos(turn));
    // Only the first call of a pending move saves the velocity; a second would otherwise save the
    // driving velocity set by the first.
    if (!m_AngularRestorePending)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        // Covers the turn in one fixed step: 0.1 radians at a step of 0.02 s gives 5 radians per
        // second.
        const float velocity = delta / GetTimeManager().GetFixedDeltaTime();
        m_Body->SetAngularVelocity(velocity);
        if (velocity != 0.0f)
            Wake(*m_Body);
    }
    // Damping would slow the body within the step and leave the turn short.
    m_Body->SetAngularDamping(0.0f);
    m_AngularRestorePending = true;
    return delta;
}

void Rigidbody2D::ApplyPendingAngularVelocity()
{
    if (!m_AngularRestorePending || m_Body == nullptr)
        return;
    m_AngularRestorePending = false;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
        if (m_SavedAngularVelocity != 0.0f)
            Wake(*m_Body);
    }
    // Reads the field, so a SetDrag made during the move takes effect here.
    m_Body->SetAngularDamping(m_AngularDrag);
}

// The linear counterpart of the method above; fixed rotation plays no part, so only a static body
// is left without its velocity.
void Rigidbody2D::ApplyPendingLinearVelocity()
{
    if (!m_LinearRestorePending || m_Body == nullptr)
        return;
    m_LinearRestorePending = false;
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(m_SavedLinearVelocity.x, m_SavedLinearVelocity.y));
        if (m_SavedLinearVelocity.x != 0.0f || m_SavedLinearVelocity.y != 0.0f)
            Wake(*m_Body);
    }
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::ApplyRootMotion(AnimatorMoveRecord& record)
{
    // The handled flag keeps one record from being applied twice.
    if (m_Body == nullptr || record.handled)
        return;
    const float angle = ZAngleOf(record.targetRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 position =
            m_Body->GetPosition() + b2Vec2(record.deltaPosition.x, record.deltaPosition.y);
        // Kinematic bodies are placed at once: the position moves by the delta, while the angle is
        // the record's absolute target.
        m_Body->SetTransform(position, angle);
    }
    else
    {
        const float w = record.gravityWeight;
        if (m_GravityScale > 0.0f)
            if (const Physics2DSettings* settings = GetPhysics2DSettings())
            {
                // Cancels the share 1 - w of gravity with an opposite force. With mass 2, gravity
                // scale 1 and w = 0.25 the factor is -1.5, so a gravity of -9.81 gives an upward
                // force of 14.715; at w = 1 the force is zero.
                const float scale = -(1.0f - w) * m_GravityScale * m_Mass;
                AddForce(Vector2f(settings->gravity.x * scale, settings->gravity.y * scale));
            }
        const Quaternionf rotation = GetGameObject()->GetTransform()->GetRotation();
        const Quaternionf inverse = Conjugate(rotation);
        // Turns the movement of one frame into a velocity.
        const float k = GetTimeManager().GetInvDeltaTime();
        const Vector3f local = RotateVectorByQuat(inverse, record.deltaPosition * k);
        const b2Vec2 v = m_Body->GetLinearVelocity();
        const Vector3f localVelocity = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
        // The blend is done in the object's own axes. Sideways speed comes from the animation
        // alone, and w mixes the body's own vertical speed with the animation's: w = 1 keeps its
        // fall, w = 0 replaces it.
        const Vector3f velocity = RotateVectorByQuat(
            rotation, Vector3f(local.x, w * localVelocity.y + (1.0f - w) * local.y, local.z));
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            Wake(*m_Body);
        // The two factors cancel to about 1, so MoveRotation receives radians, as it expects.
        MoveRotation(angle * kDegreesPerRadian * 0.017453292f);
    }
    Wake(*m_Body);
    record.handled = true;
}

void Rigidbody2D::OnTransformChanged(int32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (m_Body == nullptr || manager == nullptr || !manager->GetRigidbodyMessagesEnabled())
        return;
    const bool messagesOn = manager->GetTransformMessagesEnabled();
    // With transform messages off, a change is dropped if poseWritten is set or the body is
    // dynamic and awake. A sleeping or kinematic body still follows its transform when poseWritten
    // is clear.
    if (!messagesOn && (poseWritten || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    // Stands before the early return below because a change of parent may come without a change of
    // pose.
    if (mask & kParentChanged)
        manager->AddRigidbody(*this);
    const bool positionChanged = (mask & kPositionChanged) != 0;
    const bool rotationChanged = (mask & kRotationChanged) != 0;
    if (!positionChanged && !rotationChanged)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject()->GetTransform()->GetPositionAndRotation(position, rotation);
    bool teleport = positionChanged;
    // On an interpolated body, a position within 0.0001 of the last written pose on both axes is
    // no teleport: 5.00005 against 5 leaves the interpolation running.
    if (positionChanged && m_Interpolate == kInterpolate && m_InterpolationValid &&
        std::fabs(position.x - lastWrittenPose.position.x) <= 1e-4f &&
        std::fabs(position.y - lastWrittenPose.position.y) <= 1e-4f)
        teleport = false;
    lastWrittenPose = {position, rotation};
    if (rotationChanged || teleport)
    {
        // A part whose bit is not set is taken from the body, so turning an object does not also
        // shift its body to the transform's position.
        const b2Vec2 target = positionChanged ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
        m_Body->SetTransform(target, rotationChanged ? ZAngleOf(rotation) : m_Body->GetAngle());
        RefilterAttachedColliders();
        // Joints still anchored at the old place would drag the body back.
        UpdateConstraintJoints(false);
    }
    if (!messagesOn)
        return;
    if (teleport)
    {
        m_InterpolationValid = false;
        // Both poses become the new one, so that interpolation does not sweep the object across
        // from its old place.
        previousStepPose = lastStepPose = lastWrittenPose;
    }
    // Setting the transform directly ends a pending move, so the saved velocity and the drag
    // return now.
    if (positionChanged)
        ApplyPendingLinearVelocity();
    if (rotationChanged)
        ApplyPendingAngularVelocity();
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetLinearVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f();
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // During MoveRotation the saved velocity is reported, so callers do not see the temporary one
    // that drives the turn.
    return (m_AngularRestorePending ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) *
           kDegreesPerRadian;
}

// Needs a live body, as it does not test for one. Puts the body at the origin at rest, since one
// non-finite value would spread through later steps.
void Rigidbody2D::ResetNonFiniteBody()
{
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SaveInterpolationPose()
{
    // The last pose becomes the previous one, so this must run before the step's new pose is
    // stored.
    previousStepPose = lastStepPose;
    m_InterpolationValid = true;
}

// With toCurrent false the old poses stay and are only marked invalid; with true both jump to the
// last written pose.
void Rigidbody2D::ResetInterpolationPose(bool toCurrent)
{
    m_InterpolationValid = false;
    if (toCurrent)
        previousStepPose = lastStepPose = lastWrittenPose;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void RegisterClass_Rigidbody2D()
{
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Rigidbody2D::kClassID, Orvel::Component::kClassID, "Rigidbody2D",
                          sizeof(Rigidbody2D), &ProduceObject<Rigidbody2D>, false);
}

void InitializeRigidbody2DClass()
{
    // The handler reads an integer mask from the message, so the parameter type is given here; the
    // layer handler reads none and passes 0.
    RegisterClassMessageHandler(Rigidbody2D::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(Rigidbody2D::kClassID, kLayersChanged, &HandleLayersChanged, 0);
}
