/*
 * Opens and closes Metal render passes for the current targets and drives the frame from its first
 * command buffer to the present. Choosing targets merely records them; the encoder is made by the
 * first clear or by EnsureRenderPass, so that a clear can become the pass's load action.
 * m_PassState follows this path: kTargetsSet after targets are chosen, kPassOpen while an encoder
 * lives, kPassEnded once EndRenderPass has closed it. Rectangles are kept both as the engine gave
 * them and as applied to the target, and are sent again to each new encoder. BeginFrame must come
 * before the drawing, and PresentFrame commits what was encoded.
 */
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include "Platform/MetalLinux/BlitCommandEncoder.h"

#include <algorithm>

namespace
{
// Load and store flags are numbered apart: 2 drops the old contents at load, while 1 drops the new
// ones at store.
constexpr uint8_t kLoadNotNeeded = 2;
constexpr uint8_t kStoreNotNeeded = 1;
constexpr uint32_t kSurfaceMipmapped = 0x02;
constexpr uint32_t kSurfaceGenerateMips = 0x80;

mtl::Texture* TextureOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? AsMetalSurface(surface)->texture : nullptr;
}

// Equal set-ups bind the same attachments, whatever their load and store flags say.
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    return std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color)) && a.depth == b.depth &&
           a.colorCount == b.colorCount && a.mipLevel == b.mipLevel && a.cubemapFace == b.cubemapFace;
}

// A clear wins over the load flag, so clearing a target marked kLoadNotNeeded still gives the
// clear action.
uint32_t LoadAction(bool clear, uint8_t loadFlag)
{
    return clear                        ? mtl::kLoadActionClear
           : loadFlag == kLoadNotNeeded ? mtl::kLoadActionDontCare
                                        : mtl::kLoadActionLoad;
}
} // namespace

void GfxDeviceMetal::ResetTargetRects()
{
    const RenderSurfaceBase* color = m_Targets.color[0];
    // Level 2 of a 256-wide surface is 256 >> 2 = 64 wide. The shift is held to 31, since shifting
    // a 32-bit value further is undefined.
    const int32_t shift = std::clamp(m_Targets.mipLevel, 0, 31);
    const GfxRect whole{0, 0, color != nullptr ? color->width >> shift : 0,
                        color != nullptr ? color->height >> shift : 0};
    m_Viewport = m_Scissor = whole;
    // The whole rectangle is the same after a flip, so the applied pair takes it directly. Nothing
    // is sent here; BeginRenderPass does that for its new encoder.
    m_AppliedViewport = m_AppliedScissor = whole;
}

// Rectangles are turned over for the back buffer alone; for other targets they go through as
// given.
GfxRect GfxDeviceMetal::FlipForTarget(const GfxRect& rect) const
{
    const RenderSurfaceBase* color = m_Targets.color[0];
    if (color == nullptr || color->backBuffer == 0)
        return rect;
    return FlipRectY(rect, color->height);
}

// Without an encoder this does nothing, and the stored rectangles wait for BeginRenderPass to call
// it again.
void GfxDeviceMetal::ApplyRects()
{
    if (m_Encoder.Get() == nullptr)
        return;
    const GfxRect& v = m_AppliedViewport;
    m_Encoder->SetViewport({double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
    const GfxRect& s = m_AppliedScissor;
    // The scissor is unsigned, so negative parts are raised to 0; a plain cast would turn -5 into
    // 4294967291.
    m_Encoder->SetScissorRect({uint32_t(std::max(s.x, 0)), uint32_t(std::max(s.y, 0)),
                               uint32_t(std::max(s.width, 0)), uint32_t(std::max(s.height, 0))});
}

void GfxDeviceMetal::SetViewport(const GfxRect& rect)
{
    m_Viewport = rect;
    m_AppliedViewport = FlipForTarget(rect);
    ApplyRects();
}

void GfxDeviceMetal::SetScissorRect(const GfxRect& rect)
{
    m_Scissor = rect;
    m_AppliedScissor = FlipForTarget(rect);
    ApplyRects();
}

// Metal has no switch for the scissor test, so turning it off means setting a rectangle that
// covers the color surface.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color = m_Targets.color[0];
    m_Scissor = {0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0};
    m_AppliedScissor = m_Scissor;
    ApplyRects();
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (SameTargets(setup, m_Targets))
        return;
    m_Stats.AddRenderTargetChange();
    // The old pass must end before m_Targets is overwritten: EndRenderPass reads the old color
    // target to make its mipmaps, and then writes the back buffer into m_Targets itself.
    InvalidateState();
    EndRenderPass();
    m_Targets = setup;
    m_PassState = kTargetsSet;
    ResetTargetRects();
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int32_t index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_Targets.color[index] : nullptr;
}

void GfxDeviceMetal::Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    // Metal clears at the start of a pass, so a clear in the middle of one has to end it and open
    // another on the same targets. They are saved first because EndRenderPass replaces them.
    // Directly after a change of targets no pass is open, and the clear simply starts the first
    // one.
    if (m_PassState != kTargetsSet)
    {
        const RenderTargetSetup saved = m_Targets;
        InvalidateState();
        EndRenderPass();
        m_Targets = saved;
        m_PassState = kTargetsSet;
        ResetTargetRects();
    }
    BeginRenderPass(clearFlags, color, stencil, depth);
}

