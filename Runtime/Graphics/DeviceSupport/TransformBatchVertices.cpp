#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (info.format != 0 || info.dimension < 3)
        return ChannelWork::Copy;
    if (channel == kVertexChannelPosition)
        return ChannelWork::Point;
    if (channel == kVertexChannelNormal || channel == kVertexChannelTangent)
        return ChannelWork::Vector;
    return ChannelWork::Copy;
}

template <uint32_t Size>
void CopyFixed(const uint8_t* source, uint32_t sourceStride, uint8_t* destination, uint32_t destinationStride,
               uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(destination + size_t(i) * destinationStride, source + size_t(i) * sourceStride, Size);
}

void CopyChannel(const uint8_t* source, uint32_t sourceStride, uint32_t size, uint8_t* destination,
                 uint32_t destinationStride, uint32_t count)
{
    // The common sizes as constants, so each copy is a load and a store.
    switch (size)
    {
    case 4:
        return CopyFixed<4>(source, sourceStride, destination, destinationStride, count);
    case 8:
        return CopyFixed<8>(source, sourceStride, destination, destinationStride, count);
    case 12:
        return CopyFixed<12>(source, sourceStride, destination, destinationStride, count);
    case 16:
        return CopyFixed<16>(source, sourceStride, destination, destinationStride, count);
    default:
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination + size_t(i) * destinationStride, source + size_t(i) * sourceStride, size);
    }
}

#if defined(__SSE2__)
__m128 LoadVector3(const uint8_t* from)
{
    float v[4] = {0, 0, 0, 0};
    std::memcpy(v, from, 3 * sizeof(float));
    return _mm_loadu_ps(v);
}

// The matrix's columns times (x, y, z, w), four lanes at once.
__m128 TransformLanes(__m128 v, __m128 c0, __m128 c1, __m128 c2, __m128 c3)
{
    const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_add_ps(_mm_mul_ps(c2, z), c3));
}
#endif

// One channel of every vertex: a tight loop per channel with the matrix
// held in registers.
template <bool Point, bool Normalize>
void TransformChannel(const Matrix4x4f& matrix, const uint8_t* source, uint32_t sourceStride, uint32_t size,
                      uint8_t* destination, uint32_t destinationStride, uint32_t count)
{
    const float* m = matrix.m_Data;
    const uint32_t rest = size - 3 * sizeof(float);
#if defined(__SSE2__)
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = Point ? _mm_loadu_ps(m + 12) : _mm_setzero_ps();
    const auto transform = [&](uint32_t i, __m128 v)
    {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = destination + size_t(i) * destinationStride;
        __m128 r = TransformLanes(v, c0, c1, c2, c3);
        if (Normalize)
        {
            float lanes[4];
            _mm_storeu_ps(lanes, r);
            const float length2 = lanes[0] * lanes[0] + lanes[1] * lanes[1] + lanes[2] * lanes[2];
            r = _mm_mul_ps(r, _mm_set1_ps(length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f));
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(to), r);
        _mm_store_ss(reinterpret_cast<float*>(to + 8), _mm_movehl_ps(r, r));
        if (rest > 0)
            std::memcpy(to + 12, from + 12, rest);
    };
    // Four floats are read where the next vertex follows; the last one reads exactly three.
    for (uint32_t i = 0; i + 1 < count; ++i)
        transform(i, _mm_loadu_ps(reinterpret_cast<const float*>(source + size_t(i) * sourceStride)));
    if (count > 0)
        transform(count - 1, LoadVector3(source + size_t(count - 1) * sourceStride));
#else
    const float t0 = Point ? m[12] : 0.0f, t1 = Point ? m[13] : 0.0f, t2 = Point ? m[14] : 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = destination + size_t(i) * destinationStride;
        float v[3];
        std::memcpy(v, from, sizeof(v));
        float r[3] = {m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + t0,
                      m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + t1,
                      m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + t2};
        if (Normalize)
        {
            const float length2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
            const float scale = length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f;
            for (float& component : r)
                component *= scale;
        }
        std::memcpy(to, r, sizeof(r));
        if (rest > 0)
            std::memcpy(to + 12, from + 12, rest);
    }
#endif
}

