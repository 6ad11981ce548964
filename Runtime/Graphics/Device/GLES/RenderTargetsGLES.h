#pragma once

#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class ContextMapGLES;
class GLWrapperGLES;

// What identifies a framebuffer object: its attachments, mip level and face.
struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[kMaxSupportedRenderTargets] = {};
    uint32_t colorRenderbuffer[kMaxSupportedRenderTargets] = {};
    bool hasDepth = false;
    uint32_t depthTexture = 0, depthRenderbuffer = 0, stencilRenderbuffer = 0;
    int32_t mipLevel = 0;
    int32_t face = -1;

    static FramebufferKeyGLES Of(const RenderTargetSetup& setup);
    bool operator<(const FramebufferKeyGLES& other) const;
    bool Uses(const RenderSurfaceGLES& surface) const;
};

// The render targets of one GL context: framebuffer objects made once per
// attachment set, the back buffer, and the requested (pending) and bound
// (current) target sets. A switch only records the request; Prepare, before
// the first draw, clear or read, binds the framebuffer, applies discards,
// viewport and scissor. Surfaces in a setup must be RenderSurfaceGLES.
//
// Render thread only.
class RenderTargetsGLES
{
public:
    enum Which : int32_t
    {
        kBackBuffer = 0,
        kPending = 1,
        kCurrent = 2
    };

    // How a released surface's texture is deleted; the device installs its
    // own. By default the GL texture of the ID is deleted and the ID erased
    // from the texture ID map.
    using TextureDeleter = void (*)(GLWrapperGLES& gl, TextureID texture);

    explicit RenderTargetsGLES(GLWrapperGLES& gl);
    void SetTextureDeleter(TextureDeleter deleter) { m_DeleteTexture = deleter; }

    uint32_t GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    void SetFramebufferForSetup(const RenderTargetSetup& setup, uint32_t framebuffer);
    // Resets the back-buffer surfaces and setup; -1 makes a framebuffer.
    void SetupBackBuffer(RenderSurfaceGLES*& color, RenderSurfaceGLES*& depth, int64_t framebuffer);
    // The display's surfaces become the back buffer's, with its framebuffer.
    void SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                               uint32_t framebuffer);
    void SetBackBufferSurfacesAndCreate(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth);
    // Framebuffers of a one-surface set (mip 0, no face).
    uint32_t GetFramebufferForColour(RenderSurfaceGLES& surface);
    uint32_t GetFramebufferForDepth(RenderSurfaceGLES& surface);
    void SetRenderTargets(const RenderTargetSetup& setup);
    void ActivateSetup(Which which);
    void BeginFrameTargets(Which which, bool discardContents);
    void Prepare();
    void SetViewport(const GfxRect& rect) { m_Viewport = rect; }
    void SetScissor(const GfxRect& rect) { m_Scissor = rect; }
    // Records the rectangle and gives it to GL at once when it differs from
    // what GL was given last (the device's setters, which draws that bind
    // framebuffers themselves rely on).
    void ApplyViewport(const GfxRect& rect);
    void ApplyScissor(const GfxRect& rect);
    void ForgetAppliedState();
    // Invalidates the flagged attachments of the bound framebuffer where the driver can.
    void DiscardAttachments(const bool* colorFlags, int32_t colorCount, bool depthFlag);
    // Flags 1 colour, 2 depth, 4 stencil.
    void ClearTargets(uint32_t flags, const float color[4], float depth, int32_t stencil);
    void MarkSurfaceDiscardable(RenderSurfaceGLES& surface);
    // The surface is being destroyed: its framebuffers go, a target set
    // using it falls back to the back buffer, its GL objects are deleted.
    // With a context map, the other contexts queue it for their next
    // ProcessDeferredReleases.
    void ReleaseSurface(RenderSurfaceGLES& surface, ContextMapGLES* contexts = nullptr);
    // For a surface destroyed while another context was current.
    void QueueSurfaceRelease(const RenderSurfaceGLES& surface);
    void ProcessDeferredReleases();
    // The context's objects are gone: forget the cache without GL calls.
    void ReleaseContextResources() { m_Framebuffers.clear(); }

    uint32_t GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    uint32_t GetPendingFramebuffer() const { return m_PendingFramebuffer; }
    const RenderTargetSetup& GetPending() const { return m_Pending; }
    const RenderTargetSetup& GetCurrent() const { return m_Current; }
    bool IsPrepared() const { return m_Prepared; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

private:
    RenderTargetSetup& Setup(Which which);
    void ApplyViewportAndScissor();
    // Names the framebuffer after its attachments when they all share one
    // label.
    void LabelLikeAttachments(uint32_t framebuffer, const RenderTargetSetup& setup,
                              const FramebufferKeyGLES& key);
    void DeleteFramebuffersWhere(const std::function<bool(const FramebufferKeyGLES&)>& uses);
    static bool SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface);

    GLWrapperGLES& m_GL;
    std::map<FramebufferKeyGLES, uint32_t> m_Framebuffers;
    RenderSurfaceGLES m_BackColor, m_BackDepth;
    RenderTargetSetup m_BackBuffer, m_Current, m_Pending;
    uint32_t m_PendingFramebuffer = 0;
    bool m_Prepared = false;
    GfxRect m_Viewport, m_Scissor, m_AppliedViewport, m_AppliedScissor;
    uint32_t m_DefaultFramebuffer = 0;
    TextureDeleter m_DeleteTexture;
    std::vector<int32_t> m_DeferredTextures;
    std::vector<uint32_t> m_DeferredRenderbuffers;
};
