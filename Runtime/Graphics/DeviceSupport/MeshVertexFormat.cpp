/*
 * Turns a vertex layout and a set of requested channels into a device declaration and remembers
 * it. A lookup trims the request to a mask, searches a list sorted by key and, on a miss, builds a
 * merged layout for the device and inserts the result. The list changes inside const methods
 * without a lock, so calls on one format must not overlap.
 */
#include "Runtime/Graphics/DeviceSupport/MeshVertexFormat.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t LayoutChannelMask(const VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            mask |= 1u << c;
    return mask;
}

bool IsTexCoord(int32_t channel)
{
    return ((kTexCoordChannelsMask >> channel) & 1) != 0;
}
} // namespace

MeshVertexFormat::MeshVertexFormat(const VertexChannelsLayout& layout, uint32_t id, bool useBackendDevice)
    : m_ID(id), m_ChannelMask(LayoutChannelMask(layout)), m_Layout(layout),
      m_UseBackendDevice(useBackendDevice)
{
}

uint32_t MeshVertexFormat::GetStreamCount() const
{
    // Gaps count too: channels in streams 0 and 2 give 3.
    uint32_t count = 0;
    for (const VertexChannelsLayout::Channel& channel : m_Layout.channels)
        if (channel.dimension != 0)
            count = std::max(count, uint32_t(channel.stream) + 1);
    return count;
}

VertexChannelsLayout MeshVertexFormat::BuildDeclarationLayout(uint32_t mask, uint32_t defaultChannels,
                                                              const MeshVertexFormat* additional) const
{
    VertexChannelsLayout source = m_Layout;
    uint32_t available = m_ChannelMask;
    uint32_t nextStream = GetStreamCount();
    if (additional != nullptr)
    {
        for (int32_t c = 0; c < kVertexChannelCount; ++c)
        {
            VertexChannelsLayout::Channel channel = additional->m_Layout.channels[c];
            if (channel.dimension == 0)
                continue;
            // With two streams in this format, the additional format's stream 0 becomes 2.
            channel.stream = uint8_t(channel.stream + nextStream);
            source.channels[c] = channel;
        }
        available |= additional->m_ChannelMask;
        nextStream += additional->GetStreamCount();
    }

    VertexChannelsLayout result;
    // One stream number per default kind, assigned on first use, so normal and tangent share a
    // stream.
    int32_t defaultStream[2] = {-1, -1};
    int32_t lastTexCoord = -1;
    for (int32_t c = 0; c < kVertexChannelCount && (1u << c) <= mask; ++c)
    {
        const bool requested = (mask >> c) & 1;
        const bool hasData = (available >> c) & 1;
        // Noted before the request test, so a set nobody asked for can still stand in: with data
        // in channel 3 only, a request for channel 4 alone reads channel 3.
        if (hasData && IsTexCoord(c))
            lastTexCoord = c;
        if (!requested)
            continue;
        if (hasData)
            result.channels[c] = source.channels[c];
        else if (IsTexCoord(c) && lastTexCoord >= 0)
            result.channels[c] = source.channels[lastTexCoord];
        else if ((defaultChannels >> c) & 1)
        {
            int32_t& stream = defaultStream[DefaultStreamKind(c)];
            if (stream < 0)
                stream = int32_t(nextStream++);
            // Two four-byte values share each 8-byte entry: normal at 0 with tangent at 4, colour
            // at 0 with the remaining channels at 4.
            const bool atStart = c == kVertexChannelNormal || c == kVertexChannelColor;
            result.channels[c] = {uint8_t(stream), uint8_t(atStart ? 0 : 4), kChannelFormatUNorm8, 4};
        }
    }
    return result;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(GfxDevice& device, uint32_t requestedChannels,
                                                          const MeshVertexFormat* additional) const
{
    GfxDevice* target = m_UseBackendDevice ? GetBackendGfxDevice() : &device;
    if (target == nullptr)
        return nullptr;
    // Declarations belong to the device that made them; a later device makes its own.
    if (m_DeclarationsDevice != target->GetSerial())
    {
        m_Declarations.clear();
        m_DeclarationsDevice = target->GetSerial();
    }
    const uint32_t defaultChannels = GetGraphicsCaps().defaultVertexChannels;
    // Requests that differ only in channels dropped here share one declaration. With channel mask
    // 0x03 and default 0x04, a request of 0xFF becomes 0x7F. Texture coordinates stay because a
    // lower set may serve them.
    const uint32_t mask = requestedChannels & (m_ChannelMask | defaultChannels | kTexCoordChannelsMask);
    // The default channels are not part of the key, so they must stay fixed while entries are
    // kept.
    const uint64_t key = uint64_t(mask) | (additional != nullptr ? uint64_t(additional->m_ID) << 32 : 0);
    auto it = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const auto& entry, uint64_t k) { return entry.first < k; });
    if (it != m_Declarations.end() && it->first == key)
        return it->second;

    VertexDeclaration* declaration =
        target->GetVertexDeclaration(BuildDeclarationLayout(mask, defaultChannels, additional));
    // Taken before the append, which may move the storage and invalidate the iterator.
    const size_t index = size_t(it - m_Declarations.begin());
    m_Declarations.push_back({key, declaration});
    // Moves the new last entry to its sorted place, which the binary search depends on: at index
    // 1, a, c, d, new becomes a, new, c, d.
    std::rotate(m_Declarations.begin() + index, m_Declarations.end() - 1, m_Declarations.end());
    return declaration;
}
