#pragma once

#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"

#include <cstdint>

class GLWrapperGLES;

// One GL context's framebuffer state as far as the device draws to the
// screen: the back buffer (the context's default framebuffer), the viewport
// and scissor last given to GL, and the context's default vertex array.
// Render textures are not bound here yet; the render-target layer replaces
// this with its full per-context state.
class BackBufferTargetsGLES
{
public:
    static constexpr uint32_t kNoStorage = 0x40;

    void SetupBackBuffer(uint32_t defaultFramebuffer);
    // The back buffer takes the size, samples and flags of the display's
    // surfaces (no depth surface: one without storage).
    void DescribeBackBuffer(const RenderSurfaceBase& color, const RenderSurfaceBase* depth);
    uint32_t GetDefaultFramebuffer() const { return m_Framebuffer; }
    uint32_t& GetDefaultVertexArray() { return m_VertexArray; }
    RenderSurfaceBase* GetBackBufferColor() { return &m_Color; }
    RenderSurfaceBase* GetBackBufferDepth() { return &m_Depth; }

    // The back buffer becomes the pending target; with `discard` its
    // surfaces start with load action 2 (contents not needed).
    void BeginFrameTargets(bool discard);
    // Binds the pending framebuffer for drawing.
    void Prepare(GLWrapperGLES& wrapper);
    // Invalidates depth and stencil of the back buffer where the driver can.
    void DiscardDepthAttachments(GLWrapperGLES& wrapper);
    void SetViewport(GLWrapperGLES& wrapper, const GfxRect& rect);
    void SetScissor(GLWrapperGLES& wrapper, const GfxRect& rect);
    // The next bind, viewport and scissor go to GL whatever they are.
    void ForgetAppliedState();

    bool PendingColorHasStorage() const { return (m_Color.flags & kNoStorage) == 0; }
    bool PendingDepthHasStorage() const { return (m_Depth.flags & kNoStorage) == 0; }

private:
    RenderSurfaceGLES m_Color;
    RenderSurfaceGLES m_Depth;
    uint32_t m_Framebuffer = 0;
    uint32_t m_VertexArray = 0;
    GfxRect m_AppliedViewport;
    GfxRect m_AppliedScissor;
    bool m_ViewportKnown = false;
    bool m_ScissorKnown = false;
};
