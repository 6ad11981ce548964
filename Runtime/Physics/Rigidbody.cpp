/*
 * Keeps a kit dynamic actor in step with a component's stored settings and carries poses between
 * that actor and the game object's transform. Loading creates the actor, inside the scene when the
 * object is active and outside it otherwise, then pushes the settings and the transform's pose
 * into it. Crossing that border replaces the actor, so its state is read first and restored
 * afterwards. Most setters store their value, then forward it if an actor exists; velocities live
 * in the actor alone. Mass, centre of mass, inertia and frozen rotation axes depend on each other
 * and meet in UpdateMassDistribution. Interpolation writes display poses to the transform, while
 * the actor keeps the simulated one.
 */
#include "Runtime/Physics/Rigidbody.h"

#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/PhysicsVehicles.h"
#include "Runtime/Scene/AnimatorMoveRecord.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
pkit::Vec3 ToKit(const Vector3f& v)
{
    return pkit::Vec3{v.x, v.y, v.z};
}
pkit::Quat ToKit(const Quaternionf& q)
{
    return pkit::Quat{q.x, q.y, q.z, q.w};
}
Vector3f FromKit(const pkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Quaternionf FromKit(const pkit::Quat& q)
{
    Quaternionf result;
    result.x = q.x;
    result.y = q.y;
    result.z = q.z;
    result.w = q.w;
    return result;
}

// A rotation scripts may set: finite and of unit length within 0.01; else an error naming the body.
bool CheckUnitRotation(const Quaternionf& q, const Object& body)
{
    // Lengths strictly between 0.99 and 1.01 pass. A squared length of 1.03 gives about 1.015 and
    // is refused, as is an all-zero quaternion, whose length is 0.
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
        std::fabs(std::sqrt(Dot(q, q)) - 1.0f) < 0.01f)
        return true;
    LogString("Rotation quaternions must be unit length.", 0, "", 0, kLogModeError, body.GetInstanceID(), 0,
              nullptr);
    return false;
}

// Colliders of the shapes on an actor (their user data).
std::vector<Collider*> CollidersOf(const pkit::RigidActor& actor)
{
    // The list is a copy, so callers may release or rebuild shapes, which changes the actor's own
    // list, while they walk it. A collider with several shapes appears once per shape.
    std::vector<Collider*> colliders;
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        pkit::Shape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        if (shape->userData != nullptr)
            colliders.push_back(static_cast<Collider*>(shape->userData));
    }
    return colliders;
}

// The vector with the components of the frozen axes zeroed; the axes' bits
// are xBit, xBit * 2 and xBit * 4 of the constraints.
Vector3f WithoutFrozenAxes(Vector3f v, int32_t constraints, int32_t xBit)
{
    // With xBit 2 the three axes are bits 2, 4 and 8, so constraints of 10 zero x and z and leave
    // y.
    if (constraints & xBit)
        v.x = 0;
    if (constraints & (xBit << 1))
        v.y = 0;
    if (constraints & (xBit << 2))
        v.z = 0;
    return v;
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(uint32_t(data.GetInt()));
}

void HandleAnimatorMove(Object* receiver, int32_t, const MessageData& data)
{
    // The record is passed on by reference, so the handled mark that AnimatorMove sets is visible
    // to the sender.
    if (auto* record = static_cast<AnimatorMoveRecord*>(data.GetPointer()))
        static_cast<Rigidbody*>(receiver)->AnimatorMove(*record);
}

// A stored value that is not finite takes its default, with a warning naming the body.
void KeepFinite(const Object& owner, float& value, float fallback, const char* field)
{
    // Catches only NaN and infinities; a finite mass outside the limits is left to the clamp in
    // Transfer.
    if (std::isfinite(value))
        return;
    LogString(FormatToTempString("%s: the stored %s of the rigid body is not finite; %g is used",
                                 owner.GetName(), field, double(fallback))
                  .c_str(),
              0, "", 0, kLogModeWarning, owner.GetInstanceID(), 0, nullptr);
    value = fallback;
}
} // namespace

