#pragma once

#include <cstdint>

constexpr int32_t kShaderChannelCount = 8;
constexpr int32_t kVertexComponentCount = 28;

// Which shader channel (vertex 0, normal 1, colour 2, texture coordinates 3
// to 6, tangent 7) feeds each vertex component of a program, with the masks
// of the components and channels in use. A fresh map binds nothing.
class ChannelAssigns
{
public:
    ChannelAssigns();

    // A component of -1 marks the channel used without feeding a component;
    // channels or components out of range are ignored.
    void Bind(int32_t shaderChannel, int32_t vertexComponent);
    // -1 when no channel feeds the component.
    int32_t GetChannelForComponent(int32_t vertexComponent) const;
    uint32_t GetComponentMask() const { return m_ComponentMask; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }

private:
    uint32_t m_ComponentMask = 0;
    uint32_t m_ChannelMask = 0;
    int8_t m_Channels[kVertexComponentCount];
};
static_assert(sizeof(ChannelAssigns) == 36);
