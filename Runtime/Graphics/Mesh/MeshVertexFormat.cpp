/*
 * Turns vertex channel layouts into shared formats, and formats into device vertex declarations.
 * The manager keeps one format per distinct layout; a format reduces a channel request to a mask,
 * looks it up in its sorted cache and builds a declaration layout on a miss. Channels filled from
 * device defaults are given stream numbers after the mesh's own, and AddDefaultVertexStreams
 * appends the buffers for such streams. The cache changes inside a const method without a lock, so
 * calls on one format must not overlap.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Two four-byte values fit in an entry: BuildDeclarationLayout places one channel at offset 0 and
// the others at offset 4.
constexpr uint32_t kDefaultStreamStride = 8; // an entry of GfxDevice::GetDefaultChannelBuffer
constexpr uint32_t kNormalTangentMask = (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);

// Default stream kinds of the device: 1 normal and tangent, 0 every other channel.
int32_t DefaultStreamKind(int32_t channel)
{
    return ((kNormalTangentMask >> channel) & 1) ? 1 : 0;
}

uint32_t LayoutChannelMask(const VertexChannelsLayout& layout)
{
    // A layout with only channels 0 and 3 present gives 1 | 8 = 9.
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

// The mask is computed from the parameter, not from m_Layout, because m_ChannelMask is declared
// first and so is initialised before m_Layout.
MeshVertexFormat::MeshVertexFormat(const VertexChannelsLayout& layout, uint32_t id, bool useBackendDevice)
    : m_ID(id), m_ChannelMask(LayoutChannelMask(layout)), m_Layout(layout),
      m_UseBackendDevice(useBackendDevice)
{
}

uint32_t MeshVertexFormat::GetStreamCount() const
{
    // Gaps count too: channels in streams 0 and 2 give 3, so a stream numbered from this count
    // never collides with one in use.
    uint32_t count = 0;
    for (const VertexChannelsLayout::Channel& channel : m_Layout.channels)
        if (channel.dimension != 0)
            count = std::max(count, uint32_t(channel.stream) + 1);
    return count;
}

// Merges both formats into one source layout, then picks a source for each requested channel in
// ascending order. A requested channel that finds no source keeps the default entry of the result.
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
            // The additional format's streams are bound after this format's: with two streams
            // here, its stream 0 becomes 2.
            channel.stream = uint8_t(channel.stream + nextStream);
            source.channels[c] = channel;
        }
        available |= additional->m_ChannelMask;
        nextStream += additional->GetStreamCount();
    }

    VertexChannelsLayout result;
    int32_t defaultStream[2] = {-1, -1};
    int32_t lastTexCoord = -1;
    for (int32_t c = 0; c < kVertexChannelCount && (1u << c) <= mask; ++c)
    {
        const bool requested = (mask >> c) & 1;
        const bool hasData = (available >> c) & 1;
        // Noted before the requested test, so a set that was not asked for can still stand in for
        // a higher one.
        if (hasData && IsTexCoord(c))
            lastTexCoord = c;
        if (!requested)
            continue;
        // The order matters: real data wins, then a lower texture coordinate set, and the device
        // default comes last.
        if (hasData)
            result.channels[c] = source.channels[c];
        else if (IsTexCoord(c) && lastTexCoord >= 0)
            result.channels[c] = source.channels[lastTexCoord];
        else if ((defaultChannels >> c) & 1)
        {
            // A default stream gets its number when its kind is first needed. With only position
            // present, in stream 0, and normal, colour and tangent defaulted, normal opens stream
            // 1, colour stream 2, and tangent joins stream 1 at offset 4.
            int32_t& stream = defaultStream[DefaultStreamKind(c)];
            if (stream < 0)
                stream = int32_t(nextStream++);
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
    // Bits outside these masks are dropped, so requests differing only in them share a cache
    // entry. Texture coordinates stay even when the layout lacks them, since a lower set may
    // replace them.
    const uint32_t mask = requestedChannels & (m_ChannelMask | defaultChannels | kTexCoordChannelsMask);
    // The channel mask fills the low half and the additional format's ID the high half. Manager
    // IDs start at 1, so such a format never shares a key with a request that has none.
    const uint64_t key = uint64_t(mask) | (additional != nullptr ? uint64_t(additional->m_ID) << 32 : 0);
    auto it = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const auto& entry, uint64_t k) { return entry.first < k; });
    if (it != m_Declarations.end() && it->first == key)
        return it->second;

    VertexDeclaration* declaration =
        target->GetVertexDeclaration(BuildDeclarationLayout(mask, defaultChannels, additional));
    // Taken before push_back, which may reallocate and invalidate the iterator. The rotation then
    // moves the new entry into place: adding 5 to keys 3, 9 gives 3, 9, 5 and then 3, 5, 9, the
    // order lower_bound relies on.
    const size_t index = size_t(it - m_Declarations.begin());
    m_Declarations.push_back({key, declaration});
    std::rotate(m_Declarations.begin() + index, m_Declarations.end() - 1, m_Declarations.end());
    return declaration;
}

bool MeshVertexFormatManager::LayoutLess::operator()(const VertexChannelsLayout& a,
                                                     const VertexChannelsLayout& b) const
{
    // The bytes of absent channels count as well, so layouts that differ only there get separate
    // formats.
    return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelsLayout& layout)
{
    auto it = m_Formats.find(layout);
    if (it == m_Formats.end())
        it = m_Formats.emplace(layout, std::make_unique<MeshVertexFormat>(layout, ++m_LastID)).first;
    // The map owns the format through a unique_ptr, so this address stays valid as more layouts
    // are added.
    return it->second.get();
}

MeshVertexFormat* MeshVertexFormatManager::GetFormatForChannels(uint32_t channelMask)
{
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
    static MeshVertexFormatManager s_Manager;
    return s_Manager;
}

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount,
                             uint32_t requestedChannels, uint32_t availableChannels)
{
    const uint32_t missing = requestedChannels & ~availableChannels & GetGraphicsCaps().defaultVertexChannels;
    bool added[2] = {false, false};
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        const int32_t kind = DefaultStreamKind(c);
        if (((missing >> c) & 1) == 0 || added[kind] || buffers.streamCount >= MeshBuffers::kMaxStreams)
            continue;
        GfxBuffer* buffer = device.GetDefaultChannelBuffer(kind, vertexCount);
        // The kind is not marked as added, so a later missing channel of the same kind asks the
        // device again.
        if (buffer == nullptr)
            continue;
        added[kind] = true;
        buffers.streams[buffers.streamCount++] = {buffer, kDefaultStreamStride};
    }
}
