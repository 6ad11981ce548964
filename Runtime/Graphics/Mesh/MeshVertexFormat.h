#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class VertexDeclaration;

// A vertex layout (one stream, per shader channel its offset, format and
// dimension; dimension 0: absent) and the device declarations made from it.
class MeshVertexFormat
{
public:
    explicit MeshVertexFormat(const VertexChannelsLayout& layout) : m_Layout(layout) {}

    // The device's declaration of the channels of the mask the layout has.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, uint32_t channelMask) const;
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelsLayout m_Layout;
};
