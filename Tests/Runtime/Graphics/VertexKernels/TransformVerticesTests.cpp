/*
 * Checks the vertex transform used to copy mesh vertices into a packed output stream.
 * SelectTransformKernel maps a source layout and flags to an entry of the kernel table, or to -1
 * when the portable form has to do the work. One test runs each table entry against
 * TransformVerticesGeneric and compares bytes; another changes one property of a layout at a time
 * to see it declined. The others use small hand-made inputs to fix the meaning of the flags, the
 * order of the output channels and the handling of a separate extra stream.
 */
#include "Runtime/Graphics/VertexKernels/TransformVertices.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A packed mesh vertex as the mesh layouts keep it: position, normal, the
// extra words, tangent. The source block is exactly count vertices long, so
// a read past the last vertex leaves the allocation.
struct PackedSource
{
    // The tangent sits in the last 16 bytes of the stride. With a normal, a tangent and five extra
    // words the stride is 12 + 12 + 20 + 16 = 60 and the tangent offset is 44. The source points
    // into the bytes vector, so a copy of the source must not outlive this object.
    PackedSource(uint32_t count, bool normal, bool tangent, uint32_t extraWords)
        : stride(12 + (normal ? 12 : 0) + 4 * extraWords + (tangent ? 16 : 0)),
          bytes(RandomFloatBytes(size_t(count) * stride / 4, count * 31 + stride))
    {
        source.vertices = bytes.data();
        source.stride = stride;
        source.normalOffset = normal ? 12 : -1;
        source.tangentOffset = tangent ? int32_t(stride - 16) : -1;
        if (extraWords > 0)
        {
            source.extra = bytes.data() + 12 + (normal ? 12 : 0);
            source.extraBytes = 4 * extraWords;
            source.extraStride = stride;
        }
    }
    // Must stay declared before bytes: members are initialised in declaration order, and the size
    // of bytes is computed from the stride.
    uint32_t stride;
    std::vector<uint8_t> bytes;
    TransformVertexSource source;
};

std::vector<float> Floats(const uint8_t* at, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), at, count * sizeof(float));
    return values;
}

// Every entry of the kernel table, at counts with each remainder of four:
// the vector kernel writes exactly what the portable form writes, and not a
// byte more.
TEST(TransformVertices, EveryVectorKernelEqualsThePortableFormExactly)
{
    const Matrix4x4f matrix = AwkwardMatrix(1.0f);
    for (int32_t entry = 0; entry < 18; ++entry)
        for (uint32_t count : {1u, 4u, 5u, 6u, 7u})
        {
            SCOPED_TRACE(testing::Message() << "entry " << entry << ", " << count << " vertices");
            // The entry number is six times the form plus the number of extra words, where the
            // form is 0 for position, 1 with a normal and 2 with a tangent as well. Entry 14 is
            // thus normal, tangent and two extra words.
            const PackedSource packed(count, entry >= 6, entry >= 12, uint32_t(entry % 6));
            ASSERT_EQ(SelectTransformKernel(packed.source, 0), entry);
            const size_t size = size_t(count) * GetTransformedVertexSize(packed.source, 0);
            GuardedOutput vector(size), portable(size);
            EXPECT_EQ(TransformVertices(vector.data(), matrix, count, packed.source, 0),
                      vector.data() + size);
            EXPECT_EQ(TransformVerticesGeneric(portable.data(), matrix, count, packed.source, 0),
                      portable.data() + size);
            EXPECT_EQ(vector.bytes, portable.bytes);
            EXPECT_TRUE(vector.GuardIntact());
        }
}

TEST(TransformVertices, LayoutsTheVectorKernelsDeclineTakeThePortableForm)
{
    PackedSource packed(2, true, true, 5);
    EXPECT_EQ(SelectTransformKernel(packed.source, 0), 17);
    TransformVertexSource source = packed.source;
    // 24 bytes are six words, one more than the largest count in the table.
    source.extraBytes = 24;
    EXPECT_EQ(SelectTransformKernel(source, 0), -1);
    source = packed.source;
    // The extra words no longer advance with the 60-byte vertex stride.
    source.extraStride = 8;
    EXPECT_EQ(SelectTransformKernel(source, 0), -1);
    EXPECT_EQ(SelectTransformKernel(packed.source, kTransformFillColor), -1);
    source = packed.source;
    source.normalOffset = -1;
    EXPECT_EQ(SelectTransformKernel(source, 0), -1); // a tangent without a normal
    source = packed.source;
    source.normalOffset = 24;
    EXPECT_EQ(SelectTransformKernel(source, 0), -1); // the normal not right after the position
    EXPECT_EQ(SelectTransformKernel(PackedSource(2, false, false, 5).source, 0), 5);
    EXPECT_EQ(SelectTransformKernel(PackedSource(2, true, false, 5).source, 0), 11);
}