Rigidbody::Rigidbody(int32_t label, CreationMode mode) : Orvel::Component(label, mode)
{
}

Rigidbody::~Rigidbody() = default;

template <typename TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Orvel::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Version 1 data holds a single bool in place of the constraint bits: true becomes
        // kFreezeRotation and false becomes 0. If the field is absent, m_Constraints keeps its
        // value.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            if (transfer.DidReadLastField())
                m_Constraints = freezeRotation ? kFreezeRotation : 0;
        }
        else
            transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // The finite check must come before the clamp, because a NaN fails both of the clamp's
        // comparisons and would pass through unchanged.
        KeepFinite(*this, m_Mass, 1.0f, "mass");
        KeepFinite(*this, m_Drag, 0.0f, "drag");
        KeepFinite(*this, m_AngularDrag, 0.05f, "angular drag");
        m_Mass = std::clamp(m_Mass, kMinimumMass, kMaximumMass);
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::Create(bool inScene)
{
    // An actor already on the requested side of the scene border is kept, so repeated calls cost
    // nothing.
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    pkit::Physics* physics = GetPhysicsSDK();
    pkit::Scene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without the SDK or a scene m_Actor stays as it was, possibly null, so callers have to test
    // it after this call.
    if (physics == nullptr || scene == nullptr)
        return;
    pkit::RigidDynamic* actor = physics->createRigidDynamic(pkit::Transform{});
    if (manager != nullptr)
    {
        actor->setSolverIterationCounts(uint32_t(manager->GetSolverIterationCount()), 1);
        actor->setSleepThreshold(manager->GetSleepThreshold());
    }
    actor->userData = this;
    if (m_Actor == nullptr)
    {
        // First creation: there are no shapes to derive inertia from yet, so the tensor starts at
        // 1, 1, 1 until UpdateMassDistribution computes one.
        m_Actor = actor;
        m_InScene = inScene;
        m_Actor->setMassSpaceInertiaTensor(pkit::Vec3{1, 1, 1});
        m_Actor->setMass(m_Mass);
        ApplyDamping();
        m_Actor->setActorFlag(pkit::kActorDisableGravity, !m_UseGravity);
        m_Actor->setRigidBodyFlag(pkit::kRigidBodyKinematic, m_IsKinematic);
    }
    else
    {
        // Everything worth keeping is read here because DestroyActor releases the old actor.
        const pkit::Transform pose = m_Actor->getGlobalPose();
        const pkit::Transform massPose = m_Actor->getCMassLocalPose();
        const pkit::Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        const pkit::Vec3 velocity = m_Actor->getLinearVelocity();
        const pkit::Vec3 angular = m_Actor->getAngularVelocity();
        const uint32_t iterations = m_Actor->getSolverIterationCount();
        const float sleepThreshold = m_Actor->getSleepThreshold();
        DestroyActor(true);
        // These two are assigned after DestroyActor, which resets both m_Actor and m_InScene.
        m_Actor = actor;
        m_InScene = inScene;
        m_Actor->setGlobalPose(pose);
        // Only values set explicitly are carried over. An automatic centre of mass or tensor stays
        // as the new actor has it, for SetMass to recompute through ApplySettings.
        pkit::Transform restored = m_Actor->getCMassLocalPose();
        if (!m_ImplicitTensor)
        {
            restored.q = massPose.q;
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
        if (!m_ImplicitCom)
            restored.p = massPose.p;
        m_Actor->setCMassLocalPose(restored);
        // Overrides the manager's defaults given to the new actor above, so settings made on the
        // old actor survive the swap.
        m_Actor->setSolverIterationCounts(iterations, 1);
        m_Actor->setSleepThreshold(sleepThreshold);
        ApplySettings();
        // Velocities go in after the settings, since applying frozen rotation axes can rewrite the
        // angular velocity.
        m_Actor->setLinearVelocity(velocity);
        m_Actor->setAngularVelocity(angular);
    }
    if (m_InScene)
    {
        scene->addActor(*m_Actor);
        // Shapes get their report bits from the object's current message interest, which may have
        // changed while the body was outside the scene.
        if (IsAttached())
            OnMessageInterestFlagsChanged(GetGameObject()->GetMessageInterestFlags());
    }
}

void Rigidbody::ApplySettings()
{
    // The kinematic state goes first because UpdateMassDistribution, reached from SetMass,
    // branches on the actor's flag.
    const bool kinematic = m_IsKinematic;
    m_IsKinematic = !kinematic; // forces the change through
    SetIsKinematic(kinematic);
    SetMass(m_Mass);
    ApplyDamping();
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    // With automatic inertia the mass above already froze the rotation axes;
    // an explicit tensor came over from the previous actor, zeros included.
    if (m_ImplicitTensor)
    {
        // SetConstraints ignores an unchanged value, so the field is first set to the complement.
        // With constraints 0 the field becomes -1, the call sees bits being cleared, wakes the
        // body and updates the mass data.
        const int32_t constraints = m_Constraints;
        m_Constraints = ~constraints;
        SetConstraints(constraints);
    }
}

void Rigidbody::ApplyDamping()
{
    // Needs an actor; callers check for one first.
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
}

void Rigidbody::DestroyActor(bool reattach)
{
    if (m_Actor == nullptr)
        return;
    // The colliders are found through the actor's shapes, so they must be collected before the
    // release.
    const std::vector<Collider*> colliders = CollidersOf(*m_Actor);
    // Each collider is told that its shape goes away with the actor before the release, so that it
    // does not hold on to a dead shape.
    for (Collider* collider : colliders)
        collider->ShapeReleasedWithActor();
    m_Actor->release();
    m_Actor = nullptr;
    m_InScene = false;
    // m_Actor is already null here, so colliders being rebuilt cannot attach to the released
    // actor.
    if (reattach)
        for (Collider* collider : colliders)
            collider->RecreateWithout(this);
    // With no shapes left nothing is pending: equal copies keep the two setters from starting a
    // rebuild for values that new shapes will be built with anyway.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveRigidbody(*this);
}

void Rigidbody::PrepareForDestroy()
{
    // Colliders are not rebuilt here, and the actor is gone before the base class starts its own
    // teardown.
    DestroyActor(false);
    Orvel::Component::PrepareForDestroy();
}

void Rigidbody::SyncActorToTransform()
{
    Vector3f position;
    Quaternionf rotation;
    // Needs both an actor and an attached game object.
    GetGameObject()->GetTransform()->GetPositionAndRotation(position, rotation);
    m_Actor->setGlobalPose(pkit::Transform{ToKit(position), ToKit(rotation)});
    // A kinematic body in the scene also gets the pose as its target, so an older target does not
    // pull it away at the next step. The flag records that the target came from the transform and
    // not from a setter.
    if (m_IsKinematic && m_InScene)
    {
        m_Actor->setKinematicTarget(pkit::Transform{ToKit(position), ToKit(rotation)});
        m_RuntimeFlags |= kTargetFromTransform;
    }
    else
        m_RuntimeFlags &= ~kTargetFromTransform;
}

void Rigidbody::SendForceRecreate()
{
    // Goes to the whole hierarchy, so colliders on child objects are reached as well as those on
    // this one.
    if (IsAttached() && GetGameObject()->GetTransform() != nullptr)
        GetGameObject()->GetTransform()->SendMessageToHierarchy(kForceRecreateCollider, MessageData{});
}

void Rigidbody::AfterLoad(int32_t mode)
{
    Orvel::Component::AfterLoad(mode);
    if (!IsAttached())
        return;
    // An inactive object still gets an actor, outside the scene, so setters and getters work on
    // it.
    Create(GetGameObject()->IsActiveInHierarchy());
    if (m_Actor == nullptr)
        return;
    // Create does nothing when a fitting actor exists, so newly loaded values reach that actor
    // only through this call.
    if ((mode & 1) == 0)
        ApplySettings();
    if (GetGameObject()->IsActiveInHierarchy())
        SyncActorToTransform();
    if ((mode & 8) != 0)
        SendForceRecreate();
    if (m_InScene)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetRigidbodyDepth(GetGameObject()->GetTransform()->GetDepth(), *this);
}

void Rigidbody::CheckConsistency()
{
    Orvel::Component::CheckConsistency();
    // Written as a negated comparison so that a NaN mass is replaced too.
    if (!(m_Mass > kMinimumMass))
        m_Mass = kMinimumMass;
}

void Rigidbody::Reset()
{
    Orvel::Component::Reset();
    m_Interpolate = 0;
    // Without an actor there are no shapes to rebuild, so the fields and their applied copies are
    // written directly.
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
        return;
    }
    SetMass(1.0f);
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    ApplyDamping();
    SetConstraints(0);
    // Must come before WakeUp, which ignores kinematic bodies.
    SetIsKinematic(false);
    WakeUp();
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
}

