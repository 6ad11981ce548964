#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

#include <cstdint>

// The geometry builder of the drawable UI elements: six vertex attribute streams of one length
// (positions, colours, uv0, uv1, normals, tangents) and a triangle index list, taken from the list pools
// on construction and given back by Dispose (after which it is not used). WriteToMesh hands each stream
// to a mesh in one call; conversions to and from UIVertex lists are single engine calls. A mesh of 65000
// vertices or more is refused (ArgumentException, the mesh left cleared).
namespace OrvelEngine::UI
{
class VertexHelper : public calvex::MObject
{
    CALVEX_CLASS(VertexHelper, calvex::MObject);

public:
    static constexpr int32_t kMaxVertices = 65000;
    static constexpr Vector3 standardNormal{0.0f, 0.0f, -1.0f};
    static constexpr Vector4 standardTangent{1.0f, 0.0f, 0.0f, -1.0f};

    void Ctor();
    // The mesh's streams and sub-mesh 0's indices; the mesh is only read.
    void Ctor(calvex::Ref<Mesh> mesh);
    void Dispose();

    int32_t vertexCount() const { return m_Positions->Count(); }
    int32_t indexCount() const { return m_Indices->Count(); }
    void ReadVertex(UIVertex& vertex, int32_t i);
    void WriteVertex(const UIVertex& vertex, int32_t i);
    void Clear();
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                   Vector4 tangent);
    // uv1 (0, 0), the standard normal and tangent.
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0);
    void AddVertex(const UIVertex& vertex);
    void AddTriangle(int32_t i0, int32_t i1, int32_t i2);
    void AddQuad(const calvex::Ref<calvex::Array<UIVertex>>& quad);
    // Attributes replaced from the vertex list (when given); the indices appended (when given).
    void LoadStreams(const calvex::Ref<calvex::List<UIVertex>>& vertices,
                     const calvex::Ref<calvex::List<int32_t>>& indices);
    // Everything replaced: the triangles' vertices, indices 0..n-1.
    void LoadTriangleList(const calvex::Ref<calvex::List<UIVertex>>& vertices);
    // One vertex per index into the list, in index order.
    void ExpandToTriangleList(const calvex::Ref<calvex::List<UIVertex>>& stream);
    void WriteToMesh(const calvex::Ref<Mesh>& mesh);
    // Raises the vertex-limit error for a count of kMaxVertices or more.
    static void CheckVertexLimit(int64_t count);

    calvex::Ref<calvex::List<Vector3>> m_Positions;
    calvex::Ref<calvex::List<Color32>> m_Colors;
    calvex::Ref<calvex::List<Vector2>> m_Uv0S;
    calvex::Ref<calvex::List<Vector2>> m_Uv1S;
    calvex::Ref<calvex::List<Vector3>> m_Normals;
    calvex::Ref<calvex::List<Vector4>> m_Tangents;
    calvex::Ref<calvex::List<int32_t>> m_Indices;
};
} // namespace OrvelEngine::UI