TEST(TransformVertices, PointsMoveNormalsTurnAndScaleWithoutRenormalising)
{
    const float vertex[6] = {1, 2, 3, 0, 1, 0};
    TransformVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(vertex);
    source.stride = 24;
    source.normalOffset = 12;
    float out[6];
    Matrix4x4f translate;
    translate.SetTranslate({10, 0, 0});
    TransformVertices(reinterpret_cast<uint8_t*>(out), translate, 1, source, 0);
    // Translation moves the point from 1 to 11 in x but leaves the normal as it was.
    EXPECT_EQ(Floats(reinterpret_cast<uint8_t*>(out), 6), (std::vector<float>{11, 2, 3, 0, 1, 0}));

    Matrix4x4f scale;
    scale.SetScale({2, 2, 2});
    TransformVertices(reinterpret_cast<uint8_t*>(out), scale, 1, source, 0);
    EXPECT_EQ(Floats(reinterpret_cast<uint8_t*>(out), 6), (std::vector<float>{2, 4, 6, 0, 2, 0}));
    // The flag affects the normal alone: the inverse transpose of a scale by 2 is a scale by 0.5,
    // so the normal becomes (0, 0.5, 0) while the position is still doubled.
    TransformVertices(reinterpret_cast<uint8_t*>(out), scale, 1, source, kTransformInverseTranspose);
    EXPECT_EQ(Floats(reinterpret_cast<uint8_t*>(out), 6), (std::vector<float>{2, 4, 6, 0, 0.5f, 0}));
}

TEST(TransformVertices, FillFlagsAddTheMissingChannelsInLayoutOrder)
{
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    TransformVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(positions);
    source.stride = 12;
    struct Case
    {
        uint32_t flags;
        std::vector<float> first; // one vertex; colour bytes FF FF FF FF read as a float
    };
    float white;
    std::memset(&white, 0xFF, sizeof(white));
    // The output order is position, normal, colour, uv, tangent, whatever the source lacks. Filled
    // values are normal (0, 0, 1), white, uv (0, 0) and tangent (1, 0, 0, 1), which makes the
    // three cases 24, 40 and 52 bytes long.
    const Case cases[] = {
        {kTransformFillColor | kTransformFillTexCoord, {1, 2, 3, white, 0, 0}},
        {kTransformFillNormal | kTransformFillTangent, {1, 2, 3, 0, 0, 1, 1, 0, 0, 1}},
        {kTransformFillNormal | kTransformFillColor | kTransformFillTexCoord | kTransformFillTangent,
         {1, 2, 3, 0, 0, 1, white, 0, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        const uint32_t size = GetTransformedVertexSize(source, c.flags);
        ASSERT_EQ(size, c.first.size() * 4);
        GuardedOutput out(2 * size);
        EXPECT_EQ(TransformVertices(out.data(), Matrix4x4f(), 2, source, c.flags), out.data() + 2 * size);
        // Compared as bytes because four FF bytes read as a float are a NaN, which is not equal
        // even to itself.
        std::vector<uint8_t> expected(c.first.size() * 4);
        std::memcpy(expected.data(), c.first.data(), expected.size());
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin(), out.bytes.begin() + size), expected);
        // The second vertex starts one output size further on and must take its own position from
        // the source.
        EXPECT_EQ(Floats(out.data() + size, 3), (std::vector<float>{4, 5, 6}));
        EXPECT_TRUE(out.GuardIntact());
    }
}

TEST(TransformVertices, ExtraWordsFollowTheirOwnStreamAndCountZeroWritesNothing)
{
    // Positions in one stream, extras (a colour word and a uv) in another.
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    const uint32_t extras[3 * 2] = {0x11223344, 1, 2, 0x55667788, 3, 4};
    TransformVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(positions);
    source.stride = 12;
    source.extra = reinterpret_cast<const uint8_t*>(extras);
    // The output vertex is therefore 12 + 3 * 4 = 24 bytes, or six words.
    source.extraBytes = 14; // whole words only: 3
    source.extraStride = 12;
    ASSERT_EQ(GetTransformedVertexSize(source, 0), 24u);
    uint32_t out[12];
    TransformVertices(reinterpret_cast<uint8_t*>(out), Matrix4x4f(), 2, source, 0);
    // Words 3 to 5 hold the extras of the first vertex and words 9 to 11 those of the second, so
    // word 11 is the last extra, 4.
    EXPECT_EQ(out[3], 0x11223344u);
    EXPECT_EQ(out[9], 0x55667788u);
    EXPECT_EQ(out[11], 4u);

    // A size of 0 leaves nothing but guard bytes, so a write of even one byte would show.
    GuardedOutput none(0);
    EXPECT_EQ(TransformVertices(none.data(), Matrix4x4f(), 0, source, 0), none.data());
    EXPECT_TRUE(none.GuardIntact());
}
} // namespace
