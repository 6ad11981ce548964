/*
 * Builds mesh geometry in seven parallel lists: six hold one vertex attribute each and the seventh
 * holds triangle indices. A constructor must run first, because the other methods use the pooled
 * lists it takes. Vertices then arrive one at a time through AddVertex, or in bulk through the
 * CanvasRenderer calls, and WriteToMesh copies the result out. An index position means the same
 * vertex in all six attribute lists, so code that grows or shrinks one of them must do the same to
 * the other five.
 */
#include "Scripts/EngineUI/Core/VertexHelper.h"

#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/UITexts.h"

using calvex::List;
using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Adds after whatever the list already holds. A null array adds nothing, so the matching stream
// simply stays as it was taken from the pool.
template <class T> void AppendArray(List<T>& list, const Ref<calvex::Array<T>>& values)
{
    if (values.IsNull())
        return;
    for (uint32_t i = 0; i < values->Length(); ++i)
        list.Add(values->Elements()[i]);
}
} // namespace

void VertexHelper::Reflect(calvex::ClassBuilder<VertexHelper>& r)
{
    using calvex::FA::Private;
    // The fields are public in C++ but registered as private, so reflection shows them with the
    // narrower access.
    r.Field("m_Positions", &VertexHelper::m_Positions, Private);
    r.Field("m_Colors", &VertexHelper::m_Colors, Private);
    r.Field("m_Uv0S", &VertexHelper::m_Uv0S, Private);
    r.Field("m_Uv1S", &VertexHelper::m_Uv1S, Private);
    r.Field("m_Normals", &VertexHelper::m_Normals, Private);
    r.Field("m_Tangents", &VertexHelper::m_Tangents, Private);
    r.Field("m_Indices", &VertexHelper::m_Indices, Private);
    // Ctor is overloaded, so the cast picks which overload's address is taken; without it the call
    // would be ambiguous.
    r.Method(".ctor", static_cast<void (VertexHelper::*)()>(&VertexHelper::Ctor));
    r.Method(".ctor", static_cast<void (VertexHelper::*)(Ref<Mesh>)>(&VertexHelper::Ctor));
    r.Method("Dispose", &VertexHelper::Dispose);
    r.Property("vertexCount", &VertexHelper::vertexCount);
    r.Property("indexCount", &VertexHelper::indexCount);
    r.Method("ReadVertex", &VertexHelper::ReadVertex);
    r.Method("WriteVertex", &VertexHelper::WriteVertex);
    r.Method("Clear", &VertexHelper::Clear);
    r.Method("AddTriangle", &VertexHelper::AddTriangle);
    r.Method("AddQuad", &VertexHelper::AddQuad);
    r.Method("LoadStreams", &VertexHelper::LoadStreams);
    r.Method("LoadTriangleList", &VertexHelper::LoadTriangleList);
    r.Method("ExpandToTriangleList", &VertexHelper::ExpandToTriangleList);
    r.Method("WriteToMesh", &VertexHelper::WriteToMesh);
}

void VertexHelper::Ctor()
{
    m_Positions = PooledLists<Vector3>::Take();
    m_Colors = PooledLists<Color32>::Take();
    // Both uv streams come from the same Vector2 pool, one Take for each, since each needs a list
    // of its own.
    m_Uv0S = PooledLists<Vector2>::Take();
    m_Uv1S = PooledLists<Vector2>::Take();
    m_Normals = PooledLists<Vector3>::Take();
    m_Tangents = PooledLists<Vector4>::Take();
    m_Indices = PooledLists<int32_t>::Take();
}

void VertexHelper::Ctor(Ref<Mesh> mesh)
{
    // Takes the lists first, because the appends below dereference them.
    Ctor();
    AppendArray(*m_Positions, mesh->get_vertices());
    AppendArray(*m_Colors, mesh->get_colors32());
    AppendArray(*m_Uv0S, mesh->get_uv());
    AppendArray(*m_Uv1S, mesh->get_uv2());
    AppendArray(*m_Normals, mesh->get_normals());
    AppendArray(*m_Tangents, mesh->get_tangents());
    AppendArray(*m_Indices, mesh->GetIndices(0));
}

