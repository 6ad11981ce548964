#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Mesh;
class SkinnedMeshRenderer;
class Transform;

namespace pkit
{
class Cloth;
class ClothFabric;
} // namespace pkit

// The cloth of a skinned mesh: on its game object's SkinnedMeshRenderer it
// builds a kit cloth from the renderer's mesh (one particle per welded
// vertex, fixed where the maximum distance is 0) in the physics manager's
// cloth scene, keeps its settings in range (an out-of-range value logs why
// and is clamped), drives it from the skinned vertices and writes the
// simulated positions and normals back into them. The renderer reaches it
// through IPhysics::UpdateClothSkinning. No class of this build registers it:
// a component deriving from it gives the class ID.
//
// Its collision shapes come from sphere colliders, taken one by one or in
// pairs (a pair of two different spheres also makes the capsule between
// them), and capsule colliders (two spheres and a capsule each); their spheres
// follow the colliders every skinning update.
class Cloth : public Orvel::Component
{
public:
    // Per welded vertex: how far the particle may move from its skinned
    // position (0 fixes it) and how far behind the skinned surface its
    // separation sphere sits.
    struct Coefficient
    {
        float maxDistance = 3.4028235e38f;
        float collisionSphereDistance = 3.4028235e38f;
    };

    // Two sphere colliders by instance ID (0 or the same ID twice: no capsule between them).
    struct SphereColliderPair
    {
        int32_t first = 0;
        int32_t second = 0;
    };
    struct CollisionSphere
    {
        Vector3f center;
        float radius = 0.0f;
    };

    Cloth(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}
    ~Cloth() override;
    void PrepareForDestroy() override;

    void Deactivate(int32_t mode) override;

    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetInertiaScale(float value);
    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    void SetCollisionMassScale(float value);
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSleepThreshold(float value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    // 1: purely simulated; below it the written-back vertices lean towards the skinned ones.
    void SetSimulationWeight(float value) { m_SimulationWeight = value; }
    void SetCoefficients(const Coefficient* coefficients, uint32_t count);
    const dynamic_array<Coefficient>& GetCoefficients() const { return m_Coefficients; }
    // Instance IDs that name no live collider of the kind are skipped.
    void SetSphereColliders(const SphereColliderPair* pairs, uint32_t count);
    void SetCapsuleColliders(const int32_t* capsules, uint32_t count);
    // The next skinning update moves the particles onto the skinned vertices,
    // without the motion in between (a teleport).
    void ClearTransformMotion() { m_TeleportRequested = true; }

    // Builds the kit cloth anew; errors leave it without one.
    void Initialize();
    void Cleanup();
    // Drives the cloth from this frame's skinned vertices (normals may be
    // null; tangents are not read) at the stride in bytes.
    void UpdateSkinning(const void* vertices, const void* normals, const void* tangents, int32_t stride);
    // Writes the simulated vertices (and normals) into the last skinned buffers.
    void WriteBack();
    // After the cloth scene's step: the bounds follow the particles.
    void PostStep();
    void ApplySettings();

    pkit::Cloth* GetKitCloth() const { return m_Cloth; }
    uint32_t GetWeldedVertexCount() const { return m_WeldedVertexCount; }
    uint32_t GetTriangleCount() const { return uint32_t(m_Indices.size() / 3); }
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtents() const { return m_BoundsExtents; }
    // The collision spheres of the last update, in the renderer root's frame.
    const dynamic_array<CollisionSphere>& GetCollisionSpheres() const { return m_CollisionSpheres; }

private:
    SkinnedMeshRenderer* FindRenderer() const;
    Transform* RootOf(SkinnedMeshRenderer& renderer) const;
    void StoreBounds();
    void ApplyStretchStiffness();
    // Picks the live colliders, hands the kit their spheres and capsules.
    void SetUpCollisionShapes(Transform& root);
    // The spheres of the picked colliders in the root's frame without scale.
    void BuildCollisionSpheres(Transform& root);

    float m_BendingStiffness = 1.0f;
    float m_StretchingStiffness = 1.0f;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0.0f;
    float m_InertiaScale = 1.0f;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0.0f;
    bool m_UseContinuousCollision = false;
    bool m_UseVirtualParticles = false;
    uint32_t m_SolverFrequency = 300;
    float m_SleepThreshold = 0.1f;
    float m_SimulationWeight = 1.0f;
    dynamic_array<Coefficient> m_Coefficients{kMemPhysics};
    dynamic_array<SphereColliderPair> m_SphereColliders{kMemPhysics};
    dynamic_array<int32_t> m_CapsuleColliders{kMemPhysics};

    pkit::Cloth* m_Cloth = nullptr;
    pkit::ClothFabric* m_Fabric = nullptr;
    int32_t m_MeshID = 0;
    uint32_t m_WeldedVertexCount = 0;
    uint32_t m_SourceVertexCount = 0;
    uint32_t m_InitializedVertexCount = 0;
    dynamic_array<Vector3f> m_Vertices{kMemPhysics};
    dynamic_array<uint16_t> m_Indices{kMemPhysics};
    dynamic_array<uint16_t> m_Remap{kMemPhysics};
    dynamic_array<Vector3f> m_Normals{kMemPhysics};
    // The colliders picked at set-up: each sphere gives one collision sphere, each capsule two after them.
    dynamic_array<int32_t> m_UsedSpheres{kMemPhysics};
    dynamic_array<int32_t> m_UsedCapsules{kMemPhysics};
    dynamic_array<CollisionSphere> m_CollisionSpheres{kMemPhysics};
    bool m_HasFixedParticles = false;
    bool m_TeleportRequested = false;
    Vector3f m_RootPosition{0, 0, 0};
    Vector3f m_BoundsCenter{0, 0, 0};
    Vector3f m_BoundsExtents{0, 0, 0};
    void* m_SkinnedVertices = nullptr;
    void* m_SkinnedNormals = nullptr;
    int32_t m_SkinnedStride = 0;
};
