#include "Platform/PhysicsKitLinux/CollisionMesh.h"

#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/Physics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btMatrix3x3.h>

namespace pkit
{
void CollisionMeshBase::removeReference()
{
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
    mass = 0.0f;
    inertiaDiagonal = Vec3{};
    centreOfMass = Vec3{};
    btConvexHullComputer hull;
    if (m_Vertices.size() < 4)
        return;
    hull.compute(&m_Vertices[0].x(), int(sizeof(btVector3)), m_Vertices.size(), 0.0f, 0.0f);
    if (hull.vertices.size() < 4)
        return;
    // Sum the tetrahedra from a point inside to each fan triangle of each
    // face: their volumes, centres and second moments.
    btVector3 inside(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
        inside += hull.vertices[i];
    inside /= btScalar(hull.vertices.size());
    double volume = 0;
    btVector3 weighted(0, 0, 0);
    double c[3][3] = {};
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3 a = hull.vertices[first->getSourceVertex()] - inside;
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        for (; edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace())
        {
            const btVector3 b = hull.vertices[edge->getSourceVertex()] - inside;
            const btVector3 d = hull.vertices[edge->getTargetVertex()] - inside;
            const double det = double(a.dot(b.cross(d)));
            volume += det / 6.0;
            weighted += (a + b + d) * btScalar(det / 24.0);
            const btVector3 p[3] = {a, b, d};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l)
                            sum += double(p[k][i]) * double(p[l][j]) * (k == l ? 2.0 : 1.0);
                    c[i][j] += det * sum / 120.0;
                }
        }
    }
    // The hull's face winding decides the sign; every sum flips with it.
    if (volume < 0)
    {
        volume = -volume;
        weighted = -weighted;
        for (auto& row : c)
            for (double& value : row)
                value = -value;
    }
    if (volume <= 0)
        return;
    const btVector3 centre = weighted / btScalar(volume);
    // Move the second moments to the centre of mass, then inertia from them.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[i][j] -= volume * double(centre[i]) * double(centre[j]);
    mass = float(volume);
    inertiaDiagonal = Vec3{float(c[1][1] + c[2][2]), float(c[0][0] + c[2][2]), float(c[0][0] + c[1][1])};
    const btVector3 world = centre + inside;
    centreOfMass = Vec3{world.x(), world.y(), world.z()};
}

TriangleMesh::TriangleMesh(Physics& physics, const btAlignedObjectArray<float>& vertices,
                           const btAlignedObjectArray<uint16_t>& indices,
                           const btAlignedObjectArray<uint32_t>& remap)
    : CollisionMeshBase(physics), m_Vertices(vertices), m_Indices(std::move(indices)),
      m_Remap(std::move(remap))
{
    btIndexedMesh part;
    part.m_numTriangles = m_Indices.size() / 3;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(&m_Indices[0]);
    part.m_triangleIndexStride = int(3 * sizeof(uint16_t));
    part.m_numVertices = m_Vertices.size() / 3;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(&m_Vertices[0]);
    part.m_vertexStride = int(3 * sizeof(float));
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    m_Array = new btTriangleIndexVertexArray();
    m_Array->addIndexedMesh(part, PHY_SHORT);
    m_Shape = new btBvhTriangleMeshShape(m_Array, true);
    m_Shape->setMargin(tuning::kTriangleMeshMargin);
    m_Physics.meshCountChanged(kGeometryTriangleMesh, +1);
}

TriangleMesh::~TriangleMesh()
{
    delete m_Shape;
    delete m_Array;
    m_Physics.meshCountChanged(kGeometryTriangleMesh, -1);
}
} // namespace pkit
