/*
 * Keeps a mesh's vertices in one block of up to four streams, each an interleaved run of channels
 * that starts on a 16-byte boundary. ComputeLayout works out strides, offsets and the total size
 * from channel masks and formats; Resize, CopyConstruct and the reading side of Transfer build on
 * it. Copies between differing layouts go through CopyChannels, which converts formats where it
 * can. The layout fields and the data pointer must agree, and IsLayoutValid checks this, above all
 * for what came from a file. Data may be owned or borrowed, and only owned data is freed.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

// Indexed by channel: bit c of a channel mask stands for entry c. All eight together take 12 + 12
// + 4 + 4 x 8 + 16 = 76 bytes a vertex.
const ChannelFormatPair kDefaultChannelFormats[kVertexChannelCount] = {
    MakeChannelFormatPair(kChannelFormatFloat32, 3), MakeChannelFormatPair(kChannelFormatFloat32, 3),
    MakeChannelFormatPair(kChannelFormatUNorm8, 4),  MakeChannelFormatPair(kChannelFormatFloat32, 2),
    MakeChannelFormatPair(kChannelFormatFloat32, 2), MakeChannelFormatPair(kChannelFormatFloat32, 2),
    MakeChannelFormatPair(kChannelFormatFloat32, 2), MakeChannelFormatPair(kChannelFormatFloat32, 4),
};
const uint32_t kDefaultStreamMasks[kMaxVertexStreams] = {0xFF, 0, 0, 0};
// Channels 0, 1 and 7 form stream 0 and channels 2 to 6 stream 1. The masks must not overlap,
// since a channel has only one stream field.
const uint32_t kSkinnedStreamMasks[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};

namespace
{
constexpr size_t kDataAlignment = 32;
constexpr uint32_t kSpareBytes = 16;

// A buffer whose data bytes the caller overwrites at once (a read fills
// them, or zeroes them when the stream ends early); only the spare bytes are zeroed.
uint8_t* AllocateBufferForOverwrite(uint32_t dataSize)
{
    auto* buffer = static_cast<uint8_t*>(
        AllocateWithLabel(size_t(dataSize) + kSpareBytes, kMemVertexData, kDataAlignment, "", __LINE__));
    std::memset(buffer + dataSize, 0, kSpareBytes);
    return buffer;
}

uint64_t AlignTo16(uint64_t value)
{
    // Rounds up: 120 becomes 128 and 128 stays. The sum is in 64 bits, so sizes near 4 GB do not
    // wrap.
    return (value + 15) & ~uint64_t(15);
}

uint32_t ChannelBytes(const ChannelInfo& channel)
{
    return GetChannelFormatSize(channel.format) * channel.dimension;
}

bool IsChannelRecordUsable(const ChannelInfo& channel)
{
    // A channel of dimension 0 is absent, so its other fields do not matter. With at most 4
    // components of 4 bytes, eight channels add up to 128 bytes at most, which fits the 8-bit
    // stride and offsets.
    return channel.dimension == 0 || (channel.format < kChannelFormatCount && channel.dimension <= 4 &&
                                      channel.stream < kMaxVertexStreams);
}

// Float32 to UNorm8: clamped to [0, 1], rounded half up; NaN gives 0.
uint8_t FloatToUNorm8(float v)
{
    // Without branches: NaN fails the first test; 1 gives 255.5, cut to 255.
    const float clamped = std::min(v >= 0.0f ? v : 0.0f, 1.0f);
    return uint8_t(clamped * 255.0f + 0.5f);
}

// Float32 to SNorm8. Negative values step one further down, which stored
// meshes rely on; NaN gives 0.
int8_t FloatToSNorm8(float v)
{
    // Tested first because the comparisons below let NaN through to the cast, and converting NaN
    // to an integer is undefined.
    if (std::isnan(v))
        return 0;
    if (v > 1.0f)
        return 127;
    v = std::max(v, -1.0f);
    // For v = -0.25 this gives -31.25, and the step below makes it -32.25, cut to -32; the cast
    // alone, cutting towards zero, would give -31.
    float x = v * 127.0f + 0.5f;
    if (x < 0.0f)
        x = x + -0.99999994f;
    return int8_t(x);
}

// One element size per loop, so the copy of each vertex is a fixed-size move.
template <uint32_t kBytes>
void CopyStrided(uint32_t n, const uint8_t* source, uint32_t sourceStride, uint8_t* destination,
                 uint32_t destinationStride)
{
    uint32_t i = 0;
    // Four vertices a step: the moves, not the loop, take the time.
    for (; i + 4 <= n;
         i += 4, source += size_t(sourceStride) * 4, destination += size_t(destinationStride) * 4)
    {
        std::memcpy(destination, source, kBytes);
        std::memcpy(destination + destinationStride, source + sourceStride, kBytes);
        std::memcpy(destination + size_t(destinationStride) * 2, source + size_t(sourceStride) * 2, kBytes);
        std::memcpy(destination + size_t(destinationStride) * 3, source + size_t(sourceStride) * 3, kBytes);
    }
    for (; i < n; ++i, source += sourceStride, destination += destinationStride)
        std::memcpy(destination, source, kBytes);
}

void CopySameFormat(uint32_t n, const uint8_t* source, uint32_t sourceStride, uint32_t sourceBytes,
                    uint8_t* destination, uint32_t destinationStride, uint32_t destinationBytes)
{
    // Float x 3 into float x 4 copies 12 bytes and clears the last 4; float x 4 into float x 3
    // copies 12 and drops the rest.
    const uint32_t bytes = std::min(sourceBytes, destinationBytes);
    const uint32_t zeroBytes = destinationBytes - bytes;
    if (zeroBytes == 0 && sourceStride == bytes && destinationStride == bytes)
    {
        // Both sides packed: one block.
        if (n > 0)
            std::memcpy(destination, source, size_t(n) * bytes);
        return;
    }
    switch (bytes)
    {
    case 4:
        CopyStrided<4>(n, source, sourceStride, destination, destinationStride);
        break;
    case 8:
        CopyStrided<8>(n, source, sourceStride, destination, destinationStride);
        break;
    case 12:
        CopyStrided<12>(n, source, sourceStride, destination, destinationStride);
        break;
    case 16:
        CopyStrided<16>(n, source, sourceStride, destination, destinationStride);
        break;
    default:
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(destination + size_t(i) * destinationStride, source + size_t(i) * sourceStride,
                        bytes);
        break;
    }
    if (zeroBytes != 0)
        for (uint32_t i = 0; i < n; ++i)
            std::memset(destination + size_t(i) * destinationStride + bytes, 0, zeroBytes);
}

float ReadComponentAsFloat(uint8_t format, const uint8_t* p, uint32_t component)
{
    switch (format)
    {
    case kChannelFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, p + component * 2, 2);
        return HalfToFloat(half);
    }
    case kChannelFormatUNorm8:
        return float(p[component]) / 255.0f;
    default:
        // Only SNorm8 gets here, as IsSupportedConversion lets no other format through. The factor
        // is about 1/127, so -127 gives about -1 and -128 about -1.008, unclamped.
        return float(int8_t(p[component])) * 0.007874016f;
    }
}

// False for a pair no path converts.
bool IsSupportedConversion(uint8_t from, uint8_t to)
{
    if (to == kChannelFormatFloat32)
        return from == kChannelFormatFloat16 || from == kChannelFormatUNorm8 || from == kChannelFormatSNorm8;
    // Float32 can be packed into either byte format, but nothing is converted to Float16, nor
    // between the small formats directly.
    return from == kChannelFormatFloat32 && (to == kChannelFormatUNorm8 || to == kChannelFormatSNorm8);
}

void ConvertChannel(uint32_t n, const ChannelInfo& from, const uint8_t* source, uint32_t sourceStride,
                    const ChannelInfo& to, uint8_t* destination, uint32_t destinationStride)
{
    const uint32_t components = std::min(from.dimension, to.dimension);
    const uint32_t componentSize = GetChannelFormatSize(to.format);
    // Components the source does not have become zero bytes: a three-component float colour
    // written to four UNorm8 components leaves the fourth at 0.
    const uint32_t zeroBytes = (to.dimension - components) * componentSize;
    if (from.format == kChannelFormatFloat32 && to.format == kChannelFormatUNorm8)
    {
        // Float colours into bytes, as every frame of a mesh built from float colours does: one loop
        // without the per-component choice of format.
        for (uint32_t i = 0; i < n; ++i, source += sourceStride, destination += destinationStride)
        {
            for (uint32_t c = 0; c < components; ++c)
            {
                float value;
                std::memcpy(&value, source + c * 4, 4);
                destination[c] = FloatToUNorm8(value);
            }
            if (zeroBytes != 0)
                std::memset(destination + components, 0, zeroBytes);
        }
        return;
    }
    // What is left is a small format widened to Float32 or Float32 packed into SNorm8, since the
    // caller has checked the pair and the UNorm8 case has returned.
    for (uint32_t i = 0; i < n; ++i, source += sourceStride, destination += destinationStride)
    {
        for (uint32_t c = 0; c < components; ++c)
        {
            if (to.format == kChannelFormatFloat32)
            {
                const float value = ReadComponentAsFloat(from.format, source, c);
                std::memcpy(destination + c * 4, &value, 4);
                continue;
            }
            float value;
            std::memcpy(&value, source + c * 4, 4);
            destination[c] =
                to.format == kChannelFormatUNorm8 ? FloatToUNorm8(value) : uint8_t(FloatToSNorm8(value));
        }
        if (zeroBytes != 0)
            std::memset(destination + components * componentSize, 0, zeroBytes);
    }
}
} // namespace

uint32_t GetChannelFormatSize(uint32_t format)
{
    constexpr uint8_t kSizes[kChannelFormatCount] = {4, 2, 1, 1};
    return format < kChannelFormatCount ? kSizes[format] : 0;
}

uint32_t ComputeVertexStride(uint32_t channelMask, const ChannelFormatPair formats[kVertexChannelCount],
                             uint8_t* offsets)
{
    // The offsets array may be null when only the stride is wanted; entries of channels outside
    // the mask are left as they were. Float x 3, float x 3 and UNorm8 x 4 give offsets 0, 12 and
    // 24 and stride 28.
    uint32_t stride = 0;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        if (((channelMask >> c) & 1) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = uint8_t(stride);
        stride += GetChannelFormatSize(GetPairFormat(formats[c])) * GetPairDimension(formats[c]);
    }
    return stride;
}

uint32_t BuildChannelLayout(uint32_t channelMask, const ChannelFormatPair formats[kVertexChannelCount],
                            ChannelInfo channels[kVertexChannelCount])
{
    return BuildMergedChannelLayout(channelMask, formats, 0, formats, channels);
}

uint32_t BuildMergedChannelLayout(uint32_t maskA, const ChannelFormatPair formatsA[kVertexChannelCount],
                                  uint32_t maskB, const ChannelFormatPair formatsB[kVertexChannelCount],
                                  ChannelInfo channels[kVertexChannelCount])
{
    const uint32_t mask = (maskA | maskB) & kAllChannelsMask;
    uint32_t stride = 0;
    // Ends early once no higher bit is set. Entries of absent channels are not written, so a
    // caller that reads them must have cleared them.
    for (int32_t c = 0; c < kVertexChannelCount && (mask >> c) != 0; ++c)
    {
        if (((mask >> c) & 1) == 0)
            continue;
        // A channel in both masks takes A's format: with masks 1 and 3, channel 0 comes from A and
        // channel 1 from B.
        const ChannelFormatPair pair = ((maskA >> c) & 1) ? formatsA[c] : formatsB[c];
        channels[c] = {0, uint8_t(stride), GetPairFormat(pair), GetPairDimension(pair)};
        stride += ChannelBytes(channels[c]);
    }
    return stride;
}

void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStream* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                  const VertexStream* destinationStreams, const ChannelInfo* destinationChannels,
                  uint8_t* destinationData)
{
    // Nothing is checked here: each channel in the mask must exist on both sides with room for
    // vertexCount vertices, and the two blocks must not overlap.
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        if (((channelMask >> c) & 1) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destinationChannels[c];
        const VertexStream& fromStream = sourceStreams[from.stream];
        const VertexStream& toStream = destinationStreams[to.stream];
        const uint8_t* source = sourceData + fromStream.offset + from.offset;
        uint8_t* destination = destinationData + toStream.offset + to.offset;
        // The dimensions may differ on either path. For a pair that cannot be converted an error
        // is logged, the destination's bytes stay as they are, and the loop goes on with the next
        // channel.
        if (from.format == to.format)
            CopySameFormat(vertexCount, source, fromStream.stride, ChannelBytes(from), destination,
                           toStream.stride, ChannelBytes(to));
        else if (IsSupportedConversion(from.format, to.format))
            ConvertChannel(vertexCount, from, source, fromStream.stride, to, destination, toStream.stride);
        else
            ORVEL_LOG_ERROR("Unsupported conversion of vertex formats");
    }
}

uint8_t* AllocateVertexDataBuffer(uint32_t dataSize)
{
    const size_t bytes = size_t(dataSize) + kSpareBytes;
    auto* buffer =
        static_cast<uint8_t*>(AllocateWithLabel(bytes, kMemVertexData, kDataAlignment, "", __LINE__));
    // Zeroed in full, so channels and vertices that no copy fills later read as zero; Resize
    // relies on this.
    std::memset(buffer, 0, bytes);
    return buffer;
}

void FreeVertexDataBuffer(uint8_t* buffer)
{
    if (buffer != nullptr)
        ORVEL_FREE(kMemVertexData, buffer);
}

VertexData::~VertexData()
{
    FreeData();
}

void VertexData::ComputeLayout(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                               const uint32_t streamMasks[kMaxVertexStreams],
                               const ChannelFormatPair formats[kVertexChannelCount])
{
    const uint32_t previous = m_CurrentChannels;
    // A channel in both masks stays, as adding wins over removing. Kept channels retain their
    // format and dimension; only added ones take them from formats.
    const uint32_t wanted = (addMask | (previous & ~removeMask)) & kAllChannelsMask;
    // Collected again below from the streams, so a wanted channel that no stream mask names is
    // dropped.
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t running = 0;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStream& stream = m_Streams[s];
        stream = {};
        stream.channelMask = wanted & streamMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int32_t c = 0; c < kVertexChannelCount; ++c)
        {
            if (((stream.channelMask >> c) & 1) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            if ((addMask >> c) & 1)
            {
                channel.format = GetPairFormat(formats[c]);
                channel.dimension = GetPairDimension(formats[c]);
            }
            channel.stream = uint8_t(s);
            channel.offset = uint8_t(stride);
            stride += ChannelBytes(channel);
        }
        stream.stride = uint8_t(stride);
        // With the default formats and skinned masks, three vertices of 40 bytes end stream 0 at
        // 120, so stream 1 starts at 128; at 36 bytes a vertex the total is 236. No padding
        // follows the last stream.
        running = AlignTo16(running);
        stream.offset = uint32_t(running);
        running += uint64_t(vertexCount) * stride;
        m_VertexSize += stride;
    }
    // Cleared so that a dimension of 0 marks an absent channel, which MakeStrided and
    // GetChannelFormats test for.
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        if (((m_CurrentChannels >> c) & 1) == 0)
            m_Channels[c] = {};
    m_DataSize = uint32_t(running);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask,
                        const uint32_t streamMasks[kMaxVertexStreams],
                        const ChannelFormatPair formats[kVertexChannelCount])
{
    // ComputeLayout overwrites the fields in place, so the old layout is saved first: it is needed
    // to read the old bytes.
    ChannelInfo oldChannels[kVertexChannelCount];
    VertexStream oldStreams[kMaxVertexStreams];
    std::copy(std::begin(m_Channels), std::end(m_Channels), oldChannels);
    std::copy(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    const uint32_t oldChannelMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    // A wrapped array is not carried over: its contents are neither copied nor freed, and the new
    // buffer starts as zeros.
    uint8_t* oldData = m_OwnsData ? m_Data : nullptr;

    ComputeLayout(vertexCount, addMask, removeMask, streamMasks, formats);
    if (vertexCount == 0)
    {
        FreeVertexDataBuffer(oldData);
        m_Data = nullptr;
        m_OwnsData = true;
        return;
    }
    // Reallocation keeps bytes at their offsets, so it serves only when no stream moved. A second
    // stream's start depends on the vertex count, so a resize with two streams usually takes the
    // copying path below.
    const bool sameLayout = std::equal(std::begin(m_Channels), std::end(m_Channels), oldChannels) &&
                            std::equal(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    if (oldData != nullptr && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(oldData, size_t(m_DataSize) + kSpareBytes,
                                                           kDataAlignment, kMemVertexData,
                                                           kAllocateOptionNone, "", __LINE__));
        // Growing clears from the old data's end on, so the new vertices and the spare bytes are
        // zero.
        const uint32_t end = m_DataSize + kSpareBytes;
        if (end > oldSize)
            std::memset(m_Data + oldSize, 0, end - oldSize);
        return;
    }
    m_Data = AllocateVertexDataBuffer(m_DataSize);
    m_OwnsData = true;
    if (oldData == nullptr)
        return;
    // Only channels present before and after are copied, converted if their format changed; added
    // channels stay zero. The old block must live until this is done.
    CopyChannels(std::min(vertexCount, oldCount), oldChannelMask & m_CurrentChannels, oldStreams, oldChannels,
                 oldData, m_Streams, m_Channels, m_Data);
    FreeVertexDataBuffer(oldData);
}

void VertexData::Reset()
{
    FreeData();
    std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo{});
    std::fill(std::begin(m_Streams), std::end(m_Streams), VertexStream{});
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_StoredLayoutBad = false;
}

void VertexData::CopyConstruct(const VertexData& source, uint32_t channelMask)
{
    // Drops this object's own data first, so source must be another object. The current mask
    // becomes 0, which makes the add mask alone decide the channels.
    Reset();
    uint32_t streamMasks[kMaxVertexStreams];
    ChannelFormatPair formats[kVertexChannelCount];
    source.GetStreamMasks(streamMasks);
    source.GetChannelFormats(formats);
    ComputeLayout(source.m_VertexCount, channelMask & source.m_CurrentChannels, 0, streamMasks, formats);
    // A record whose data was freed (a non-readable mesh) stays without data.
    if (source.m_Data == nullptr)
        return;
    m_Data = AllocateVertexDataBuffer(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data,
                     m_Streams, m_Channels, m_Data);
}

void VertexData::CopyChannelsTo(uint32_t vertexCount, uint32_t channelMask, VertexData& destination) const
{
    // Both sides must already hold data and every channel in the mask; the destination is not
    // resized here.
    CopyChannels(vertexCount, channelMask, m_Streams, m_Channels, m_Data, destination.m_Streams,
                 destination.m_Channels, destination.m_Data);
}

void VertexData::FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        if (((channelMask & m_CurrentChannels) >> c & 1) == 0)
            continue;
        // All bits set reads as 1 in UNorm8, so such a colour becomes opaque white; other channels
        // get zero.
        const uint8_t value = c == kVertexChannelColor ? 0xFF : 0;
        const uint32_t bytes = ChannelBytes(m_Channels[c]);
        StrideIterator it = MakeStrided(c, firstVertex);
        for (uint32_t i = 0; it.pointer != nullptr && i < count; ++i, it.pointer += it.stride)
            std::memset(it.pointer, value, bytes);
    }
}

void VertexData::WrapSingleChannel(void* array, uint32_t vertexCount, int32_t channel, ChannelFormatPair pair)
{
    Reset();
    // The array stays the caller's and must outlive its use here. It is taken as tightly packed:
    // ten float x 3 elements give stride 12 and size 120.
    m_Data = static_cast<uint8_t*>(array);
    m_OwnsData = false;
    m_VertexCount = vertexCount;
    m_CurrentChannels = 1u << channel;
    m_Channels[channel] = {0, 0, GetPairFormat(pair), GetPairDimension(pair)};
    m_Streams[0].channelMask = m_CurrentChannels;
    m_Streams[0].stride = uint8_t(ChannelBytes(m_Channels[channel]));
    m_VertexSize = m_Streams[0].stride;
    m_DataSize = vertexCount * m_Streams[0].stride;
}

void VertexData::GetChannelFormats(ChannelFormatPair formats[kVertexChannelCount]) const
{
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        formats[c] = m_Channels[c].dimension != 0
                         ? MakeChannelFormatPair(m_Channels[c].format, m_Channels[c].dimension)
                         : ChannelFormatPair(0);
}

void VertexData::GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const
{
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
        masks[s] = m_Streams[s].channelMask;
}

StrideIterator VertexData::MakeStrided(int32_t channel, uint32_t firstVertex) const
{
    // An absent channel or missing data gives an empty iterator, which FillDefaults tests by its
    // null pointer; firstVertex is not checked against the vertex count.
    if (channel < 0 || channel >= kVertexChannelCount || m_Data == nullptr ||
        m_Channels[channel].dimension == 0)
        return {};
    const ChannelInfo& info = m_Channels[channel];
    const VertexStream& stream = m_Streams[info.stream];
    return {m_Data + stream.offset + info.offset + size_t(firstVertex) * stream.stride, stream.stride};
}

void VertexData::ByteSwap()
{
    // A layout read from a damaged file may describe more bytes than there are.
    if (m_Data == nullptr || !IsLayoutValid())
        return;
    for (const VertexStream& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + size_t(v) * stream.stride;
            for (int32_t c = 0; c < kVertexChannelCount; ++c)
            {
                const ChannelInfo& channel = m_Channels[c];
                // One-byte components have no byte order. The test relies on the one-byte formats
                // being numbered after the wider ones.
                if (((stream.channelMask >> c) & 1) == 0 || channel.format >= kChannelFormatUNorm8)
                    continue;
                const uint32_t size = GetChannelFormatSize(channel.format);
                // Each component is reversed by itself, so swapping twice restores the data.
                for (uint32_t k = 0; k < channel.dimension; ++k)
                    std::reverse(vertex + channel.offset + k * size,
                                 vertex + channel.offset + (k + 1) * size);
            }
        }
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    // Ownership moves with the pointer; otherwise a wrapped array could be freed by the other
    // object and an owned one leak.
    std::swap(m_OwnsData, other.m_OwnsData);
    std::swap(m_StoredLayoutBad, other.m_StoredLayoutBad);
}

void VertexData::FreeData()
{
    if (m_OwnsData)
        FreeVertexDataBuffer(m_Data);
    // Layout, vertex count and m_DataSize stay, so a mesh can give up its bytes and still describe
    // them. Reset clears those fields too.
    m_Data = nullptr;
    m_OwnsData = true;
}

bool VertexData::IsLayoutValid() const
{
    if (m_StoredLayoutBad)
        return false;
    // Repeats the sums of ComputeLayout in the same stream and channel order and compares each
    // result with the stored field, in 64 bits so that a large vertex count cannot wrap.
    uint64_t running = 0;
    uint32_t seen = 0;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = m_Streams[s];
        if ((seen & stream.channelMask) != 0 || (stream.channelMask & ~kAllChannelsMask) != 0)
            return false;
        seen |= stream.channelMask;
        if (stream.channelMask == 0)
            continue;
        uint32_t stride = 0;
        for (int32_t c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& channel = m_Channels[c];
            if (((stream.channelMask >> c) & 1) == 0)
                continue;
            if (!IsChannelRecordUsable(channel) || channel.dimension == 0 || channel.stream != s ||
                channel.offset != stride)
                return false;
            stride += ChannelBytes(channel);
        }
        running = AlignTo16(running);
        if (stride != stream.stride || stream.offset != running)
            return false;
        running += uint64_t(m_VertexCount) * stride;
    }
    if (seen != m_CurrentChannels)
        return false;
    // Without vertices or channels there is nothing to read, so null data is accepted. Otherwise
    // the streams must fit; m_DataSize may be larger, as after a read it is the stored byte count.
    return m_VertexCount == 0 || m_CurrentChannels == 0 || (m_Data != nullptr && running <= m_DataSize);
}

MeshVertexData VertexData::MakeView() const
{
    MeshVertexData view;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        view.layout.channels[c] = {m_Channels[c].stream, m_Channels[c].offset, m_Channels[c].format,
                                   m_Channels[c].dimension};
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
        view.streams[s] = {m_Streams[s].offset, m_Streams[s].stride};
    view.vertexCount = m_VertexCount;
    // The view borrows the block, so resizing, resetting or freeing this object can leave it
    // dangling.
    view.data = m_Data;
    return view;
}

void VertexData::ApplyReadChannels(const ChannelInfo* stored, int32_t storedCount)
{
    ChannelInfo channels[kVertexChannelCount] = {};
    // The number of records tells the stored form: eight fit as they are, six need remapping, and
    // none leaves just the channel mask, whose bit 5 moves to bit 7, so 0x3F becomes 0x9F.
    if (storedCount == 8)
        std::copy(stored, stored + 8, channels);
    else if (storedCount == 6)
    {
        // The first five records keep their places and the sixth moves to the tangent's. A UNorm8
        // colour is given four components whatever dimension was stored.
        std::copy(stored, stored + 5, channels);
        channels[kVertexChannelTangent] = stored[5];
        if (channels[kVertexChannelColor].format == kChannelFormatUNorm8)
            channels[kVertexChannelColor].dimension = 4;
    }
    else if (storedCount == 0)
        m_CurrentChannels = (m_CurrentChannels & 0x1F) | ((m_CurrentChannels & 0x20) << 2);
    else
    {
        // The stored records are ignored; the channels this object already had are laid out
        // instead.
        ORVEL_LOG_ERROR("Unknown shader channel count");
        m_CurrentChannels = 0;
        std::copy(std::begin(m_Channels), std::end(m_Channels), channels);
    }
    // A record no layout can hold (unknown format, dimension above 4, a fifth
    // stream) would make strides wrap: such a record is not laid out at all.
    for (const ChannelInfo& channel : channels)
        if (!IsChannelRecordUsable(channel))
        {
            // Reset clears the count and the flag, so the count is saved and the flag set only
            // afterwards. IsLayoutValid then fails, which keeps ByteSwap off the bytes that
            // Transfer still reads.
            const uint32_t count = m_VertexCount;
            Reset();
            m_VertexCount = count;
            m_StoredLayoutBad = true;
            return;
        }

    uint32_t streamMasks[kMaxVertexStreams] = {};
    ChannelFormatPair formats[kVertexChannelCount] = {};
    uint32_t present = 0;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        if (channels[c].dimension == 0)
            continue;
        present |= 1u << c;
        streamMasks[channels[c].stream] |= 1u << c;
        formats[c] = MakeChannelFormatPair(channels[c].format, channels[c].dimension);
    }
    const uint32_t vertexCount = m_VertexCount;
    // With no channel in the records, the mask alone names them, in default formats and all in
    // stream 0. Passing the complement as the remove mask drops each channel that is not added.
    if (present != 0)
        ComputeLayout(vertexCount, present, ~present, streamMasks, formats);
    else
        ComputeLayout(vertexCount, m_CurrentChannels, ~m_CurrentChannels, kDefaultStreamMasks,
                      kDefaultChannelFormats);
}

template <typename TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", 1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", 1);
    dynamic_array<ChannelInfo> channels(kMemTempAlloc);
    if constexpr (!kIsReadPass<TransferFunction>)
        channels.assign(std::begin(m_Channels), std::end(m_Channels));
    transfer.Transfer(channels, "m_Channels", 1);
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // Cleared before ApplyReadChannels, which may set it again; a flag from an earlier read
        // must not last.
        m_StoredLayoutBad = false;
        ApplyReadChannels(channels.data(), int32_t(channels.size()));
        uint32_t byteCount = 0;
        transfer.TransferTypeless(&byteCount, "m_DataSize", 1);
        FreeData();
        // The stored size replaces the computed one, as it is the length of the block that
        // follows; IsLayoutValid later tests the layout against it.
        m_DataSize = byteCount;
        m_Data = AllocateBufferForOverwrite(byteCount);
        transfer.TransferTypelessData(byteCount, m_Data);
    }
    else
    {
        // Freed data is written as an empty block, though the layout may still describe vertices.
        uint32_t byteCount = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&byteCount, "m_DataSize", 1);
        transfer.TransferTypelessData(byteCount, m_Data);
    }
}

// Transfer is defined in this source file, so each pass type needs its instantiation here, or its
// callers elsewhere do not link.
template void VertexData::Transfer(BinaryStreamWriter&);
template void VertexData::Transfer(BinaryStreamReader&);
template void VertexData::Transfer(SwappedBinaryStreamReader&);
template void VertexData::Transfer(TolerantBinaryReader&);
template void VertexData::Transfer(TypeTreeBuilder&);
template void VertexData::Transfer(PPtrRemapper&);
