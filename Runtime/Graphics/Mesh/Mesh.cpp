#include "Runtime/Graphics/Mesh/Mesh.h"

void Mesh::SetBuffers(const MeshBuffers& buffers, uint32_t availableChannels)
{
    m_Buffers = buffers;
    m_Channels = availableChannels;
}

void Mesh::SetSubMeshes(const SubMeshDrawRange* ranges, size_t count)
{
    m_SubMeshes.assign(ranges, ranges + count);
}

bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t channelMask) const
{
    if (m_Buffers.streamCount == 0 || (channelMask & ~m_Channels) != 0)
        return false;
    out = m_Buffers;
    return true;
}
