/*
 * Simulates a skinned mesh as kit cloth, with one particle per welded vertex. Initialize builds
 * the fabric and the cloth from the renderer's mesh; UpdateSkinning then feeds the skinned pose in
 * as constraints and remembers the vertex buffers, and WriteBack puts the simulated positions and
 * normals into those buffers. m_Remap leads from a mesh vertex to its particle throughout.
 * Settings are stored whether or not a cloth exists, and ApplySettings sends them to a new one.
 * Cleanup releases the kit objects and detaches from the renderer, after which the other methods
 * find m_Cloth null.
 */
#include "Runtime/Physics/Cloth.h"

#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
void LogValueError(const char* message)
{
    LogString(message, 0, "", 0, kLogModeError, 0, 0, nullptr);
}

// 0 .. 1, with the message of the side it left.
float CheckUnit(float value)
{
    if (value < 0.0f)
    {
        LogValueError("value must be greater than or equal to 0");
        return 0.0f;
    }
    if (value > 1.0f)
    {
        LogValueError("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

float CheckNotNegative(float value)
{
    if (value < 0.0f)
    {
        LogValueError("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}

pkit::Vec3 ToKit(const Vector3f& v)
{
    return pkit::Vec3{v.x, v.y, v.z};
}

Vector3f FromKit(const pkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

const Vector3f& VertexAt(const void* buffer, int32_t stride, uint32_t index)
{
    // The stride is in bytes, so positions can be read out of a buffer that interleaves them with
    // other vertex data.
    return *reinterpret_cast<const Vector3f*>(static_cast<const uint8_t*>(buffer) + size_t(stride) * index);
}

// Colliders are held by instance ID and looked up again at each use, so one that was destroyed, or
// an ID of another type, gives null instead of a dangling pointer.
template <typename T> T* LiveCollider(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(DereferenceInstanceID(instanceID)) : nullptr;
}

// Where `world` lies in the frame of the root's position and rotation.
Vector3f ToRootFrame(const Vector3f& world, const Vector3f& rootPosition, const Quaternionf& rootRotation)
{
    // The conjugate of a unit rotation is its inverse. With an unrotated root at (1, 0, 0), the
    // world point (3, 0, 0) becomes (2, 0, 0). Scale is not removed, because the particles already
    // carry it.
    return RotateVectorByQuat(Conjugate(rootRotation), world - rootPosition);
}

void SetKitSpheres(pkit::Cloth& cloth, const dynamic_array<Cloth::CollisionSphere>& spheres)
{
    // The order of the spheres is kept, since the capsules name their ends by index into this
    // array.
    dynamic_array<pkit::ClothCollisionSphere> kit(kMemTempAlloc);
    for (const Cloth::CollisionSphere& sphere : spheres)
        kit.push_back(pkit::ClothCollisionSphere{ToKit(sphere.center), sphere.radius});
    cloth.setCollisionSpheres(kit.data(), uint32_t(kit.size()));
}

float AverageScale(const Transform& root)
{
    const Vector3f scale = root.GetWorldScaleLossy();
    // Distances and radii are single numbers, so a non-uniform scale is averaged: (2, 2, 5) counts
    // as 3.
    const float average = (scale.x + scale.y + scale.z) / 3.0f;
    return std::isfinite(average) ? average : 1.0f;
}
} // namespace

Cloth::~Cloth() = default;

void Cloth::PrepareForDestroy()
{
    // Here, on the main thread, while the renderer is still there: the destructor may run after it, on
    // the batch-delete thread.
    Cleanup();
    Orvel::Component::PrepareForDestroy();
}

void Cloth::Deactivate(int32_t mode)
{
    // The settings, the coefficients and the collider lists outlive this; only what Cleanup drops
    // has to be rebuilt by a later Initialize.
    Orvel::Component::Deactivate(mode);
    Cleanup();
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = CheckUnit(value);
    if (m_Cloth != nullptr)
    {
        // The phase's configuration is read first and written back, so that its values other than
        // the stiffness stay as they are.
        pkit::ClothStretchConfig config = m_Cloth->getStretchConfig(pkit::kClothPhaseBending);
        config.stiffness = m_BendingStiffness;
        m_Cloth->setStretchConfig(pkit::kClothPhaseBending, config);
    }
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0.0f)
    {
        LogValueError("value must be greater than 0");
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        LogValueError("value must be smaller than or equal to 1");
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    ApplyStretchStiffness();
}

void Cloth::ApplyStretchStiffness()
{
    if (m_Cloth == nullptr)
        return;
    // Bending is left out here because it has a stiffness of its own, set by SetBendingStiffness.
    for (pkit::ClothPhaseType phase : {pkit::kClothPhaseVertical, pkit::kClothPhaseHorizontal})
    {
        pkit::ClothStretchConfig config = m_Cloth->getStretchConfig(phase);
        config.stiffness = m_StretchingStiffness;
        m_Cloth->setStretchConfig(phase, config);
    }
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    // Tethers hold free particles to fixed ones, so without a fixed particle their stiffness is 0
    // even when they are switched on. m_HasFixedParticles comes from Initialize and must be
    // settled before this runs.
    if (m_Cloth != nullptr)
        m_Cloth->setTetherConfig(
            pkit::ClothTetherConfig{m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f});
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_Cloth != nullptr)
        m_Cloth->setActorFlag(pkit::kActorDisableGravity, !m_UseGravity);
}

void Cloth::SetDamping(float value)
{
    m_Damping = CheckUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setDampingCoefficient(pkit::Vec3{m_Damping, m_Damping, m_Damping});
}

void Cloth::SetInertiaScale(float value)
{
    m_InertiaScale = value;
    if (m_Cloth != nullptr)
    {
        m_Cloth->setLinearInertiaScale(pkit::Vec3{value, value, value});
        m_Cloth->setAngularInertiaScale(pkit::Vec3{value, value, value});
    }
}

void Cloth::SetFriction(float value)
{
    m_Friction = CheckUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = CheckNotNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_Cloth != nullptr)
        m_Cloth->setClothFlag(pkit::kClothSweptContact, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_Cloth == nullptr)
        return;
    if (!value)
    {
        m_Cloth->setVirtualParticles(0, nullptr, 0, nullptr);
        return;
    }
    // One particle at the centre of each triangle: its three vertices and weight entry 0.
    const uint32_t triangles = GetTriangleCount();
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(size_t(triangles) * 4);
    for (uint32_t t = 0; t < triangles; ++t)
    {
        // Four entries per triangle: triangle 2 reads m_Indices 6 to 8 and fills entries 8 to 11.
        // The copy also widens the 16-bit indices to the 32 bits passed to the kit.
        indices[4 * t] = m_Indices[3 * t];
        indices[4 * t + 1] = m_Indices[3 * t + 1];
        indices[4 * t + 2] = m_Indices[3 * t + 2];
        indices[4 * t + 3] = 0;
    }
    const pkit::Vec3 third{0.33333334f, 0.33333334f, 0.33333334f};
    m_Cloth->setVirtualParticles(triangles, indices.data(), 1, &third);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    if (value == 0)
    {
        LogValueError("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_Cloth != nullptr)
        m_Cloth->setSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = CheckNotNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setSleepLinearVelocity(m_SleepThreshold);
}

void Cloth::SetCoefficients(const Coefficient* coefficients, uint32_t count)
{
    // Indexed by welded vertex, not by mesh vertex. New distances reach a running cloth at the
    // next UpdateSkinning, but which particles are fixed is decided in Initialize alone.
    m_Coefficients.assign(coefficients, coefficients + count);
}

void Cloth::SetSphereColliders(const SphereColliderPair* pairs, uint32_t count)
{
    m_SphereColliders.assign(pairs, pairs + count);
    // A running cloth gets its spheres and capsules rebuilt at once; otherwise the list waits for
    // Initialize, which makes the same call.
    if (m_Cloth != nullptr)
        if (SkinnedMeshRenderer* renderer = FindRenderer())
            SetUpCollisionShapes(*RootOf(*renderer));
}

void Cloth::SetCapsuleColliders(const int32_t* capsules, uint32_t count)
{
    m_CapsuleColliders.assign(capsules, capsules + count);
    if (m_Cloth != nullptr)
        if (SkinnedMeshRenderer* renderer = FindRenderer())
            SetUpCollisionShapes(*RootOf(*renderer));
}

void Cloth::SetUpCollisionShapes(Transform& root)
{
    m_UsedSpheres.clear();
    m_UsedCapsules.clear();
    // Gives a sphere's place in m_UsedSpheres, adding it on first use, or -1 if there is no such
    // collider. Sharing the entry lets pairs form a chain: (A, B) and (B, C) give three spheres
    // and the capsules 0-1 and 1-2.
    const auto indexOf = [&](int32_t id) -> int32_t
    {
        if (LiveCollider<SphereCollider>(id) == nullptr)
            return -1;
        const auto found = std::find(m_UsedSpheres.begin(), m_UsedSpheres.end(), id);
        if (found != m_UsedSpheres.end())
            return int32_t(found - m_UsedSpheres.begin());
        m_UsedSpheres.push_back(id);
        return int32_t(m_UsedSpheres.size() - 1);
    };
    dynamic_array<uint32_t> capsules(kMemTempAlloc);
    for (const SphereColliderPair& pair : m_SphereColliders)
    {
        const int32_t first = indexOf(pair.first), second = indexOf(pair.second);
        // A pair with one live sphere, or with the same sphere twice, still collides as a single
        // sphere, because indexOf has already added it.
        if (first >= 0 && second >= 0 && first != second)
        {
            capsules.push_back(uint32_t(first));
            capsules.push_back(uint32_t(second));
        }
    }
    for (int32_t id : m_CapsuleColliders)
        if (LiveCollider<CapsuleCollider>(id) != nullptr)
            m_UsedCapsules.push_back(id);
    for (size_t c = 0; c < m_UsedCapsules.size(); ++c)
    {
        // The ends of the capsule colliders follow the spheres, two per capsule: with 3 spheres,
        // capsule 1 uses entries 5 and 6. BuildCollisionSpheres appends in this same order, and
        // the indices hold only as long as it does.
        const uint32_t first = uint32_t(m_UsedSpheres.size() + 2 * c);
        capsules.push_back(first);
        capsules.push_back(first + 1);
    }
    BuildCollisionSpheres(root);
    // The old capsules go with the old spheres before the new ones join.
    m_Cloth->setCollisionSpheres(nullptr, 0);
    SetKitSpheres(*m_Cloth, m_CollisionSpheres);
    // Capsules refer to spheres by index, so they are added after the spheres are in place.
    for (size_t c = 0; c + 1 < capsules.size(); c += 2)
        m_Cloth->addCollisionCapsule(capsules[c], capsules[c + 1]);
}

void Cloth::BuildCollisionSpheres(Transform& root)
{
    Vector3f rootPosition;
    Quaternionf rootRotation;
    root.GetPositionAndRotation(rootPosition, rootRotation);
    // The number and order of entries depend on the two used lists alone, so UpdateSkinning can
    // refresh the positions without adding the capsules again.
    m_CollisionSpheres.clear();
    // A collider gone since set-up keeps its place in the array with no radius: the capsules' indices stay.
    for (int32_t id : m_UsedSpheres)
    {
        const SphereCollider* sphere = LiveCollider<SphereCollider>(id);
        m_CollisionSpheres.push_back(
            sphere != nullptr
                ? CollisionSphere{ToRootFrame(sphere->GetWorldCenter(), rootPosition, rootRotation),
                                  sphere->GetScaledRadius()}
                : CollisionSphere{Vector3f(0, 0, 0), 0.0f});
    }
    for (int32_t id : m_UsedCapsules)
    {
        const CapsuleCollider* capsule = LiveCollider<CapsuleCollider>(id);
        if (capsule == nullptr)
        {
            m_CollisionSpheres.push_back(CollisionSphere{Vector3f(0, 0, 0), 0.0f});
            m_CollisionSpheres.push_back(CollisionSphere{Vector3f(0, 0, 0), 0.0f});
            continue;
        }
        const CapsuleExtents extents =
            ComputeCapsuleRadiusAndHeight(*capsule, capsule->GetCapsule(), Vector3f(1, 1, 1));
        const Matrix4x4f frame = ComputeCapsuleWorldMatrix(*capsule, capsule->GetCapsule());
        const float half = 0.5f * extents.cylinderLength;
        // The kit's capsule lies along x, and the frame turns it onto its direction. A cylinder
        // length of 4 puts the end spheres at x = 2 and x = -2 in that frame, both with the
        // capsule's radius.
        for (float end : {half, -half})
            m_CollisionSpheres.push_back(CollisionSphere{
                ToRootFrame(frame.MultiplyPoint3(Vector3f(end, 0, 0)), rootPosition, rootRotation),
                extents.radius});
    }
}

// Passes the stored values back through their setters, which send them on only once m_Cloth is
// set. The tethers need m_HasFixedParticles and the virtual particles need the final m_Indices, so
// this comes last in Initialize.
void Cloth::ApplySettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetInertiaScale(m_InertiaScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

SkinnedMeshRenderer* Cloth::FindRenderer() const
{
    if (!IsAttached())
        return nullptr;
    return static_cast<SkinnedMeshRenderer*>(
        GetGameObject()->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
}

Transform* Cloth::RootOf(SkinnedMeshRenderer& renderer) const
{
    // A renderer without a root bone uses the transform of the game object as the cloth's frame.
    if (Transform* root = renderer.GetRootBone())
        return root;
    return GetGameObject()->GetTransform();
}

void Cloth::Initialize()
{
    // Starting from nothing makes a repeated call valid, and the early returns below then leave
    // m_Cloth null, a state the other methods test for.
    Cleanup();
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr)
    {
        LogString("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", 0, "", 0, kLogModeError,
                  GetInstanceID(), 0, nullptr);
        return;
    }
    // Attached before the checks, so the renderer keeps this cloth even if the build fails, and
    // UpdateSkinning can try again when the mesh has changed.
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    Transform* root = RootOf(*renderer);
    if (mesh == nullptr || root == nullptr)
        return;
    m_RootPosition = root->GetPosition();
    // Coefficients set for another mesh (or before this one changed) fit no more; those
    // set before the first initialisation are for this mesh.
    if (m_MeshID != 0 &&
        (m_MeshID != mesh->GetInstanceID() || mesh->GetVertexCount() != m_InitializedVertexCount))
        m_Coefficients.clear();
    m_MeshID = mesh->GetInstanceID();
    // Two copies of one count: Cleanup zeroes m_SourceVertexCount, while m_InitializedVertexCount
    // survives for the comparison above at the next call.
    m_SourceVertexCount = m_InitializedVertexCount = mesh->GetVertexCount();
    if (!ExtractCollisionMeshData(*mesh, m_Vertices, m_Indices, m_Remap))
    {
        LogString("Cannot initialize Cloth: Unable to extract collision mesh", 0, "", 0, kLogModeError,
                  GetInstanceID(), 0, nullptr);
        return;
    }
    m_WeldedVertexCount = uint32_t(m_Vertices.size());
    // A triangle that repeats a vertex holds nothing together: the last one takes its place.
    for (size_t t = 0; t < m_Indices.size() / 3;)
    {
        // The index t does not advance after a replacement, because the triangle moved in has not
        // been tested yet. With 5 triangles and a bad one at 1, triangle 4 is copied to 1, the
        // count drops to 4 and 1 is tested again. If the bad one is itself the last, source and
        // destination are the same memory, which memmove allows.
        const uint16_t* tri = &m_Indices[3 * t];
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
        {
            const size_t last = m_Indices.size() / 3 - 1;
            std::memmove(&m_Indices[3 * t], &m_Indices[3 * last], 3 * sizeof(uint16_t));
            m_Indices.resize_uninitialized(3 * last);
            continue;
        }
        ++t;
    }
    pkit::Scene* scene = GetPhysicsManager().GetOrCreateClothScene();
    pkit::Physics* physics = GetPhysicsSDK();
    if (scene == nullptr || physics == nullptr)
        return;
    // The particles are in the root's frame, so gravity is turned into that frame for the fabric
    // as well.
    const Vector3f gravity = RotateVectorByQuat(Conjugate(root->GetRotation()), FromKit(scene->getGravity()));

    // Vertices without a coefficient get the default one; a longer array keeps its extra entries.
    if (m_Coefficients.size() < m_WeldedVertexCount)
        m_Coefficients.resize(m_WeldedVertexCount, Coefficient{});
    // The kit's pose holds position and rotation only, so the root's scale is baked into the
    // vertices here. The rest lengths of the fabric then match the scaled mesh.
    const Matrix3x3f scale = root->GetWorldScale();
    dynamic_array<pkit::ClothParticle> particles(kMemTempAlloc);
    particles.resize_uninitialized(m_WeldedVertexCount);
    bool anyFree = false;
    m_HasFixedParticles = false;
    for (uint32_t v = 0; v < m_WeldedVertexCount; ++v)
    {
        m_Vertices[v] = scale.MultiplyVector3(m_Vertices[v]);
        particles[v].pos = ToKit(m_Vertices[v]);
        // An inverse weight of 0 means infinite mass: a particle with a maximum distance of 0 is
        // fixed. A positive distance makes it free with weight 1, whatever its size.
        particles[v].invWeight = m_Coefficients[v].maxDistance > 0.0f ? 1.0f : 0.0f;
        anyFree |= particles[v].invWeight > 0.0f;
        m_HasFixedParticles |= particles[v].invWeight == 0.0f;
    }
    if (!anyFree)
    {
        LogString("All cloth particles are fixed so the Cloth component is not initialized", 0, "", 0,
                  kLogModeLog, GetInstanceID(), 0, nullptr);
        // Nothing could move, so no kit objects are made. Returning here also covers a mesh
        // without vertices, for which particles[0] below would not exist.
        return;
    }
    pkit::ClothMeshDesc desc;
    desc.points = pkit::BoundedData{m_WeldedVertexCount, sizeof(pkit::ClothParticle), particles.data()};
    // Points and inverse masses are two views of one particle array: the same stride, with the
    // second starting at the invWeight field.
    desc.invMasses =
        pkit::BoundedData{m_WeldedVertexCount, sizeof(pkit::ClothParticle), &particles[0].invWeight};
    // The stride spans a whole triangle, three 16-bit indices or 6 bytes, to go with the triangle
    // count.
    desc.triangles = pkit::BoundedData{GetTriangleCount(), 3 * sizeof(uint16_t), m_Indices.data()};
    desc.flags = pkit::kMesh16BitIndices;
    m_Fabric = pkit::ClothFabricCreate(desc, ToKit(gravity), true);
    if (m_Fabric == nullptr)
    {
        LogString("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, "", 0, kLogModeError,
                  GetInstanceID(), 0, nullptr);
        return;
    }
    m_Cloth = physics->createCloth(pkit::Transform{}, *m_Fabric, particles.data(), 0);
    if (m_Cloth == nullptr)
    {
        // The fabric is released too, so that a failed build does not leave one behind without a
        // cloth.
        m_Fabric->release();
        m_Fabric = nullptr;
        return;
    }
    m_Cloth->userData = this;
    SetUpCollisionShapes(*root);
    scene->addCloth(*m_Cloth);
    // WriteBack does nothing until UpdateSkinning has supplied buffers for this new cloth.
    m_SkinnedVertices = m_SkinnedNormals = nullptr;
    m_SkinnedStride = 0;
    StoreBounds();
    ApplySettings();
}

void Cloth::Cleanup()
{
    // The cloth goes before the fabric it was made from.
    if (m_Cloth != nullptr)
        m_Cloth->release();
    m_Cloth = nullptr;
    if (m_Fabric != nullptr)
        m_Fabric->release();
    m_Fabric = nullptr;
    // The renderer may have been given another cloth meanwhile; that link must not be cut.
    if (SkinnedMeshRenderer* renderer = FindRenderer(); renderer != nullptr && renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
    // The zero source count also makes UpdateSkinning initialise again for a mesh that has
    // vertices. m_MeshID stays, so that Initialize can tell whether the coefficients still fit.
    m_WeldedVertexCount = 0;
    m_SourceVertexCount = 0;
    m_SkinnedVertices = m_SkinnedNormals = nullptr;
}

void Cloth::StoreBounds()
{
    const pkit::Bounds3 bounds = m_Cloth->getWorldBounds(1.0f);
    const Vector3f minimum = FromKit(bounds.minimum), maximum = FromKit(bounds.maximum);
    // Corners (0, 0, 0) and (2, 4, 6) give the centre (1, 2, 3) and the extents (1, 2, 3).
    m_BoundsCenter = (minimum + maximum) * 0.5f;
    m_BoundsExtents = (maximum - minimum) * 0.5f;
}

void Cloth::UpdateSkinning(const void* vertices, const void* normals, const void* /*tangents*/,
                           int32_t stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr || vertices == nullptr || stride < int32_t(sizeof(Vector3f)))
        return;
    Mesh* mesh = renderer->GetMesh();
    // A swapped or resized mesh no longer fits m_Remap and the particles, so the cloth is rebuilt
    // before either is used. The rebuild can fail, which is why m_Cloth is tested after it.
    if (mesh != nullptr &&
        (mesh->GetInstanceID() != m_MeshID || mesh->GetVertexCount() != m_SourceVertexCount))
        Initialize();
    Transform* root = RootOf(*renderer);
    if (m_Cloth == nullptr || root == nullptr)
        return;
    const uint32_t sources = std::min<uint32_t>(m_SourceVertexCount, uint32_t(m_Remap.size()));
    // The root's motion goes to the kit as the pose to reach, while the positions below stay
    // relative to the root.
    m_Cloth->setTargetPose(pkit::Transform{ToKit(root->GetPosition()), [&]
                                           {
                                               const Quaternionf q = root->GetRotation();
                                               return pkit::Quat{q.x, q.y, q.z, q.w};
                                           }()});
    // A player always plays: the particles start at the skinned pose only when asked.
    if (m_TeleportRequested)
    {
        m_TeleportRequested = false;
        dynamic_array<pkit::ClothParticle> particles(kMemTempAlloc);
        // Starting from a copy of the current particles keeps their inverse weights; only the
        // positions are replaced.
        particles.assign(m_Cloth->getParticles(), m_Cloth->getParticles() + m_Cloth->getNbParticles());
        for (uint32_t i = 0; i < sources; ++i)
            particles[m_Remap[i]].pos = ToKit(VertexAt(vertices, stride, i));
        // The same array serves as the current and the previous positions, so the particles start
        // without velocity.
        m_Cloth->setParticles(particles.data(), particles.data());
        m_Cloth->setGlobalPose(m_Cloth->getGlobalPose());
        m_Cloth->clearInterpolation();
    }
    const float averageScale = AverageScale(*root);
    dynamic_array<pkit::ClothParticleMotionConstraint> constraints(kMemTempAlloc);
    constraints.resize(m_WeldedVertexCount, pkit::ClothParticleMotionConstraint{});
    bool anyFinite = false;
    for (uint32_t i = 0; i < sources; ++i)
    {
        const uint16_t v = m_Remap[i];
        // Mesh vertices welded together write to the same entry, and the last one stands.
        constraints[v].pos = ToKit(VertexAt(vertices, stride, i));
        // The distance is in unscaled units: 0.1 at an average scale of 3 lets the particle move
        // 0.3 from its skinned position.
        constraints[v].radius = m_Coefficients[v].maxDistance * averageScale;
    }
    for (const pkit::ClothParticleMotionConstraint& c : constraints)
        anyFinite |= std::isfinite(c.radius);
    // Without a finite radius the constraints limit nothing and are dropped. A simulation weight
    // other than 1 still needs them, because WriteBack takes the skinned positions for its blend
    // from there.
    if (anyFinite || m_SimulationWeight != 1.0f)
        m_Cloth->setMotionConstraints(constraints.data());
    else if (m_Cloth->hasMotionConstraints())
        m_Cloth->setMotionConstraints(nullptr);
    if (normals != nullptr)
    {
        const float boundsLength =
            Magnitude(mesh != nullptr ? mesh->GetBounds().m_Extent : Vector3f(0, 0, 0));
        anyFinite = false;
        for (uint32_t i = 0; i < sources; ++i)
        {
            const uint16_t v = m_Remap[i];
            const Coefficient& c = m_Coefficients[v];
            // A sphere behind the skinned surface keeps the particle from sinking in. With a
            // maximum distance of 0.1, a collision distance of 0.05 and larger bounds, e is 0.2:
            // at scale 1 the centre lies 0.25 behind the vertex with radius 0.2, so the sphere's
            // surface is 0.05 behind it. The bounds cap e, so an unlimited maximum distance still
            // gives a finite sphere.
            const float e = std::min(boundsLength, 2.0f * c.maxDistance);
            constraints[v].pos = ToKit(VertexAt(vertices, stride, i) -
                                       VertexAt(normals, stride, i) * (c.collisionSphereDistance + e));
            constraints[v].radius = e * averageScale;
        }
        for (const pkit::ClothParticleMotionConstraint& c : constraints)
            anyFinite |= std::isfinite(c.radius) && std::isfinite(c.pos.x) && std::isfinite(c.pos.y) &&
                         std::isfinite(c.pos.z);
        if (anyFinite)
            m_Cloth->setSeparationConstraints(constraints.data());
        else if (m_Cloth->hasSeparationConstraints())
            m_Cloth->setSeparationConstraints(nullptr);
    }
    // The buffers are borrowed, not copied: they have to stay valid and writable until WriteBack
    // has filled them.
    m_SkinnedVertices = const_cast<void*>(vertices);
    m_SkinnedNormals = const_cast<void*>(normals);
    m_SkinnedStride = stride;
    // The colliders and the root may have moved since the last call, so the spheres are placed
    // anew; the capsules keep their indices.
    BuildCollisionSpheres(*root);
    if (m_CollisionSpheres.empty())
        return;
    SetKitSpheres(*m_Cloth, m_CollisionSpheres);
}

void Cloth::WriteBack()
{
    if (m_SkinnedVertices == nullptr || m_Cloth == nullptr)
        return;
    const pkit::ClothParticle* particles = m_Cloth->getParticles();
    // The skinned positions exist only in the motion constraints, so without those the simulated
    // positions are used unblended.
    const bool blend = m_SimulationWeight != 1.0f && m_Cloth->hasMotionConstraints();
    const pkit::ClothParticleMotionConstraint* motion = blend ? m_Cloth->getMotionConstraints() : nullptr;
    dynamic_array<Vector3f> welded(kMemTempAlloc);
    welded.resize_uninitialized(m_WeldedVertexCount);
    for (uint32_t v = 0; v < m_WeldedVertexCount; ++v)
    {
        welded[v] = FromKit(particles[v].pos);
        // At a weight of 0.25, a simulated x of 4 and a skinned x of 0 give 4 x 0.25 + 0 x 0.75 =
        // 1.
        if (blend)
            welded[v] = welded[v] * m_SimulationWeight + FromKit(motion[v].pos) * (1.0f - m_SimulationWeight);
    }
    const uint32_t sources = std::min<uint32_t>(m_SourceVertexCount, uint32_t(m_Remap.size()));
    auto* out = static_cast<uint8_t*>(m_SkinnedVertices);
    // Vertices that share a particle receive the same position, so seams stay closed. Copying just
    // the three floats leaves the other data within the stride alone.
    for (uint32_t i = 0; i < sources; ++i)
        std::memcpy(out + size_t(m_SkinnedStride) * i, &welded[m_Remap[i]], sizeof(Vector3f));
    if (m_SkinnedNormals != nullptr)
    {
        m_Normals.resize(m_WeldedVertexCount, Vector3f(0, 0, 0));
        // The resize gives a value to new entries only; the sums of the previous call have to be
        // cleared before adding.
        std::fill(m_Normals.begin(), m_Normals.end(), Vector3f(0, 0, 0));
        for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
        {
            const Vector3f& a = welded[m_Indices[t]];
            // The cross product is left at its full length, twice the triangle's area, so larger
            // triangles weigh more in the normals of their vertices.
            const Vector3f face = Cross(welded[m_Indices[t + 1]] - a, welded[m_Indices[t + 2]] - a);
            for (int k = 0; k < 3; ++k)
                m_Normals[m_Indices[t + k]] = m_Normals[m_Indices[t + k]] + face;
        }
        for (Vector3f& n : m_Normals)
        {
            const float length = Magnitude(n);
            // A vertex without triangles, or whose faces cancel out, gets a zero normal instead of
            // a division by almost nothing.
            n = length > 1e-5f ? n / length : Vector3f(0, 0, 0);
        }
        auto* normalsOut = static_cast<uint8_t*>(m_SkinnedNormals);
        for (uint32_t i = 0; i < sources; ++i)
            std::memcpy(normalsOut + size_t(m_SkinnedStride) * i, &m_Normals[m_Remap[i]], sizeof(Vector3f));
    }
    StoreBounds();
}

void Cloth::PostStep()
{
    // Refreshes the bounds from the kit even when WriteBack has no buffers to fill.
    if (m_Cloth != nullptr)
        StoreBounds();
}
