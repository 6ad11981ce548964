#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

// Shader channels of a vertex layout: position 0, normal 1, colour 2,
// texture coordinates 3 to 6, tangent 7. Bit 1 << channel in a channel mask.
enum VertexChannel : int32_t
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTangent = 7,
    kVertexChannelCount = 8,
};

// The component format of a channel.
enum ChannelFormat : uint8_t
{
    kChannelFormatFloat32 = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatUNorm8 = 2, // value / 255; colours as bytes R, G, B, A
    kChannelFormatSNorm8 = 3, // value / 127
    kChannelFormatCount = 4,
};

// A format pair: the format code in the low byte, the dimension (1 to 4) in
// the high byte. Format lists are always eight pairs indexed by channel.
using ChannelFormatPair = uint16_t;
constexpr ChannelFormatPair MakeChannelFormatPair(uint8_t format, uint8_t dimension)
{
    return ChannelFormatPair(format | (dimension << 8));
}
constexpr uint8_t GetPairFormat(ChannelFormatPair pair)
{
    return uint8_t(pair & 0xFF);
}
constexpr uint8_t GetPairDimension(ChannelFormatPair pair)
{
    return uint8_t(pair >> 8);
}

constexpr uint32_t kTexCoordChannelsMask = 0x78;
constexpr uint32_t kAllChannelsMask = 0xFF;
// Bytes of one component of a channel format: 32-bit float 0 and 32-bit
// integer 4 take four, 16-bit float 1 two, unsigned and signed bytes 2 and 3
// one; 0 for any other format.
inline uint32_t GetVertexFormatSize(uint32_t format)
{
    constexpr uint8_t kSizes[5] = {4, 2, 1, 1, 4};
    return format < 5 ? kSizes[format] : 0;
}

// The CPU copy of a mesh's vertices as batching reads it: up to four
// interleaved streams in one block of bytes and the channel layout over
// them (dimension 0: the channel is absent). A view: the owner keeps the
// bytes alive, and covers every stream's vertexCount vertices, while it is
// read.
struct MeshVertexData
{
    static constexpr int32_t kMaxStreams = 4;
    struct Stream
    {
        uint32_t offset = 0;
        uint32_t stride = 0;
    };

    VertexChannelsLayout layout;
    Stream streams[kMaxStreams];
    uint32_t vertexCount = 0;
    const uint8_t* data = nullptr;

    // Bytes of one value of the channel; 0 when it is absent, of an unknown
    // format or in a stream past the four. Inline: batching asks per mesh.
    uint32_t GetChannelSize(int32_t channel) const
    {
        if (channel < 0 || channel >= kVertexChannelCount)
            return 0;
        const VertexChannelsLayout::Channel& info = layout.channels[channel];
        return info.stream < kMaxStreams ? GetVertexFormatSize(info.format) * info.dimension : 0;
    }
    // The channel's value at a vertex; null when the channel is absent.
    const uint8_t* GetChannelPointer(int32_t channel, uint32_t vertex) const
    {
        if (data == nullptr || GetChannelSize(channel) == 0)
            return nullptr;
        const VertexChannelsLayout::Channel& info = layout.channels[channel];
        const Stream& stream = streams[info.stream];
        return data + stream.offset + size_t(stream.stride) * vertex + info.offset;
    }
    uint32_t GetChannelStride(int32_t channel) const
    {
        return GetChannelSize(channel) != 0 ? streams[layout.channels[channel].stream].stride : 0;
    }
};
