/*
 * Gives scripts access to a mesh's vertex channels, indices and bounds. Calls that read or write
 * vertex or index arrays go through ReadableMesh, which logs an error and yields null for an
 * unreadable mesh; readers then return an empty array and writers do nothing. Readers fill a newly
 * created script array, while writers hand the native mesh a pointer straight into the storage of
 * the script's array or list. Clear, GetBounds, GetVertexCount and MarkDynamic resolve the mesh
 * without that logging step.
 */
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Platform/Calvex/List.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The mesh behind a call that reads or writes its CPU data; null (after
// logging the message with the mesh's name) when it is not readable. The
// name says which mesh; the entry names no object, as script-facing access
// errors do.
Mesh* ReadableMesh(ScriptingObjectPtr self, const char* message)
{
    // Two failures are kept apart: a managed object with no native mesh raises here, while an
    // existing mesh that is not readable is only logged and reported as null.
    Mesh* mesh = GetNativeObjectOrThrow<Mesh>(self);
    if (mesh->IsReadable())
        return mesh;
    char text[256];
    // The message is used as the format string, so it must contain exactly one %s. A long mesh
    // name is cut so that the text fits in 255 characters and the terminator.
    std::snprintf(text, sizeof(text), message, mesh->GetName());
    LogString(text, 0, "", __LINE__, kLogModeError, 0, 0, nullptr);
    return nullptr;
}

// These are format strings for ReadableMesh; the %s takes the mesh's name.
constexpr const char* kVerticesMessage = "Not allowed to access vertices on mesh '%s'";
constexpr const char* kNormalsMessage = "Not allowed to access normals on mesh '%s'";
constexpr const char* kTangentsMessage = "Not allowed to access tangents on mesh '%s'";
constexpr const char* kUVMessage = "Not allowed to access uv on mesh '%s'";
constexpr const char* kColorsMessage = "Not allowed to access colors on mesh '%s'";
constexpr const char* kTrianglesMessage = "Not allowed to access triangles on mesh '%s'";

// Views the array's storage as elements of T without copying or checking. The caller has to choose
// a T with the same size and layout as the script's element type, and the pointer is good only
// while the array is.
template <class T> const T* Elements(ScriptingArrayPtr array)
{
    return array == nullptr ? nullptr : reinterpret_cast<const T*>(array->Data());
}

// The items of a script list (none for a null list): its backing array's
// first Count elements.
template <class T> struct ListItems
{
    // Borrowed from the list's backing array, not owned. It is meant to be used at once, as the
    // list may switch to another array when it grows.
    const T* data = nullptr;
    uint32_t count = 0;
};
template <class T> ListItems<T> ItemsOf(ScriptingObjectPtr list)
{
    const auto* items = static_cast<const calvex::ListBase*>(list);
    if (items == nullptr || items->Items() == nullptr)
        return {};
    // Trusts neither number alone: a negative Count becomes 0, and a Count beyond the backing
    // array is cut to its length. Count 3 over an array of 8 gives 3, Count 5 over an array of 4
    // gives 4, and Count -1 gives 0.
    const uint32_t count =
        std::min<uint32_t>(uint32_t(std::max(items->Count(), 0)), items->Items()->Length());
    return {reinterpret_cast<const T*>(items->Items()->Data()), count};
}

ScriptingArrayPtr NewArray(ScriptingClassPtr elementClass, int32_t elementSize, uint32_t count)
{
    return NewScriptingArray(elementClass, elementSize, count);
}

// A script array of the channel converted for the element type, empty when
// the mesh is not readable or has no such channel.
template <class Element>
ScriptingArrayPtr GetChannel(ScriptingObjectPtr self, const char* message, ScriptingClassPtr elementClass,
                             int32_t channel, bool (Mesh::*get)(Element*) const)
{
    const Mesh* mesh = ReadableMesh(self, message);
    // The channel mask has one bit per channel, so channel 2 is tested with the value 4. Scripts
    // get an array of length 0, not null, in both cases.
    if (mesh == nullptr || (mesh->GetChannelMask() & (1u << channel)) == 0)
        return NewArray(elementClass, sizeof(Element), 0);
    // Sized to one element per vertex, because the getter writes straight into the array's
    // storage. Element must therefore match the size of elementClass, and the getter must not
    // write more than GetVertexCount elements.
    ScriptingArrayPtr array = NewArray(elementClass, sizeof(Element), mesh->GetVertexCount());
    (mesh->*get)(reinterpret_cast<Element*>(array->Data()));
    return array;
}

ScriptingArrayPtr NewIntArray(const dynamic_array<int32_t>& values)
{
    ScriptingArrayPtr array =
        NewArray(GetCommonScriptingClasses().int32, sizeof(int32_t), uint32_t(values.size()));
    // An empty container may have a null data pointer, which memcpy must not be given even for
    // zero bytes. The script still receives an array, of length 0.
    if (!values.empty())
        std::memcpy(array->Data(), values.data(), values.size() * sizeof(int32_t));
    return array;
}

void CreateMesh(ScriptingObjectPtr self)
{
    // The order matters: the mesh is reset to its defaults before anything can reach it, and it is
    // linked to the managed object before AfterLoad, so the pair is already joined when that runs.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    mesh->Reset();
    LinkScriptingObjectToNative(self, mesh);
    mesh->AfterLoad(0);
}

void Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    // Not gated on readability here, so the call reaches an unreadable mesh as well.
    GetNativeObjectOrThrow<Mesh>(self)->Clear(keepVertexLayout);
}

