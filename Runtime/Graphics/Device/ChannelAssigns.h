#pragma once

#include <cstdint>

// Which vertex component feeds each shader channel of a program: masks of
// the used components and channels and one byte per component naming its
// channel (-1 none). A fresh object uses nothing.
class ChannelAssigns
{
public:
    static constexpr int32_t kVertexComponentCount = 28;

    ChannelAssigns();
    // Feeds shaderChannel from vertexComponent; a component of -1 (or one
    // outside the table) marks only the channel as used.
    void Bind(int32_t shaderChannel, int32_t vertexComponent);
    int32_t GetChannel(int32_t vertexComponent) const;
    uint32_t GetSourceMask() const { return m_SourceMask; }
    uint32_t GetTargetMask() const { return m_TargetMask; }

private:
    uint32_t m_SourceMask = 0;
    uint32_t m_TargetMask = 0;
    int8_t m_Channels[kVertexComponentCount];
};
