#pragma once

#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/Physics.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsModule.h"

#include <string>
#include <vector>

// The physics scene with the module's IPhysics installed (the mesh asset
// cooks through it) and meshes made from positions and sub-mesh indices.
class PhysicsMeshFixture : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        m_Previous = GetIPhysics();
        SetIPhysics(&m_Module);
    }
    void TearDown() override
    {
        PhysicsSceneFixture::TearDown();
        SetIPhysics(m_Previous);
    }
    // destroyedByTheTest: the test destroys the mesh itself.
    Mesh* MakeMesh(const char* name, const std::vector<Vector3f>& vertices,
                   const std::vector<std::vector<uint32_t>>& subMeshes,
                   const std::vector<int32_t>& topologies, bool destroyedByTheTest = false)
    {
        Mesh* mesh =
            destroyedByTheTest
                ? static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal))
                : Produce<Mesh>();
        mesh->SetName(name);
        EXPECT_TRUE(mesh->SetVertices(vertices.data(), uint32_t(vertices.size())));
        mesh->SetSubMeshCount(uint32_t(subMeshes.size()));
        for (size_t i = 0; i < subMeshes.size(); ++i)
            EXPECT_TRUE(mesh->SetIndices(subMeshes[i].data(), uint32_t(subMeshes[i].size()), uint32_t(i),
                                         topologies[i], 0));
        return mesh;
    }
    // What cooking messages end with for a mesh of this name.
    static std::string Description(const char* name)
    {
        return std::string(" , Mesh asset path \"\" Mesh name \"") + name + "\"";
    }
    static pkit::Physics& Kit() { return *GetPhysicsSDK(); }
    static uint32_t KitMeshes() { return Kit().getNbTriangleMeshes() + Kit().getNbConvexMeshes(); }

    PhysicsModule m_Module;
    IPhysics* m_Previous = nullptr;
};
