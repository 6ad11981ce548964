/*
 * Turns a kit geometry into a Bullet collision shape and keeps the two in step as settings change.
 * The constructor and setGeometry both go through makeBulletShape, which stores the new Bullet
 * shape together with the centre offset that getBulletLocalPose later applies. The setters here
 * store their value first and notify the actor, if there is one, afterwards, so that it reads the
 * new state. Height fields and meshes are shared, so a shape holds a reference on the one its
 * geometry names.
 */
#include "Platform/PhysicsKitLinux/Shape.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/HeightField.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pkit
{
float BoxMargin(const Vec3& halfExtents)
{
    // Half extents of 0.5, 0.01 and 0.5 give at most 0.01, however large the kit's margin is.
    return std::min({tuning::kShapeMargin, halfExtents.x, halfExtents.y, halfExtents.z});
}

namespace
{
// Takes (+1) or drops (-1) the reference a shape holds on its field or mesh.
void ReferenceData(const Geometry& geometry, int change)
{
    if (geometry.type == kGeometryHeightField)
        change > 0 ? geometry.heightField->addReference() : geometry.heightField->removeReference();
    else if (geometry.type == kGeometryConvexMesh)
        change > 0 ? geometry.convexMesh->addReference() : geometry.convexMesh->removeReference();
    else if (geometry.type == kGeometryTriangleMesh)
        change > 0 ? geometry.triangleMesh->addReference() : geometry.triangleMesh->removeReference();
}
} // namespace

bool IsValidGeometry(const Geometry& geometry)
{
    // The finite test is there for infinity, which would pass v > 0; NaN fails the comparison
    // anyway.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (geometry.type == kGeometryConvexMesh || geometry.type == kGeometryTriangleMesh)
    {
        // A mirrored mesh is cooked mirrored; its shape's scale stays positive.
        const bool mesh = geometry.type == kGeometryConvexMesh ? geometry.convexMesh != nullptr
                                                               : geometry.triangleMesh != nullptr;
        return mesh && positive(geometry.meshScale.x) && positive(geometry.meshScale.y) &&
               positive(geometry.meshScale.z);
    }
    if (geometry.type != kGeometryHeightField)
        return true;
    return geometry.heightField != nullptr && positive(geometry.heightScale) && positive(geometry.rowScale) &&
           positive(geometry.columnScale);
}

// The geometry must already satisfy IsValidGeometry, since its field or mesh pointer is followed
// here without a test.
Shape::Shape(const Geometry& geometry, Material* material, uint32_t flags)
    : m_Geometry(geometry), m_Material(material), m_Flags(flags)
{
    ReferenceData(m_Geometry, +1);
    // One counter serves all shapes and starts at 1, so no shape gets ID 0. Relaxed order is
    // enough because the IDs only have to differ.
    static std::atomic<uint64_t> s_NextId{1};
    m_Id = s_NextId.fetch_add(1, std::memory_order_relaxed);
    makeBulletShape();
}

Shape::~Shape()
{
    // Bullet's height field and scaled mesh point into the kit's data instead of copying it, so
    // the reference is dropped last.
    delete m_BulletShape;
    ReferenceData(m_Geometry, -1);
}

btTransform Shape::getBulletLocalPose() const
{
    btTransform pose = ToBullet(m_LocalPose);
    // The centre is in the field's own frame, so it is multiplied on the right and turns with the
    // local pose: (4, 0, 0) under a quarter turn about z becomes (0, 4, 0).
    if (m_Geometry.type == kGeometryHeightField)
        pose = pose * btTransform(btQuaternion::getIdentity(), m_BulletCentre);
    return pose;
}

btCollisionShape* CreateBulletShape(const Geometry& geometry, btVector3& centre)
{
    centre = btVector3(0, 0, 0);
    btCollisionShape* shape;
    if (geometry.type == kGeometryHeightField)
    {
        // Bullet centres the field on its bounds; the kit's starts at sample (0, 0).
        const HeightField& field = *geometry.heightField;
        auto* terrain = new btHeightfieldTerrainShape(int(field.getNbRows()), int(field.getNbColumns()),
                                                      field.getBulletHeights(), field.getMinHeight(),
                                                      field.getMaxHeight(), 1, false);
        terrain->setLocalScaling(btVector3(geometry.rowScale, geometry.heightScale, geometry.columnScale));
        terrain->setMargin(tuning::kHeightFieldMargin);
        shape = terrain;
        // Five rows spaced 2 apart span 0 to 8, so x is 0.5 * 4 * 2 = 4. Heights from -1 to 3 at
        // scale 0.5 give y = 0.5 * 2 * 0.5 = 0.5.
        centre = btVector3(0.5f * float(field.getNbRows() - 1) * geometry.rowScale,
                           0.5f * (field.getMinHeight() + field.getMaxHeight()) * geometry.heightScale,
                           0.5f * float(field.getNbColumns() - 1) * geometry.columnScale);
    }
    else if (geometry.type == kGeometryConvexMesh)
    {
        const btAlignedObjectArray<btVector3>& points = geometry.convexMesh->getBulletPoints();
        // Bullet copies the points, of which there must be at least one; the stride steps over the
        // fourth float of each btVector3.
        auto* hull = new btConvexHullShape(&points[0].x(), points.size(), int(sizeof(btVector3)));
        hull->setLocalScaling(ToBullet(geometry.meshScale));
        hull->setMargin(tuning::kConvexMeshMargin);
        shape = hull;
    }
    else if (geometry.type == kGeometryTriangleMesh)
    {
        // The mesh's one Bullet tree is shared; each shape scales it.
        shape = new btScaledBvhTriangleMeshShape(geometry.triangleMesh->getBulletShape(),
                                                 ToBullet(geometry.meshScale));
    }
    else if (geometry.type == kGeometryCapsule)
    {
        // Bullet wants the distance between the cap centres: radius 0.5 and half height 1 pass 2,
        // for a total length of 3.
        shape = new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight);
        shape->setMargin(std::min(tuning::kShapeMargin, geometry.radius));
    }
    else
    {
        // Bullet's box keeps its outer size when the margin changes.
        shape = new btBoxShape(ToBullet(geometry.halfExtents));
        shape->setMargin(BoxMargin(geometry.halfExtents));
    }
    return shape;
}

