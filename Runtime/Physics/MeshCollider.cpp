/*
 * Makes the physics shape of a mesh and remakes or updates it when the mesh, the convex setting,
 * the scale or the loaded data changes. Create clears the old shape, AcquireCollisionMesh picks
 * the asset's cached kit mesh or cooks a copy, and CreateWithMesh builds a geometry from it or
 * queues a warning on the physics manager. ScaleChanged acquires its mesh the same way but swaps
 * the geometry on the existing shape. The ownCopy flag travels beside the mesh pointer through
 * these calls because it decides who has to release the mesh.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cmath>

namespace
{
constexpr const char* kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
constexpr const char* kConcaveTriggerWarning = "Non-convex MeshCollider cannot be used as a trigger in Orvel "
                                               "5.\nIf you want to use this mesh as a trigger "
                                               "you have to make the MeshCollider convex.";
constexpr const char* kConcaveDynamicWarning =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Orvel 5.\nIf you want to "
    "use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";

void HandleMeshDeleted(Object* receiver, int32_t, const MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

void HandleMeshModified(Object* receiver, int32_t, const MessageData&)
{
    static_cast<MeshCollider*>(receiver)->OnMeshModified();
}

// A void pointer must first go back to the kit type it was made as, and then convert to the base;
// casting it straight to the base could give a wrong address. So convex has to match the kind of
// mesh that was cooked.
pkit::CollisionMeshBase* AsKitMesh(void* mesh, bool convex)
{
    if (mesh == nullptr)
        return nullptr;
    if (convex)
        return static_cast<pkit::ConvexMesh*>(mesh);
    return static_cast<pkit::TriangleMesh*>(mesh);
}

// A body rebuilds its colliders while its kit actor is still kinematic, also
// when it is about to stop being kinematic: the actor's flag decides.
bool IsKinematic(const Rigidbody& body)
{
    if (const pkit::RigidDynamic* actor = body.GetActor())
        return (actor->getRigidBodyFlags() & pkit::kRigidBodyKinematic) != 0;
    return body.GetIsKinematic();
}
} // namespace

MeshCollider::~MeshCollider()
{
    ReleaseOwnKitMesh();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::PrepareForDestroy()
{
    m_MeshUser.Clear();
    ReleaseOwnKitMesh();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveDeferredWarnings(*this);
    Collider::PrepareForDestroy();
}

Mesh* MeshCollider::ResolveMesh() const
{
    return static_cast<Mesh*>(DereferenceInstanceIDOfClass(m_Mesh.GetInstanceID(), Mesh::kClassID));
}

std::string MeshCollider::DescribeMeshForMessages() const
{
    const Mesh* mesh = ResolveMesh();
    if (mesh == nullptr)
        return std::string();
    return ", Mesh asset path \"\" Mesh name \"" + std::string(mesh->GetName()) + "\"";
}

void MeshCollider::SetConvex(bool convex)
{
    // A concave trigger is refused from both sides: here when a trigger would turn concave, and in
    // SetIsTrigger when a concave collider would become a trigger. In both cases the old setting
    // stays.
    if (!convex && GetIsTrigger())
    {
        LogString(kConcaveTriggerError, 0, "", 0, kLogModeError, GetInstanceID(), 0, nullptr);
        return;
    }
    m_Convex = convex;
    if (IsAttached() && GetGameObject()->IsActiveInHierarchy())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The same mesh again is a no-op unless OnMeshModified or Reset has marked it as changed. The
    // comparison is with the mesh Create last tried, not with m_Mesh, so a mesh reference that
    // loading replaced still leads to a new shape.
    if (mesh.GetInstanceID() == m_CreatedMesh && !m_MeshChanged)
        return;
    m_Mesh = mesh;
    if (IsAttached() && GetGameObject()->IsActiveInHierarchy())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        LogString(kConcaveTriggerError, 0, "", 0, kLogModeError, GetInstanceID(), 0, nullptr);
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::AfterLoad(int32_t mode)
{
    if (m_Shape != nullptr)
    {
        // Loading can change the fields under an existing shape, so the shape's own geometry type
        // tells whether it still fits m_Convex.
        const bool convexShape = m_Shape->getGeometry().type == pkit::kGeometryConvexMesh;
        if (m_Convex != convexShape)
            SetConvex(m_Convex);
        // SetConvex may have run Create, and that can end without a shape, so the pointer is
        // tested again.
        if (m_Shape != nullptr)
            SetSharedMesh(m_Mesh);
    }
    Collider::AfterLoad(mode);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    // The mesh of a MeshFilter on the same object is adopted when this collider has none; a mesh
    // already chosen is kept.
    if (IsAttached() && m_Mesh.GetInstanceID() == 0)
        if (auto* filter =
                static_cast<MeshFilter*>(GetGameObject()->FindComponentOfClass(MeshFilter::kClassID)))
            if (filter->GetSharedMesh() != m_Mesh.GetInstanceID())
            {
                m_Mesh = PPtr<Mesh>(filter->GetSharedMesh());
                if (GetGameObject()->IsActiveInHierarchy())
                    Create(nullptr);
            }
    m_Convex = false;
    m_MeshChanged = true;
}

// Without the non-uniform flag the matrix is not looked at. With it, a diagonal of (2, 1, 1) and
// zeros elsewhere gives false, a diagonal of (-1, 1, 1) gives true, and so does an off-diagonal
// element of 0.02, which is beyond the tolerance of 0.01.
bool MeshCollider::NeedsBakedScale(const Matrix4x4f& scale, int32_t transformType)
{
    if ((transformType & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = scale.Get(row, column);
            if (row == column)
            {
                if (value < 0.0f)
                    return true;
            }
            else if (!(value >= -kSkewTolerance && value <= kSkewTolerance))
                return true;
        }
    return false;
}

void* MeshCollider::AcquireCollisionMesh(Vector3f& meshScale, bool& ownCopy)
{
    ownCopy = false;
    Mesh* mesh = ResolveMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f scale;
    const int32_t transformType = GetTransformRef().GetWorldScaleMatrix(scale);
    if (NeedsBakedScale(scale, transformType) || mesh->GetCookPerCollider())
    {
        // The cooked vertices already contain the scale, so the geometry must not apply it a
        // second time.
        meshScale = Vector3f(1, 1, 1);
        IPhysics* physics = GetIPhysics();
        void* kitMesh = physics != nullptr
                            ? physics->CreateCollisionMesh(*mesh, m_Convex, &scale, transformType)
                            : nullptr;
        // Stays false when cooking fails, so the flag is true just when there is a reference to
        // release.
        ownCopy = kitMesh != nullptr;
        return kitMesh;
    }
    meshScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    return m_Convex ? mesh->GetSharedKitConvexMesh() : mesh->GetSharedKitTriangleMesh();
}

void MeshCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    // A body that released its actor took the shape with it, not the copy this collider cooked.
    ReleaseOwnKitMesh();
    // Recorded before the mesh is acquired, so it names the last mesh tried even if that attempt
    // gives no shape.
    m_CreatedMesh = m_Mesh.GetInstanceID();
    Vector3f meshScale;
    bool ownCopy = false;
    void* kitMesh = AcquireCollisionMesh(meshScale, ownCopy);
    if (kitMesh == nullptr)
        return;
    if (Mesh* mesh = ResolveMesh())
        m_MeshUser.SetTarget(mesh->GetObjectUsers());
    CreateWithMesh(kitMesh, ownCopy, ignore, meshScale);
    m_MeshChanged = false;
}

// Takes over the cooked copy when ownCopy is true: on return it is either kept in m_OwnKitMesh or
// released. The queued warnings of this collider are dropped first, since they describe an earlier
// attempt, and a new one is queued if this attempt is refused too.
void MeshCollider::CreateWithMesh(void* kitMesh, bool ownCopy, Rigidbody* ignore, const Vector3f& meshScale)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->RemoveDeferredWarnings(*this);
    m_SharedMesh = !ownCopy;
    pkit::Geometry geometry;
    geometry.meshScale = pkit::Vec3{meshScale.x, meshScale.y, meshScale.z};
    const char* refusal = nullptr;
    if (m_Convex)
    {
        geometry.type = pkit::kGeometryConvexMesh;
        geometry.convexMesh = static_cast<pkit::ConvexMesh*>(kitMesh);
    }
    else
    {
        const Rigidbody* body = FindAttachedRigidbody(ignore);
        // The body matters for a concave mesh alone; a convex one is accepted with or without a
        // non-kinematic body.
        if (body == nullptr || IsKinematic(*body))
        {
            if (GetIsTrigger())
                refusal = kConcaveTriggerWarning;
            geometry.type = pkit::kGeometryTriangleMesh;
            geometry.triangleMesh = static_cast<pkit::TriangleMesh*>(kitMesh);
        }
        else
            refusal = kConcaveDynamicWarning;
    }
    if (refusal == nullptr)
        CreateWithGeometry(geometry, ignore);
    if (ownCopy)
    {
        // The shape holds its own reference; ours goes with the shape, or now
        // when no shape took the mesh.
        if (m_Shape != nullptr)
            m_OwnKitMesh = AsKitMesh(kitMesh, m_Convex);
        else
            AsKitMesh(kitMesh, m_Convex)->release();
    }
    if (refusal != nullptr && manager != nullptr)
        manager->AddDeferredWarning(*this, refusal);
}

void MeshCollider::ReleaseOwnKitMesh()
{
    // Without the kit its meshes are gone with it.
    if (m_OwnKitMesh != nullptr && GetPhysicsSDK() != nullptr)
        m_OwnKitMesh->release();
    m_OwnKitMesh = nullptr;
}

// Changes the scale without remaking the shape. When no mesh can be had for the new scale, the
// shape, its geometry and the copy it uses stay as they were.
void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f meshScale;
    bool ownCopy = false;
    void* kitMesh = AcquireCollisionMesh(meshScale, ownCopy);
    if (kitMesh == nullptr)
    {
        LogString("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", 0,
                  "", 0, kLogModeWarning, GetInstanceID(), 0, nullptr);
        return;
    }
    // Starting from the shape's current geometry keeps its type, so just the mesh pointer and the
    // mesh scale are replaced.
    pkit::Geometry geometry = m_Shape->getGeometry();
    if (m_Convex)
        geometry.convexMesh = static_cast<pkit::ConvexMesh*>(kitMesh);
    else
        geometry.triangleMesh = static_cast<pkit::TriangleMesh*>(kitMesh);
    geometry.meshScale = pkit::Vec3{meshScale.x, meshScale.y, meshScale.z};
    // The shape has to move to the new geometry before the old copy is released below, and the new
    // copy is stored after that, since ReleaseOwnKitMesh would otherwise release the new one.
    m_Shape->setGeometry(geometry);
    // The copy the shape held before is no longer ours to keep.
    ReleaseOwnKitMesh();
    m_SharedMesh = !ownCopy;
    if (ownCopy)
        m_OwnKitMesh = AsKitMesh(kitMesh, m_Convex);
}

// Also runs when the mesh is deleted, through HandleMeshDeleted. The shape goes before the cooked
// copy it was built from, and the copy is released even if the shape is already gone.
void MeshCollider::Cleanup()
{
    m_MeshUser.Clear();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveDeferredWarnings(*this);
    if (m_Shape != nullptr)
        Collider::Cleanup();
    ReleaseOwnKitMesh();
    m_MeshChanged = false;
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    if (m_Shape == nullptr)
    {
        // A collider whose creation failed tries again on every move.
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    Collider::TransformChanged(mask);
}

void RegisterClass_MeshCollider()
{
    // The base class has to be registered before a class that names it as its parent.
    if (Object::ClassIDToClassInfo(Collider::kClassID) == nullptr)
        RegisterClass_Collider();
    Object::RegisterClass(MeshCollider::kClassID, Collider::kClassID, "MeshCollider", sizeof(MeshCollider),
                          &ProduceObject<MeshCollider>, false);
}

void InitializeMeshColliderClass()
{
    // Both handlers cast their receiver to MeshCollider without a check, which relies on their
    // being registered under this class ID.
    RegisterClassMessageHandler(MeshCollider::kClassID, kDidModifyMeshDelete, &HandleMeshDeleted,
                                Mesh::kClassID);
    RegisterClassMessageHandler(MeshCollider::kClassID, kDidModifyMesh, &HandleMeshModified, 0);
}
