#pragma once

#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

#include <cstdint>

// The kit's cloth: position-based particles in the frame of the cloth's pose,
// held together by the distance constraints of a fabric. A fabric is made once
// from a triangle mesh: stretch edges (split into vertical and horizontal
// phases by the gravity direction), bending edges (across each shared edge) and
// tethers from every free particle to its nearest fixed one. A cloth is added
// to a scene, which steps it after its rigid bodies; a cloth scene holds only
// cloth. Every step runs the solver at the solver frequency (iterations per
// second): gravity, damping, constraint phases, tethers, motion and separation
// constraints, then the collision spheres and capsules with friction.
namespace pkit
{
class Scene;

struct ClothParticle
{
    Vec3 pos;
    // 0 fixes the particle.
    float invWeight = 1.0f;
};
static_assert(sizeof(ClothParticle) == 16, "particles are read at a stride of 16");

// Points are ClothParticles (or at least their positions; inverse weights
// then come from invMasses); triangles are three indices, 16-bit with
// kMesh16BitIndices.
struct ClothMeshDesc
{
    BoundedData points;
    BoundedData invMasses;
    BoundedData triangles;
    uint32_t flags = 0;
};

enum ClothPhaseType : uint32_t
{
    kClothPhaseVertical = 1,
    kClothPhaseHorizontal = 2,
    kClothPhaseBending = 3,
};

struct ClothStretchConfig
{
    float stiffness = 1.0f;
};

struct ClothTetherConfig
{
    float stiffness = 1.0f;
    // A tether pulls once the particle is farther than stretchLimit × its length.
    float stretchLimit = 1.0f;
};

struct ClothCollisionSphere
{
    Vec3 pos;
    float radius = 0.0f;
};

// A motion constraint keeps its particle within radius of pos; a separation
// constraint keeps it at least radius away.
struct ClothParticleMotionConstraint
{
    Vec3 pos;
    float radius = 0.0f;
};

enum ClothFlag : uint32_t
{
    kClothSweptContact = 2,
};

class ClothFabric : public KitAllocated
{
public:
    uint32_t getNbParticles() const { return m_Particles; }
    // Edges of a phase type, two particle indices each, and their rest lengths.
    uint32_t getNbEdges(ClothPhaseType phase) const;
    uint32_t getNbTethers() const { return uint32_t(m_TetherAnchors.size()); }
    void release() { removeReference(); }

    // Kit-internal.
    struct Edge
    {
        uint32_t a, b;
        float restLength;
    };
    const btAlignedObjectArray<Edge>& getEdges(ClothPhaseType phase) const { return m_Edges[phase - 1]; }
    // Per particle: the fixed particle it is tied to (itself when none) and the length.
    const btAlignedObjectArray<uint32_t>& getTetherAnchors() const { return m_TetherAnchors; }
    const btAlignedObjectArray<float>& getTetherLengths() const { return m_TetherLengths; }
    void addReference() { ++m_References; }
    void removeReference();

private:
    friend ClothFabric* ClothFabricCreate(const ClothMeshDesc&, const Vec3&, bool);
    ClothFabric() = default;
    uint32_t m_Particles = 0;
    btAlignedObjectArray<Edge> m_Edges[3];
    btAlignedObjectArray<uint32_t> m_TetherAnchors;
    btAlignedObjectArray<float> m_TetherLengths;
    uint32_t m_References = 1;
};

// Null (with a kit error) without particles or triangles, or with an index past
// the particles. Tethers are geodesic (along the edges) or straight.
ClothFabric* ClothFabricCreate(const ClothMeshDesc& desc, const Vec3& gravityDirection,
                               bool useGeodesicTether);

class Cloth : public KitAllocated
{
public:
    ActorType getType() const { return kActorCloth; }
    ClothFabric& getFabric() const { return *m_Fabric; }
    uint32_t getNbParticles() const { return uint32_t(m_Current.size()); }
    // Particles in the cloth's frame after the last step.
    const ClothParticle* getParticles() const { return &m_Current[0]; }
    const ClothParticle* getPreviousParticles() const { return &m_Previous[0]; }
    // Either array may be null (kept as it is); previous null with current
    // given makes the particles still.
    void setParticles(const ClothParticle* current, const ClothParticle* previous);

    void setGlobalPose(const Transform& pose);
    Transform getGlobalPose() const { return m_Pose; }
    // Where the cloth's frame moves over the next step; the particles follow
    // the move except for the inertia scales' part of it (the linear scale of
    // its translation, the angular scale of its turn).
    void setTargetPose(const Transform& pose);
    void clearInterpolation() { m_Target = m_Pose; }
    void setLinearInertiaScale(const Vec3& scale) { m_LinearInertia = scale; }
    Vec3 getLinearInertiaScale() const { return m_LinearInertia; }
    void setAngularInertiaScale(const Vec3& scale) { m_AngularInertia = scale; }
    Vec3 getAngularInertiaScale() const { return m_AngularInertia; }

