#include "Runtime/Graphics/Textures/RenderTexture.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"

namespace
{
RenderTexture* s_Active = nullptr;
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
    GfxDevice* device = PeekGfxDevice();
    if (!device)
        return true;
    RenderTargetSetup setup;
    setup.color[0] = device->GetBackBufferColorSurface();
    setup.depth = device->GetBackBufferDepthSurface();
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return s_Active;
}

void RenderTexture::GrabPixels(RenderTexture* texture, int32_t, int32_t, int32_t, int32_t)
{
    // Only a render texture's own surfaces could receive the copy, and none can be made yet.
    (void)texture;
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

void ReleaseAllRenderTextures()
{
    RenderTexture::SetActive(nullptr);
}
