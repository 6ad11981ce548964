#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

// The physics object: maker of materials, shapes, actors and scenes, and
// keeper of the materials (in the order made). One per foundation.
namespace pkit
{
class Cloth;
class ClothFabric;
class ConvexMesh;
class HeightField;
class InputStream;
class Material;
class RigidDynamic;
class RigidStatic;
class Scene;
class Shape;
class TriangleMesh;
struct ClothParticle;
struct HeightFieldDesc;
struct SceneDesc;

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

class Physics : public KitAllocated
{
public:
    const TolerancesScale& getTolerancesScale() const { return m_Scale; }
    Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    uint32_t getNbMaterials() const { return uint32_t(m_Materials.size()); }
    uint32_t getMaterials(Material** buffer, uint32_t size, uint32_t start = 0) const;
    // Null for a geometry it cannot make: a height field missing, or scales that
    // are not finite and positive.
    Shape* createShape(const Geometry& geometry, Material* material, uint32_t flags);
    // Null without samples or with fewer than 2 rows or columns.
    HeightField* createHeightField(const HeightFieldDesc& desc);
    // Read cooked bytes back (see Cooking); null, with a kit error, for bytes
    // that are not a mesh of that kind or whose counts they do not bear out.
    ConvexMesh* createConvexMesh(InputStream& stream);
    TriangleMesh* createTriangleMesh(InputStream& stream);
    uint32_t getNbConvexMeshes() const { return m_ConvexMeshes; }
    uint32_t getNbTriangleMeshes() const { return m_TriangleMeshes; }
    RigidStatic* createRigidStatic(const Transform& pose);
    RigidDynamic* createRigidDynamic(const Transform& pose);
    Scene* createScene(const SceneDesc& desc);
    // A cloth of the fabric's particles, the given ones (one per fabric
    // particle) in the pose's frame; null without particles.
    Cloth* createCloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles,
                       uint32_t flags);
    // Frees the physics object and its materials; scenes, actors, meshes and
    // cloths go first (a mesh counts itself out on the physics object).
    void release();

    // Kit-internal: a released material leaves the list.
    void removeMaterial(Material& material) { m_Materials.remove(&material); }
    // Kit-internal: a mesh of that geometry type was made (+1) or freed (-1).
    void meshCountChanged(GeometryType type, int change)
    {
        (type == kGeometryConvexMesh ? m_ConvexMeshes : m_TriangleMeshes) += uint32_t(change);
    }

private:
    friend Physics* CreatePhysics(uint32_t, Foundation&, const TolerancesScale&);
    explicit Physics(const TolerancesScale& scale) : m_Scale(scale) {}
    TolerancesScale m_Scale;
    btAlignedObjectArray<Material*> m_Materials;
    uint32_t m_ConvexMeshes = 0, m_TriangleMeshes = 0;
};

// Null for a foreign version.
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale);
} // namespace pkit
