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

// Bytes of one component of a channel format: 32-bit float 0 and 32-bit
// integer 4 take four, 16-bit float 1 two, unsigned and signed bytes 2 and 3
// one; 0 for any other format.
uint32_t GetVertexFormatSize(uint32_t format);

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
    // format or in a stream past the four.
    uint32_t GetChannelSize(int32_t channel) const;
    // The channel's value at a vertex; null when the channel is absent.
    const uint8_t* GetChannelPointer(int32_t channel, uint32_t vertex) const;
    uint32_t GetChannelStride(int32_t channel) const;
};
