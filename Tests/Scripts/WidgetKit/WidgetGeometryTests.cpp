/*
 * Follows a widget's geometry from filled vertices through the transform into the shared output
 * buffers. A fill appends to the local lists, a transform makes the panel space copy with one
 * normal and tangent, and writing appends that copy to the caller's lists. The order matters,
 * since a fill after a transform makes the copy stale.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/WidgetGeometry.h"

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Matrix4x4;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using WidgetKit::WidgetGeometry;

using WidgetGeometryTest = KitSceneFixture;

// Appends four vertices per quad without clearing, so a second call doubles the count. Vertex i
// lies at (i, i % 2, 0), which lets a test tell from x which vertex it reads.
void FillQuads(WidgetGeometry& geometry, int32_t quads)
{
    for (int32_t i = 0; i < quads * 4; ++i)
    {
        geometry.verts->Add(Vector3{float(i), float(i % 2), 0});
        geometry.uvs->Add(Vector2{0, 1});
        geometry.cols->Add(Color32{1, 2, 3, 4});
    }
}

float Length(Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST_F(WidgetGeometryTest, TheTransformedCopyFollowsTheVertices)
{
    Ref<WidgetGeometry> geometry = calvex::New<WidgetGeometry>();
    EXPECT_FALSE(geometry->HasVertices());
    geometry->ApplyTransform(Matrix4x4::Identity());
    EXPECT_FALSE(geometry->HasTransformed()); // an empty fill transforms nothing
    FillQuads(*geometry, 1);
    EXPECT_FALSE(geometry->HasTransformed());
    const Matrix4x4 moved = Matrix4x4::FromTRS(Vector3{10, 20, 0}, Quaternion::Identity(), Vector3{2, 2, 1});
    geometry->ApplyTransform(moved);
    ASSERT_TRUE(geometry->HasTransformed());
    // Vertex 1 is (1, 1): scaled by 2 and moved by (10, 20) it becomes (12, 22).
    EXPECT_EQ(geometry->panelVerts->Get(1).x, 12);
    EXPECT_EQ(geometry->panelVerts->Get(1).y, 22);
    // A refill with another count leaves the copy stale until the next transform.
    FillQuads(*geometry, 1);
    // Eight vertices now stand against four transformed ones, and the differing count marks the
    // copy as stale.
    EXPECT_FALSE(geometry->HasTransformed());
    geometry->ApplyTransform(moved);
    EXPECT_TRUE(geometry->HasTransformed());
    geometry->Clear();
    EXPECT_FALSE(geometry->HasVertices());
    EXPECT_FALSE(geometry->HasTransformed());
    EXPECT_EQ(geometry->verts->Capacity(), 32); // storage kept
}

TEST_F(WidgetGeometryTest, NormalsAndTangentsAreUnitOrZero)
{
    struct Case
    {
        Vector3 scale;
        float normalZ, tangentX;
    };
    // The unscaled normal points to -z and the tangent to +x. A negative x scale flips the
    // tangent, a negative z scale the normal, and a zero scale must give zero vectors instead of a
    // division by zero length.
    for (const Case& c :
         {Case{{3, 3, 3}, -1, 1}, Case{{-2, 1, 1}, -1, -1}, Case{{1, 1, -4}, 1, 1}, Case{{0, 0, 0}, 0, 0}})
    {
        Ref<WidgetGeometry> geometry = calvex::New<WidgetGeometry>();
        FillQuads(*geometry, 1);
        geometry->ApplyTransform(Matrix4x4::FromTRS(Vector3{0, 0, 0}, Quaternion::Identity(), c.scale));
        EXPECT_FLOAT_EQ(geometry->panelNormal.z, c.normalZ) << c.scale.x;
        EXPECT_FLOAT_EQ(geometry->panelTangent.x, c.tangentX) << c.scale.x;
        // The w component is -1 in each row, even where the tangent itself is zero.
        EXPECT_EQ(geometry->panelTangent.w, -1.0f);
        EXPECT_FLOAT_EQ(Length(geometry->panelNormal), c.normalZ == 0 ? 0.0f : 1.0f) << c.scale.x;
    }
}

TEST_F(WidgetGeometryTest, WritingAppendsOneNormalAndTangentPerVertex)
{
    Ref<WidgetGeometry> geometry = calvex::New<WidgetGeometry>();
    FillQuads(*geometry, 2);
    geometry->ApplyTransform(Matrix4x4::Identity());
    Ref<BufferList<Vector3>> verts = NewBufferList<Vector3>();
    Ref<BufferList<Vector2>> uvs = NewBufferList<Vector2>();
    Ref<BufferList<Color32>> cols = NewBufferList<Color32>();
    Ref<BufferList<Vector3>> normals = NewBufferList<Vector3>();
    Ref<BufferList<Vector4>> tangents = NewBufferList<Vector4>();
    verts->Add(Vector3{-1, -1, -1}); // another widget's quads come first
    geometry->WriteToBuffers(*verts, *uvs, *cols, normals.Get(), tangents.Get());
    EXPECT_EQ(verts->count, 9);
    // The vertex already in the list shifts the eight new ones by one, so index 8 holds vertex 7.
    EXPECT_EQ(verts->Get(8).x, 7);
    EXPECT_EQ(uvs->count, 8);
    EXPECT_EQ(cols->Get(7).a, 4);
    EXPECT_EQ(normals->count, 8);
    EXPECT_EQ(tangents->count, 8);
    EXPECT_EQ(normals->Get(5).z, -1.0f);
    // Null lists mean that normals and tangents are not wanted: the vertices grow from 9 to 17
    // while the normals stay at 8.
    geometry->WriteToBuffers(*verts, *uvs, *cols, nullptr, nullptr);
    EXPECT_EQ(verts->count, 17);
    EXPECT_EQ(normals->count, 8);
    Ref<WidgetGeometry> empty = calvex::New<WidgetGeometry>();
    // Geometry without vertices appends nothing and needs no transform first.
    empty->WriteToBuffers(*verts, *uvs, *cols, nullptr, nullptr);
    EXPECT_EQ(verts->count, 17);
}

} // namespace
