/*
 * Writes a batch's vertices, transformed by a matrix, into one interleaved block. The stride is
 * the sum of the chosen channels' sizes, and each channel is written by its own pass over the
 * vertices, at the offset left by the channels before it. Positions get the matrix with its
 * translation, normals and tangents only its upper 3x3 part, and the rest are copied byte for
 * byte. The destination must have room for stride times vertex count bytes.
 */
#include "Runtime/Graphics/Mesh/TransformBatchVertices.h"

#include <cmath>
#include <cstring>

namespace
{
enum class ChannelWork
{
    Copy,
    Point,
    Vector,
};

ChannelWork WorkOf(const MeshVertexData& source, int32_t channel)
{
    const VertexChannelsLayout::Channel& info = source.layout.channels[channel];
    // The maths below reads three 4-byte floats, so a channel in another format, or with fewer
    // than three components, is copied unchanged, even a position.
    if (info.format != 0 || info.dimension < 3)
        return ChannelWork::Copy;
    if (channel == kVertexChannelPosition)
        return ChannelWork::Point;
    if (channel == kVertexChannelNormal || channel == kVertexChannelTangent)
        return ChannelWork::Vector;
    return ChannelWork::Copy;
}

// One channel of every vertex: a tight loop per channel, so each stays in
// registers and the matrix is read once.
void TransformChannel(const float* m, ChannelWork work, bool normalize, const uint8_t* source,
                      uint32_t sourceStride, uint32_t size, uint8_t* destination, uint32_t destinationStride,
                      uint32_t count)
{
    if (work == ChannelWork::Copy)
    {
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination + size_t(i) * destinationStride, source + size_t(i) * sourceStride, size);
        return;
    }
    // The matrix is stored by columns, with the translation in elements 12 to 14; a w of 0 leaves
    // it out for directions.
    const float w = work == ChannelWork::Point ? 1.0f : 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = destination + size_t(i) * destinationStride;
        float v[3];
        std::memcpy(v, from, sizeof(v));
        float r[3];
        for (int32_t row = 0; row < 3; ++row)
            r[row] = m[row] * v[0] + m[row + 4] * v[1] + m[row + 8] * v[2] + m[row + 12] * w;
        if (normalize)
        {
            const float length2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
            // A zero-length vector stays zero instead of turning into NaN.
            const float scale = length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f;
            for (float& component : r)
                component *= scale;
        }
        std::memcpy(to, r, sizeof(r));
        // Bytes past the third component, such as a tangent's fourth, are kept as they were.
        if (size > sizeof(r))
            std::memcpy(to + sizeof(r), from + sizeof(r), size - sizeof(r));
    }
}
} // namespace

uint32_t GetBatchVertexStride(const MeshVertexData& source, uint32_t channelMask)
{
    uint32_t stride = 0;
    for (int32_t channel = 0; channel < kVertexChannelCount; ++channel)
        if (channelMask & (1u << channel))
            stride += source.GetChannelSize(channel);
    return stride;
}

uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, const MeshVertexData& source, uint32_t firstVertex,
                                uint32_t vertexCount, uint32_t channelMask, uint32_t transformType,
                                uint8_t* destination)
{
    const uint32_t stride = GetBatchVertexStride(source, channelMask);
    const bool normalize = (transformType & kTransformScaled) != 0;
    uint32_t offset = 0;
    for (int32_t channel = 0; channel < kVertexChannelCount; ++channel)
    {
        const uint32_t size = (channelMask & (1u << channel)) ? source.GetChannelSize(channel) : 0;
        if (size == 0)
            continue;
        const ChannelWork work = WorkOf(source, channel);
        TransformChannel(matrix.m_Data, work, normalize && work == ChannelWork::Vector,
                         source.GetChannelPointer(channel, firstVertex), source.GetChannelStride(channel),
                         size, destination + offset, stride, vertexCount);
        offset += size;
    }
    // One past the last byte written, where a next batch can go on: 10 vertices of stride 16 give
    // destination + 160.
    return destination + size_t(stride) * vertexCount;
}
