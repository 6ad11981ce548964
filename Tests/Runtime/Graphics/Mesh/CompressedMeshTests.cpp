/*
 * Packs floats and integers into bit vectors and reads them back, then takes whole meshes through
 * Compress and Decompress. The packed vector tests come first because the mesh tests rest on them:
 * they pack skin data by hand and damage a vector's item count, bit size or bytes directly. Build
 * gives the mesh tests a quad whose values sit at the ends of their ranges, where decoding is
 * expected to be exact. The fixture's log capture shows that a good mesh decodes silently and that
 * a refused one logs a single message.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(PackedBitVectorTests, FloatsPackToTheirBitsAndBackAtEveryWidth)
{
    // Over the range 0 to 1 at 8 bits, 0.5 scales to 127.5 and is stored as 128, which reads back
    // as 128 / 255 = 0.50196. The ends map to 0 and 255 and return unchanged.
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedBitVectorFloat packed;
    packed.PackFloats(values, 1, 4, 3, 8, false);
    ASSERT_EQ(packed.m_Data.size(), 3u);
    EXPECT_EQ(packed.m_Data[0], 0);
    EXPECT_EQ(packed.m_Data[1], 128);
    EXPECT_EQ(packed.m_Data[2], 255);
    float out[3];
    // A count of -1 reads all the items, here three.
    packed.UnpackFloats(out, 1, 4, 0, -1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], 0.50196f, 1e-5);
    EXPECT_EQ(out[2], 1.0f);

    // Every bit size up to 32 keeps both ends of the range exactly.
    const float ends[4] = {-3.0f, 5.0f, 5.0f, -3.0f};
    for (int32_t bits = 1; bits <= 32; ++bits)
    {
        // Two vectors of two floats, 8 bytes apart, make four items.
        packed.PackFloats(ends, 2, 8, 2, bits, false);
        EXPECT_EQ(packed.m_BitSize, bits);
        // Items follow each other without padding and the total is rounded up to whole bytes: at 3
        // bits the four items take 12 bits, so 2 bytes.
        EXPECT_EQ(packed.m_Data.size(), size_t((4 * bits + 7) / 8));
        float back[4];
        packed.UnpackFloats(back, 2, 8, 0, 2);
        EXPECT_EQ(back[0], -3.0f) << bits;
        EXPECT_EQ(back[1], 5.0f) << bits;
        EXPECT_TRUE(packed.IsConsistent());
    }

    // Equal values have a range of 0, so the 16 bits asked for drop to none. Decoding then has no
    // data to read and must still return 7.
    const float same[2] = {7.0f, 7.0f};
    packed.PackFloats(same, 1, 4, 2, 16, false);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Data.empty());
    packed.UnpackFloats(out, 1, 4, 0, 2);
    EXPECT_EQ(out[1], 7.0f);

    // A range of 4 at 10 bits with adjust takes 12.
    const float uv[2] = {0.0f, 4.0f};
    // Two more bits divide a range four times as wide, which keeps the step close to that of a
    // range of 1 at 10 bits: 4 / 4095 against 1 / 1023.
    packed.PackFloats(uv, 2, 8, 1, 10, true);
    EXPECT_EQ(packed.m_BitSize, 12);
}

TEST(PackedBitVectorTests, ValuesWithoutAFiniteRangePackWithoutOverflow)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float values[3];
        bool adjust;
    };
    // The last case has finite ends, but their distance, 6e38, is above the largest float and
    // becomes infinite. With adjust the bit size follows the range, so such a range must not push
    // it past 32.
    const Case cases[] = {
        {"a NaN among finite values", {1.0f, nan, 3.0f}, false},
        {"an infinite end", {-inf, 0.5f, 2.0f}, true},
        {"both ends infinite", {-inf, inf, 0.0f}, true},
        {"finite ends a float cannot span", {-3e38f, 3e38f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorFloat packed;
        packed.PackFloats(c.values, 1, 4, 3, 8, c.adjust);
        EXPECT_TRUE(packed.IsConsistent()) << c.name;
        EXPECT_LE(packed.m_BitSize, 32) << c.name;
        float out[3];
        // The decoded values are left unchecked, since no exact result is expected of them. The
        // call has to cope with whatever range was stored.
        packed.UnpackFloats(out, 1, 4, 0, -1);
    }
}

TEST(PackedBitVectorTests, IntsTakeTheBitsOfTheLargestValueUpTo32)
{
    // 0xFFFFFFFF needs all 32 bits, and one bit size serves the whole vector, so the small values
    // take 32 bits as well.
    const uint32_t values[4] = {0, 5, 0xFFFFFFFFu, 1};
    PackedBitVectorInt packed;
    packed.PackInts(values, 4);
    EXPECT_EQ(packed.m_BitSize, 32);
    uint32_t out[4];
    packed.UnpackInts(out);
    EXPECT_EQ(out[2], 0xFFFFFFFFu);
    EXPECT_EQ(out[3], 1u);
    // Packing again replaces the earlier items and their bit size: 3 needs 2 bits, and three items
    // of 2 bits fit in one byte.
    const uint16_t small[3] = {3, 1, 2};
    packed.PackInts(small, 3);
    EXPECT_EQ(packed.m_BitSize, 2);
    EXPECT_EQ(packed.m_Data.size(), 1u);
}

namespace
{
class CompressedMeshTest : public LogTest
{
protected:
    // Fills a mesh with four vertices and two triangles. A failed ASSERT in here ends Build alone,
    // and the calling test carries on.
    void Build(Mesh& mesh)
    {
        const Vector3f positions[4] = {{-1, 0, 2}, {1, 0, 2}, {1, 3, -2}, {-1, 3, -2}};
        // The first two normals differ only in the sign of z, so they decode correctly only if
        // that sign is kept.
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, 1}, {0.6f, 0.8f, 0}, {0, 1, 0}};
        const Vector4f tangents[4] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, -1}};
        const ColorRGBA32 colors[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 255}};
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        // Three floats per vertex, with 0 and 4 as the ends of the range.
        const float uv2[12] = {0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 4};
        ASSERT_TRUE(mesh.SetVertices(positions, 4));
        ASSERT_TRUE(mesh.SetNormals(normals, 4));
        ASSERT_TRUE(mesh.SetTangents(tangents, 4));
        ASSERT_TRUE(mesh.SetColors32(colors, 4));
        ASSERT_TRUE(mesh.SetUVs(0, uv, 2, 4));
        ASSERT_TRUE(mesh.SetUVs(1, uv2, 3, 4));
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(mesh.SetTriangles(indices, 6, 0));
    }
};
} // namespace

TEST_F(CompressedMeshTest, AMeshRoundTripsWithValuesAtItsRangeEnds)
{
    for (int32_t level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        Mesh source;
        Build(source);
        CompressedMesh compressed;
        compressed.Compress(source, GetMeshCompressionSettings(level));
        // The same value is expected at all three levels, so it does not depend on the precision
        // chosen.
        EXPECT_EQ(compressed.m_UVInfo, 0x65u);
        Mesh decoded;
        ASSERT_TRUE(compressed.Decompress(decoded));
        EXPECT_EQ(decoded.GetChannelMask(), source.GetChannelMask());
        Vector3f positions[4], normals[4];
        ASSERT_TRUE(decoded.GetVertices(positions));
        ASSERT_TRUE(decoded.GetNormals(normals));
        // Positions share one range, -2 to 3: its ends are exact, the rest within a step.
        EXPECT_NEAR(positions[0].x, -1.0f, 5.0f / 1023);
        EXPECT_EQ(positions[2].y, 3.0f);
        EXPECT_EQ(positions[3].z, -2.0f);
        EXPECT_EQ(normals[0].z, -1.0f);
        EXPECT_EQ(normals[1].z, 1.0f);
        // The parts of (0.6, 0.8, 0) are rounded when stored, yet the decoded normal must have
        // unit length again.
        EXPECT_NEAR(std::hypot(normals[2].x, normals[2].y, normals[2].z), 1.0f, 1e-5);
        Vector4f tangents[4];
        ASSERT_TRUE(decoded.GetTangents(tangents));
        EXPECT_EQ(tangents[0].w, -1.0f);
        EXPECT_EQ(tangents[1].w, 1.0f);
        ColorRGBA32 colors[4];
        ASSERT_TRUE(decoded.GetColors32(colors));
        EXPECT_EQ(colors[2].b, 255);
        EXPECT_EQ(colors[2].a, 0);
        EXPECT_EQ(decoded.GetVertexData().GetChannel(kVertexChannelColor).format, kChannelFormatUNorm8);
        float uv2[12];
        ASSERT_TRUE(decoded.GetUVs(1, 3, uv2));
        // Element vertex * 3 + component: 2 is the last component of vertex 0, 3 the first of
        // vertex 1, and 11 the last of vertex 3.
        EXPECT_EQ(uv2[2], 0.0f);
        EXPECT_EQ(uv2[3], 4.0f);
        EXPECT_EQ(uv2[11], 4.0f);
        // Indices are compared byte for byte, as no loss is allowed in them at any level.
        EXPECT_EQ(std::vector<uint8_t>(decoded.GetIndexBuffer().begin(), decoded.GetIndexBuffer().end()),
                  std::vector<uint8_t>(source.GetIndexBuffer().begin(), source.GetIndexBuffer().end()));
    }
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(CompressedMeshTest, SkinWeightsStoreInThirtyFirstsWithTheLastImplied)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    // A vertex's weights add up to 31. The first vertex ends after 15 + 16 and has two bones. The
    // second stores 12, 9 and 6, which leaves 31 - 27 = 4 for a fourth weight that is not stored,
    // though its bone is. That makes five weights but six bones.
    const uint32_t weights[5] = {15, 16, 12, 9, 6};
    const uint32_t bones[6] = {1, 2, 4, 5, 6, 7};
    compressed.m_Weights.PackInts(weights, 5);
    compressed.m_BoneIndices.PackInts(bones, 6);
    Mesh mesh;
    ASSERT_TRUE(compressed.Decompress(mesh));
    ASSERT_EQ(mesh.GetSkin().size(), 2u);
    const BoneInfluence& first = mesh.GetSkin()[0];
    EXPECT_FLOAT_EQ(first.weight[0], 15.0f / 31);
    EXPECT_FLOAT_EQ(first.weight[1], 16.0f / 31);
    EXPECT_EQ(first.weight[2], 0.0f);
    EXPECT_EQ(first.boneIndex[1], 2);
    const BoneInfluence& second = mesh.GetSkin()[1];
    EXPECT_FLOAT_EQ(second.weight[3], 4.0f / 31);
    EXPECT_EQ(second.boneIndex[3], 7);

    // The encoder stores the same numbers.
    Mesh skinned;
    const Vector3f points[2] = {{0, 0, 0}, {1, 1, 1}};
    ASSERT_TRUE(skinned.SetVertices(points, 2));
    CompressedMesh again;
    again.m_Vertices = compressed.m_Vertices;
    ASSERT_TRUE(compressed.Decompress(skinned));
    again.Compress(skinned, GetMeshCompressionSettings(1));
    // Sized from the stored count, so the comparison also catches a weight too many or too few.
    // The weights passed through floats such as 15 / 31 and must round back to the same integers.
    std::vector<uint32_t> storedWeights(again.m_Weights.m_NumItems);
    again.m_Weights.UnpackInts(storedWeights.data());
    EXPECT_EQ(storedWeights, (std::vector<uint32_t>{15, 16, 12, 9, 6}));
    EXPECT_EQ(again.m_BoneIndices.m_NumItems, 6u);
}

TEST_F(CompressedMeshTest, InconsistentDataIsRefusedAndTheMeshKept)
{
    Mesh source;
    Build(source);
    CompressedMesh good;
    good.Compress(source, GetMeshCompressionSettings(2));
    struct Case
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    };
    // The intact data has 4 vertices, so 12 position items. 7 is no multiple of 3, while 3000 is
    // one and can be refused only for lack of bytes.
    const Case cases[] = {
        {"7 position items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; }},
        {"data shorter than the items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 3000; }},
        {"bit size above 32", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 40; }},
        {"normal signs missing", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 0; }},
        {"texture items of another count", [](CompressedMesh& c) { c.m_UVInfo = 0x4; }},
        {"an index past the vertices",
         [](CompressedMesh& c)
         {
             // With four vertices the highest valid index is 3.
             const uint32_t far[3] = {0, 1, 4};
             c.m_Triangles.PackInts(far, 3);
         }},
        {"weights without bone indices",
         [](CompressedMesh& c)
         {
             const uint32_t w[2] = {15, 16};
             c.m_Weights.PackInts(w, 2);
         }},
        {"weights for more vertices than there are",
         [](CompressedMesh& c)
         {
             // A weight of 31 completes its vertex at once, so five of them describe five vertices
             // where the mesh has four.
             std::vector<uint32_t> w(5, 31), b(5, 1);
             c.m_Weights.PackInts(w.data(), 5);
             c.m_BoneIndices.PackInts(b.data(), 5);
         }},
        {"a huge count without bits",
         [](CompressedMesh& c)
         {
             // The count divides by 3, and items of 0 bits need no bytes, so a check of the data
             // length alone would let a billion vertices through.
             c.m_Vertices.m_NumItems = 3000000000u;
             c.m_Vertices.m_BitSize = 0;
         }},
        {"indices without bits",
         [](CompressedMesh& c)
         {
             // Without bits each index would read as 0, a valid vertex, so neither the data length
             // nor the vertex limit can refuse these.
             c.m_Triangles.m_NumItems = 1u << 24;
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_Data.clear();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh kept;
        Build(kept);
        // Cleared after Build, so that the single entry expected below can come only from
        // Decompress.
        m_Capture.entries.clear();
        EXPECT_FALSE(damaged.Decompress(kept));
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_EQ(m_Capture.entries[0].message, "Corrupt compressed mesh");
        EXPECT_EQ(kept.GetVertexCount(), 4u);
        // Six indices of 2 bytes each, as Build made them.
        EXPECT_EQ(kept.GetIndexBuffer().size(), 12u);
    }
}