ScriptingArrayPtr GetVertices(ScriptingObjectPtr self)
{
    // The template argument sets the element size and also the type of getter accepted, so a
    // getter for another element type does not compile. The other channel readers use the same
    // pattern.
    return GetChannel<Vector3f>(self, kVerticesMessage, GetEngineScriptingClasses().vector3,
                                kVertexChannelPosition, &Mesh::GetVertices);
}

void SetVertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    // A null array reaches the mesh as a null pointer. The count is in whole elements, not floats.
    if (Mesh* mesh = ReadableMesh(self, kVerticesMessage))
        mesh->SetVertices(Elements<Vector3f>(values), GetScriptingArrayLength(values));
}

void SetVerticesList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    if (Mesh* mesh = ReadableMesh(self, kVerticesMessage))
    {
        // Uses the list's Count, not the length of its backing array, which is often larger: a
        // list of 3 items with room for 4 passes 3 vertices. The other list setters do the same.
        const ListItems<Vector3f> items = ItemsOf<Vector3f>(list);
        mesh->SetVertices(items.data, items.count);
    }
}

ScriptingArrayPtr GetNormals(ScriptingObjectPtr self)
{
    return GetChannel<Vector3f>(self, kNormalsMessage, GetEngineScriptingClasses().vector3,
                                kVertexChannelNormal, &Mesh::GetNormals);
}

void SetNormals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kNormalsMessage))
        mesh->SetNormals(Elements<Vector3f>(values), GetScriptingArrayLength(values));
}

void SetNormalsList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    if (Mesh* mesh = ReadableMesh(self, kNormalsMessage))
    {
        const ListItems<Vector3f> items = ItemsOf<Vector3f>(list);
        mesh->SetNormals(items.data, items.count);
    }
}

ScriptingArrayPtr GetTangents(ScriptingObjectPtr self)
{
    return GetChannel<Vector4f>(self, kTangentsMessage, GetEngineScriptingClasses().vector4,
                                kVertexChannelTangent, &Mesh::GetTangents);
}

void SetTangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kTangentsMessage))
        mesh->SetTangents(Elements<Vector4f>(values), GetScriptingArrayLength(values));
}

void SetTangentsList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    if (Mesh* mesh = ReadableMesh(self, kTangentsMessage))
    {
        const ListItems<Vector4f> items = ItemsOf<Vector4f>(list);
        mesh->SetTangents(items.data, items.count);
    }
}

ScriptingArrayPtr GetUVSet(ScriptingObjectPtr self, int32_t set)
{
    // Separate from GetChannel because the mesh's UV getter takes a set and a number of floats
    // instead of a typed element pointer.
    const ScriptingClassPtr element = GetEngineScriptingClasses().vector2;
    const Mesh* mesh = ReadableMesh(self, kUVMessage);
    // The UV channels have consecutive bits, so set 1 is tested one bit above set 0. The callers
    // here pass only 0 and 1.
    if (mesh == nullptr || (mesh->GetChannelMask() & (1u << (kVertexChannelTexCoord0 + set))) == 0)
        return NewArray(element, 2 * sizeof(float), 0);
    ScriptingArrayPtr array = NewArray(element, 2 * sizeof(float), mesh->GetVertexCount());
    // Asks for two floats per vertex, which matches the array's element size: 100 vertices fill
    // 200 floats. The rest of a wider UV set does not reach the script.
    mesh->GetUVs(set, 2, reinterpret_cast<float*>(array->Data()));
    return array;
}

ScriptingArrayPtr GetUV(ScriptingObjectPtr self)
{
    return GetUVSet(self, 0);
}

ScriptingArrayPtr GetUV2(ScriptingObjectPtr self)
{
    return GetUVSet(self, 1);
}