void Rigidbody::OnMessageInterestFlagsChanged(uint32_t flags)
{
    if (m_Actor == nullptr)
        return;
    if ((flags & 0x200) != 0) // a script now handles "OnTriggerStay"
        GetPhysicsReports().PromoteTriggerPairsOfRigidbody(*this);
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
    {
        pkit::Shape* shape = nullptr;
        m_Actor->getShapes(&shape, 1, i);
        pkit::FilterData data = shape->getSimulationFilterData();
        // Keeps the low byte of word0 and replaces everything above it: 0x1234 becomes 0x34
        // combined with the new report flags.
        data.word0 = (data.word0 & 0xFF) | Collider::ReportFlags(flags);
        shape->setSimulationFilterData(data);
    }
}

void Rigidbody::Deactivate(int32_t mode)
{
    Orvel::Component::Deactivate(mode);
    // Done before Create(false), which replaces the actor and its shapes.
    GetPhysicsReports().RemoveTriggerPairsOfRigidbody(*this);
    if (mode != 2)
        Create(false);
    // DestroyActor already removes the body when the actor is swapped. This call covers mode 2 and
    // an actor that was outside the scene already, so the body may be removed twice.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kMinimumMass, kMaximumMass);
    if (m_Actor == nullptr)
        return;
    // Automatic inertia depends on the mass and is recomputed from the shapes; an explicit tensor
    // stays and only the mass changes.
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor == nullptr)
        return;
    // A sleeping body would otherwise stay where it is, although gravity now acts on it.
    if (use)
        WakeUp();
    m_Actor->setActorFlag(pkit::kActorDisableGravity, !use);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    // Compared with the actor's flag and not the field, since a freshly created or reloaded body
    // can have the right field and a stale flag.
    const bool current = (m_Actor->getRigidBodyFlags() & pkit::kRigidBodyKinematic) != 0;
    if (current == kinematic)
        return;
    // In both directions the colliders are told to rebuild while the actor is flagged kinematic
    // and m_IsKinematic already holds the new value. Hence the flag is set before the message one
    // way and cleared after it the other way.
    if (kinematic)
    {
        m_Actor->setRigidBodyFlag(pkit::kRigidBodyKinematic, true);
        if (m_InScene)
            SendForceRecreate();
    }
    else
    {
        if (m_InScene)
            SendForceRecreate();
        m_Actor->setRigidBodyFlag(pkit::kRigidBodyKinematic, false);
    }
    // A kinematic actor receives only its mass, so the inertia has to be computed when it becomes
    // dynamic.
    UpdateMassDistribution();
    // The field follows what the actor reports, in case the kit did not accept the change.
    m_IsKinematic = (m_Actor->getRigidBodyFlags() & pkit::kRigidBodyKinematic) != 0;
    m_RuntimeFlags &= ~kTargetFromTransform;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // True when a bit set before is now clear: going from 6 to 2 frees bit 4 and wakes the body,
    // while going from 2 to 6 only adds a lock and does not.
    const bool cleared = (m_Constraints & ~constraints) != 0;
    m_Constraints = constraints;
    if (cleared)
        WakeUp();
    UpdateMassDistribution();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // Inertia and frozen axes are left alone for a kinematic body; SetIsKinematic calls again when
    // it becomes dynamic.
    if ((m_Actor->getRigidBodyFlags() & pkit::kRigidBodyKinematic) != 0)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    // Only shapes that take part in the simulation count, so a body with nothing but triggers has
    // no volume to compute from.
    bool anySolid = false;
    for (uint32_t i = 0; i < m_Actor->getNbShapes() && !anySolid; ++i)
    {
        pkit::Shape* shape = nullptr;
        m_Actor->getShapes(&shape, 1, i);
        anySolid = (shape->getFlags() & pkit::kShapeSimulation) != 0;
    }
    if (anySolid)
    {
        // Saved first because setMassAndUpdateInertia overwrites the mass pose and the tensor.
        const pkit::Transform massPose = m_Actor->getCMassLocalPose();
        const pkit::Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        // A null pointer lets the kit place the centre of mass from the shapes; otherwise the
        // tensor is computed about the explicit centre.
        m_Actor->setMassAndUpdateInertia(m_Mass, m_ImplicitCom ? nullptr : &massPose.p);
        if (!m_ImplicitTensor)
        {
            // Restores the explicit tensor and its axes but keeps the centre of mass just
            // computed.
            m_Actor->setCMassLocalPose(pkit::Transform{m_Actor->getCMassLocalPose().p, massPose.q});
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
    }
    else
    {
        m_Actor->setMass(m_Mass);
        m_Actor->setCMassLocalPose(pkit::Transform{{}, m_Actor->getCMassLocalPose().q});
        m_Actor->setMassSpaceInertiaTensor(pkit::Vec3{1, 1, 1});
    }
    if ((m_Constraints & kFreezeRotation) == 0)
        return;
    // A zero inertia component locks rotation about that axis of the mass frame.
    pkit::Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
    // Inertia components belong to the mass frame, so the angular velocity is turned into that
    // frame, cleared on the locked axes and turned back. Clearing it is needed because zero
    // inertia stops new rotation, not the spin already present. With an unrotated frame and X
    // frozen, (1, 2, 3) becomes (0, 2, 3).
    const Quaternionf massRotation =
        FromKit(m_Actor->getGlobalPose().q) * FromKit(m_Actor->getCMassLocalPose().q);
    Vector3f angular = RotateVectorByQuat(Conjugate(massRotation), FromKit(m_Actor->getAngularVelocity()));
    if (m_Constraints & kFreezeRotationX)
        inertia.x = angular.x = 0;
    if (m_Constraints & kFreezeRotationY)
        inertia.y = angular.y = 0;
    if (m_Constraints & kFreezeRotationZ)
        inertia.z = angular.z = 0;
    m_Actor->setMassSpaceInertiaTensor(inertia);
    m_Actor->setAngularVelocity(ToKit(RotateVectorByQuat(massRotation, angular)));
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || (m_Constraints & (kFreezePositionX | kFreezePositionY | kFreezePositionZ)) == 0)
        return;
    const pkit::Transform pose = m_Actor->getGlobalPose();
    const Vector3f offset = FromKit(m_Actor->getCMassLocalPose().p);
    Vector3f position;
    Quaternionf rotation;
    GetGameObject()->GetTransform()->GetPositionAndRotation(position, rotation);
    // Frozen axes hold the centre of mass, not the actor's origin, at the place the transform
    // gives it. Take offset (1, 0, 0), X frozen, the transform unrotated at 0, and an actor at x
    // 0.2 turned 90 degrees about z. Its centre is (0.2, 1, 0) and the held x is 1, so the centre
    // becomes (1, 1, 0) and the origin (1, 0, 0).
    const Vector3f actorCom = FromKit(pose.p) + RotateVectorByQuat(FromKit(pose.q), offset);
    const Vector3f heldCom = position + RotateVectorByQuat(rotation, offset);
    Vector3f com = actorCom;
    Vector3f velocity = FromKit(m_Actor->getLinearVelocity());
    if (m_Constraints & kFreezePositionX)
        com.x = heldCom.x, velocity.x = 0;
    if (m_Constraints & kFreezePositionY)
        com.y = heldCom.y, velocity.y = 0;
    if (m_Constraints & kFreezePositionZ)
        com.z = heldCom.z, velocity.z = 0;
    // A kinematic body is moved by its target, so only its pose is corrected.
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(ToKit(velocity));
    const Vector3f origin = com - RotateVectorByQuat(FromKit(pose.q), offset);
    m_Actor->setGlobalPose(pkit::Transform{ToKit(origin), pose.q});
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Velocity is not stored in the component: without an actor the call has no effect.
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(WithoutFrozenAxes(velocity, m_Constraints, kFreezePositionX)));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(WithoutFrozenAxes(velocity, m_Constraints, kFreezeRotationX)));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetPosition() const
{
    // Reads the simulated pose, which can differ from the transform while Interpolate is writing
    // display poses there.
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPose().q) : Quaternionf();
}

