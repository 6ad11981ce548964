#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"

#include <cstdint>
#include <map>
#include <memory>

class GfxDevice;
class VertexDeclaration;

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

// The device's default streams: normal and tangent read stream kind 1, every
// other channel kind 0, each entry kDefaultStreamStride bytes.
constexpr uint32_t kDefaultStreamStride = 8; // an entry of GfxDevice::GetDefaultChannelBuffer
constexpr int32_t DefaultStreamKind(int32_t channel)
{
    return channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0;
}