void SetUV(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kUVMessage))
        mesh->SetUVs(0, Elements<float>(values), 2, GetScriptingArrayLength(values));
}

// values holds at least count elements of dimension floats (the list's backing array).
void SetUVsList(ScriptingObjectPtr self, ScriptingArrayPtr values, int32_t set, int32_t dimension,
                int32_t count)
{
    // Readability is tested first, so an unreadable mesh is logged whatever the dimension is. A
    // dimension other than 2, 3 or 4 returns without a message.
    Mesh* mesh = ReadableMesh(self, kUVMessage);
    if (mesh == nullptr || dimension < 2 || dimension > 4)
        return;
    const uint32_t length = GetScriptingArrayLength(values);
    // Limits the count to the array's length: 10 over an array of 6 gives 6, and -1 gives 0. Both
    // are counted in elements of dimension floats.
    mesh->SetUVs(set, Elements<float>(values), dimension,
                 std::min<uint32_t>(uint32_t(std::max(count, 0)), length));
}

ScriptingArrayPtr ExtractListData(ScriptingObjectPtr list)
{
    // Hands out the list's own backing array, not a copy. Its length can exceed the number of
    // items, which is why SetUVsList takes a separate count.
    return list == nullptr ? nullptr : static_cast<const calvex::ListBase*>(list)->Items();
}

void GetBounds(ScriptingObjectPtr self, OrvelEngine::Bounds* out)
{
    // Works on an unreadable mesh too. The braces fill the script's struct in declaration order,
    // centre first and extent second, so its fields must keep that order.
    const AABB& box = GetNativeObjectOrThrow<Mesh>(self)->GetBounds();
    *out = OrvelEngine::Bounds{{box.m_Center.x, box.m_Center.y, box.m_Center.z},
                               {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z}};
}

ScriptingArrayPtr GetColors(ScriptingObjectPtr self)
{
    // Reads the same channel as GetColors32; only the element type differs, and with it the
    // conversion the mesh performs.
    return GetChannel<ColorRGBAf>(self, kColorsMessage, GetEngineScriptingClasses().color,
                                  kVertexChannelColor, &Mesh::GetColors);
}

void SetColors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kColorsMessage))
        mesh->SetColors(Elements<ColorRGBAf>(values), GetScriptingArrayLength(values));
}

ScriptingArrayPtr GetColors32(ScriptingObjectPtr self)
{
    return GetChannel<ColorRGBA32>(self, kColorsMessage, GetEngineScriptingClasses().color32,
                                   kVertexChannelColor, &Mesh::GetColors32);
}

void SetColors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (Mesh* mesh = ReadableMesh(self, kColorsMessage))
        mesh->SetColors32(Elements<ColorRGBA32>(values), GetScriptingArrayLength(values));
}

void SetColors32List(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    if (Mesh* mesh = ReadableMesh(self, kColorsMessage))
    {
        // Here the items are ColorRGBA32, so the script's list must hold the 32-bit colour type
        // and not the four-component one that SetColors takes.
        const ListItems<ColorRGBA32> items = ItemsOf<ColorRGBA32>(list);
        mesh->SetColors32(items.data, items.count);
    }
}

