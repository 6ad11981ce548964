#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstdio>
#include <cstring>

namespace
{
// The mesh behind a call that reads or writes its CPU data; null (after
// logging the message with the mesh's name) when it is not readable.
Mesh* ReadableMesh(ScriptingObjectPtr self, const char* message)
{
    Mesh* mesh = GetNativeObjectOrThrow<Mesh>(self);
    if (mesh->IsReadable())
        return mesh;
    char text[256];
    std::snprintf(text, sizeof(text), message, mesh->GetName());
    mesh->LogError(text);
    return nullptr;
}

constexpr const char* kVerticesMessage = "Not allowed to access vertices on mesh '%s'";
constexpr const char* kUVMessage = "Not allowed to access uv on mesh '%s'";
constexpr const char* kTrianglesMessage = "Not allowed to access triangles on mesh '%s'";

template <class T> const T* Elements(ScriptingArrayPtr array)
{
    return array == nullptr ? nullptr : reinterpret_cast<const T*>(array->Data());
}

ScriptingArrayPtr NewArray(ScriptingClassPtr elementClass, int32_t elementSize, uint32_t count)
{
    return NewScriptingArray(elementClass, elementSize, count);
}

void CreateMesh(ScriptingObjectPtr self)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    mesh->Reset();
    LinkScriptingObjectToNative(self, mesh);
    mesh->AfterLoad(0);
}

ScriptingArrayPtr GetVertices(ScriptingObjectPtr self)
{
    const ScriptingClassPtr element = GetEngineScriptingClasses().vector3;
    const Mesh* mesh = ReadableMesh(self, kVerticesMessage);
    if (mesh == nullptr || (mesh->GetChannelMask() & (1u << kVertexChannelPosition)) == 0)
        return NewArray(element, sizeof(Vector3f), 0);
    ScriptingArrayPtr array = NewArray(element, sizeof(Vector3f), mesh->GetVertexCount());
    mesh->GetVertices(reinterpret_cast<Vector3f*>(array->Data()));
    return array;
}

void SetVertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kVerticesMessage))
        mesh->SetVertices(Elements<Vector3f>(values), GetScriptingArrayLength(values));
}

ScriptingArrayPtr GetUV(ScriptingObjectPtr self)
{
    const ScriptingClassPtr element = GetEngineScriptingClasses().vector2;
    const Mesh* mesh = ReadableMesh(self, kUVMessage);
    if (mesh == nullptr || (mesh->GetChannelMask() & (1u << kVertexChannelTexCoord0)) == 0)
        return NewArray(element, 2 * sizeof(float), 0);
    ScriptingArrayPtr array = NewArray(element, 2 * sizeof(float), mesh->GetVertexCount());
    mesh->GetUVs(0, 2, reinterpret_cast<float*>(array->Data()));
    return array;
}

void SetUV(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kUVMessage))
        mesh->SetUVs(0, Elements<float>(values), 2, GetScriptingArrayLength(values));
}

ScriptingArrayPtr GetTriangles(ScriptingObjectPtr self)
{
    const ScriptingClassPtr element = GetCommonScriptingClasses().int32;
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    if (const Mesh* mesh = ReadableMesh(self, kTrianglesMessage))
        mesh->GetTriangles(0, triangles);
    ScriptingArrayPtr array = NewArray(element, sizeof(int32_t), uint32_t(triangles.size()));
    if (!triangles.empty())
        std::memcpy(array->Data(), triangles.data(), triangles.size() * sizeof(int32_t));
    return array;
}

// One sub-mesh of triangles, its bounds recomputed.
void SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = ReadableMesh(self, kTrianglesMessage);
    if (mesh == nullptr)
        return;
    mesh->SetSubMeshCount(1, true);
    mesh->SetTriangles(Elements<uint32_t>(values), GetScriptingArrayLength(values), 0, kTopologyTriangles);
}

int32_t GetVertexCount(ScriptingObjectPtr self)
{
    return int32_t(GetNativeObjectOrThrow<Mesh>(self)->GetVertexCount());
}
} // namespace

void RegisterMeshBindings()
{
    RegisterBinding("OrvelEngine.Mesh::Internal_Create", &CreateMesh);
    RegisterBinding("OrvelEngine.Mesh::get_vertices", &GetVertices);
    RegisterBinding("OrvelEngine.Mesh::set_vertices", &SetVertices);
    RegisterBinding("OrvelEngine.Mesh::get_uv", &GetUV);
    RegisterBinding("OrvelEngine.Mesh::set_uv", &SetUV);
    RegisterBinding("OrvelEngine.Mesh::get_triangles", &GetTriangles);
    RegisterBinding("OrvelEngine.Mesh::set_triangles", &SetTriangles);
    RegisterBinding("OrvelEngine.Mesh::get_vertexCount", &GetVertexCount);
}