void Rigidbody::SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation)
{
    // m_InScene is true only while m_Actor is set, so this test also covers a missing actor.
    if (!m_InScene)
        return;
    pkit::Transform target;
    // Starting from the pending target lets separate calls add up: a position set first is kept
    // when a rotation follows before the step.
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    if (position != nullptr)
        target.p = ToKit(*position);
    if (rotation != nullptr)
        target.q = ToKit(*rotation);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    pkit::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    // A kinematic body's target is moved along with its pose, or the next step would take it back.
    // For a dynamic body, interpolation pauses until the next CapturePreviousPose, so the jump is
    // not drawn as a slide.
    if (m_IsKinematic)
    {
        SetKinematicTarget(&position, nullptr);
        m_RuntimeFlags &= ~kTargetFromTransform;
    }
    else
        m_InterpolationReset = true;
    m_Actor->setGlobalPose(pose);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!CheckUnitRotation(rotation, *this) || m_Actor == nullptr)
        return;
    pkit::Transform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation);
    if (m_IsKinematic)
    {
        SetKinematicTarget(nullptr, &rotation);
        m_RuntimeFlags &= ~kTargetFromTransform;
    }
    m_Actor->setGlobalPose(pose);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!CheckUnitRotation(rotation, *this) || m_Actor == nullptr)
        return;
    // Unlike SetRotation, a kinematic body gets only the target here, so it turns during the step
    // instead of jumping at once.
    if (m_IsKinematic)
    {
        SetKinematicTarget(nullptr, &rotation);
        m_RuntimeFlags &= ~kTargetFromTransform;
        return;
    }
    pkit::Transform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation);
    m_Actor->setGlobalPose(pose);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic || force == Vector3f(0, 0, 0))
        return;
    switch (mode)
    {
    case kImpulse:
        m_Actor->addForce(ToKit(force), pkit::kImpulse);
        break;
    // The impulse is scaled by the mass so that the mass cancels out: a change of 3 on a mass of 2
    // is an impulse of 6, and 6 / 2 gives 3 again.
    case kVelocityChange:
        m_Actor->addForce(ToKit(force * m_Mass), pkit::kImpulse);
        break;
    // Same scaling for a continuous force: an acceleration of 3 on a mass of 2 needs a force of 6.
    case kAcceleration:
        m_Actor->addForce(ToKit(force * m_Mass), pkit::kForce);
        break;
    // Any other mode value is treated as a plain force.
    default:
        m_Actor->addForce(ToKit(force), pkit::kForce);
        break;
    }
}