void Shape::makeBulletShape()
{
    delete m_BulletShape;
    m_BulletShape = CreateBulletShape(m_Geometry, m_BulletCentre);
    m_BulletShape->setUserPointer(this);
}

void Shape::changed()
{
    if (m_Actor != nullptr)
        m_Actor->shapesChanged();
}

void Shape::setMaterial(Material* material)
{
    m_Material = material;
    if (m_Actor != nullptr)
        m_Actor->materialsChanged();
}

void Shape::setFlags(uint32_t flags)
{
    // Tested before anything is stored, so a refused call leaves the shape as it was. A shape
    // without an actor is not tested here.
    if ((flags & kShapeSimulation) != 0 && m_Actor != nullptr &&
        !m_Actor->acceptsSimulationGeometry(m_Geometry.type))
    {
        ReportError(kErrorInvalidOperation,
                    "Shape::setFlags: a triangle-mesh simulation shape needs a static or "
                    "kinematic actor",
                    __FILE__, __LINE__);
        return;
    }
    m_Flags = flags;
    // Flags count as a filter change too: pair answers the scene kept under the old generation no
    // longer match.
    ++m_FilterGeneration;
    changed();
}

void Shape::setGeometry(const Geometry& geometry)
{
    if (!IsValidGeometry(geometry))
        return;
    if ((m_Flags & kShapeSimulation) != 0 && m_Actor != nullptr &&
        !m_Actor->acceptsSimulationGeometry(geometry.type))
    {
        ReportError(kErrorInvalidOperation,
                    "Shape::setGeometry: a triangle-mesh simulation shape needs a static "
                    "or kinematic actor",
                    __FILE__, __LINE__);
        return;
    }
    // The new reference comes first: if both geometries name the same mesh and this shape is its
    // only holder, the count goes 1, 2, 1 and never touches zero.
    ReferenceData(geometry, +1);
    ReferenceData(m_Geometry, -1);
    m_Geometry = geometry;
    makeBulletShape();
    changed();
}

void Shape::setSimulationFilterData(const FilterData& data)
{
    // Equal data keeps the generation, so the scene's cached pair answers stay usable.
    if (data == m_SimulationFilter)
        return;
    m_SimulationFilter = data;
    ++m_FilterGeneration;
    if (m_Actor != nullptr)
        m_Actor->filterChanged();
}

void Shape::setLocalPose(const Transform& pose)
{
    m_LocalPose = pose;
    changed();
}

Bounds3 Shape::getWorldBounds() const
{
    btTransform world = getBulletLocalPose();
    if (m_Actor != nullptr)
        world = ToBullet(m_Actor->getGlobalPose()) * world;
    btVector3 minimum, maximum;
    // Bullet's box includes the collision margin, so the bounds can be slightly larger than the
    // geometry.
    m_BulletShape->getAabb(world, minimum, maximum);
    return Bounds3{FromBullet(minimum), FromBullet(maximum)};
}

void Shape::release()
{
    // Detaching first keeps the actor from holding a pointer to a freed shape.
    if (m_Actor != nullptr)
        m_Actor->detachShape(*this);
    delete this;
}
} // namespace pkit
