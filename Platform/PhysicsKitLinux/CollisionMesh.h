#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btVector3.h>

#include <cstdint>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

// The kit's collision meshes, read from cooked bytes by `Physics`: a convex
// mesh (the hull's vertices, at most kConvexVertexLimit) and a triangle mesh
// (vertices, 16-bit triangles and the source triangle of each). Shapes whose
// geometry names a mesh hold a reference, so a mesh lives until its last
// shape and its maker's release are gone. The physics object counts the
// meshes alive.
namespace pkit
{
class Physics;

constexpr uint32_t kConvexVertexLimit = 256;

class CollisionMeshBase : public KitAllocated
{
public:
    // The maker's reference; the mesh goes with its last shape.
    void release() { removeReference(); }
    uint32_t getReferenceCount() const { return m_References; }

    // Kit-internal: shape references.
    void addReference() { ++m_References; }
    void removeReference();

protected:
    explicit CollisionMeshBase(Physics& physics) : m_Physics(physics) {}
    virtual ~CollisionMeshBase() = default;
    Physics& m_Physics;

private:
    uint32_t m_References = 1;
};

class ConvexMesh : public CollisionMeshBase
{
public:
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size()); }
    Vec3 getVertex(uint32_t index) const
    {
        const btVector3& v = m_Vertices[int(index)];
        return Vec3{v.x(), v.y(), v.z()};
    }
    // Volume, centre of mass and the diagonal of the inertia tensor about it
    // (in the mesh's frame) of the hull at density 1.
    void getMassInformation(float& mass, Vec3& inertiaDiagonal, Vec3& centreOfMass) const;

    // Kit-internal: the hull's points for Bullet's hull shape.
    const btAlignedObjectArray<btVector3>& getBulletPoints() const { return m_Vertices; }

private:
    friend class Physics;
    ConvexMesh(Physics& physics, const btAlignedObjectArray<btVector3>& vertices);
    ~ConvexMesh() override;
    btAlignedObjectArray<btVector3> m_Vertices;
};

class TriangleMesh : public CollisionMeshBase
{
public:
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size() / 3); }
    Vec3 getVertex(uint32_t index) const
    {
        const int i = int(index) * 3;
        return Vec3{m_Vertices[i], m_Vertices[i + 1], m_Vertices[i + 2]};
    }
    uint32_t getNbTriangles() const { return uint32_t(m_Indices.size() / 3); }
    // Three 16-bit vertex indices per triangle.
    const uint16_t* getTriangles() const { return &m_Indices[0]; }
    // For each kit triangle, the index of the triangle it was cooked from.
    const uint32_t* getTrianglesRemap() const { return &m_Remap[0]; }

    // Kit-internal: the unscaled Bullet shape every shape of this mesh wraps.
    btBvhTriangleMeshShape* getBulletShape() const { return m_Shape; }

private:
    friend class Physics;
    TriangleMesh(Physics& physics, const btAlignedObjectArray<float>& vertices,
                 const btAlignedObjectArray<uint16_t>& indices, const btAlignedObjectArray<uint32_t>& remap);
    ~TriangleMesh() override;
    btAlignedObjectArray<float> m_Vertices;
    btAlignedObjectArray<uint16_t> m_Indices;
    btAlignedObjectArray<uint32_t> m_Remap;
    btTriangleIndexVertexArray* m_Array = nullptr;
    btBvhTriangleMeshShape* m_Shape = nullptr;
};
} // namespace pkit
