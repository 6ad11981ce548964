#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"

#include <algorithm>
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

// The squared length of the xyz, summed left to right.
float Length2(Lanes r)
{
    const Lanes squares = r * r;
    return squares[0] + squares[1] + squares[2];
}

// A unit vector in the same direction; zero stays zero.
Lanes Normalized(Lanes r)
{
    const float length2 = Length2(r);
    return r * (length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f);
}

#if defined(__SSE2__)
// What Normalized scales each of four vectors by, from their squared
// lengths: the vector square root and division round as the scalar ones.
Lanes InverseLengths(Lanes length2)
{
    const Lanes root = std::bit_cast<Lanes>(_mm_sqrt_ps(std::bit_cast<__m128>(length2)));
    typedef int32_t IntLanes __attribute__((vector_size(16)));
    const Lanes one = {1.0f, 1.0f, 1.0f, 1.0f};
    const IntLanes positive = length2 > Lanes{0.0f, 0.0f, 0.0f, 0.0f};
    return std::bit_cast<Lanes>(std::bit_cast<IntLanes>(one / root) & positive);
}
#endif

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

constexpr uint32_t kBlockBytes = 4096;
// Room past a block's vertices for the last vertex's 16-byte row of NormalizeInPlace.
constexpr uint32_t kBlockSlack = 16;

// The xyz of one vector per vertex of a block made unit again, in place, as
// Normalized makes them. Four vertices at a time: their vectors are read as
// rows of 16 bytes and turned into x, y and z lanes, so the squared lengths
// (summed x, y, z as Length2 does), roots, divisions and scalings are one
// vector operation each for all four; each row's fourth float is written
// back as it was read. The block has kBlockSlack bytes past its vertices.
void NormalizeInPlace(uint8_t* vectors, uint32_t stride, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
    {
        float* row[4];
        for (uint32_t k = 0; k < 4; ++k)
            row[k] = reinterpret_cast<float*>(vectors + size_t(i + k) * stride);
        __m128 x = _mm_loadu_ps(row[0]), y = _mm_loadu_ps(row[1]), z = _mm_loadu_ps(row[2]),
               w = _mm_loadu_ps(row[3]);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const Lanes lx = std::bit_cast<Lanes>(x), ly = std::bit_cast<Lanes>(y), lz = std::bit_cast<Lanes>(z);
        const Lanes scale = InverseLengths((lx * lx + ly * ly) + lz * lz);
        x = std::bit_cast<__m128>(lx * scale);
        y = std::bit_cast<__m128>(ly * scale);
        z = std::bit_cast<__m128>(lz * scale);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        _mm_storeu_ps(row[0], x);
        _mm_storeu_ps(row[1], y);
        _mm_storeu_ps(row[2], z);
        _mm_storeu_ps(row[3], w);
    }
#endif
    for (; i < count; ++i)
    {
        uint8_t* at = vectors + size_t(i) * stride;
        StoreLanes3(at, Normalized(LoadLanes3(at)));
    }
}

// Scaled vertices through the vector kernel, made unit before they reach
// the destination: a dynamic batch writes into memory just mapped, whose
// lines are not in the cache yet, and reading the vectors back from there
// waits on each line. A block at a time is transformed and made unit on the
// stack, then copied out.
uint8_t* TransformAndNormalize(const Matrix4x4f& matrix, const TransformVertexSource& view, uint32_t stride,
                               uint32_t count, uint8_t* destination)
{
    alignas(16) uint8_t block[kBlockBytes + kBlockSlack];
    const uint32_t perBlock = kBlockBytes / stride; // a vertex is at most 8 channels of 16 bytes
    TransformVertexSource part = view;
    for (uint32_t done = 0; done < count;)
    {
        const uint32_t n = std::min(perBlock, count - done);
        TransformVertices(block, matrix, n, part, 0);
        if (view.normalOffset >= 0)
            NormalizeInPlace(block + 12, stride, n);
        if (view.tangentOffset >= 0)
            NormalizeInPlace(block + stride - 16, stride, n);
        std::memcpy(destination, block, size_t(n) * stride);
        destination += size_t(n) * stride;
        part.vertices += size_t(n) * view.stride;
        if (part.extra != nullptr)
            part.extra += size_t(n) * view.extraStride;
        done += n;
    }
    return destination;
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
        if (normalize && (view.normalOffset >= 0 || view.tangentOffset >= 0))
            return TransformAndNormalize(matrix, view, stride, vertexCount, destination);
        return TransformVertices(destination, matrix, vertexCount, view, 0);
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
