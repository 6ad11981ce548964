#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// Two streams: positions alone (stride 12, so a wide read of one vertex
// runs into the next), then normal, tangent, colour bytes and a 16-bit uv.
struct Streams
{
    explicit Streams(uint32_t count) : bytes(count * (12 + 40))
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float f = float(i + 1);
            const float position[3] = {f, -f, 2 * f};
            const float normalTangent[7] = {0, 3, 0, 0, 0, 2, i % 2 ? -1.0f : 1.0f};
            const uint8_t color[4] = {uint8_t(i), 2, 3, 4};
            const uint16_t uv[2] = {uint16_t(0x3C00 + i), 0x4000};
            std::memcpy(bytes.data() + 12 * i, position, 12);
            uint8_t* second = bytes.data() + 12 * count + 40 * i;
            std::memcpy(second, normalTangent, 28);
            std::memcpy(second + 28, color, 4);
            std::memcpy(second + 32, uv, 4);
        }
        data.layout.channels[0] = {0, 0, 0, 3};
        data.layout.channels[1] = {1, 0, 0, 3};
        data.layout.channels[2] = {1, 28, 2, 4};
        data.layout.channels[3] = {1, 32, 1, 2};
        data.layout.channels[7] = {1, 12, 0, 4};
        data.streams[0] = {0, 12};
        data.streams[1] = {12 * count, 40};
        data.vertexCount = count;
        data.data = bytes.data();
    }
    std::vector<uint8_t> bytes;
    MeshVertexData data;
};

std::vector<float> Floats(const uint8_t* at, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), at, count * sizeof(float));
    return values;
}

TEST(TransformBatchVertices, ChannelsOfTheMaskArePackedTransformedOrCopied)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t transformType;
        uint32_t stride;
    };
    const Case cases[] = {
        {"every channel, scaled", 0xFFu, 1, 12 + 12 + 4 + 4 + 16},
        {"every channel, unscaled", 0x8Fu, 0, 12 + 12 + 4 + 4 + 16},
        {"position and tangent", 0x81u, 2, 12 + 16},
        {"position alone", 0x01u, 0, 12},
        {"colour and uv, copied", 0x0Cu, 0, 8},
    };
    Matrix4x4f matrix;
    matrix.SetTranslate({100, 200, 300});
    matrix.Scale({2, 2, 2});
    constexpr uint32_t kCount = 5;
    const Streams source(kCount + 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetBatchVertexStride(source.data, c.mask), c.stride);
        // Vertices 1 to 5 of 7; one guard byte after them.
        std::vector<uint8_t> out(c.stride * kCount + 1, 0xEE);
        const uint8_t* end =
            TransformBatchVertices(matrix, source.data, 1, kCount, c.mask, c.transformType, out.data());
        EXPECT_EQ(end, out.data() + c.stride * kCount);
        EXPECT_EQ(out.back(), 0xEE);
        // Scaled transforms give unit normals and tangents again.
        const bool unit = c.transformType != 0;
        for (uint32_t v = 0; v < kCount; ++v)
        {
            SCOPED_TRACE(v);
            const uint32_t i = v + 1;
            const float f = float(i + 1);
            const uint8_t* at = out.data() + v * c.stride;
            if (c.mask & 1)
            {
                EXPECT_EQ(Floats(at, 3), (std::vector<float>{100 + 2 * f, 200 - 2 * f, 300 + 4 * f}));
                at += 12;
            }
            if (c.mask & 2)
            {
                EXPECT_EQ(Floats(at, 3), (std::vector<float>{0, unit ? 1.0f : 6.0f, 0}));
                at += 12;
            }
            if (c.mask & 4)
            {
                EXPECT_EQ(at[0], uint8_t(i));
                EXPECT_EQ(at[3], 4);
                at += 4;
            }
            if (c.mask & 8)
            {
                uint16_t uv[2];
                std::memcpy(uv, at, 4);
                EXPECT_EQ(uv[0], 0x3C00 + i);
                at += 4;
            }
            if (c.mask & 0x80)
            {
                EXPECT_EQ(Floats(at, 4),
                          (std::vector<float>{0, 0, unit ? 1.0f : 4.0f, i % 2 ? -1.0f : 1.0f}));
            }
        }
    }
}
} // namespace

