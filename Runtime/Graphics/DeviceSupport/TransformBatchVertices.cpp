#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"

#include <bit>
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

// A unit vector in the same direction; zero stays zero.
Lanes Normalized(Lanes r)
{
    const float length2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    return r * (length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f);
}

// One channel of every vertex: a tight loop per channel with the matrix
// held in registers.
template <bool Point, bool Normalize>
void TransformChannel(const Matrix4x4f& matrix, const uint8_t* source, uint32_t sourceStride, uint32_t size,
                      uint8_t* destination, uint32_t destinationStride, uint32_t count)
{
    const MatrixLanes m(matrix);
    const uint32_t rest = size - 3 * sizeof(float);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = destination + size_t(i) * destinationStride;
        const Lanes v = LoadLanes3(from);
        Lanes r = Point ? m.Point(v) : m.Vector(v);
        if (Normalize)
            r = Normalized(r);
        StoreLanes3(to, r);
        if (rest > 0)
            std::memcpy(to + 12, from + 12, rest);
    }
}

// The xyz of one vector per vertex made unit again, in place.
void NormalizeInPlace(uint8_t* vectors, uint32_t stride, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* at = vectors + size_t(i) * stride;
        StoreLanes3(at, Normalized(LoadLanes3(at)));
    }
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
    TransformVertexSource view;
    if (GetTransformVertexSource(source, firstVertex, channelMask, view))
    {
        // The vector kernel writes the same packing; scaled vectors are made unit afterwards.
        uint8_t* end = TransformVertices(destination, matrix, vertexCount, view, 0);
        if (normalize && view.normalOffset >= 0)
            NormalizeInPlace(destination + 12, stride, vertexCount);
        if (normalize && view.tangentOffset >= 0)
            NormalizeInPlace(destination + stride - 16, stride, vertexCount);
        return end;
    }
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
