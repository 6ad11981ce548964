#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include "Platform/Calvex/List.h"

// A mesh as scripts see it: made empty, then given positions, normals,
// tangents, colours, texture coordinates and triangles as arrays or lists,
// and read back. Calls on a mesh that is not readable log why and leave it
// unchanged or answer empty arrays; the vertex count and bounds answer for
// every mesh.
namespace OrvelEngine
{
class Mesh;

// One input of Mesh.CombineMeshes: a sub-mesh of a mesh placed by a matrix
// (laid out as the engine reads it: mesh instance ID, sub-mesh, matrix).
struct CombineInstance
{
    int32_t m_MeshInstanceID = 0;
    int32_t m_SubMeshIndex = 0;
    Matrix4x4 m_Transform{};

    // Null when none was given or it has been destroyed; a destroyed mesh is stored as none.
    calvex::Ref<Mesh> get_mesh() const;
    void set_mesh(const calvex::Ref<Mesh>& mesh);
};
static_assert(sizeof(CombineInstance) == 72);
void ReflectCombineInstance(calvex::ClassBuilder<CombineInstance>& r);

class Mesh : public Object
{
    CALVEX_CLASS(Mesh, Object);

public:
    using Vector4s = calvex::Array<Vector4>;
    using Vector3s = calvex::Array<Vector3>;
    using Vector2s = calvex::Array<Vector2>;
    using Colors = calvex::Array<Color>;
    using Colors32 = calvex::Array<Color32>;
    using Ints = calvex::Array<int32_t>;

    void Ctor();
    // Keeps the channel set (with no vertices) unless told otherwise.
    void Clear();
    void Clear(bool keepVertexLayout);
    calvex::Ref<Vector3s> get_vertices();
    void set_vertices(calvex::Ref<Vector3s> value);
    void SetVertices(calvex::Ref<calvex::List<Vector3>> values);
    calvex::Ref<Vector3s> get_normals();
    void set_normals(calvex::Ref<Vector3s> value);
    void SetNormals(calvex::Ref<calvex::List<Vector3>> values);
    calvex::Ref<Vector4s> get_tangents();
    void set_tangents(calvex::Ref<Vector4s> value);
    void SetTangents(calvex::Ref<calvex::List<Vector4>> values);
    calvex::Ref<Vector2s> get_uv();
    void set_uv(calvex::Ref<Vector2s> value);
    calvex::Ref<Vector2s> get_uv2();
    // Texture set 0-3 of two, three or four components.
    void SetUVs(int32_t set, calvex::Ref<calvex::List<Vector2>> values);
    void SetUVs(int32_t set, calvex::Ref<calvex::List<Vector3>> values);
    void SetUVs(int32_t set, calvex::Ref<calvex::List<Vector4>> values);
    Bounds get_bounds();
    calvex::Ref<Colors> get_colors();
    void set_colors(calvex::Ref<Colors> value);
    calvex::Ref<Colors32> get_colors32();
    void set_colors32(calvex::Ref<Colors32> value);
    void SetColors(calvex::Ref<calvex::List<Color32>> values);
    void RecalculateBounds();
    void Optimize();
    calvex::Ref<Ints> get_triangles();
    void set_triangles(calvex::Ref<Ints> value);
    void SetTriangles(calvex::Ref<calvex::List<int32_t>> values, int32_t subMesh);
    calvex::Ref<Ints> GetIndices(int32_t subMesh);
    int32_t get_vertexCount();
    void MarkDynamic();
    // Replaces this mesh with the instances merged (see the engine's mesh
    // combining); bad instances are skipped with a logged reason.
    void CombineMeshes(calvex::Ref<calvex::Array<CombineInstance>> combine, bool mergeSubMeshes,
                       bool useMatrices);
    // Merged into one sub-mesh, each instance moved by its matrix.
    void CombineMeshes(calvex::Ref<calvex::Array<CombineInstance>> combine);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    void INTERNAL_get_bounds(Bounds& bounds);
};
} // namespace OrvelEngine
