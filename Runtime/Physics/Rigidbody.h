#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

namespace pkit
{
class RigidDynamic;
}

struct AnimatorMoveRecord;

// The component that makes a game object a simulated 3D body (class 54). It
// owns one dynamic kit actor, in the scene while its game object is active in
// the hierarchy; the colliders of its game object and of descendants without a
// body of their own attach their shapes to it. Every setting is stored, then
// applied to the actor when there is one. Moves of its transform by scripts
// or animation reach the actor (a teleport, or a kinematic target); the
// physics manager writes the simulated pose back after each step, parents
// before children. Main thread only.
class Rigidbody : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 54;
    static constexpr float kMinimumMass = 1e-7f;
    static constexpr float kMaximumMass = 1e9f;

    enum Constraints : int32_t
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = 112,
    };
    // Engine force modes; the kit gets force, impulse or (for acceleration) a force of v × mass.
    enum ForceMode : int32_t
    {
        kForce = 0,
        kImpulse = 1,
        kVelocityChange = 2,
        kAcceleration = 5,
    };

    Rigidbody(int32_t label, CreationMode mode);
    ~Rigidbody() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnMessageInterestFlagsChanged(uint32_t flags) override;
    void Deactivate(int32_t mode) override;

    // Creates the actor, or re-creates it when it exists and inScene differs.
    void Create(bool inScene);
    // Removes and releases the actor; with reattach, the active colliders it
    // carried build their shapes anew without this body.
    void DestroyActor(bool reattach);
    pkit::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetUseGravity(bool use);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    // 0 discrete, 1 continuous, 2 continuous dynamic; a change rebuilds the
    // attached colliders' shapes, which carry the mode.
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    // Off: the body's shapes make no contacts and no query hits them.
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // Explicit inertia: from then on mass changes keep it. A tensor with a
    // component not above 1.1920929e-7 logs an error and is not applied.
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    // An explicit centre of mass, relative to the body; the inertia follows it
    // unless it is explicit too.
    void SetCenterOfMass(const Vector3f& center);
    bool HasAutomaticInertia() const { return m_ImplicitTensor; }
    bool HasAutomaticCenterOfMass() const { return m_ImplicitCom; }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetPosition(const Vector3f& position);
    Vector3f GetPosition() const;
    // A rotation that is not unit length (within 0.01) logs an error and does nothing.
    void SetRotation(const Quaternionf& rotation);
    Quaternionf GetRotation() const;
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int32_t mode);
    bool IsSleeping() const;
    void WakeUp();
    // The body's vehicle (none in this build: no class makes wheel vehicles)
    // gets its shapes' filter data rewritten at the next fixed step.
    void MarkVehicleDirty();
    int32_t GetVehicleIndex() const { return m_VehicleIndex; }
    // Root motion of an animator on this game object: a kinematic body moves
    // by it, a dynamic one takes it as velocity; the record is marked handled.
    void AnimatorMove(AnimatorMoveRecord& record);

    // Mass, centre of mass and inertia from the shapes (the frozen rotation axes locked).
    void UpdateMassDistribution();
    // Holds the frozen position axes where the transform puts them.
    void ApplyConstraints();
    // Runtime flag: the pending kinematic target came from the transform.
    bool HasTransformTarget() const { return (m_RuntimeFlags & kTargetFromTransform) != 0; }

    // 0 none, 1 interpolate between the last two steps, 2 extrapolate from the last one.
    void SetInterpolation(uint8_t mode) { m_Interpolate = mode; }
    uint8_t GetInterpolation() const { return m_Interpolate; }
    // At the start of a fixed step: the pose interpolation starts from.
    void CapturePreviousPose();
    // After the step, as the write-back reads it: the pose interpolation goes
    // to, and whether the body sleeps (then nothing is blended).
    void SetSimulatedPose(const Vector3f& position, const Quaternionf& rotation, bool asleep)
    {
        m_SimulatedPosition = position;
        m_SimulatedRotation = rotation;
        m_Asleep = asleep;
    }
    // Once a frame after the fixed steps, t of the way from the last step to the next.
    void Interpolate(float t, float elapsed);
    // Before the first fixed step of a frame: the simulated pose, without messages.
    void RestoreSimulatedPose();

    // The "OnTransformChanged" handler (1 position, 2 rotation, 8 scale, 16 set in the physics step).
    void TransformChanged(uint32_t mask);

    // The manager's depth list slot: depth -1 while the body is in none.
    int32_t m_DepthListDepth = -1;
    uint32_t m_DepthListIndex = 0;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    static constexpr uint32_t kTargetFromTransform = 1;
    void ApplySettings();
    void ApplyDamping();
    void SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation);
    void SyncActorToTransform();
    void SendForceRecreate();
    void RecreateAttachedShapes();

    pkit::RigidDynamic* m_Actor = nullptr;
    int32_t m_VehicleIndex = -1; // in the manager's vehicle registry; -1 without vehicle
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_ImplicitTensor = true;
    bool m_ImplicitCom = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    // The values the shapes were last built with.
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = 0;
    uint32_t m_RuntimeFlags = 0;
    // Interpolation: the previous step's pose, and whether the body was moved
    // directly since (then it shows unblended until the next step).
    Vector3f m_PreviousPosition{0, 0, 0};
    Quaternionf m_PreviousRotation;
    bool m_InterpolationReset = true;
    Vector3f m_SimulatedPosition{0, 0, 0};
    Quaternionf m_SimulatedRotation;
    bool m_Asleep = true;
};

void RegisterClass_Rigidbody();
void InitializeRigidbodyClass();
