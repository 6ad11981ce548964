/*
 * Manages the lifetime of cooked collision meshes and prepares their data for use. Both mesh kinds
 * are freed by a shared reference count and report their creation and destruction to Physics,
 * which keeps a tally per geometry type. A convex mesh works out its mass properties on request,
 * while a triangle mesh builds its Bullet shape once, in the constructor.
 */
#include "Platform/PhysicsKitLinux/CollisionMesh.h"

#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/MassProperties.h"
#include "Platform/PhysicsKitLinux/Physics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace pkit
{
void CollisionMeshBase::removeReference()
{
    // The mesh may be destroyed here, so the caller must not use it after dropping its reference.
    if (--m_References == 0)
        delete this;
}

ConvexMesh::ConvexMesh(Physics& physics, const btAlignedObjectArray<btVector3>& vertices)
    : CollisionMeshBase(physics), m_Vertices(vertices)
{
    m_Physics.meshCountChanged(kGeometryConvexMesh, +1);
}

ConvexMesh::~ConvexMesh()
{
    m_Physics.meshCountChanged(kGeometryConvexMesh, -1);
}

void ConvexMesh::getMassInformation(float& mass, Vec3& inertiaDiagonal, Vec3& centreOfMass) const
{
    // Computed anew on each call from the unscaled hull. The mass is the hull's volume, as for a
    // density of 1, and the inertia's off-diagonal terms are left out.
    const MassProperties hull = HullMassProperties(m_Vertices, Vec3{1, 1, 1});
    mass = float(hull.volume);
    inertiaDiagonal =
        Vec3{float(hull.inertia.m[0][0]), float(hull.inertia.m[1][1]), float(hull.inertia.m[2][2])};
    centreOfMass = Vec3{float(hull.centre[0]), float(hull.centre[1]), float(hull.centre[2])};
}

TriangleMesh::TriangleMesh(Physics& physics, const btAlignedObjectArray<float>& vertices,
                           const btAlignedObjectArray<uint16_t>& indices,
                           const btAlignedObjectArray<uint32_t>& remap)
    : CollisionMeshBase(physics), m_Vertices(vertices), m_Indices(std::move(indices)),
      m_Remap(std::move(remap))
{
    // Bullet keeps these raw pointers instead of copying the data, so both arrays must stay
    // unchanged in size and place while the shape exists. They must not be empty either, since the
    // first element's address is taken.
    btIndexedMesh part;
    part.m_numTriangles = m_Indices.size() / 3;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(&m_Indices[0]);
    part.m_triangleIndexStride = int(3 * sizeof(uint16_t));
    // Vertices are packed x, y, z floats, so 24 floats make 8 vertices.
    part.m_numVertices = m_Vertices.size() / 3;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(&m_Vertices[0]);
    part.m_vertexStride = int(3 * sizeof(float));
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    m_Array = new btTriangleIndexVertexArray();
    // The index type is passed again because this call overwrites the one in the part, and its
    // default is 32-bit.
    m_Array->addIndexedMesh(part, PHY_SHORT);
    m_Shape = new btBvhTriangleMeshShape(m_Array, true);
    m_Shape->setMargin(tuning::kTriangleMeshMargin);
    m_Physics.meshCountChanged(kGeometryTriangleMesh, +1);
}

TriangleMesh::~TriangleMesh()
{
    // The shape refers to the array, so it is deleted first.
    delete m_Shape;
    delete m_Array;
    m_Physics.meshCountChanged(kGeometryTriangleMesh, -1);
}
} // namespace pkit