void GfxDeviceMetal::EnsureRenderPass()
{
    // With no clear flags the color, stencil and depth values passed here have no effect on the
    // attachments.
    if (m_PassState != kPassOpen)
        BeginRenderPass(0, ColorRGBAf(0, 0, 0, 0), 0, 1.0f);
}

void GfxDeviceMetal::BeginRenderPass(int32_t clearFlags, const ColorRGBAf& color, int32_t stencil,
                                     float depth)
{
    // When there is no command buffer or no encoder, m_PassState is left as it was, so the next
    // EnsureRenderPass tries again.
    mtl::CommandBuffer* commands = MetalContext::Get().EnsureCommandBuffer();
    if (commands == nullptr)
        return;
    // A face of -1, which SetBackBufferTargets uses, becomes slice 0.
    const uint32_t slice = uint32_t(std::clamp(m_Targets.cubemapFace, 0, 5));
    const uint32_t level = uint32_t(std::max(m_Targets.mipLevel, 0));
    auto pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    const int32_t colorCount = std::clamp(m_Targets.colorCount, 0, kMaxSupportedRenderTargets);
    for (int32_t i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* surface = m_Targets.color[i];
        mtl::Texture* texture = TextureOf(surface);
        if (texture == nullptr)
            continue;
        mtl::RenderPassColorAttachmentDescriptor& attachment = *pass->colorAttachments[size_t(i)];
        attachment.texture = mtl::Ref<mtl::Texture>(texture);
        attachment.slice = slice;
        attachment.level = level;
        attachment.clearColor = {double(color.r), double(color.g), double(color.b), double(color.a)};
        attachment.loadAction = LoadAction((clearFlags & kGfxClearColor) != 0, m_Targets.colorLoadAction[i]);
        // A multisampled target is resolved into its second texture when the pass ends, and its
        // samples themselves are not kept; a target with fewer than two samples is stored as it
        // is.
        if (m_Targets.colorStoreAction[i] == kStoreNotNeeded)
            attachment.storeAction = mtl::kStoreActionDontCare;
        else if (surface->samples < 2)
            attachment.storeAction = mtl::kStoreActionStore;
        else
        {
            attachment.storeAction = mtl::kStoreActionMultisampleResolve;
            attachment.resolveTexture = mtl::Ref<mtl::Texture>(AsMetalSurface(surface)->second);
        }
    }
    RenderSurfaceBase* depthSurface = m_Targets.depth;
    // Multisampled depth is not stored, whatever the store flag says. The stencil below follows
    // the same decision.
    const bool depthStored =
        m_Targets.depthStoreAction != kStoreNotNeeded && depthSurface != nullptr && depthSurface->samples < 2;
    if (mtl::Texture* texture = TextureOf(depthSurface))
    {
        mtl::RenderPassDepthAttachmentDescriptor& attachment = *pass->depthAttachment;
        attachment.texture = mtl::Ref<mtl::Texture>(texture);
        attachment.slice = slice;
        attachment.clearDepth = depth;
        attachment.loadAction = LoadAction((clearFlags & kGfxClearDepth) != 0, m_Targets.depthLoadAction);
        attachment.storeAction = depthStored ? mtl::kStoreActionStore : mtl::kStoreActionDontCare;
    }
    // The stencil has its own clear flag but shares the load flag of the depth.
    if (mtl::Texture* stencilTexture =
            depthSurface != nullptr ? AsMetalSurface(depthSurface)->second : nullptr)
    {
        mtl::RenderPassStencilAttachmentDescriptor& attachment = *pass->stencilAttachment;
        attachment.texture = mtl::Ref<mtl::Texture>(stencilTexture);
        attachment.slice = slice;
        attachment.clearStencil = uint32_t(stencil);
        attachment.loadAction = LoadAction((clearFlags & kGfxClearStencil) != 0, m_Targets.depthLoadAction);
        attachment.storeAction = depthStored ? mtl::kStoreActionStore : mtl::kStoreActionDontCare;
    }
    m_Encoder = mtl::Ref<mtl::RenderCommandEncoder>::Adopt(commands->NewRenderCommandEncoder(*pass));
    if (m_Encoder.Get() == nullptr)
        return;
    m_PassState = kPassOpen;
    ApplyRects();
}

