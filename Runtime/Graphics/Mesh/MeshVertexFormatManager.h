#pragma once

#include "Runtime/Graphics/DeviceSupport/MeshVertexFormat.h"

#include <cstdint>
#include <map>
#include <memory>

struct MeshBuffers;

// Every format by layout (compared byte by byte); IDs count from 1. Used from
// the main thread; formats live until the manager goes at shutdown.
class MeshVertexFormatManager
{
public:
    MeshVertexFormat* GetFormat(const VertexChannelsLayout& layout);
    // The format of the default layout of the mask's channels, all in stream 0.
    MeshVertexFormat* GetFormatForChannels(uint32_t channelMask);

private:
    struct LayoutLess
    {
        bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const;
    };
    std::map<VertexChannelsLayout, std::unique_ptr<MeshVertexFormat>, LayoutLess> m_Formats;
    uint32_t m_LastID = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

// Appends the device's default streams for requested channels the mesh does
// not have: one stream shared by normal and tangent, one by every other
// channel, each sized for the vertex count and added on first need, never
// past the four streams of MeshBuffers.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount,
                             uint32_t requestedChannels, uint32_t availableChannels);
