#include "Runtime/Graphics/Textures/RenderTexture.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"

#include <algorithm>

namespace
{
RenderTexture* s_Active = nullptr;
RenderTextureIdMap* s_RenderTextureIdMap = nullptr;
} // namespace

RenderTexture::RenderTexture(int32_t label, CreationMode mode) : Texture(label, mode)
{
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

RenderTexture::~RenderTexture()
{
    Release();
}

bool RenderTexture::SetSize(int32_t width, int32_t height)
{
    if (IsCreated() || width < 1 || height < 1)
        return false;
    m_Width = width;
    m_Height = height;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

bool RenderTexture::SetColorFormat(int32_t format)
{
    if (IsCreated())
        return false;
    m_ColorFormat = format;
    return true;
}

bool RenderTexture::SetDepthFormat(int32_t format)
{
    if (IsCreated() || format < 0 || format > 2)
        return false;
    m_DepthFormat = format;
    return true;
}

bool RenderTexture::Create()
{
    if (IsCreated())
        return true;
    GfxDevice* device = PeekGfxDevice();
    if (!device)
    {
        ORVEL_LOG_ERROR("RenderTexture.Create failed: no graphics device");
        return false;
    }
    m_ColorSurface =
        device->CreateRenderColorSurface(GetTextureID(), m_Width, m_Height, 1, 1, 2, m_ColorFormat, 0);
    m_DepthSurface = device->CreateRenderDepthSurface(TextureID(), m_Width, m_Height, 1, 2, m_DepthFormat, 0);
    const auto failed = [](const RenderSurfaceBase* surface)
    { return surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0; };
    if (failed(m_ColorSurface) || failed(m_DepthSurface))
    {
        ORVEL_LOG_ERROR("RenderTexture.Create failed");
        device->DestroyRenderSurface(m_ColorSurface);
        device->DestroyRenderSurface(m_DepthSurface);
        m_ColorSurface = nullptr;
        m_DepthSurface = nullptr;
        return false;
    }
    // The device finds a render texture by its ID (random-write formats).
    TextureRegistry::Add(GetTextureID(), this);
    return true;
}

void RenderTexture::Release()
{
    if (s_Active == this)
    {
        ORVEL_LOG_ERROR("Releasing render texture that is set to be RenderTexture.active!");
        SetActive(nullptr);
    }
    // Without a device the surfaces went with it.
    if (GfxDevice* device = PeekGfxDevice())
    {
        device->DestroyRenderSurface(m_ColorSurface);
        device->DestroyRenderSurface(m_DepthSurface);
    }
    m_ColorSurface = nullptr;
    m_DepthSurface = nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int32_t /*mipLevel*/, int32_t cubeFace, uint32_t flags)
{
    if (texture && !texture->Create())
        return false;
    s_Active = texture;
    GfxDevice* device = PeekGfxDevice();
    if (!device)
        return true;
    RenderTargetSetup setup;
    if (texture)
    {
        setup.color[0] = texture->m_ColorSurface;
        setup.depth = texture->m_DepthSurface;
        // No mip chain: level 0 is the only one.
        setup.cubemapFace = cubeFace;
        setup.flags = flags;
    }
    else
    {
        setup.color[0] = device->GetBackBufferColorSurface();
        setup.depth = device->GetBackBufferDepthSurface();
    }
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return s_Active;
}

void RenderTexture::GrabPixels(RenderTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!texture || !texture->Create())
        return;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, texture->m_Width);
    height = std::min(height, texture->m_Height);
    if (width < 1 || height < 1)
        return;
    GetGfxDevice().GrabIntoRenderTexture(texture->m_ColorSurface, texture->m_DepthSurface, x, y, width,
                                         height);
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
