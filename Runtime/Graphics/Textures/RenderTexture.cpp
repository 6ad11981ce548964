#include "Runtime/Graphics/Textures/RenderTexture.h"

#include "Runtime/Core/Logging/LogString.h"

namespace
{
RenderTexture* s_Active = nullptr;
RenderTexture::BindBackBufferFunction s_BindBackBuffer = nullptr;
RenderTextureIdMap* s_RenderTextureIdMap = nullptr;
} // namespace

bool RenderTexture::SetActive(RenderTexture* texture, int32_t /*mipLevel*/, int32_t /*cubeFace*/,
                              uint32_t /*flags*/)
{
    if (texture)
    {
        ORVEL_LOG_ERROR("RenderTexture.SetActive: render textures are not available in this build");
        return false;
    }
    s_Active = nullptr;
    if (s_BindBackBuffer)
        s_BindBackBuffer();
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return s_Active;
}

void RenderTexture::SetBindBackBufferFunction(BindBackBufferFunction function)
{
    s_BindBackBuffer = function;
}

void CreateRenderTextureIdMap()
{
    if (!s_RenderTextureIdMap)
        s_RenderTextureIdMap = new RenderTextureIdMap();
}

RenderTextureIdMap* GetRenderTextureIdMap()
{
    return s_RenderTextureIdMap;
}