void Rigidbody::RecreateAttachedShapes()
{
    if (m_Actor == nullptr)
        return;
    for (Collider* collider : CollidersOf(*m_Actor))
        collider->RecreateShape();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compared with the applied copy, because loading can change m_CollisionDetection before the
    // shapes know of it; ApplySettings then passes the field itself and still gets its rebuild.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    RecreateAttachedShapes();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    RecreateAttachedShapes();
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    constexpr float kEpsilon = 1.1920929e-7f;
    // The negated test also refuses NaN. A zero component is refused because it would lock
    // rotation about that axis, as the constraints do on purpose.
    if (!(tensor.x > kEpsilon && tensor.y > kEpsilon && tensor.z > kEpsilon))
    {
        LogString("Inertia tensor must be larger then zero in all coordinates.", 0, "", 0, kLogModeError,
                  GetInstanceID(), 0, nullptr);
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToKit(tensor));
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    // The rotation belongs to the tensor, and automatic inertia would replace it at the next mass
    // update, so this switches to explicit inertia.
    m_ImplicitTensor = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(pkit::Transform{m_Actor->getCMassLocalPose().p, ToKit(rotation)});
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    m_ImplicitCom = false;
    if (m_Actor == nullptr)
        return;
    // The new centre must be in the actor before UpdateMassDistribution, which reads it back from
    // there to compute the tensor about it.
    m_Actor->setCMassLocalPose(pkit::Transform{ToKit(center), m_Actor->getCMassLocalPose().q});
    UpdateMassDistribution();
}

