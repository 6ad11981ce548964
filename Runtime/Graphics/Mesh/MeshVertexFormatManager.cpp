/*
 * Hands out shared vertex formats by layout and fills in streams for channels a mesh lacks. A
 * layout is looked up byte for byte and gets a format and the next ID the first time it is seen; a
 * channel mask is first expanded to its default layout and then takes the same path. The single
 * manager holds the formats, while the default streams go straight into the caller's MeshBuffers.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <cstring>

// The order has no meaning for rendering; the map just needs it to be consistent, with equality
// only when all bytes match.
bool MeshVertexFormatManager::LayoutLess::operator()(const VertexChannelsLayout& a,
                                                     const VertexChannelsLayout& b) const
{
    return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelsLayout& layout)
{
    auto it = m_Formats.find(layout);
    // The ID advances only on a miss, so asking again for a known layout returns the same format
    // and ID.
    if (it == m_Formats.end())
        it = m_Formats.emplace(layout, std::make_unique<MeshVertexFormat>(layout, ++m_LastID)).first;
    return it->second.get();
}

MeshVertexFormat* MeshVertexFormatManager::GetFormatForChannels(uint32_t channelMask)
{
    // Zeroed first, so a channel that BuildChannelLayout leaves alone has dimension 0 and counts
    // as absent.
    ChannelInfo channels[kVertexChannelCount] = {};
    BuildChannelLayout(channelMask, kDefaultChannelFormats, channels);
    VertexChannelsLayout layout;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        layout.channels[c] = {channels[c].stream, channels[c].offset, channels[c].format,
                              channels[c].dimension};
    return GetFormat(layout);
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // Constructed on the first call.
    static MeshVertexFormatManager s_Manager;
    return s_Manager;
}

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount,
                             uint32_t requestedChannels, uint32_t availableChannels)
{
    // Requesting channels 0 to 2 (mask 7) with only channel 0 available (mask 1) leaves 6, if the
    // device supplies both.
    const uint32_t missing = requestedChannels & ~availableChannels & GetGraphicsCaps().defaultVertexChannels;
    bool added[2] = {false, false};
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        const int32_t kind = DefaultStreamKind(c);
        if (((missing >> c) & 1) == 0 || added[kind] || buffers.streamCount >= MeshBuffers::kMaxStreams)
            continue;
        GfxBuffer* buffer = device.GetDefaultChannelBuffer(kind, vertexCount);
        if (buffer == nullptr)
            continue;
        added[kind] = true;
        buffers.streams[buffers.streamCount++] = {buffer, kDefaultStreamStride};
    }
}