void ProcessChannel(const Matrix4x4f& matrix, ChannelWork work, bool normalize, const uint8_t* source,
                    uint32_t sourceStride, uint32_t size, uint8_t* destination, uint32_t destinationStride,
                    uint32_t count)
{
    if (work == ChannelWork::Copy)
        CopyChannel(source, sourceStride, size, destination, destinationStride, count);
    else if (work == ChannelWork::Point)
        TransformChannel<true, false>(matrix, source, sourceStride, size, destination, destinationStride,
                                      count);
    else if (normalize)
        TransformChannel<false, true>(matrix, source, sourceStride, size, destination, destinationStride,
                                      count);
    else
        TransformChannel<false, false>(matrix, source, sourceStride, size, destination, destinationStride,
                                       count);
}
} // namespace

uint32_t GetBatchVertexStride(const MeshVertexData& source, uint32_t channelMask)
{
    uint32_t stride = 0;
    for (uint32_t bits = channelMask & 0xFFu; bits != 0; bits &= bits - 1)
        stride += source.GetChannelSize(std::countr_zero(bits));
    return stride;
}

uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, const MeshVertexData& source, uint32_t firstVertex,
                                uint32_t vertexCount, uint32_t channelMask, uint32_t transformType,
                                uint8_t* destination)
{
    const uint32_t stride = GetBatchVertexStride(source, channelMask);
    const bool normalize = (transformType & kTransformScaled) != 0;
    uint32_t offset = 0;
    for (uint32_t bits = channelMask & 0xFFu; bits != 0; bits &= bits - 1)
    {
        const int32_t channel = std::countr_zero(bits);
        const uint32_t size = source.GetChannelSize(channel);
        if (size == 0)
            continue;
        const ChannelWork work = WorkOf(source, channel);
        ProcessChannel(matrix, work, normalize && work == ChannelWork::Vector,
                       source.GetChannelPointer(channel, firstVertex), source.GetChannelStride(channel), size,
                       destination + offset, stride, vertexCount);
        offset += size;
    }
    return destination + size_t(stride) * vertexCount;
}

bool GetTransformVertexSource(const MeshVertexData& source, uint32_t firstVertex, uint32_t channelMask,
                              TransformVertexSource& out)
{
    const auto present = [&](int32_t channel)
    { return (channelMask & (1u << channel)) != 0 && source.GetChannelSize(channel) != 0; };
    const VertexChannelsLayout::Channel* channels = source.layout.channels;
    const auto isFloat = [&](int32_t channel, uint32_t dimension)
    { return channels[channel].format == 0 && channels[channel].dimension == dimension; };
    if (!present(kVertexChannelPosition) || !isFloat(kVertexChannelPosition, 3))
        return false;
    const VertexChannelsLayout::Channel& position = channels[kVertexChannelPosition];
    TransformVertexSource view;
    view.vertices = source.GetChannelPointer(kVertexChannelPosition, firstVertex);
    view.stride = source.GetChannelStride(kVertexChannelPosition);
    // A normal or tangent after the position in its stream, or absent.
    const auto vectorOffset = [&](int32_t channel, uint32_t dimension, int32_t& offset)
    {
        if (!present(channel))
            return true;
        offset = int32_t(channels[channel].offset) - int32_t(position.offset);
        return isFloat(channel, dimension) && channels[channel].stream == position.stream && offset > 0;
    };
    if (!vectorOffset(kVertexChannelNormal, 3, view.normalOffset) ||
        !vectorOffset(kVertexChannelTangent, 4, view.tangentOffset))
        return false;
    // The extra bytes are copied as whole words from one run of channels.
    int32_t extraStream = -1;
    uint32_t nextOffset = 0;
    for (int32_t channel = kVertexChannelColor; channel < kVertexChannelTangent; ++channel)
    {
        if (!present(channel))
            continue;
        if (extraStream < 0)
        {
            extraStream = channels[channel].stream;
            view.extra = source.GetChannelPointer(channel, firstVertex);
            view.extraStride = source.GetChannelStride(channel);
        }
        else if (channels[channel].stream != extraStream || channels[channel].offset != nextOffset)
            return false;
        nextOffset = channels[channel].offset + source.GetChannelSize(channel);
        view.extraBytes += source.GetChannelSize(channel);
    }
    if (view.extraBytes % 4 != 0)
        return false;
    out = view;
    return true;
}
