#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

// The physics object: maker of materials, shapes, actors and scenes, and
// keeper of the materials (in the order made). One per foundation.
namespace pkit
{
class Material;
class RigidDynamic;
class RigidStatic;
class Scene;
class Shape;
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
    Shape* createShape(const Geometry& geometry, Material* material, uint32_t flags);
    RigidStatic* createRigidStatic(const Transform& pose);
    RigidDynamic* createRigidDynamic(const Transform& pose);
    Scene* createScene(const SceneDesc& desc);
    // Frees the physics object and its materials; scenes and actors go first.
    void release();

    // Kit-internal: a released material leaves the list.
    void removeMaterial(Material& material) { m_Materials.remove(&material); }

private:
    friend Physics* CreatePhysics(uint32_t, Foundation&, const TolerancesScale&);
    explicit Physics(const TolerancesScale& scale) : m_Scale(scale) {}
    TolerancesScale m_Scale;
    btAlignedObjectArray<Material*> m_Materials;
};

// Null for a foreign version.
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale);
} // namespace pkit
