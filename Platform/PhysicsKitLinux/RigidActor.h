#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>

class btCollisionObject;
class btCompoundShape;
class btRigidBody;

// Rigid actors. Each is one Bullet rigid body over a compound of its simulation
// shapes; a dynamic actor's compound is offset by its centre-of-mass pose, and
// a static one is a body of zero mass. Trigger shapes are contact-free Bullet
// objects of their own that follow the actor. Poses, velocities and sleep read
// from and write to the Bullet body directly.
namespace pkit
{
class Scene;
class Shape;

enum ForceMode : int32_t
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 3,
};

class RigidActor : public KitAllocated
{
public:
    ActorType getType() const { return m_Type; }
    Transform getGlobalPose() const;
    // Moves the actor at once (a teleport) and wakes a dynamic one.
    void setGlobalPose(const Transform& pose);
    // The shape must belong to no actor. A dynamic actor that is not kinematic
    // refuses (with a kit error) a triangle-mesh simulation shape.
    void attachShape(Shape& shape);
    // Whether a simulation shape of this geometry type may sit on the actor.
    bool acceptsSimulationGeometry(GeometryType type) const;
    void detachShape(Shape& shape);
    uint32_t getNbShapes() const { return uint32_t(m_Shapes.size()); }
    uint32_t getShapes(Shape** buffer, uint32_t size, uint32_t start = 0) const;
    void setActorFlag(ActorFlag flag, bool on);
    uint32_t getActorFlags() const { return m_ActorFlags; }
    Scene* getScene() const { return m_Scene; }
    // Unique in the process, never reused: event reports name actors by it.
    uint64_t getId() const { return m_Id; }
    // Removes the actor from its scene and frees it with its attached shapes.
    void release();
    void* userData = nullptr;

    // Kit-internal: the Bullet objects and what the shapes and scene tell the actor.
    btRigidBody* getBody() const { return m_Body; }
    const btAlignedObjectArray<btCollisionObject*>& getFollowers() const { return m_Followers; }
    void shapesChanged();
    // A shape's material changed: the body takes its first simulation shape's
    // friction and restitution (Bullet keeps one material per object).
    void materialsChanged();
    void filterChanged();
    void syncFollowers();
    void setScene(Scene* scene) { m_Scene = scene; }
    // The sleep state the scene's last wake or sleep report gave, and the one
    // its query world last saw.
    bool m_ReportedAsleep = false;
    bool m_QueryPoseAsleep = false;

protected:
    RigidActor(ActorType type, const Transform& pose);
    virtual ~RigidActor();
    // Builds the compound and the followers from the shapes.
    void rebuild();
    virtual void massChanged() {}
    void setCMassPose(const Transform& pose);
    Transform m_CMassPose;

private:
    void clearFollowers();
    ActorType m_Type;
    uint64_t m_Id;
    uint32_t m_ActorFlags = 0;
    // The body frame to the actor frame (the inverse centre-of-mass pose), kept
    // for the pose reads of every step; identity skips the product.
    btTransform m_BodyToActor = btTransform::getIdentity();
    bool m_CMassIsIdentity = true;
    Scene* m_Scene = nullptr;
    btCompoundShape* m_Compound = nullptr;
    btRigidBody* m_Body = nullptr;
    btAlignedObjectArray<Shape*> m_Shapes;
    btAlignedObjectArray<btCollisionObject*> m_Followers;
};

class RigidStatic : public RigidActor
{
private:
    friend class Physics;
    explicit RigidStatic(const Transform& pose) : RigidActor(kActorRigidStatic, pose) {}
};

class RigidDynamic : public RigidActor
{
public:
    void setMass(float mass);
    float getMass() const { return m_Mass; }
    // A component of 0 locks rotation about that axis.
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    // The centre of mass and inertia frame relative to the actor.
    void setCMassLocalPose(const Transform& pose);
    Transform getCMassLocalPose() const { return m_CMassPose; }
    // Centre of mass and inertia from the simulation shapes, their volume
    // spreading the mass; without such shapes, the actor's origin and (1, 1, 1).
    // With a centre of mass given, the inertia is taken about that point.
    void setMassAndUpdateInertia(float mass, const Vec3* massLocalPosition = nullptr);

    void setLinearDamping(float damping);
    float getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return m_AngularDamping; }
    void applyDamping(float dt);

    Vec3 getLinearVelocity() const;
    void setLinearVelocity(const Vec3& velocity);
    Vec3 getAngularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    void addForce(const Vec3& force, ForceMode mode);
    void addTorque(const Vec3& torque, ForceMode mode);

    // Clearing kRigidBodyKinematic is refused (a kit error; the flag stays)
    // while a triangle-mesh simulation shape is attached.
    void setRigidBodyFlag(RigidBodyFlag flag, bool on);
    uint32_t getRigidBodyFlags() const { return m_BodyFlags; }
    // A kinematic actor moves to its target over the next step, with the
    // velocity that takes it there; without a target it stands still.
    void setKinematicTarget(const Transform& target);
    bool getKinematicTarget(Transform& target) const;
    // Kit-internal: the step consumed the target.
    void clearKinematicTarget();

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    void setSleepThreshold(float energy);
    float getSleepThreshold() const { return m_SleepThreshold; }
    void setSolverIterationCounts(uint32_t position, uint32_t velocity = 1);
    uint32_t getSolverIterationCount() const { return m_SolverIterations; }

private:
    friend class Physics;
    explicit RigidDynamic(const Transform& pose);
    ~RigidDynamic() override;
    void massChanged() override;
    void applyMass();

    float m_Mass;
    Vec3 m_Inertia{1, 1, 1};
    float m_LinearDamping;
    float m_AngularDamping;
    float m_DampingStep = 0.0f;
    uint32_t m_BodyFlags = 0;
    float m_SleepThreshold;
    uint32_t m_SolverIterations = 4;
    class KinematicState* m_Kinematic = nullptr;
};
} // namespace pkit