void Rigidbody::AnimatorMove(AnimatorMoveRecord& record)
{
    if (m_Actor == nullptr || record.handled)
        return;
    if (m_IsKinematic)
    {
        SetPosition(GetPosition() + record.deltaPosition);
        SetRotation(record.targetRotation);
    }
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        // Turns the step's displacement into a velocity: 0.1 units at an inverse delta of 50 is 5
        // units per second. Without a time manager the animated part is zero.
        const Vector3f animated = record.deltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
        // In the body's frame: the animation drives the horizontal axes, and
        // the vertical one blends the current velocity (gravity) with it.
        const Quaternionf rotation = GetRotation();
        const Vector3f localAnimated = RotateVectorByQuat(Conjugate(rotation), animated);
        const Vector3f localCurrent = RotateVectorByQuat(Conjugate(rotation), GetVelocity());
        // Weight 1 keeps the current vertical velocity and 0 takes the animated one. With current
        // -4, animated 2 and weight 0.25 the result is -1 + 1.5 = 0.5.
        const float weight = record.gravityWeight;
        const Vector3f local(localAnimated.x, localCurrent.y * weight + localAnimated.y * (1.0f - weight),
                             localAnimated.z);
        if ((m_Actor->getActorFlags() & pkit::kActorDisableGravity) == 0)
            if (const pkit::Scene* scene = GetPhysicsScene())
            {
                const pkit::Vec3 gravity = scene->getGravity();
                AddForce(Vector3f(gravity.x, gravity.y, gravity.z) * -(1.0f - weight), kForce);
            }
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(record.targetRotation);
    }
    // Stops a second receiver of the same record from applying the move again.
    record.handled = true;
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::MarkVehicleDirty()
{
    GetPhysicsVehicles().MarkDirty(m_VehicleIndex);
}

