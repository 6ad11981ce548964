/*
 * Looks up the mesh vertex format on the first Get and returns it from then on.
 */
#include "Runtime/Camera/Extras/StaticVertexFormat.h"

#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"

MeshVertexFormat& StaticVertexFormat::Get()
{
    if (m_Format == nullptr)
        m_Format = GetMeshVertexFormatManager().GetFormatForChannels(m_ChannelMask);
    return *m_Format;
}
