/*
 * Checks how sprite vertices are transformed and packed into a vertex stream, and how their
 * indices are rebased into an index stream. WriteSpriteVertices takes both cursors by reference
 * and moves them past what it wrote, so consecutive sprites can share one buffer. The channel mask
 * selects the vertex form, and the tests read the packed bytes back at the offsets of that form.
 * The last test ties TransformSpriteVertices to the same output.
 */
#include "Runtime/Graphics/VertexKernels/SpriteVertexKernels.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kNormal = 1u << 1;
constexpr uint32_t kTangent = 1u << 7;

std::vector<SpriteVertex> RandomSpriteVertices(uint32_t count)
{
    // Five floats per vertex: three for the position and two for the uv.
    const std::vector<uint8_t> bytes = RandomFloatBytes(size_t(count) * 5, count);
    std::vector<SpriteVertex> vertices(count);
    std::memcpy(vertices.data(), bytes.data(), bytes.size());
    return vertices;
}

// The three vertex forms (and a tangent without a normal, which gives the
// short one), at counts with each remainder of four: each vertex holds what
// the rules say, and nothing is written past the last.
TEST(SpriteVertexKernels, EachFormWritesItsChannelsExactly)
{
    const Matrix4x4f matrix = AwkwardMatrix(0.5f);
    const uint32_t color = 0x80FF4020;
    struct Form
    {
        uint32_t mask;
        uint32_t size;
    };
    // Position, colour and uv take 12 + 4 + 8 = 24 bytes; a normal adds 12 to give 36, and a
    // tangent after that adds 16 to give 52. The tangent bit alone adds nothing.
    for (const Form form : {Form{0, 24}, Form{kTangent, 24}, Form{kNormal, 36}, Form{kNormal | kTangent, 52}})
        for (uint32_t count : {1u, 4u, 5u, 6u, 7u})
        {
            SCOPED_TRACE(testing::Message() << "mask " << form.mask << ", " << count << " vertices");
            ASSERT_EQ(GetSpriteVertexSize(form.mask), form.size);
            const std::vector<SpriteVertex> vertices = RandomSpriteVertices(count);
            GuardedOutput out(size_t(count) * form.size);
            uint8_t* vertexCursor = out.data();
            // With no indices to write, both the index cursor and the index source may be null.
            uint16_t* indexCursor = nullptr;
            WriteSpriteVertices(vertexCursor, indexCursor, form.mask, matrix, vertices.data(), count, nullptr,
                                0, color, 0);
            EXPECT_EQ(vertexCursor, out.data() + out.size);
            EXPECT_TRUE(out.GuardIntact());
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint8_t* v = out.data() + i * form.size;
                float f[6];
                // The short form has its colour right after the position, so f[3] to f[5] are
                // filled, and later read, just for the forms with a normal.
                std::memcpy(f, v, form.size == 24 ? 12 : 24);
                const Vector3f expected = matrix.MultiplyPoint3(vertices[i].pos);
                EXPECT_NEAR(f[0], expected.x, 1e-5f);
                EXPECT_NEAR(f[1], expected.y, 1e-5f);
                EXPECT_NEAR(f[2], expected.z, 1e-5f);
                const uint8_t* rest = v + 12;
                if (form.size > 24)
                {
                    // The normal is the same for the whole sprite: matrix elements 8 to 10,
                    // negated. The matrix holds a scale and the comparison is exact, so the values
                    // must be copied without normalising.
                    EXPECT_EQ(f[3], -matrix.m_Data[8]);
                    EXPECT_EQ(f[4], -matrix.m_Data[9]);
                    EXPECT_EQ(f[5], -matrix.m_Data[10]);
                    rest += 12;
                }
                uint32_t packed;
                std::memcpy(&packed, rest, 4);
                EXPECT_EQ(packed, color);
                EXPECT_EQ(std::memcmp(rest + 4, &vertices[i].uv, 8), 0);
                if (form.size == 52)
                {
                    float tangent[4];
                    // The tangent follows the 4-byte colour and the 8-byte uv, hence 12 bytes
                    // after the colour starts.
                    std::memcpy(tangent, rest + 12, 16);
                    EXPECT_EQ(tangent[0], matrix.m_Data[0]);
                    EXPECT_EQ(tangent[1], matrix.m_Data[1]);
                    EXPECT_EQ(tangent[2], matrix.m_Data[2]);
                    EXPECT_EQ(tangent[3], -1.0f);
                }
            }
        }
}

TEST(SpriteVertexKernels, IndicesAreRebasedAndBothCursorsAdvance)
{
    const SpriteVertex quad[4] = {
        {{0, 0, 0}, {0, 0}}, {{0, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}}, {{1, 0, 0}, {1, 0}}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    struct Case
    {
        uint16_t base;
        uint16_t first[3];
    };
    // The base is added in 16 bits and wraps: with base 0xFFFF, indices 0, 1, 2 become 0xFFFF, 0,
    // 1.
    for (const Case c : {Case{0, {0, 1, 2}}, Case{4, {4, 5, 6}}, Case{0xFFFF, {0xFFFF, 0, 1}}})
    {
        std::vector<uint8_t> vertexBytes(4 * 24);
        uint16_t out[8] = {};
        uint8_t* vertexCursor = vertexBytes.data();
        uint16_t* indexCursor = out;
        WriteSpriteVertices(vertexCursor, indexCursor, 0, Matrix4x4f(), quad, 4, indices, 6, 0xFFFFFFFF,
                            c.base);
        // Four vertices of 24 bytes move the cursor by 96, exactly to the end of the buffer.
        EXPECT_EQ(vertexCursor, vertexBytes.data() + vertexBytes.size());
        EXPECT_EQ(indexCursor, out + 6);
        EXPECT_EQ(std::vector<uint16_t>(out, out + 3), std::vector<uint16_t>(c.first, c.first + 3));
        EXPECT_EQ(out[6], 0); // nothing past the sprite's indices
    }
}

TEST(SpriteVertexKernels, TransformSpriteVerticesWritesTheFormItIsAskedFor)
{
    const std::vector<SpriteVertex> vertices = RandomSpriteVertices(3);
    const Matrix4x4f matrix = AwkwardMatrix(2.0f);
    GuardedOutput direct(3 * 52), written(3 * 52);
    TransformSpriteVertices(vertices.data(), 3, matrix, direct.data(), 0x01020304, true, true);
    uint8_t* vertexCursor = written.data();
    uint16_t* indexCursor = nullptr;
    WriteSpriteVertices(vertexCursor, indexCursor, kNormal | kTangent, matrix, vertices.data(), 3, nullptr, 0,
                        0x01020304, 0);
    // Both buffers carry guard bytes and are compared whole, so the intact guard checked next for
    // one holds for the other too.
    EXPECT_EQ(direct.bytes, written.bytes);
    EXPECT_TRUE(direct.GuardIntact());
}
} // namespace