void Rigidbody::WakeUp()
{
    // Bodies outside the scene and kinematic ones are skipped here, so callers need no test of
    // their own.
    if (m_Actor != nullptr && m_InScene && !m_IsKinematic)
        m_Actor->wakeUp();
}

void Rigidbody::TransformChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool messagesOn = manager == nullptr || manager->GetTransformMessagesEnabled();
    // While transform messages are off, an awake dynamic body keeps its simulated pose. Kinematic
    // and sleeping bodies still follow the transform.
    if (!m_IsKinematic && !messagesOn && !m_Actor->isSleeping())
        return;
    const Transform& transform = *GetGameObject()->GetTransform();
    pkit::Transform pose = m_Actor->getGlobalPose();
    // A scale change refreshes position and rotation even when neither of their bits is set. With
    // one bit alone, the other half of the pose stays as the actor has it.
    const bool both = (mask & 3) == 3 || (mask & kScaleChanged) != 0;
    if (both || (mask & 3) == kPositionChanged)
        pose.p = ToKit(transform.GetPosition());
    if (both || (mask & 3) == kRotationChanged)
        pose.q = ToKit(transform.GetRotation());
    if (!both && (mask & 3) == 0)
        return;
    if (m_IsKinematic)
    {
        // With bit 0x10 set only the target moves, so a body in the scene travels there during the
        // step instead of jumping.
        if ((mask & 0x10) == 0)
            m_Actor->setGlobalPose(pose);
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_RuntimeFlags |= kTargetFromTransform;
        return;
    }
    m_Actor->setGlobalPose(pose);
    m_InterpolationReset = true;
}

