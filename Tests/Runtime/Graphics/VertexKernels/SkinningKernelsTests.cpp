/*
 * Compares the skinning kernels picked by GetSkinKernel with the portable loops, which act as the
 * reference. Random vertices and made-up influences go through both, and the whole outputs are
 * compared as bytes, so a different rounding counts as a failure. Two smaller tests pin the
 * results to numbers worked out by hand, which catches a mistake that both forms share. The last
 * of them also covers stream layouts that are not tightly packed.
 */
#include "Runtime/Graphics/VertexKernels/SkinningKernels.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kBones = 5;

// Influences for every bones-per-vertex form, with indices over all bones
// and weights that do not sum to 1 (the kernels use them as stored).
std::vector<uint8_t> Influences(uint32_t bonesPerVertex, uint32_t count)
{
    // One bone stores a bare 4-byte index with no weight; two bones take 16 bytes per vertex and
    // four take 32.
    std::vector<uint8_t> bytes(size_t(count) * (bonesPerVertex == 1 ? 4 : 8 * bonesPerVertex));
    uint8_t* at = bytes.data();
    for (uint32_t i = 0; i < count; ++i)
    {
        float weights[4] = {0.5f, 0.3f + 0.01f * float(i), 0.15f, 0.0625f};
        // Indices may repeat within a vertex: i = 1 gives 1, 3, 4, 3, so one bone can contribute
        // twice.
        uint32_t indices[4] = {i % kBones, (i + 2) % kBones, (i + 3) % kBones, (i * 7 + 1) % kBones};
        if (bonesPerVertex > 1)
        {
            // All weights of a vertex come first, then all its indices; the two are not
            // interleaved in pairs.
            std::memcpy(at, weights, 4 * bonesPerVertex);
            at += 4 * bonesPerVertex;
        }
        std::memcpy(at, indices, 4 * bonesPerVertex);
        at += 4 * bonesPerVertex;
    }
    return bytes;
}

// Describes to the portable loops the tightly packed layout that the kernels assume, with the same
// stride on both sides. An offset of -1 marks an absent channel, and the vertex count follows from
// the length of the source, which must be a whole number of strides.
SkinStreams PackedStreams(SkinChannels channels, const std::vector<uint8_t>& source, uint8_t* destination)
{
    const uint32_t stride = GetSkinVertexSize(channels);
    SkinStreams streams;
    streams.source = source.data();
    streams.sourceStride = stride;
    streams.destination = destination;
    streams.destinationStride = stride;
    streams.normalOffset = channels != SkinChannels::Position ? 12 : -1;
    streams.tangentOffset = channels == SkinChannels::PositionNormalTangent ? 24 : -1;
    streams.vertexCount = uint32_t(source.size() / stride);
    return streams;
}

// All nine kernels, at counts with each remainder of four, from a source
// block exactly as long as its vertices: the same bytes as the portable
// loops, and nothing past the destination's end.
TEST(SkinningKernels, EveryVectorKernelEqualsThePortableLoopExactly)
{
    std::vector<Matrix4x4f> bones(kBones);
    for (uint32_t b = 0; b < kBones; ++b)
        bones[b] = AwkwardMatrix(float(b) + 0.5f);
    for (uint32_t bonesPerVertex : {1u, 2u, 4u})
        for (SkinChannels channels :
             {SkinChannels::Position, SkinChannels::PositionNormal, SkinChannels::PositionNormalTangent})
            for (uint32_t count : {1u, 4u, 5u, 6u, 7u})
            {
                SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, layout " << int(channels)
                                                << ", " << count << " vertices");
                const uint32_t stride = GetSkinVertexSize(channels);
                const std::vector<uint8_t> source =
                    RandomFloatBytes(size_t(count) * stride / 4, count + stride);
                const std::vector<uint8_t> influences = Influences(bonesPerVertex, count);
                GuardedOutput vector(source.size()), portable(source.size());
                const SkinKernel kernel = GetSkinKernel(bonesPerVertex, channels);
                ASSERT_NE(kernel, nullptr);
                // The kernel gets no vertex count; the end pointer of the source tells it where to
                // stop.
                kernel(bones.data(), source.data(), source.data() + source.size(), influences.data(),
                       vector.data());
                SkinVerticesPortable(bones.data(), bonesPerVertex, influences.data(),
                                     PackedStreams(channels, source, portable.data()));
                // The vectors include the guard bytes, so this also fails if just one of the two
                // forms writes past its vertices.
                EXPECT_EQ(vector.bytes, portable.bytes);
                EXPECT_TRUE(vector.GuardIntact());
            }
    EXPECT_EQ(GetSkinKernel(3, SkinChannels::Position), nullptr);
}

TEST(SkinningKernels, TwoBonesBlendTheirMatricesByTheStoredWeights)
{
    Matrix4x4f bones[2];
    bones[0].SetTranslate({4, 0, 0});
    bones[1].SetTranslate({0, 4, 0});
    const struct
    {
        float weight[2];
        uint32_t boneIndex[2];
    } influence = {{0.25f, 0.75f}, {0, 1}};
    const float vertex[6] = {0, 0, 0, 0, 1, 0};
    float out[6];
    GetSkinKernel(2, SkinChannels::PositionNormal)(bones, reinterpret_cast<const uint8_t*>(vertex),
                                                   reinterpret_cast<const uint8_t*>(vertex + 6), &influence,
                                                   reinterpret_cast<uint8_t*>(out));
    // The position is 0.25 * (4, 0, 0) + 0.75 * (0, 4, 0) = (1, 3, 0). The normal ignores
    // translation, and as the weights sum to 1 it stays (0, 1, 0).
    EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1, 3, 0, 0, 1, 0}));
}

TEST(SkinningKernels, PortableLoopsTakeAnyStridesAndATangentWithoutNormal)
{
    Matrix4x4f bone;
    bone.SetScale({2, 3, 4});
    const uint32_t index = 0;
    // Position, four unrelated bytes, tangent; the destination is wider.
    const float source[8] = {1, 1, 1, 99, 1, 1, 1, -1};
    float destination[10] = {};
    SkinStreams streams;
    streams.source = reinterpret_cast<const uint8_t*>(source);
    streams.sourceStride = 32;
    streams.destination = reinterpret_cast<uint8_t*>(destination);
    streams.destinationStride = 40;
    streams.tangentOffset = 16;
    streams.vertexCount = 1;
    SkinVerticesPortable(&bone, 1, &index, streams);
    // Position and tangent are both scaled by (2, 3, 4), and the tangent's w of -1 is carried
    // over. Word 3 stays 0 because the 99 between the channels is not copied, and the last two
    // words of the 40-byte stride are not touched.
    EXPECT_EQ(std::vector<float>(destination, destination + 10),
              (std::vector<float>{2, 3, 4, 0, 2, 3, 4, -1, 0, 0}));
    float untouched[10] = {};
    streams.destination = reinterpret_cast<uint8_t*>(untouched);
    SkinVerticesPortable(&bone, 3, &index, streams); // three bones per vertex: no such loop
    EXPECT_EQ(std::vector<float>(untouched, untouched + 10), std::vector<float>(10, 0.0f));
}
} // namespace
