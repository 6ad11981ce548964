#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Renderers/MeshRenderer.h"

#include <cstdint>

// Names the mesh its game object draws (class 33) and hands it to the game
// object's mesh renderer (exactly class 23), also when the renderer is
// added later. Main thread.
class MeshFilter : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 33;

    MeshFilter(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;

    // Stores the mesh and passes it on whether or not it changed.
    void SetMeshID(int32_t instanceID);
    void SetMesh(const Mesh* mesh) { SetMeshID(mesh != nullptr ? mesh->GetInstanceID() : 0); }
    int32_t GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    // The filter's own mesh (a copy of the shared one made on first request,
    // see Mesh::InstantiateForFilter), which it then draws.
    Mesh* GetInstantiatedMesh();
    // Gives the renderer the mesh when it names another.
    void PushMeshToRenderer();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Orvel::Component::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    MeshRenderer* FindRenderer() const;

    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();
void InitializeMeshFilterClass();
