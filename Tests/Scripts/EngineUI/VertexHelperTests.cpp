/*
 * Checks the vertex helper's appending, stream loading, triangle lists and mesh writing against
 * exact index lists and vertex counts. The fixture makes a new helper for each test once the UI
 * fixture is up, and disposes of it before that fixture goes down. Tests fill the helper with
 * quads or single vertices, then read it back through its index list, its counts or a mesh it has
 * written.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Scripts/EngineUI/Core/VertexHelper.h"

#include <gtest/gtest.h>

namespace
{
using calvex::List;
using calvex::Ref;
using namespace OrvelEngine;
using OrvelEngine::UI::VertexHelper;

class VertexHelperTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_Helper = calvex::New<VertexHelper>();
    }
    void TearDown() override
    {
        m_Helper->Dispose();
        m_Helper = nullptr;
        EngineUIFixture::TearDown();
    }

    // A quad of four vertices at x = 0..3 and its two triangles.
    void AddQuad()
    {
        Ref<calvex::Array<UIVertex>> quad = calvex::Array<UIVertex>::New(4);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // The four vertices differ only in x, so a position read back later tells which corner
            // it came from.
            quad->Elements()[i] = UIVertex::simpleVert();
            quad->Elements()[i].position = Vector3{float(i), 0.0f, 0.0f};
        }
        m_Helper->AddQuad(quad);
    }
    std::vector<int32_t> Indices() const
    {
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < m_Helper->indexCount(); ++i)
            indices.push_back(m_Helper->m_Indices->At(i));
        return indices;
    }

    Ref<VertexHelper> m_Helper;
};

TEST_F(VertexHelperTests, QuadsAppendAfterWhatIsThereAndShortVerticesTakeTheStandards)
{
    AddQuad();
    AddQuad();
    // The second quad repeats the pattern 0, 1, 2, 2, 3, 0 shifted by the four vertices already
    // there: 0 + 4 = 4, 3 + 4 = 7.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    m_Helper->Clear();
    m_Helper->AddVertex(Vector3{1, 2, 3}, Color32{1, 2, 3, 4}, Vector2{5, 6});
    UIVertex v;
    m_Helper->ReadVertex(v, 0);
    EXPECT_EQ(v.uv1.x, 0.0f);
    EXPECT_EQ(v.uv1.y, 0.0f);
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    // Clear dropped the eight quad vertices and one was added since, so index 1 is the first past
    // the end.
    EXPECT_EQ(Raised([&] { m_Helper->ReadVertex(v, 1); }).find("OutOfRange") != std::string::npos, true);
}

// Streams replace the attributes and append the indices; a triangle list replaces everything; expanding a
// quad and loading it back gives six unshared vertices.
TEST_F(VertexHelperTests, StreamsAndTriangleListsRoundTrip)
{
    AddQuad();
    Ref<List<UIVertex>> stream = List<UIVertex>::New();
    m_Helper->ExpandToTriangleList(stream);
    ASSERT_EQ(stream->Count(), 6);
    EXPECT_EQ(stream->At(5).position.x, 0.0f) << "the sixth index is vertex 0";
    Ref<List<int32_t>> more = List<int32_t>::New();
    more->Add(9);
    m_Helper->LoadStreams(stream, more);
    EXPECT_EQ(m_Helper->vertexCount(), 6);
    // Index 9 lies beyond the six vertices and is still appended as given.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 9})) << "the earlier indices stay";
    m_Helper->LoadTriangleList(stream);
    EXPECT_EQ(m_Helper->vertexCount(), 6);
    // The seven earlier indices are gone; each vertex now has its own index, in order.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

// An empty helper empties the mesh; 64999 vertices are written; 65000 raise and leave the mesh empty.
TEST_F(VertexHelperTests, MeshesTakeAtMost64999Vertices)
{
    Ref<Mesh> mesh = calvex::New<Mesh>();
    AddQuad();
    m_Helper->WriteToMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    m_Helper->Clear();
    m_Helper->WriteToMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(mesh->GetIndices(0)->Length(), 0u);
    for (int32_t i = 0; i < 64999; ++i)
        m_Helper->AddVertex(Vector3{float(i), 0, 0}, Color32{255, 255, 255, 255}, Vector2{0, 0});
    m_Helper->WriteToMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 64999);
    m_Helper->AddVertex(Vector3{0, 0, 0}, Color32{255, 255, 255, 255}, Vector2{0, 0});
    // A search from the back starting at position 0 can match only there, so this tests that the
    // text begins with the exception's name.
    EXPECT_EQ(Raised([&] { m_Helper->WriteToMesh(mesh); }).rfind("System.ArgumentException", 0), 0u);
    // The mesh held 64999 vertices from the write before, so zero shows that the refused write
    // emptied it.
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(m_Helper->vertexCount(), 65000) << "the helper is untouched";
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(mesh.Get()));
}
} // namespace