void Rigidbody::CapturePreviousPose()
{
    // Cleared for every body, interpolated or not, so a jump suspends interpolation only until
    // this next call.
    m_InterpolationReset = false;
    if (m_Interpolate != 1 || m_Actor == nullptr)
        return;
    const pkit::Transform pose = m_Actor->getGlobalPose();
    m_PreviousPosition = FromKit(pose.p);
    m_PreviousRotation = FromKit(pose.q);
}

void Rigidbody::Interpolate(float t, float elapsed)
{
    // After a jump the transform is left where it is, since blending from the old pose would draw
    // the body between the two places.
    if (m_Interpolate == 0 || m_InterpolationReset || m_Actor == nullptr || m_Asleep)
        return;
    Transform& transform = *GetGameObject()->GetTransform();
    // Mode 1 blends the last two simulated poses: from x 2 to x 4 at t 0.25 gives 2.5. Other
    // non-zero modes continue from the simulated pose with the current velocity: x 4 at speed 10
    // for 0.01 s gives 4.1.
    if (m_Interpolate == 1)
    {
        transform.SetPositionAndRotation(m_PreviousPosition + (m_SimulatedPosition - m_PreviousPosition) * t,
                                         Slerp(m_PreviousRotation, m_SimulatedRotation, t));
        return;
    }
    const Vector3f angular = FromKit(m_Actor->getAngularVelocity());
    const float speed = std::sqrt(Dot(angular, angular));
    Quaternionf turned = m_SimulatedRotation;
    // Below this speed the axis would come from a division by almost zero, so the simulated
    // rotation is used as it is.
    if (speed > 1e-5f)
    {
        const Quaternionf turn = AxisAngleToQuaternion(angular * (1.0f / speed), speed * elapsed);
        const Quaternionf candidate = NormalizeSafe(turn * m_SimulatedRotation);
        // A unit quaternion has a dot product of 1 with itself; a result that is not finite or has
        // collapsed towards zero is dropped in favour of the simulated rotation.
        if (std::isfinite(candidate.w) && Dot(candidate, candidate) > 0.5f)
            turned = candidate;
    }
    transform.SetPositionAndRotation(m_SimulatedPosition + FromKit(m_Actor->getLinearVelocity()) * elapsed,
                                     turned);
}

void Rigidbody::RestoreSimulatedPose()
{
    // Takes the display pose back out of the transform. It is written without notification, so
    // TransformChanged does not mistake it for a move made by a script.
    if (m_Interpolate != 0 && m_Actor != nullptr && !m_Asleep)
        GetGameObject()->GetTransform()->SetPositionAndRotationWithoutNotification(m_SimulatedPosition,
                                                                                   m_SimulatedRotation);
}

void RegisterClass_Rigidbody()
{
    // The base class is registered first because the registration below refers to it by its class
    // ID.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Rigidbody::kClassID, Orvel::Component::kClassID, "Rigidbody", sizeof(Rigidbody),
                          &ProduceObject<Rigidbody>, false);
}

void InitializeRigidbodyClass()
{
    // The parameter kinds match what the handlers read from the message: an integer mask here, a
    // record pointer for the animator move.
    RegisterClassMessageHandler(Rigidbody::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(Rigidbody::kClassID, kAnimatorMoveBuiltin, &HandleAnimatorMove,
                                kMessageParameterAnimatorMove);
}
