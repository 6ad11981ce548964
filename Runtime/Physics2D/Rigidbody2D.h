#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cstdint>

class b2Body;
class b2Joint;
class Collider2D;
struct AnimatorMoveRecord;

// The component (class 50, "Rigidbody2D") that makes its game object a
// simulated 2D body: it owns one Box2D body (whose user data is the
// component) in the module's world while its game object is active, and the
// wheel joints that pin its centre of mass on frozen axes. The shapes on the
// body are the colliders of its game object and of descendants without a
// nearer body. The body's mass is always m_Mass (with auto mass, the shapes'
// mass clamped to [1e-4, 1e6], which m_Mass then follows); its inertia is the
// shapes' scaled to that mass, 1 without contributing shapes. A script move of
// its transform teleports the body. Destroyed without being deactivated, it
// takes the body, with its colliders' fixtures, out of the world before its
// destructor, which may run on the batch-delete thread. Main thread.
class Rigidbody2D : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 50;
    enum Constraints : int32_t
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    // The ranges the body's settings are kept in (drags from 0); a body is only ever made from values
    // within them, whatever path loaded them.
    static constexpr float kMinMass = 1e-4f;
    static constexpr float kMaxMass = 1e6f;
    static constexpr float kMaxDrag = 1e6f;
    static constexpr float kMaxGravityScale = 1e6f;

    // A pose as physics writes it to a transform.
    struct Pose
    {
        Vector3f position;
        Quaternionf rotation;
    };

    Rigidbody2D(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}
    ~Rigidbody2D() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void PrepareForDestroy() override;

    b2Body* GetBody() const { return m_Body; }
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    float GetMass() const { return m_Mass; }
    int32_t GetConstraints() const { return m_Constraints; }
    uint8_t GetInterpolation() const { return m_Interpolate; }
    float GetGravityScale() const { return m_GravityScale; }

    void SetMass(float mass);
    void SetUseAutoMass(bool automatic) { m_UseAutoMass = automatic; }
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    void SetSleepingMode(uint8_t mode);
    void SetConstraints(int32_t constraints);
    void SetInterpolation(uint8_t mode) { m_Interpolate = mode; }
    void SetDrag(float linear, float angular);

    // The engine's mass reset ends here: stores the computed auto mass, rebuilds the joints.
    void StoreAutoMass(float mass) { m_Mass = mass; }
    void UpdateConstraintJoints(bool removeOnly);
    b2Joint* GetConstraintJoint(int32_t axis) const { return axis == 0 ? m_JointX : m_JointY; }

    void CreateBody();
    void WakeUp();
    void RefilterAttachedColliders();
    void AddForce(Vector2f force);
    // Turns the body to the angle (radians) within one fixed step; answers the turn.
    float MoveRotation(float angle);
    // Root motion from an animator: the record is marked handled.
    void ApplyRootMotion(AnimatorMoveRecord& record);
    void OnTransformChanged(int32_t mask);

    // For the manager's step and interpolation.
    bool IsBodyActive() const;
    bool IsSleeping() const;
    Vector2f GetLinearVelocity() const;
    float GetAngularVelocityDegrees() const;
    void ApplyPendingLinearVelocity();
    void ApplyPendingAngularVelocity();
    void ResetNonFiniteBody();
    void SaveInterpolationPose();
    void ResetInterpolationPose(bool toCurrent);
    bool IsInterpolationValid() const { return m_InterpolationValid; }
    // The pose of the last step, the one before it, and the one physics last wrote.
    Pose lastStepPose;
    Pose previousStepPose;
    Pose lastWrittenPose;
    // Whether the body was awake when the current step began: one that falls asleep in a step
    // still moved in it, so that pose is written once.
    bool awakeAtStepStart = false;
    bool poseWritten = false; // set while physics writes the transform

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void ApplySettings();
    void ClampBodySettings();
    void DestroyBody();

    bool m_UseAutoMass = false;
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = kInterpolateNone;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;
    int32_t m_Constraints = 0;

    b2Body* m_Body = nullptr;
    b2Joint* m_JointX = nullptr;
    b2Joint* m_JointY = nullptr;
    Vector2f m_SavedLinearVelocity;
    float m_SavedAngularVelocity = 0.0f;
    bool m_LinearRestorePending = false;
    bool m_AngularRestorePending = false;
    bool m_InterpolationValid = false;
};

// The component of exactly class 50 on the game object (unless excluded) when it is active in the
// hierarchy, else on the nearest such ancestor; null when there is none.
Rigidbody2D* FindRigidbody2DInParents(Orvel::GameObject& gameObject, const Rigidbody2D* excluded);
// The Z angle (radians) of a rotation: its twist about the world z axis.
float ZAngleOf(Quaternionf rotation);

void RegisterClass_Rigidbody2D();
void InitializeRigidbody2DClass();

template <typename TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Orvel::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", 1);
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", 1);
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool fixedAngle = false;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            m_Constraints =
                fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
        }
}
