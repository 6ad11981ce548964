/*
 * Connects the shell's display surfaces to the device. The shell calls through a table of plain
 * functions, which forward to the one installed device; that device wraps the shell's textures in
 * surface records, draws to them and copies between them. At the start of a frame the shell's
 * colour and depth surfaces are copied into the device's own back-buffer records, or those records
 * fall back to the screen's size without textures. Records and back buffer each hold their own
 * reference to a texture, so either may let go first.
 */
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsMetal.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <algorithm>

namespace
{
// Not owned. The functions in the table capture nothing, so this is how they find the device, and
// it must be set whenever one of them is called.
GfxDeviceMetal* s_Device = nullptr;

void FillDisplayRecord(RenderSurfaceMetal& surface, bool color, const mtl::Texture* texture,
                       const DisplayBufferDesc& desc)
{
    surface.colorSurface = color ? 1 : 0;
    surface.backBuffer = desc.backBuffer != 0 ? 1 : 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = 1;
    // A real texture decides its own sample count. Without one the requested count is limited to 1
    // to 4, so 0 becomes 1 and 8 becomes 4.
    surface.samples = texture != nullptr ? int32_t(texture->SampleCount()) : std::clamp(desc.samples, 1, 4);
    surface.dim = 2;
    surface.flags = 0;
    surface.loadAction = 0;
    surface.storeAction = 0;
}

// Copies only textures, size and sample count; the back buffer's own texture ID, flags and load
// and store actions stay as they were.
void CopyIntoBackBuffer(RenderSurfaceMetal& back, const RenderSurfaceBase* surface)
{
    const auto& from = *static_cast<const RenderSurfaceMetal*>(surface);
    AssignRetained(back.texture, from.texture);
    AssignRetained(back.second, from.second);
    back.width = from.width;
    back.height = from.height;
    back.samples = from.samples;
}

const DisplaySurfaceCallsMetal kCalls{
    [](RenderSurfaceBase* surface, bool color, mtl::Texture* texture, mtl::Texture* second,
       const DisplayBufferDesc& desc)
    { return s_Device->WrapDisplayTextures(surface, color, texture, second, desc); },
    [](RenderSurfaceBase* surface, bool color, const DisplayBufferDesc& desc)
    { return s_Device->ResetDisplaySurface(surface, color, desc); },
    [](RenderSurfaceBase* surface) { s_Device->DestroyDisplaySurface(surface); },
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth)
    { s_Device->SetDisplayRenderTarget(color, depth); },
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth) { s_Device->SetDisplayBackBuffer(color, depth); },
    [](RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    { s_Device->CopyDisplaySurface(source, color, depth); },
    [] { s_Device->CommitFrameCommands(); },
};
} // namespace

void InstallDisplaySurfaceCallsMetal(GfxDeviceMetal* device)
{
    // The pointer is set before the table is handed over, so an installed function finds its
    // device from the first call.
    s_Device = device;
    SetDisplaySurfaceCallsMetal(device != nullptr ? &kCalls : nullptr);
}

void UninstallDisplaySurfaceCallsMetal(const GfxDeviceMetal* device)
{
    // Only the installed device can remove the table. If device B was installed after A,
    // destroying A leaves B's calls in place.
    if (s_Device == device && device != nullptr)
        InstallDisplaySurfaceCallsMetal(nullptr);
}

RenderSurfaceBase* GfxDeviceMetal::WrapDisplayTextures(RenderSurfaceBase* existing, bool color,
                                                       mtl::Texture* texture, mtl::Texture* second,
                                                       const DisplayBufferDesc& desc)
{
    RenderSurfaceBase* surface = existing != nullptr ? existing : AllocRenderSurface(color);
    if (surface == nullptr)
        return nullptr;
    RenderSurfaceMetal& metal = *AsMetalSurface(surface);
    // An existing record keeps its ID when it is wrapped again, so users of that ID sample the new
    // texture without being told.
    if (!surface->textureID.IsValid())
        surface->textureID = CreateTextureID();
    FillDisplayRecord(metal, color, texture, desc);
    AssignRetained(metal.texture, texture);
    AssignRetained(metal.second, second);
    // What samples the surface's image: the single-sample resolve texture when there is one.
    mtl::Texture* sampled = color && second != nullptr ? second : texture;
    // A colour surface with 4 samples and a resolve texture registers the resolve texture. For a
    // depth surface `second` is the stencil texture, so the depth texture is registered instead.
    // With no texture the ID stays allocated but names nothing.
    if (sampled != nullptr)
        RegisterTexture(surface->textureID, sampled);
    else
        ForgetTexture(surface->textureID);
    return surface;
}

