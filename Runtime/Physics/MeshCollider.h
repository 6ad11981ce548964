#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/SceneManager/UserList.h"

#include <string>

class Mesh;

namespace pkit
{
class CollisionMeshBase;
}

// The collider whose shape is made from a mesh asset (class 64): a kit convex
// mesh when m_Convex is set, else a kit triangle mesh. At a uniform or
// axis-aligned positive scale it shares the mesh asset's cached kit meshes,
// scaled through the geometry's mesh scale; at a mirrored or skewed scale (or
// when the mesh asks for it) it cooks a copy of its own with the scale baked
// in, which it alone releases. A concave collider never sits on a body that
// is not kinematic and is never a trigger: such a creation leaves it without
// shape and the next fixed step logs why, once. While it has a shape it is
// linked into its mesh's user list: a deleted mesh drops the shape, a changed
// one is made again by the next SetSharedMesh with it.
class MeshCollider : public Collider
{
public:
    static constexpr int32_t kClassID = 64;
    // Off-diagonal scale elements beyond this make a skew that needs a copy.
    static constexpr float kSkewTolerance = 0.01f;

    MeshCollider(int32_t label, CreationMode mode) : Collider(label, mode) {}
    ~MeshCollider() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Reset() override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Whether the shape's kit mesh is the mesh asset's (false: cooked for this collider).
    bool UsesSharedKitMesh() const { return m_SharedMesh; }

    void SetIsTrigger(bool trigger) override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // "OnDidModifyMesh": the next SetSharedMesh with the same mesh makes the shape again.
    void OnMeshModified() { m_MeshChanged = true; }
    // ", Mesh asset path \"\" Mesh name \"<name>\"" for a mesh that resolves, else empty.
    std::string DescribeMeshForMessages() const;

    // Whether the residual scale (transform type, 3x3 part) cannot be a mesh
    // scale: skewed beyond the tolerance (NaN counts) or mirrored.
    static bool NeedsBakedScale(const Matrix4x4f& scale, int32_t transformType);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;

private:
    // The kit mesh for the current scale and its mesh scale; null for no
    // mesh, an empty one or a failed cooking. A mesh cooked for this
    // collider comes with its maker reference (ownCopy true).
    void* AcquireCollisionMesh(Vector3f& meshScale, bool& ownCopy);
    void CreateWithMesh(void* kitMesh, bool ownCopy, Rigidbody* ignore, const Vector3f& meshScale);
    void ReleaseOwnKitMesh();
    Mesh* ResolveMesh() const;

    bool m_Convex = false;
    bool m_SharedMesh = false;
    PPtr<Mesh> m_Mesh;
    int32_t m_CreatedMesh = 0;
    UserListNode m_MeshUser{this};
    bool m_MeshChanged = true;
    // The maker reference of a kit mesh cooked for this collider alone.
    pkit::CollisionMeshBase* m_OwnKitMesh = nullptr;
};

template <typename TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Collider::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex", 0);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh", 0);
}

void RegisterClass_MeshCollider();
void InitializeMeshColliderClass();
