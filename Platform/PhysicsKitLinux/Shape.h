#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btTransform.h>

class btCollisionShape;

// A collision shape: geometry, local pose in its actor, flags, material and the
// two filter records (simulation and query). A shape belongs to at most one
// actor; every change reaches the actor's Bullet objects at once.
namespace pkit
{
class Material;
class RigidActor;

class Shape : public KitAllocated
{
public:
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return m_Flags; }
    void setGeometry(const Geometry& geometry);
    const Geometry& getGeometry() const { return m_Geometry; }
    // Reaches the actor's Bullet body at once when this is its first simulation shape.
    void setMaterial(Material* material);
    Material* getMaterial() const { return m_Material; }
    void setSimulationFilterData(const FilterData& data);
    const FilterData& getSimulationFilterData() const { return m_SimulationFilter; }
    void setQueryFilterData(const FilterData& data) { m_QueryFilter = data; }
    const FilterData& getQueryFilterData() const { return m_QueryFilter; }
    void setLocalPose(const Transform& pose);
    const Transform& getLocalPose() const { return m_LocalPose; }
    void setContactOffset(float offset) { m_ContactOffset = offset; }
    float getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(float offset) { m_RestOffset = offset; }
    float getRestOffset() const { return m_RestOffset; }
    void* userData = nullptr;

    RigidActor* getActor() const { return m_Actor; }
    // World bounds of the shape on its actor (the local pose alone without one).
    Bounds3 getWorldBounds() const;
    // Bumped by every filter-record change; the scene's pair cache compares it.
    uint32_t getFilterGeneration() const { return m_FilterGeneration; }
    // Unique in the process, never reused: the scene's pair cache keys on it.
    uint64_t getId() const { return m_Id; }
    btCollisionShape* getBulletShape() const { return m_BulletShape; }
    // Where the Bullet shape sits in its actor: the local pose, and for a
    // height field the move from its corner to the centre Bullet puts it at.
    btTransform getBulletLocalPose() const;
    // Frees the shape; it must be detached first.
    void release();

private:
    friend class Physics;
    friend class RigidActor;
    Shape(const Geometry& geometry, Material* material, uint32_t flags);
    ~Shape();
    void makeBulletShape();
    void changed();

    Geometry m_Geometry;
    Material* m_Material;
    uint32_t m_Flags;
    FilterData m_SimulationFilter, m_QueryFilter;
    Transform m_LocalPose;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
    RigidActor* m_Actor = nullptr;
    uint32_t m_FilterGeneration = 0;
    uint64_t m_Id;
    btCollisionShape* m_BulletShape = nullptr;
    btVector3 m_BulletCentre{0, 0, 0};
};

// Kit-internal: a new Bullet shape of a valid geometry, and where it sits
// relative to the geometry's frame (a height field's centre, else zero).
btCollisionShape* CreateBulletShape(const Geometry& geometry, btVector3& centre);

// Whether the kit can make a shape of the geometry: a height field needs its
// field and finite, positive scales.
bool IsValidGeometry(const Geometry& geometry);

// The margin Bullet keeps on a box: the kit's margin, never above the box's
// smallest half extent (a thinner box would turn inside out).
float BoxMargin(const Vec3& halfExtents);
} // namespace pkit
