/*
 * Records vertex-component-to-shader-channel bindings and keeps two bit masks of what is used.
 */
#include "Runtime/Graphics/Device/ChannelAssigns.h"

#include <cstring>

ChannelAssigns::ChannelAssigns()
{
    // Filling every byte with 0xFF makes each int8_t entry read as -1, meaning unbound.
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int32_t shaderChannel, int32_t vertexComponent)
{
    if (shaderChannel < 0 || shaderChannel >= 32)
        return;
    m_TargetMask |= 1u << shaderChannel;
    // The channel's target bit is already set by now.
    if (vertexComponent < 0 || vertexComponent >= kVertexComponentCount)
        return;
    m_Channels[vertexComponent] = int8_t(shaderChannel);
    m_SourceMask |= 1u << vertexComponent;
}

int32_t ChannelAssigns::GetChannel(int32_t vertexComponent) const
{
    if (vertexComponent < 0 || vertexComponent >= kVertexComponentCount)
        return -1;
    return m_Channels[vertexComponent];
}