RenderSurfaceBase* GfxDeviceMetal::ResetDisplaySurface(RenderSurfaceBase* existing, bool color,
                                                       const DisplayBufferDesc& desc)
{
    RenderSurfaceBase* surface = existing != nullptr ? existing : AllocRenderSurface(color);
    if (surface == nullptr)
        return nullptr;
    RenderSurfaceMetal& metal = *AsMetalSurface(surface);
    // The ID is forgotten while still valid, then freed, then cleared; a later WrapDisplayTextures
    // sees the invalid ID and makes a new one.
    if (surface->textureID.IsValid())
    {
        ForgetTexture(surface->textureID);
        FreeTextureID(surface->textureID);
        surface->textureID = TextureID();
    }
    AssignRetained(metal.texture, nullptr);
    AssignRetained(metal.second, nullptr);
    FillDisplayRecord(metal, color, nullptr, desc);
    return surface;
}

void GfxDeviceMetal::DestroyDisplaySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Display surfaces carry the back-buffer flag, which the destroy step
    // would take for one of the device's own back buffers and keep.
    surface->backBuffer = 0;
    // Read before the surface is destroyed, because the record cannot be relied on afterwards, and
    // freed last, when the surface no longer uses it.
    const TextureID texture = surface->textureID;
    DestroyRenderSurface(surface);
    if (texture.IsValid())
        FreeTextureID(texture);
}

void GfxDeviceMetal::SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    // Without a colour surface the count is 0, which leaves a depth-only target.
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    SetRenderTargets(setup);
}

void GfxDeviceMetal::SetDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // A null surface leaves that half of the back buffer as it was; the targets are set again in
    // either case.
    if (color != nullptr)
        CopyIntoBackBuffer(m_BackColor, color);
    if (depth != nullptr)
        CopyIntoBackBuffer(m_BackDepth, depth);
    SetBackBufferTargets();
}

void GfxDeviceMetal::CopyDisplaySurface(RenderSurfaceBase* source, RenderSurfaceBase* color,
                                        RenderSurfaceBase* depth)
{
    if (source == nullptr || color == nullptr)
        return;
    SetDisplayRenderTarget(color, depth);
    // The pair is already the render target here, so it stays bound even when the blit cannot be
    // prepared and nothing is drawn.
    if (m_FinalBlit.Prepare(m_Device, color))
        m_FinalBlit.Draw(*this, source->textureID);
}

void GfxDeviceMetal::CommitFrameCommands()
{
    // Metal requires an encoder to end before its command buffer is committed, so the pass is
    // closed first.
    EndRenderPass();
    if (mtl::Ref<mtl::CommandBuffer> commands = MetalContext::Get().TakeCommandBuffer();
        commands.Get() != nullptr)
        commands->Commit();
}

void GfxDeviceMetal::StartShellFrame()
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    ShellStartMetalFrame(color, depth);
    // Both surfaces are needed: with only one of them, the back buffer falls back to the screen's
    // size and no textures, so colour and depth always match.
    if (color != nullptr && depth != nullptr)
    {
        CopyIntoBackBuffer(m_BackColor, color);
        CopyIntoBackBuffer(m_BackDepth, depth);
        return;
    }
    ResetBackBufferToScreen();
}

void GfxDeviceMetal::ResetBackBufferToScreen()
{
    uint32_t width = 0;
    uint32_t height = 0;
    ShellScreenSize(width, height);
    // Dropping the textures also keeps the last frame's surfaces from staying alive through these
    // records.
    for (RenderSurfaceMetal* surface : {&m_BackColor, &m_BackDepth})
    {
        AssignRetained(surface->texture, nullptr);
        AssignRetained(surface->second, nullptr);
        surface->width = int32_t(width);
        surface->height = int32_t(height);
        surface->samples = 1;
    }
}
