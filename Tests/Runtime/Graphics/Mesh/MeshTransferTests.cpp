/*
 * Writes meshes to bytes, reads them back through the plain, the tolerant and the byte-swapping
 * reader, and compares the results with the source. The fixture fills a small quad and compares
 * two meshes; the structs after it write older stored forms, and their generated type trees go to
 * the tolerant reader together with the bytes. The last test patches single values in a good
 * stream and expects one logged error and an empty mesh. The LogTest base captures the log, so the
 * other reads can also be checked for silence.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Copies into a std::vector, which gtest can compare and print and std::search can run over.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class MeshTransferTest : public LogTest
{
protected:
    // Makes four vertices with two sub-meshes of different topology. The 6 triangle indices take
    // 12 bytes, so the line sub-mesh starts inside the index buffer and not at 0. A failed ASSERT
    // returns from this helper only; the test that called it goes on, marked as failed.
    static void Fill(Mesh& mesh)
    {
        mesh.SetName("quad");
        BuildTestMesh(mesh, 4, true, {{kTopologyTriangles, {0, 1, 2, 0, 2, 3}}, {kTopologyLines, {1, 3}}});
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        ASSERT_TRUE(mesh.SetUVs(0, uv, 2, 4));
    }
    // Vertex contents are left out of the comparison; a caller that needs them equal must compare
    // the vertex data itself.
    static void ExpectSame(const Mesh& a, const Mesh& b)
    {
        EXPECT_STREQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetVertexCount(), b.GetVertexCount());
        EXPECT_EQ(a.GetChannelMask(), b.GetChannelMask());
        // Must stop on a mismatch, since the loop indexes both meshes up to a's count.
        ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
        for (size_t i = 0; i < a.GetSubMeshCount(); ++i)
        {
            EXPECT_EQ(a.GetSubMesh(i).range.topology, b.GetSubMesh(i).range.topology);
            EXPECT_EQ(a.GetSubMesh(i).range.firstIndexByte, b.GetSubMesh(i).range.firstIndexByte);
            EXPECT_EQ(a.GetSubMesh(i).range.indexCount, b.GetSubMesh(i).range.indexCount);
        }
        EXPECT_EQ(Bytes(a.GetIndexBuffer()), Bytes(b.GetIndexBuffer()));
    }
};

// The stored form of a version-5 mesh: channels in arrays of their own.
struct OldMesh
{
    std::string m_Name = "old";
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemTempAlloc);
    dynamic_array<uint8_t> m_IndexBuffer = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<Vector3f> m_Vertices = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<Vector2f> m_UV = dynamic_array<Vector2f>(kMemTempAlloc);

    // The type tree and the bytes are both made by running this function, so they agree on names
    // and order. The order of the calls is the stored order.
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        // Pads after the byte array, whose length need not be a multiple of 4, before the float
        // arrays follow.
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
    }
};

// A version-1 sub-mesh record.
struct OldSubMesh
{
    // The defaults describe one triangle: 3 indices from byte 0, not a strip.
    uint32_t firstByte = 0, indexCount = 3, isTriStrip = 0;
    // Makes the generated tree name the record type "SubMesh" in place of this struct's own name.
    static const char* GetTypeString() { return "SubMesh"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};
// Writes old records under the field name that SubMeshHolder reads, so the tolerant read has only
// the record itself to convert.
struct OldSubMeshHolder
{
    dynamic_array<OldSubMesh> m_SubMeshes = dynamic_array<OldSubMesh>(kMemTempAlloc);
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_SubMeshes, "m_SubMeshes"); }
};
// The reading side of the pair: same field name, current record type.
struct SubMeshHolder
{
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemTempAlloc);
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_SubMeshes, "m_SubMeshes"); }
};
} // namespace

// One set of bytes per compression level goes through all three readers. The swapped reader needs
// the bytes of a platform with the other byte order, which ReverseByTree makes by walking the type
// tree over a copy.
TEST_F(MeshTransferTest, PlainAndCompressedMeshesRoundTripThroughEveryReadPass)
{
    for (int32_t level = 0; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        Mesh source;
        Fill(source);
        source.SetMeshCompression(level);
        dynamic_array<uint8_t> bytes = WriteToBytes(source);
        TypeTree tree;
        GenerateTypeTree(source, "Mesh", tree, 0);

        Mesh native, tolerant, swapped;
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(native, bytes));
        ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "Mesh", tree, bytes));
        dynamic_array<uint8_t> reversed = bytes;
        // The result is the offset where the walk ended. Anything but the full size would mean
        // that the tree does not describe the whole stream.
        ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());
        if (level != 0) // a plain mesh's swapped read has its own test
        {
            ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, reversed));
        }
        // Name, counts, channels, sub-meshes and indices must survive at every level. Exact vertex
        // bytes are asked for only at level 0.
        ExpectSame(source, native);
        ExpectSame(source, tolerant);
        // Packed vectors are byte streams: the swapped read decodes the same mesh.
        if (level != 0)
            ExpectSame(source, swapped);
        else
            EXPECT_EQ(std::memcmp(native.GetVertexData().GetDataPtr(), source.GetVertexData().GetDataPtr(),
                                  source.GetVertexData().GetDataSize()),
                      0);
        // Writing the read mesh gives the same bytes again.
        EXPECT_EQ(Bytes(WriteToBytes(native)), Bytes(bytes));
    }
    // Checked once after the loop, so no read at any level may have logged anything.
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(MeshTransferTest, ASwappedReadExchangesIndexBytesAndReversesVertexFloats)
{
    // Indices 0x0102 and 0x0201 are both vertices, in either byte order.
    Mesh source;
    // 0x0102 is 258 and 0x0201 is 513. With 600 vertices both stay in range, so an index check
    // cannot reject the mesh whichever way the bytes lie.
    BuildTestMesh(source, 600, false, {{kTopologyTriangles, {0x0102, 0x0201, 0}}});
    dynamic_array<uint8_t> bytes = WriteToBytes(source);
    TypeTree tree;
    GenerateTypeTree(source, "Mesh", tree, 0);
    // Index and vertex bytes are stored as plain byte arrays, so the tree walk leaves them as they
    // are. The mesh's own swapped read has to exchange them, and the checks below see the result
    // of that.
    ASSERT_EQ(ReverseByTree(tree.Root(), bytes, 0), bytes.size());
    Mesh swapped;
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, bytes));
    EXPECT_TRUE(m_Capture.entries.empty());
    dynamic_array<int32_t> indices(kMemTempAlloc);
    ASSERT_TRUE(swapped.GetIndices(0, indices));
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()),
              (std::vector<int32_t>{0x0201, 0x0102, 0}));
    // Taken as raw bits, because the reversed 1.0f (0x0000803F) is a tiny denormal and no useful
    // float to compare.
    uint32_t bits;
    std::memcpy(&bits, swapped.GetVertexData().MakeStrided(kVertexChannelPosition, 1).pointer, 4);
    EXPECT_EQ(bits, __builtin_bswap32(0x3F800000u)); // 1.0f as written on the other platform
}

TEST_F(MeshTransferTest, OldFormsReadThroughTheTolerantPass)
{
    OldMesh old;
    for (int i = 0; i < 4; ++i)
    {
        // Vertex 3 becomes (3, 1, 2) with the texture coordinate (0.75, 0.5); the checks below
        // look for these values.
        old.m_Vertices.push_back(Vector3f{float(i), 1, 2});
        old.m_UV.push_back(Vector2f{float(i) / 4, 0.5f});
    }
    TypeTree tree;
    GenerateTypeTree(old, "Mesh", tree, 0);
    dynamic_array<uint8_t> bytes = WriteToBytes(old);
    Mesh mesh;
    ASSERT_TRUE(ReadTolerantFromBytes(mesh, "Mesh", tree, bytes));
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    // Bits 0 and 3: position and texture set 0. The old form holds nothing else, so no other
    // channel may appear.
    EXPECT_EQ(mesh.GetChannelMask(), 0x09u);
    float uv[8];
    ASSERT_TRUE(mesh.GetUVs(0, 2, uv));
    // Two floats per vertex, so element 6 is the first component of vertex 3: 3 / 4.
    EXPECT_EQ(uv[6], 0.75f);
    Vector3f positions[4];
    ASSERT_TRUE(mesh.GetVertices(positions));
    EXPECT_EQ(positions[3].x, 3.0f);

    // 7 rather than 1 shows that the old flag counts as true or false and is not copied: 7 gives
    // topology 1, and 0 gives topology 0.
    for (uint32_t isTriStrip : {7u, 0u})
    {
        OldSubMeshHolder stored;
        stored.m_SubMeshes.push_back(OldSubMesh());
        stored.m_SubMeshes[0].isTriStrip = isTriStrip;
        TypeTree subTree;
        GenerateTypeTree(stored, "Holder", subTree, 0);
        SubMeshHolder read;
        ASSERT_TRUE(ReadTolerantFromBytes(read, "Holder", subTree, WriteToBytes(stored)));
        ASSERT_EQ(read.m_SubMeshes.size(), 1u);
        EXPECT_EQ(read.m_SubMeshes[0].range.topology, isTriStrip != 0 ? 1u : 0u);
        EXPECT_EQ(read.m_SubMeshes[0].range.indexCount, 3u);
    }
}

// Each case changes 4 bytes in a copy of the good stream. The outcome is judged by the log and the
// emptied mesh, not by the reader's return value.
TEST_F(MeshTransferTest, ADamagedMeshLogsOneErrorAndLoadsEmpty)
{
    Mesh source;
    Fill(source);
    const dynamic_array<uint8_t> good = WriteToBytes(source);
    // Offsets into the stream: name (4 + 4), sub-mesh count, first sub-mesh.
    const size_t subMeshes = 8;
    // An offset of 0 marks the case whose place has to be searched for. That is free to use as a
    // mark, since byte 0 belongs to the name and no case patches it.
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Offsets count from the first record at byte 12. The good buffer holds 8 indices of 2 bytes,
    // 16 bytes in all, so 500 is far past its end.
    const Case cases[] = {
        {"a sub-mesh past the index buffer", subMeshes + 4 + 4, 500},
        {"an unknown topology", subMeshes + 4 + 8, 9},
        {"a sub-mesh's vertices past the mesh's", subMeshes + 4 + 16, 0x61000000},
        {"a sub-mesh's first vertex past the mesh's", subMeshes + 4 + 12, 1},
        {"more vertices than a mesh may have", 0, 0}, // offset found below
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> bytes = good;
        if (c.offset != 0)
            std::memcpy(bytes.data() + c.offset, &c.value, 4);
        else
        {
            // "m_VertexData" starts with the channel mask 0x0B and the vertex count 4.
            const std::vector<uint8_t> all = Bytes(bytes);
            // 0x0B is bits 0, 1 and 3: position, normal and texture set 0. The patch goes 4 bytes
            // past the match to keep the mask and replace the count.
            const std::vector<uint8_t> needle = {0x0B, 0, 0, 0, 4, 0, 0, 0};
            auto at = std::search(all.begin(), all.end(), needle.begin(), needle.end());
            ASSERT_NE(at, all.end());
            // 16-bit indices can reach 65536 vertices at most.
            const uint32_t huge = 70000;
            std::memcpy(bytes.data() + (at - all.begin()) + 4, &huge, 4);
        }
        Mesh mesh;
        // Emptied for each case, so the single entry below comes from this read.
        m_Capture.entries.clear();
        ReadFromBytes<BinaryStreamReader>(mesh, bytes);
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_NE(m_Capture.entries[0].message.find("Mesh 'quad' is damaged"), std::string::npos);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        // A rejected mesh keeps one sub-mesh, not zero, while its vertices and indices are gone.
        EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
        EXPECT_TRUE(mesh.GetIndexBuffer().empty());
    }

    // An index past the vertices.
    Mesh bad;
    Fill(bad);
    dynamic_array<uint8_t> bytes = WriteToBytes(bad);
    const std::vector<uint8_t> all = Bytes(bytes);
    // The triangle indices 0, 1, 2, 0, 2, 3 as 16-bit values, low byte first.
    const std::vector<uint8_t> needle = {0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0};
    auto at = std::search(all.begin(), all.end(), needle.begin(), needle.end());
    ASSERT_NE(at, all.end());
    // Byte 2 is the low byte of the second index, so 1 becomes 9 while the last vertex is 3.
    // Nothing else in the stream changes.
    bytes[size_t(at - all.begin()) + 2] = 9;
    Mesh mesh;
    m_Capture.entries.clear();
    ReadFromBytes<BinaryStreamReader>(mesh, bytes);
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_NE(m_Capture.entries[0].message.find("an index is past the vertices"), std::string::npos);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}
