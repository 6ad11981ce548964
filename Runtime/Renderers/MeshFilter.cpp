/*
 * Keeps a mesh reference on a game object and passes its instance ID to the mesh renderer beside
 * it. The push happens after a load, on the component-added message and on a direct set, so either
 * component may arrive first. Without a game object or a renderer the ID is just stored until a
 * later push.
 */
#include "Runtime/Renderers/MeshFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Transfer/FieldRenames.h"

namespace
{
void HandleDidAddComponent(Object* receiver, int32_t, const MessageData&)
{
    static_cast<MeshFilter*>(receiver)->PushMeshToRenderer();
}
} // namespace

void MeshFilter::AfterLoad(int32_t mode)
{
    Orvel::Component::AfterLoad(mode);
    PushMeshToRenderer();
}

MeshRenderer* MeshFilter::FindRenderer() const
{
    if (!IsAttached())
        return nullptr;
    return static_cast<MeshRenderer*>(GetGameObject()->GetComponentExactClass(MeshRenderer::kClassID));
}

void MeshFilter::PushMeshToRenderer()
{
    // Equal IDs are skipped here, so a repeated push does not make the renderer look its mesh up
    // again.
    if (MeshRenderer* renderer = FindRenderer())
        if (renderer->GetMeshID() != m_Mesh.GetInstanceID())
            renderer->SetMeshID(m_Mesh.GetInstanceID());
}

void MeshFilter::SetMeshID(int32_t instanceID)
{
    m_Mesh = PPtr<Mesh>(instanceID);
    if (MeshRenderer* renderer = FindRenderer())
        renderer->SetMeshID(instanceID);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    auto* shared = static_cast<Mesh*>(DereferenceInstanceIDOfClass(m_Mesh.GetInstanceID(), Mesh::kClassID));
    Mesh* mesh = Mesh::InstantiateForFilter(shared, *this);
    // A copy has its own ID, which must replace the shared one both here and in the renderer; with
    // the ID unchanged nothing is pushed.
    if (mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetMeshID(mesh->GetInstanceID());
    return mesh;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void RegisterClass_MeshFilter()
{
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(MeshFilter::kClassID, Orvel::Component::kClassID, "MeshFilter", sizeof(MeshFilter),
                          &ProduceObject<MeshFilter>, false);
}

void InitializeMeshFilterClass()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterClassMessageHandler(MeshFilter::kClassID, kDidAddComponent, &HandleDidAddComponent, 0);
}
