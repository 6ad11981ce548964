/*
 * Locates vertex channels inside interleaved streams: GetChannelSize decides whether a channel can
 * be read, and the pointer and stride lookups ask it first, so they index the stream table only
 * with a checked stream number.
 */
#include "Runtime/Graphics/Mesh/MeshVertexData.h"

uint32_t GetVertexFormatSize(uint32_t format)
{
    static constexpr uint8_t kSizes[5] = {4, 2, 1, 1, 4};
    return format < 5 ? kSizes[format] : 0;
}

uint32_t MeshVertexData::GetChannelSize(int32_t channel) const
{
    if (channel < 0 || channel >= kVertexChannelCount)
        return 0;
    const VertexChannelsLayout::Channel& info = layout.channels[channel];
    if (info.stream >= kMaxStreams)
        return 0;
    return GetVertexFormatSize(info.format) * info.dimension;
}

const uint8_t* MeshVertexData::GetChannelPointer(int32_t channel, uint32_t vertex) const
{
    if (data == nullptr || GetChannelSize(channel) == 0)
        return nullptr;
    const VertexChannelsLayout::Channel& info = layout.channels[channel];
    const Stream& stream = streams[info.stream];
    // The vertex must be below vertexCount. Stream offset 64, stride 24, vertex 2 and channel
    // offset 12 give byte 124.
    return data + stream.offset + size_t(stream.stride) * vertex + info.offset;
}

uint32_t MeshVertexData::GetChannelStride(int32_t channel) const
{
    return GetChannelSize(channel) != 0 ? streams[layout.channels[channel].stream].stride : 0;
}
