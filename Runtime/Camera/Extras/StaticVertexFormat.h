#pragma once

#include <cstdint>

class MeshVertexFormat;

// A channel mask's shared vertex format, looked up once through the mesh
// vertex format manager and kept (formats live until shutdown).
class StaticVertexFormat
{
public:
    explicit StaticVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask) {}
    MeshVertexFormat& Get();

private:
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
};
