#include "Platform/PhysicsKitLinux/Shape.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <atomic>

namespace pkit
{
float BoxMargin(const Vec3& halfExtents)
{
    return std::min({tuning::kShapeMargin, halfExtents.x, halfExtents.y, halfExtents.z});
}

Shape::Shape(const Geometry& geometry, Material* material, uint32_t flags)
    : m_Geometry(geometry), m_Material(material), m_Flags(flags)
{
    static std::atomic<uint64_t> s_NextId{1};
    m_Id = s_NextId.fetch_add(1, std::memory_order_relaxed);
    makeBulletShape();
}

Shape::~Shape()
{
    delete m_BulletShape;
}

void Shape::makeBulletShape()
{
    delete m_BulletShape;
    if (m_Geometry.type == kGeometryCapsule)
    {
        m_BulletShape = new btCapsuleShapeX(m_Geometry.radius, 2.0f * m_Geometry.halfHeight);
        m_BulletShape->setMargin(std::min(tuning::kShapeMargin, m_Geometry.radius));
    }
    else
    {
        // Bullet's box keeps its outer size when the margin changes.
        m_BulletShape = new btBoxShape(ToBullet(m_Geometry.halfExtents));
        m_BulletShape->setMargin(BoxMargin(m_Geometry.halfExtents));
    }
    m_BulletShape->setUserPointer(this);
}

void Shape::changed()
{
    if (m_Actor != nullptr)
        m_Actor->shapesChanged();
}

void Shape::setFlags(uint32_t flags)
{
    m_Flags = flags;
    ++m_FilterGeneration;
    changed();
}

void Shape::setGeometry(const Geometry& geometry)
{
    m_Geometry = geometry;
    makeBulletShape();
    changed();
}

void Shape::setSimulationFilterData(const FilterData& data)
{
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
    btTransform world = ToBullet(m_LocalPose);
    if (m_Actor != nullptr)
        world = ToBullet(m_Actor->getGlobalPose()) * world;
    btVector3 minimum, maximum;
    m_BulletShape->getAabb(world, minimum, maximum);
    return Bounds3{FromBullet(minimum), FromBullet(maximum)};
}

void Shape::release()
{
    if (m_Actor != nullptr)
        m_Actor->detachShape(*this);
    delete this;
}
} // namespace pkit
