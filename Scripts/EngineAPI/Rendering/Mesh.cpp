/*
 * Passes mesh data between scripts and the engine: a method hands the mesh, and any array or list,
 * to an internal-call slot and returns what the engine gives back. Nothing is cached here, so a
 * getter asks the engine on each call. Arrays go across as they are and other lists as plain
 * objects, but texture coordinate lists are first unpacked by SetUVsOfDimension into array, set,
 * component count and length. CombineInstance refers to its mesh by instance ID and turns that
 * back into an object when read. Ctor has to run first, since it creates the native mesh the other
 * calls work on.
 */
#include "Scripts/EngineAPI/Rendering/Mesh.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::List;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;

#define MESH_CALL "OrvelEngine.Mesh::"

namespace OrvelEngine
{
namespace
{
using Getter = InternalCall<ArrayBase*(MObject*)>;
using Setter = InternalCall<void(MObject*, ArrayBase*)>;
using ListSetter = InternalCall<void(MObject*, MObject*)>;

InternalCall<void(MObject*)> s_Create{MESH_CALL "Internal_Create(OrvelEngine.Mesh)"};
InternalCall<void(MObject*, bool)> s_Clear{MESH_CALL "Clear(System.Boolean)"};
Getter s_GetVertices{MESH_CALL "get_vertices()"};
Setter s_SetVertices{MESH_CALL "set_vertices(OrvelEngine.Vector3[])"};
// The list travels as System.Object, so neither the slot's type nor its signature states the
// element type; the parameter of SetVertices is what fixes it to Vector3.
ListSetter s_SetVerticesList{MESH_CALL "SetVerticesInternal(System.Object)"};
Getter s_GetNormals{MESH_CALL "get_normals()"};
Setter s_SetNormals{MESH_CALL "set_normals(OrvelEngine.Vector3[])"};
ListSetter s_SetNormalsList{MESH_CALL "SetNormalsInternal(System.Object)"};
Getter s_GetTangents{MESH_CALL "get_tangents()"};
Setter s_SetTangents{MESH_CALL "set_tangents(OrvelEngine.Vector4[])"};
ListSetter s_SetTangentsList{MESH_CALL "SetTangentsInternal(System.Object)"};
Getter s_GetUV{MESH_CALL "get_uv()"};
Getter s_GetUV2{MESH_CALL "get_uv2()"};
Setter s_SetUV{MESH_CALL "set_uv(OrvelEngine.Vector2[])"};
// The integers are texture set, components per element and element count, in that order. All three
// have the same type, so a swapped pair would still compile.
InternalCall<void(MObject*, ArrayBase*, int32_t, int32_t, int32_t)> s_SetUVsList{
    MESH_CALL "SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)"};
InternalCall<ArrayBase*(MObject*)> s_ExtractListData{MESH_CALL "ExtractListData(System.Object)"};
InternalCall<void(MObject*, Bounds*)> s_GetBounds{MESH_CALL "INTERNAL_get_bounds(OrvelEngine.Bounds&)"};
Getter s_GetColors{MESH_CALL "get_colors()"};
Setter s_SetColors{MESH_CALL "set_colors(OrvelEngine.Color[])"};
Getter s_GetColors32{MESH_CALL "get_colors32()"};
Setter s_SetColors32{MESH_CALL "set_colors32(OrvelEngine.Color32[])"};
ListSetter s_SetColors32List{MESH_CALL "SetColors32Internal(System.Object)"};
InternalCall<void(MObject*)> s_RecalculateBounds{MESH_CALL "RecalculateBounds()"};
InternalCall<void(MObject*)> s_Optimize{MESH_CALL "Optimize()"};
Getter s_GetTriangles{MESH_CALL "get_triangles()"};
Setter s_SetTriangles{MESH_CALL "set_triangles(System.Int32[])"};
InternalCall<void(MObject*, MObject*, int32_t)> s_SetTrianglesList{
    MESH_CALL "SetTrianglesInternal(System.Object,System.Int32)"};
InternalCall<ArrayBase*(MObject*, int32_t)> s_GetIndices{MESH_CALL "GetIndices(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetVertexCount{MESH_CALL "get_vertexCount()"};
InternalCall<void(MObject*)> s_MarkDynamic{MESH_CALL "MarkDynamic()"};
InternalCall<void(MObject*, ArrayBase*, bool, bool)> s_CombineMeshes{
    MESH_CALL "CombineMeshes(OrvelEngine.CombineInstance[],System.Boolean,System.Boolean)"};
// Belongs to CombineInstance, so its name is spelled out in full instead of starting with
// MESH_CALL.
InternalCall<MObject*(int32_t)> s_InternalGetMesh{
    "OrvelEngine.CombineInstance::InternalGetMesh(System.Int32)"};

// The cast is unchecked: T has to be the array type the slot's engine function returns, such as
// Vector3s for get_vertices, or the elements would be read with the wrong type and size.
template <class T> Ref<T> Adopt(ArrayBase* array)
{
    return Ref<T>(static_cast<T*>(array));
}

// A null list raises where its count is read, before the mesh is reached.
template <class T>
void SetUVsOfDimension(MObject* self, int32_t set, const Ref<List<T>>& values, int32_t dimension)
{
    // Runs ahead of the null test, so a null list reaches this call as a null pointer before the
    // raise below.
    ArrayBase* items = s_ExtractListData(values.Get());
    if (!values)
        calvex::RaiseNullReference();
    // The count comes from the list and not from the array, because a list's storage can be longer
    // than its contents. Four Vector2 values for set 1 arrive as set 1, dimension 2, count 4.
    s_SetUVsList(self, items, set, dimension, values->Count());
}
} // namespace

void Mesh::Reflect(calvex::ClassBuilder<Mesh>& r)
{
    using V2 = List<Vector2>;
    using V3 = List<Vector3>;
    using V4 = List<Vector4>;
    r.Method(".ctor", &Mesh::Ctor);
    r.Method("Clear", static_cast<void (Mesh::*)()>(&Mesh::Clear), Public);
    r.Method("Clear", static_cast<void (Mesh::*)(bool)>(&Mesh::Clear), Public);
    r.Method("get_vertices", &Mesh::get_vertices, Public);
    r.Method("set_vertices", &Mesh::set_vertices, Public);
    r.Method("SetVertices", &Mesh::SetVertices, Public);
    r.Method("get_normals", &Mesh::get_normals, Public);
    r.Method("set_normals", &Mesh::set_normals, Public);
    r.Method("SetNormals", &Mesh::SetNormals, Public);
    r.Method("get_tangents", &Mesh::get_tangents, Public);
    r.Method("set_tangents", &Mesh::set_tangents, Public);
    r.Method("SetTangents", &Mesh::SetTangents, Public);
    r.Method("get_uv", &Mesh::get_uv, Public);
    r.Method("set_uv", &Mesh::set_uv, Public);
    r.Method("get_uv2", &Mesh::get_uv2, Public);
    r.Method("SetUVs", static_cast<void (Mesh::*)(int32_t, Ref<V2>)>(&Mesh::SetUVs), Public);
    r.Method("SetUVs", static_cast<void (Mesh::*)(int32_t, Ref<V3>)>(&Mesh::SetUVs), Public);
    r.Method("SetUVs", static_cast<void (Mesh::*)(int32_t, Ref<V4>)>(&Mesh::SetUVs), Public);
    r.Method("get_bounds", &Mesh::get_bounds, Public);
    r.Method("get_colors", &Mesh::get_colors, Public);
    r.Method("set_colors", &Mesh::set_colors, Public);
    r.Method("get_colors32", &Mesh::get_colors32, Public);
    r.Method("set_colors32", &Mesh::set_colors32, Public);
    r.Method("SetColors", &Mesh::SetColors, Public);
    r.Method("RecalculateBounds", &Mesh::RecalculateBounds, Public);
    r.Method("Optimize", &Mesh::Optimize, Public);
    r.Method("get_triangles", &Mesh::get_triangles, Public);
    r.Method("set_triangles", &Mesh::set_triangles, Public);
    r.Method("SetTriangles", &Mesh::SetTriangles, Public);
    r.Method("GetIndices", &Mesh::GetIndices, Public);
    r.Method("get_vertexCount", &Mesh::get_vertexCount, Public);
    r.Method("MarkDynamic", &Mesh::MarkDynamic, Public);
    using Combine = calvex::Array<CombineInstance>;
    r.Method("CombineMeshes", static_cast<void (Mesh::*)(Ref<Combine>, bool, bool)>(&Mesh::CombineMeshes),
             Public);
    r.Method("CombineMeshes", static_cast<void (Mesh::*)(Ref<Combine>)>(&Mesh::CombineMeshes), Public);
    r.Method("INTERNAL_get_bounds", &Mesh::INTERNAL_get_bounds, Private);
}

void Mesh::Ctor()
{
    s_Create(this);
}

void Mesh::Clear()
{
    Clear(true);
}

void Mesh::Clear(bool keepVertexLayout)
{
    s_Clear(this, keepVertexLayout);
}

Ref<Mesh::Vector3s> Mesh::get_vertices()
{
    return Adopt<Vector3s>(s_GetVertices(this));
}

void Mesh::set_vertices(Ref<Vector3s> value)
{
    // A null array is not stopped here; it goes to the engine as a null pointer. The other array
    // setters do the same.
    s_SetVertices(this, value.Get());
}

void Mesh::SetVertices(Ref<List<Vector3>> values)
{
    s_SetVerticesList(this, values.Get());
}

Ref<Mesh::Vector3s> Mesh::get_normals()
{
    return Adopt<Vector3s>(s_GetNormals(this));
}

void Mesh::set_normals(Ref<Vector3s> value)
{
    s_SetNormals(this, value.Get());
}

void Mesh::SetNormals(Ref<List<Vector3>> values)
{
    s_SetNormalsList(this, values.Get());
}

Ref<Mesh::Vector4s> Mesh::get_tangents()
{
    return Adopt<Vector4s>(s_GetTangents(this));
}

void Mesh::set_tangents(Ref<Vector4s> value)
{
    s_SetTangents(this, value.Get());
}

void Mesh::SetTangents(Ref<List<Vector4>> values)
{
    s_SetTangentsList(this, values.Get());
}

Ref<Mesh::Vector2s> Mesh::get_uv()
{
    return Adopt<Vector2s>(s_GetUV(this));
}

void Mesh::set_uv(Ref<Vector2s> value)
{
    s_SetUV(this, value.Get());
}

Ref<Mesh::Vector2s> Mesh::get_uv2()
{
    return Adopt<Vector2s>(s_GetUV2(this));
}

void Mesh::SetUVs(int32_t set, Ref<List<Vector2>> values)
{
    // The component count is written by hand and has to agree with the list's element type: 2 for
    // Vector2, and 3 and 4 in the Vector3 and Vector4 overloads below.
    SetUVsOfDimension(this, set, values, 2);
}

void Mesh::SetUVs(int32_t set, Ref<List<Vector3>> values)
{
    SetUVsOfDimension(this, set, values, 3);
}

void Mesh::SetUVs(int32_t set, Ref<List<Vector4>> values)
{
    SetUVsOfDimension(this, set, values, 4);
}

Bounds Mesh::get_bounds()
{
    // Zeroed first, so the result is defined even if the call returns without filling it.
    Bounds bounds{};
    s_GetBounds(this, &bounds);
    return bounds;
}

Ref<Mesh::Colors> Mesh::get_colors()
{
    return Adopt<Colors>(s_GetColors(this));
}

void Mesh::set_colors(Ref<Colors> value)
{
    s_SetColors(this, value.Get());
}

Ref<Mesh::Colors32> Mesh::get_colors32()
{
    return Adopt<Colors32>(s_GetColors32(this));
}

void Mesh::set_colors32(Ref<Colors32> value)
{
    s_SetColors32(this, value.Get());
}

void Mesh::SetColors(Ref<List<Color32>> values)
{
    // The list holds Color32, so this uses the colors32 slot. Color has no list form here and goes
    // in as an array through set_colors.
    s_SetColors32List(this, values.Get());
}

void Mesh::RecalculateBounds()
{
    s_RecalculateBounds(this);
}

void Mesh::Optimize()
{
    s_Optimize(this);
}

Ref<Mesh::Ints> Mesh::get_triangles()
{
    return Adopt<Ints>(s_GetTriangles(this));
}

void Mesh::set_triangles(Ref<Ints> value)
{
    s_SetTriangles(this, value.Get());
}

void Mesh::SetTriangles(Ref<List<int32_t>> values, int32_t subMesh)
{
    s_SetTrianglesList(this, values.Get(), subMesh);
}

Ref<Mesh::Ints> Mesh::GetIndices(int32_t subMesh)
{
    return Adopt<Ints>(s_GetIndices(this, subMesh));
}

int32_t Mesh::get_vertexCount()
{
    return s_GetVertexCount(this);
}

void Mesh::MarkDynamic()
{
    s_MarkDynamic(this);
}

void Mesh::CombineMeshes(Ref<calvex::Array<CombineInstance>> combine, bool mergeSubMeshes, bool useMatrices)
{
    s_CombineMeshes(this, combine.Get(), mergeSubMeshes, useMatrices);
}

void Mesh::CombineMeshes(Ref<calvex::Array<CombineInstance>> combine)
{
    CombineMeshes(combine, true, true);
}

Ref<Mesh> CombineInstance::get_mesh() const
{
    // The lookup is repeated on each read, so the answer can turn null once the mesh is destroyed
    // although the stored ID has not changed.
    return Ref<Mesh>(static_cast<Mesh*>(s_InternalGetMesh(m_MeshInstanceID)));
}

void CombineInstance::set_mesh(const Ref<Mesh>& mesh)
{
    // Object's comparison decides here, not a pointer test: a destroyed mesh can still be a
    // non-null reference, yet it compares equal to null, so it is stored as 0 and GetInstanceID is
    // not called on it. A live mesh with ID 42 stores 42. The ID is a plain number, so the struct
    // does not keep the mesh alive.
    m_MeshInstanceID = Object::AreNotEqual(mesh, nullptr) ? mesh->GetInstanceID() : 0;
}

void ReflectCombineInstance(calvex::ClassBuilder<CombineInstance>& r)
{
    // Same order as the struct, whose size is asserted to be 72: two 4-byte integers, then 64
    // bytes of matrix. A field added or retyped there has to be changed here too.
    r.Field("m_MeshInstanceID", &CombineInstance::m_MeshInstanceID, calvex::FA::Private);
    r.Field("m_SubMeshIndex", &CombineInstance::m_SubMeshIndex, calvex::FA::Private);
    r.Field("m_Transform", &CombineInstance::m_Transform, calvex::FA::Private);
}

void Mesh::INTERNAL_get_bounds(Bounds& bounds)
{
    // Fills the caller's Bounds directly, without the zeroing get_bounds does, so the old contents
    // stay if the call writes nothing.
    s_GetBounds(this, &bounds);
}
} // namespace OrvelEngine
