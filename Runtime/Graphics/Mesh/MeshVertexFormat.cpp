#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/Graphics/Device/GfxDevice.h"

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(GfxDevice& device, uint32_t channelMask) const
{
    VertexChannelsLayout masked;
    for (int32_t channel = 0; channel < 8; ++channel)
    {
        if (channelMask & (1u << channel))
            masked.channels[channel] = m_Layout.channels[channel];
    }
    return device.GetVertexDeclaration(masked);
}