// Closes the encoder, makes mipmaps for the color target that was drawn and falls back to the back
// buffer. A caller that wants to go on with the same targets has to save them first, as Clear
// does.
void GfxDeviceMetal::EndRenderPass()
{
    if (m_PassState != kPassOpen)
        return;
    if (m_Encoder.Get() != nullptr)
        m_Encoder->EndEncoding();
    m_Encoder = {};
    m_Pipeline = nullptr;
    RenderSurfaceBase* color = m_Targets.color[0];
    mtl::Texture* texture = TextureOf(color);
    // Both flags must be set, 0x02 | 0x80 = 0x82; a surface that has mipmaps but does not ask for
    // their generation is left alone.
    const uint32_t mipFlags = kSurfaceMipmapped | kSurfaceGenerateMips;
    mtl::CommandBuffer* commands = MetalContext::Get().CurrentCommandBuffer();
    if (texture != nullptr && (color->flags & mipFlags) == mipFlags && commands != nullptr)
    {
        // A command buffer takes one open encoder at a time, so the blit can start only because
        // the render encoder was ended above.
        auto blit = mtl::Ref<mtl::BlitCommandEncoder>::Adopt(commands->NewBlitCommandEncoder());
        if (blit)
        {
            blit->GenerateMipmaps(texture);
            blit->EndEncoding();
        }
    }
    m_PassState = kPassEnded;
    m_Targets.color[0] = &m_BackColor;
    m_Targets.depth = &m_BackDepth;
    m_Targets.mipLevel = 0;
    const GfxRect whole{0, 0, m_BackColor.width, m_BackColor.height};
    m_Viewport = m_Scissor = m_AppliedViewport = m_AppliedScissor = whole;
}

void GfxDeviceMetal::SetBackBufferTargets()
{
    RenderTargetSetup setup;
    setup.color[0] = &m_BackColor;
    setup.depth = &m_BackDepth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    // Comes before the assignment, because ending the pass still needs the old color target.
    EndRenderPass();
    m_Targets = setup;
    m_PassState = kTargetsSet;
    ResetTargetRects();
}

void GfxDeviceMetal::BeginFrame()
{
    MetalContext& context = MetalContext::Get();
    const uint32_t frame = context.NextFrame();
    // The set-up runs once per frame number, so a repeated BeginFrame within a frame just marks
    // the device as inside it. The ring is restarted here too, which makes constants of the
    // previous frame unusable from this point.
    if (int64_t(frame) != m_LastFrameSeen)
    {
        context.EnsureCommandBuffer();
        StartShellFrame();
        SetBackBufferTargets();
        m_Ring.StartFrame();
        m_LastFrameSeen = frame;
    }
    SetInsideFrame(true);
}

void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
}

void GfxDeviceMetal::PresentFrame()
{
    EndRenderPass();
    ShellNotifyPresent(&m_Stats);
    // A screenshot taken here reads back: it commits the frame's work so far
    // and starts another command buffer, which takes the rest of the frame
    // (the copy onto the drawable) and the present.
    ShellPreparePresent();
    // The shell calls above may have opened a pass again, and it must be closed before the
    // drawable is presented.
    EndRenderPass();
    MetalContext& context = MetalContext::Get();
    context.EnsureCommandBuffer();
    ShellPresentDrawable(context.CurrentCommandBuffer());
    mtl::Ref<mtl::CommandBuffer> commands = context.TakeCommandBuffer();
    InvalidateState();
    if (commands.Get() == nullptr)
        return;
    // The last seen frame is negative until a frame has begun; the completion is then reported as
    // frame 0.
    const auto frame = static_cast<uint32_t>(m_LastFrameSeen < 0 ? 0 : m_LastFrameSeen);
    // The handler runs later, when the GPU has finished, so it holds the frame number by value.
    // Metal wants handlers added before the commit.
    commands->AddCompletedHandler([frame](mtl::CommandBuffer*)
                                  { MetalContext::Get().SetLastCompletedFrame(frame); });
    commands->Commit();
}