namespace
{
// One interleaved stream: position, normal, colour, uv, tangent (52 bytes).
struct Interleaved
{
    explicit Interleaved(uint32_t count) : bytes(count * 52)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float f = float(i) + 0.5f;
            const float front[6] = {f, -f, 2 * f, 0, 0.6f, 0.8f};
            const uint8_t color[4] = {uint8_t(i), 2, 3, 4};
            const float uvTangent[6] = {f / 8, 1 - f / 8, 1, 0, 0, -1};
            std::memcpy(bytes.data() + 52 * i, front, 24);
            std::memcpy(bytes.data() + 52 * i + 24, color, 4);
            std::memcpy(bytes.data() + 52 * i + 28, uvTangent, 24);
        }
        data.layout.channels[0] = {0, 0, 0, 3};
        data.layout.channels[1] = {0, 12, 0, 3};
        data.layout.channels[2] = {0, 24, 2, 4};
        data.layout.channels[3] = {0, 28, 0, 2};
        data.layout.channels[7] = {0, 36, 0, 4};
        data.streams[0] = {0, 52};
        data.vertexCount = count;
        data.data = bytes.data();
    }
    std::vector<uint8_t> bytes;
    MeshVertexData data;
};
} // namespace

// Where the layout fits, the batch transform writes what the channel-mask
// transform writes for an unscaled matrix: the same packing, points and
// vectors alike, other channels copied.
TEST(TransformBatchVertices, TheBatchTransformViewWritesTheSamePacking)
{
    Matrix4x4f matrix;
    matrix.SetTR({3, -1, 2}, NormalizeSafe(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f)));
    const Interleaved source(5);
    for (uint32_t mask : {0x8Fu, 0x0Fu, 0x0Du, 0x01u, 0x83u})
    {
        SCOPED_TRACE(mask);
        TransformVertexSource view;
        ASSERT_TRUE(GetTransformVertexSource(source.data, 1, mask, view));
        const uint32_t stride = GetBatchVertexStride(source.data, mask);
        ASSERT_EQ(GetTransformedVertexSize(view, 0), stride);
        std::vector<uint8_t> expected(4 * stride), actual(4 * stride);
        TransformBatchVertices(matrix, source.data, 1, 4, mask, 0, expected.data());
        EXPECT_EQ(TransformVertices(actual.data(), matrix, 4, view, 0), actual.data() + actual.size());
        for (size_t at = 0; at < actual.size(); at += 4)
        {
            float a, e;
            std::memcpy(&a, actual.data() + at, 4);
            std::memcpy(&e, expected.data() + at, 4);
            if (std::memcmp(&a, &e, 4) != 0)
            {
                EXPECT_NEAR(a, e, 1e-5f) << "byte " << at;
            }
        }
    }
}

TEST(TransformBatchVertices, LayoutsTheBatchTransformCannotTakeAreRefused)
{
    TransformVertexSource view;
    // Normal and tangent in another stream than the position.
    EXPECT_FALSE(GetTransformVertexSource(Streams(2).data, 0, 0x8F, view));
    Interleaved source(2);
    EXPECT_TRUE(GetTransformVertexSource(source.data, 0, 0x09, view)); // a uv alone is one run
    MeshVertexData gap = source.data;
    gap.layout.channels[3].offset = 32; // colour and uv with a gap between them
    EXPECT_FALSE(GetTransformVertexSource(gap, 0, 0x0D, view));
    MeshVertexData halfPositions = source.data;
    halfPositions.layout.channels[0] = {0, 0, 1, 4};
    EXPECT_FALSE(GetTransformVertexSource(halfPositions, 0, 0x01, view));
    EXPECT_FALSE(GetTransformVertexSource(source.data, 0, 0x0E, view)); // no position
}

namespace
{
// The interleaved vertices again, split over two streams: positions alone,
// then normal, colour, uv and tangent; the vector kernel cannot take this
// layout, so the channel-by-channel transform does.
struct SplitCopy
{
    explicit SplitCopy(const Interleaved& source) : bytes(source.data.vertexCount * 52)
    {
        const uint32_t count = source.data.vertexCount;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* from = source.bytes.data() + 52 * i;
            std::memcpy(bytes.data() + 12 * i, from, 12);
            std::memcpy(bytes.data() + 12 * count + 40 * i, from + 12, 40);
        }
        data.layout.channels[0] = {0, 0, 0, 3};
        data.layout.channels[1] = {1, 0, 0, 3};
        data.layout.channels[2] = {1, 12, 2, 4};
        data.layout.channels[3] = {1, 16, 0, 2};
        data.layout.channels[7] = {1, 24, 0, 4};
        data.streams[0] = {0, 12};
        data.streams[1] = {12 * count, 40};
        data.vertexCount = count;
        data.data = bytes.data();
    }
    std::vector<uint8_t> bytes;
    MeshVertexData data;
};
} // namespace

