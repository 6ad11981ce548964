/*
 * Makes the kit's materials, shapes, height fields, actors and scenes, and keeps a list of the
 * materials so they can be listed and freed with the physics object.
 */
#include "Platform/PhysicsKitLinux/Physics.h"

#include "Platform/PhysicsKitLinux/HeightField.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <climits>

namespace pkit
{
Physics* CreatePhysics(uint32_t version, Foundation& /*foundation*/, const TolerancesScale& scale)
{
    if (version != kKitVersion)
        return nullptr;
    return new Physics(scale);
}

Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    Material* material = new Material(*this, staticFriction, dynamicFriction, restitution);
    m_Materials.push_back(material);
    return material;
}

void Material::release()
{
    // The list entry goes before the object, so the list never holds a freed material.
    m_Physics.removeMaterial(*this);
    delete this;
}

uint32_t Physics::getMaterials(Material** buffer, uint32_t size, uint32_t start) const
{
    // Copies a window of the list: with 5 materials, start 2 and size 2 yield entries 2 and 3. A
    // start past the end writes nothing and returns 0.
    uint32_t written = 0;
    for (uint32_t i = start; i < uint32_t(m_Materials.size()) && written < size; ++i)
        buffer[written++] = m_Materials[int(i)];
    return written;
}

Shape* Physics::createShape(const Geometry& geometry, Material* material, uint32_t flags)
{
    if (!IsValidGeometry(geometry))
        return nullptr;
    return new Shape(geometry, material, flags);
}

HeightField* Physics::createHeightField(const HeightFieldDesc& desc)
{
    // The product is formed in 64 bits, since 65536 × 65536 would wrap to 0 in 32. The limit is
    // there because HeightField indexes its samples with int.
    if (desc.samples == nullptr || desc.nbRows < 2 || desc.nbColumns < 2 ||
        uint64_t(desc.nbRows) * desc.nbColumns > uint64_t(INT32_MAX))
        return nullptr;
    return new HeightField(desc);
}

RigidStatic* Physics::createRigidStatic(const Transform& pose)
{
    return new RigidStatic(pose);
}

RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
{
    return new RigidDynamic(pose);
}

Scene* Physics::createScene(const SceneDesc& desc)
{
    return new Scene(desc);
}

void Physics::release()
{
    // Each release takes its material off the list, so the loop rereads the size and always frees
    // the last entry.
    while (m_Materials.size() > 0)
        m_Materials[m_Materials.size() - 1]->release();
    delete this;
}
} // namespace pkit
