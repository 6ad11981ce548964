#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <memory>

class GfxDevice;
class VertexDeclaration;
struct MeshBuffers;

// One distinct vertex channel layout (per channel its stream, offset, format
// and dimension; dimension 0: absent) and the device declarations made from
// it, one per requested channel set and additional format, kept for the
// format's life. Formats from the manager are shared by every mesh with the
// same layout.
class MeshVertexFormat
{
public:
    // A format of the device's own sets useBackendDevice: its declarations
    // then come from the back-end device rather than the one passed in.
    explicit MeshVertexFormat(const VertexChannelsLayout& layout, uint32_t id = 0,
                              bool useBackendDevice = false);

    // The declaration of the requested channels that the format has, the
    // additional format's channels (in the streams after this format's)
    // replacing them where present, texture coordinates this layout lacks
    // read from the last lower set it has, and channels the device supplies
    // bound to its default streams.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, uint32_t requestedChannels,
                                            const MeshVertexFormat* additional = nullptr) const;

    uint32_t GetID() const { return m_ID; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }
    // One more than the highest stream a channel uses; 0 without channels.
    uint32_t GetStreamCount() const;

private:
    VertexChannelsLayout BuildDeclarationLayout(uint32_t mask, uint32_t defaultChannels,
                                                const MeshVertexFormat* additional) const;

    uint32_t m_ID;
    uint32_t m_ChannelMask = 0;
    VertexChannelsLayout m_Layout;
    mutable dynamic_array<std::pair<uint64_t, VertexDeclaration*>> m_Declarations{kMemGeometry};
    mutable uint64_t m_DeclarationsDevice = 0; // the serial of the device that made them
    bool m_UseBackendDevice;
};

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
