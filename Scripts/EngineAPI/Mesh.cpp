/*
 * Bridges the script-side mesh to the engine: each method hands the managed object, plus an array
 * when setting, to an engine function held in a slot. The slots are file-level statics, looked up
 * by class, method and managed parameter types. Arrays come back as untyped ArrayBase pointers and
 * are given their element type here. The mesh data is not kept on this side, so each read asks the
 * engine again.
 */
#include "Scripts/EngineAPI/Mesh.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

// Joined to the literal that follows it, so the UV getter's slot asks for
// "OrvelEngine.Mesh::get_uv()".
#define MESH_CALL "OrvelEngine.Mesh::"

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_Create{MESH_CALL "Internal_Create(OrvelEngine.Mesh)"};
InternalCall<ArrayBase*(MObject*)> s_GetVertices{MESH_CALL "get_vertices()"};
InternalCall<void(MObject*, ArrayBase*)> s_SetVertices{MESH_CALL "set_vertices(OrvelEngine.Vector3[])"};
InternalCall<ArrayBase*(MObject*)> s_GetUV{MESH_CALL "get_uv()"};
InternalCall<void(MObject*, ArrayBase*)> s_SetUV{MESH_CALL "set_uv(OrvelEngine.Vector2[])"};
InternalCall<ArrayBase*(MObject*)> s_GetTriangles{MESH_CALL "get_triangles()"};
InternalCall<void(MObject*, ArrayBase*)> s_SetTriangles{MESH_CALL "set_triangles(System.Int32[])"};
InternalCall<int32_t(MObject*)> s_GetVertexCount{MESH_CALL "get_vertexCount()"};

// The cast is unchecked: T has to be the array type the engine call really answers with, as Ints
// is for get_triangles, whose setter takes System.Int32[].
template <class T> Ref<T> Adopt(ArrayBase* array)
{
    return Ref<T>(static_cast<T*>(array));
}
} // namespace

void Mesh::Reflect(calvex::ClassBuilder<Mesh>& r)
{
    r.Method(".ctor", &Mesh::Ctor);
    r.Method("get_vertices", &Mesh::get_vertices, Public);
    r.Method("set_vertices", &Mesh::set_vertices, Public);
    r.Method("get_uv", &Mesh::get_uv, Public);
    r.Method("set_uv", &Mesh::set_uv, Public);
    r.Method("get_triangles", &Mesh::get_triangles, Public);
    r.Method("set_triangles", &Mesh::set_triangles, Public);
    r.Method("get_vertexCount", &Mesh::get_vertexCount, Public);
}

void Mesh::Ctor()
{
    s_Create(this);
}

Ref<Mesh::Vector3s> Mesh::get_vertices()
{
    return Adopt<Vector3s>(s_GetVertices(this));
}

void Mesh::set_vertices(Ref<Vector3s> value)
{
    s_SetVertices(this, value.Get());
}

Ref<Mesh::Vector2s> Mesh::get_uv()
{
    return Adopt<Vector2s>(s_GetUV(this));
}

void Mesh::set_uv(Ref<Vector2s> value)
{
    s_SetUV(this, value.Get());
}

Ref<Mesh::Ints> Mesh::get_triangles()
{
    return Adopt<Ints>(s_GetTriangles(this));
}

void Mesh::set_triangles(Ref<Ints> value)
{
    s_SetTriangles(this, value.Get());
}

int32_t Mesh::get_vertexCount()
{
    return s_GetVertexCount(this);
}
} // namespace OrvelEngine
