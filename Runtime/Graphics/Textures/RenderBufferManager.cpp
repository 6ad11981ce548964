#include "Runtime/Graphics/Textures/RenderBufferManager.h"

namespace RenderBufferManager
{
RenderTexture* GetTempBuffer(int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t)
{
    return nullptr;
}

void ReleaseTempBuffer(RenderTexture* texture)
{
    // Nothing was handed out that could come back.
    (void)texture;
}
} // namespace RenderBufferManager