void VertexHelper::Dispose()
{
    // Each list goes back to the pool of its element type, giving up this object's reference, so
    // two lists each reach the Vector3 and Vector2 pools.
    PooledLists<Vector3>::Return(std::move(m_Positions));
    PooledLists<Color32>::Return(std::move(m_Colors));
    PooledLists<Vector2>::Return(std::move(m_Uv0S));
    PooledLists<Vector2>::Return(std::move(m_Uv1S));
    PooledLists<Vector3>::Return(std::move(m_Normals));
    PooledLists<Vector4>::Return(std::move(m_Tangents));
    PooledLists<int32_t>::Return(std::move(m_Indices));
}

void VertexHelper::ReadVertex(UIVertex& vertex, int32_t i)
{
    vertex.position = m_Positions->At(i);
    vertex.color = m_Colors->At(i);
    vertex.uv0 = m_Uv0S->At(i);
    vertex.uv1 = m_Uv1S->At(i);
    vertex.normal = m_Normals->At(i);
    vertex.tangent = m_Tangents->At(i);
}

void VertexHelper::WriteVertex(const UIVertex& vertex, int32_t i)
{
    // Overwrites a vertex that already exists and never lengthens the streams; new vertices go
    // through AddVertex.
    m_Positions->At(i) = vertex.position;
    m_Colors->At(i) = vertex.color;
    m_Uv0S->At(i) = vertex.uv0;
    m_Uv1S->At(i) = vertex.uv1;
    m_Normals->At(i) = vertex.normal;
    m_Tangents->At(i) = vertex.tangent;
}

// Empties the lists but keeps them, so the helper can be filled again without another trip to the
// pools.
void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                             Vector4 tangent)
{
    // The other two overloads end here, which makes this the one place that extends the six
    // streams together.
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVertex(position, color, uv0, Vector2{0.0f, 0.0f}, standardNormal, standardTangent);
}

void VertexHelper::AddVertex(const UIVertex& v)
{
    AddVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

void VertexHelper::AddTriangle(int32_t i0, int32_t i1, int32_t i2)
{
    // Indices are stored as given, without comparing them with vertexCount, so a triangle may be
    // added before its vertices.
    m_Indices->Add(i0);
    m_Indices->Add(i1);
    m_Indices->Add(i2);
}

void VertexHelper::AddQuad(const Ref<calvex::Array<UIVertex>>& quad)
{
    // Read before the vertices are added, so it is the index of the quad's first corner. With 8
    // vertices present, start is 8 and the triangles are (8, 9, 10) and (10, 11, 8), sharing the
    // edge between corners 8 and 10.
    const int32_t start = vertexCount();
    for (int64_t i = 0; i < 4; ++i)
        AddVertex(quad->At(i));
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::LoadStreams(const Ref<List<UIVertex>>& vertices, const Ref<List<int32_t>>& indices)
{
    if (!vertices.IsNull())
    {
        // The split also writes indices 0..n-1, which this form does not keep.
        const PooledList<int32_t> unused;
        CanvasRenderer::SplitUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals,
                                             m_Tangents, unused.Get());
    }
    // Values are added without an offset, so they must already count from the start of the vertex
    // streams.
    if (!indices.IsNull())
        for (int32_t i = 0; i < indices->Count(); ++i)
            m_Indices->Add(indices->At(i));
}

void VertexHelper::LoadTriangleList(const Ref<List<UIVertex>>& vertices)
{
    // Unlike LoadStreams, this passes m_Indices itself, so the split's numbering is kept: six
    // vertices give indices 0 to 5, two separate triangles.
    CanvasRenderer::SplitUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals,
                                         m_Tangents, m_Indices);
}

void VertexHelper::ExpandToTriangleList(const Ref<List<UIVertex>>& stream)
{
    // The streams are the source here and the argument is the destination. A single quad, 4
    // vertices with 6 indices, comes out as 6 vertices, the two shared corners appearing twice.
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                         m_Indices);
}

void VertexHelper::WriteToMesh(const Ref<Mesh>& mesh)
{
    mesh->Clear();
    // Checked before any stream is handed over, so a refused mesh never receives part of the
    // geometry.
    CheckVertexLimit(vertexCount());
    mesh->SetVertices(m_Positions);
    mesh->SetColors(m_Colors);
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    // Set after the vertices, which these indices refer to.
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::CheckVertexLimit(int64_t count)
{
    // The limit itself is refused: 64999 passes and 65000 raises.
    if (count >= kMaxVertices)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", kTooManyVertices);
}
} // namespace OrvelEngine::UI