    void setStretchConfig(ClothPhaseType phase, const ClothStretchConfig& config);
    ClothStretchConfig getStretchConfig(ClothPhaseType phase) const;
    void setTetherConfig(const ClothTetherConfig& config) { m_Tether = config; }
    ClothTetherConfig getTetherConfig() const { return m_Tether; }
    void setActorFlag(ActorFlag flag, bool on);
    uint32_t getActorFlags() const { return m_ActorFlags; }
    // The part of the velocity lost over each 1/60 s, per axis, 0 .. 1.
    void setDampingCoefficient(const Vec3& damping) { m_Damping = damping; }
    Vec3 getDampingCoefficient() const { return m_Damping; }
    // The part of the sliding motion a collision removes, 0 .. 1.
    void setFrictionCoefficient(float friction) { m_Friction = friction; }
    float getFrictionCoefficient() const { return m_Friction; }
    // Stored only: collisions move the particle alone.
    void setCollisionMassScale(float scale) { m_CollisionMassScale = scale; }
    float getCollisionMassScale() const { return m_CollisionMassScale; }
    // Stored only: collisions test the particle's end positions.
    void setClothFlag(ClothFlag flag, bool on);
    uint32_t getClothFlags() const { return m_ClothFlags; }
    // Solver iterations per second (at least one per step).
    void setSolverFrequency(float frequency) { m_SolverFrequency = frequency; }
    float getSolverFrequency() const { return m_SolverFrequency; }
    // A step whose fastest particle is slower than this puts the cloth to sleep.
    void setSleepLinearVelocity(float velocity) { m_SleepVelocity = velocity; }
    float getSleepLinearVelocity() const { return m_SleepVelocity; }
    bool isSleeping() const { return m_Sleeping; }
    void wakeUp() { m_Sleeping = false; }
    // Kept for the caller (four indices each: three particles and a weight entry).
    void setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount,
                             const Vec3* weights);
    uint32_t getNbVirtualParticles() const { return uint32_t(m_VirtualIndices.size() / 4); }
    uint32_t getNbVirtualParticleWeights() const { return uint32_t(m_VirtualWeights.size()); }

    // At most 32 spheres; capsules join two of them.
    void setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count);
    uint32_t getNbCollisionSpheres() const { return uint32_t(m_Spheres.size()); }
    void addCollisionCapsule(uint32_t first, uint32_t second);
    uint32_t getNbCollisionCapsules() const { return uint32_t(m_Capsules.size() / 2); }
    // One per particle; null removes them.
    void setMotionConstraints(const ClothParticleMotionConstraint* constraints);
    bool hasMotionConstraints() const { return m_Motion.size() > 0; }
    const ClothParticleMotionConstraint* getMotionConstraints() const { return &m_Motion[0]; }
    void setSeparationConstraints(const ClothParticleMotionConstraint* constraints);
    bool hasSeparationConstraints() const { return m_Separation.size() > 0; }

    // The particles' bounds in the world, scaled about their centre by inflation.
    Bounds3 getWorldBounds(float inflation = 1.01f) const;
    Scene* getScene() const { return m_Scene; }
    // Removes the cloth from its scene and frees it; the fabric keeps its other users.
    void release();
    void* userData = nullptr;

    // Kit-internal: one step of dt under the scene's gravity.
    void step(float dt, const Vec3& gravity);
    void setScene(Scene* scene) { m_Scene = scene; }

private:
    friend class Physics;
    Cloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles, uint32_t flags);
    ~Cloth();
    void solveConstraints();

    ClothFabric* m_Fabric;
    btAlignedObjectArray<ClothParticle> m_Current, m_Previous;
    Transform m_Pose, m_Target;
    Vec3 m_LinearInertia{1, 1, 1}, m_AngularInertia{1, 1, 1};
    float m_Stiffness[3] = {1, 1, 1};
    ClothTetherConfig m_Tether;
    uint32_t m_ActorFlags = 0;
    Vec3 m_Damping;
    float m_Friction = 0.0f;
    float m_CollisionMassScale = 0.0f;
    uint32_t m_ClothFlags;
    float m_SolverFrequency = 60.0f;
    float m_SleepVelocity = 0.0f;
    bool m_Sleeping = false;
    btAlignedObjectArray<uint32_t> m_VirtualIndices;
    btAlignedObjectArray<Vec3> m_VirtualWeights;
    btAlignedObjectArray<ClothCollisionSphere> m_Spheres;
    btAlignedObjectArray<uint32_t> m_Capsules;
    btAlignedObjectArray<ClothParticleMotionConstraint> m_Motion, m_Separation;
    Scene* m_Scene = nullptr;
};
} // namespace pkit