void RecalculateBounds(ScriptingObjectPtr self)
{
    if (Mesh* mesh = ReadableMesh(self, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh->RecalculateBounds();
}

// Kept for scripts written against older versions; meshes need no reordering here.
void Optimize(ScriptingObjectPtr)
{
}

ScriptingArrayPtr GetTriangles(ScriptingObjectPtr self)
{
    // Declared outside the test so that an unreadable mesh falls through with no values and the
    // script gets an empty array instead of null.
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    if (const Mesh* mesh = ReadableMesh(self, kTrianglesMessage))
        mesh->GetTriangles(0, triangles);
    return NewIntArray(triangles);
}

// One sub-mesh of triangles, its bounds recomputed.
void SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = ReadableMesh(self, kTrianglesMessage);
    if (mesh == nullptr)
        return;
    // Has to come before the triangles are set, so that sub-mesh 0 exists and is the only one.
    mesh->SetSubMeshCount(1, true);
    // The script's elements are read as uint32_t in place, with their bits unchanged.
    mesh->SetTriangles(Elements<uint32_t>(values), GetScriptingArrayLength(values), 0, kTopologyTriangles);
}

void SetTrianglesList(ScriptingObjectPtr self, ScriptingObjectPtr list, int32_t subMesh)
{
    // Unlike SetTriangles, this leaves the number of sub-meshes as it is and addresses only the
    // one the script names.
    if (Mesh* mesh = ReadableMesh(self, "Not allowed to call SetTriangles() on mesh '%s'"))
    {
        const ListItems<uint32_t> items = ItemsOf<uint32_t>(list);
        mesh->SetTriangles(items.data, items.count, uint32_t(subMesh), kTopologyTriangles);
    }
}

ScriptingArrayPtr GetIndices(ScriptingObjectPtr self, int32_t subMesh)
{
    // Takes the same route as GetTriangles: temporary storage, filled only for a readable mesh,
    // then copied into a new script array.
    dynamic_array<int32_t> indices(kMemTempAlloc);
    if (const Mesh* mesh = ReadableMesh(self, "Not allowed to call GetIndices() on mesh '%s'"))
        mesh->GetIndices(uint32_t(subMesh), indices);
    return NewIntArray(indices);
}

int32_t GetVertexCount(ScriptingObjectPtr self)
{
    // The count needs no readable data, so this works, and logs nothing, on an unreadable mesh.
    return int32_t(GetNativeObjectOrThrow<Mesh>(self)->GetVertexCount());
}

void MarkDynamic(ScriptingObjectPtr self)
{
    Mesh* mesh = GetNativeObjectOrThrow<Mesh>(self);
    // Tests readability directly instead of through ReadableMesh, so an unreadable mesh is skipped
    // without an error in the log.
    if (mesh->IsReadable())
        mesh->MarkDynamic();
}
} // namespace

void RegisterMeshBindings()
{
    // The set_ forms take script arrays and most of the Set...Internal forms take lists.
    // SetUVsInternal differs: it takes a backing array, such as the one ExtractListData returns,
    // together with the item count. Binding a name to the wrong one of the pair would make the
    // function read an object of the wrong type.
    RegisterBinding("OrvelEngine.Mesh::Internal_Create", &CreateMesh);
    RegisterBinding("OrvelEngine.Mesh::Clear", &Clear);
    RegisterBinding("OrvelEngine.Mesh::get_vertices", &GetVertices);
    RegisterBinding("OrvelEngine.Mesh::set_vertices", &SetVertices);
    RegisterBinding("OrvelEngine.Mesh::SetVerticesInternal", &SetVerticesList);
    RegisterBinding("OrvelEngine.Mesh::get_normals", &GetNormals);
    RegisterBinding("OrvelEngine.Mesh::set_normals", &SetNormals);
    RegisterBinding("OrvelEngine.Mesh::SetNormalsInternal", &SetNormalsList);
    RegisterBinding("OrvelEngine.Mesh::get_tangents", &GetTangents);
    RegisterBinding("OrvelEngine.Mesh::set_tangents", &SetTangents);
    RegisterBinding("OrvelEngine.Mesh::SetTangentsInternal", &SetTangentsList);
    RegisterBinding("OrvelEngine.Mesh::get_uv", &GetUV);
    RegisterBinding("OrvelEngine.Mesh::get_uv2", &GetUV2);
    RegisterBinding("OrvelEngine.Mesh::set_uv", &SetUV);
    RegisterBinding("OrvelEngine.Mesh::SetUVsInternal", &SetUVsList);
    RegisterBinding("OrvelEngine.Mesh::ExtractListData", &ExtractListData);
    RegisterBinding("OrvelEngine.Mesh::INTERNAL_get_bounds", &GetBounds);
    RegisterBinding("OrvelEngine.Mesh::get_colors", &GetColors);
    RegisterBinding("OrvelEngine.Mesh::set_colors", &SetColors);
    RegisterBinding("OrvelEngine.Mesh::get_colors32", &GetColors32);
    RegisterBinding("OrvelEngine.Mesh::set_colors32", &SetColors32);
    RegisterBinding("OrvelEngine.Mesh::SetColors32Internal", &SetColors32List);
    RegisterBinding("OrvelEngine.Mesh::RecalculateBounds", &RecalculateBounds);
    RegisterBinding("OrvelEngine.Mesh::Optimize", &Optimize);
    RegisterBinding("OrvelEngine.Mesh::get_triangles", &GetTriangles);
    RegisterBinding("OrvelEngine.Mesh::set_triangles", &SetTriangles);
    RegisterBinding("OrvelEngine.Mesh::SetTrianglesInternal", &SetTrianglesList);
    RegisterBinding("OrvelEngine.Mesh::GetIndices", &GetIndices);
    RegisterBinding("OrvelEngine.Mesh::get_vertexCount", &GetVertexCount);
    RegisterBinding("OrvelEngine.Mesh::MarkDynamic", &MarkDynamic);
}