// A vertex comes out bit for bit the same whether its layout takes the
// vector kernel or the channel-by-channel transform, scaled (normals and
// tangents made unit again) or not.
TEST(TransformBatchVertices, BothPathsWriteTheSameBytesScaledOrNot)
{
    Matrix4x4f matrix;
    matrix.SetTRS({3, -1, 2}, NormalizeSafe(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f)), {2.5f, 0.5f, 1.5f});
    const Interleaved kernelLayout(6);
    const SplitCopy channelLayout(kernelLayout);
    TransformVertexSource view;
    ASSERT_FALSE(GetTransformVertexSource(channelLayout.data, 0, 0x8F, view));
    for (uint32_t mask : {0x8Fu, 0x0Fu, 0x83u, 0x01u})
        for (uint32_t transformType : {0u, 2u})
        {
            SCOPED_TRACE(testing::Message() << "mask " << mask << ", transform type " << transformType);
            ASSERT_TRUE(GetTransformVertexSource(kernelLayout.data, 1, mask, view));
            const uint32_t stride = GetBatchVertexStride(kernelLayout.data, mask);
            std::vector<uint8_t> kernel(5 * stride), channels(5 * stride);
            EXPECT_EQ(
                TransformBatchVertices(matrix, kernelLayout.data, 1, 5, mask, transformType, kernel.data()),
                kernel.data() + kernel.size());
            TransformBatchVertices(matrix, channelLayout.data, 1, 5, mask, transformType, channels.data());
            EXPECT_EQ(kernel, channels);
            if (transformType != 0 && (mask & 2) != 0)
            {
                const std::vector<float> normal = Floats(kernel.data() + 12, 3);
                EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0f,
                            1e-6f);
            }
        }
}

// Scaled normals are made unit four vertices at a time, a block of vertices
// at a time: each by its own length, bit for bit as the channel-by-channel
// transform and a vertex alone make it, whatever the lengths (a zero normal
// stays zero; a squared length past the float range, a NaN and a subnormal
// one as well), across the blocks' boundaries.
TEST(TransformBatchVertices, EachNormalOfAGroupIsMadeUnitByItsOwnLength)
{
    Matrix4x4f matrix;
    matrix.SetTRS({3, -1, 2}, NormalizeSafe(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f)), {2.5f, 0.5f, 1.5f});
    const float normals[][3] = {{0, 0.6f, 0.8f}, {3, 0, 0},         {0, 0, 0},
                                {0.1f, -7, 2},   {1e30f, 1e30f, 0}, {NAN, 0, 1},
                                {1e-40f, 0, 0},  {-2, -2, 1},       {0, 0.001f, 0}};
    constexpr uint32_t kKinds = std::size(normals), kCount = 50 * kKinds;
    Interleaved kernelLayout(kCount);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const float* kind = normals[i % kKinds];
        const float normal[3] = {kind[0] * float(1 + i / kKinds), kind[1], kind[2]};
        std::memcpy(kernelLayout.bytes.data() + 52 * i + 12, normal, 12);
    }
    const SplitCopy channelLayout(kernelLayout);
    constexpr uint32_t kPositionAndNormal = 0x03, kScaled = 2;
    const uint32_t stride = GetBatchVertexStride(kernelLayout.data, kPositionAndNormal);
    std::vector<uint8_t> kernel(kCount * stride), channels(kCount * stride), alone(stride);
    EXPECT_EQ(TransformBatchVertices(matrix, kernelLayout.data, 0, kCount, kPositionAndNormal, kScaled,
                                     kernel.data()),
              kernel.data() + kernel.size());
    TransformBatchVertices(matrix, channelLayout.data, 0, kCount, kPositionAndNormal, kScaled,
                           channels.data());
    EXPECT_EQ(kernel, channels);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        TransformBatchVertices(matrix, kernelLayout.data, i, 1, kPositionAndNormal, kScaled, alone.data());
        EXPECT_EQ(std::memcmp(alone.data(), kernel.data() + i * stride, stride), 0) << "vertex " << i;
    }
    EXPECT_EQ(Floats(kernel.data() + 2 * stride + 12, 3), (std::vector<float>{0, 0, 0}));
    const std::vector<float> unit = Floats(kernel.data() + 3 * stride + 12, 3);
    EXPECT_NEAR(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2], 1.0f, 1e-6f);
}
