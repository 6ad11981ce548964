/*
 * Tracks the screen's framebuffer, its colour and depth surface descriptions, and the viewport and
 * scissor last sent to GL. Setup and description calls only fill in this record; the calls that
 * take a wrapper reach GL, and the viewport and scissor setters skip values already applied.
 */
#include "Runtime/Graphics/Device/GLES/BackBufferTargetsGLES.h"

#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

void BackBufferTargetsGLES::SetupBackBuffer(uint32_t defaultFramebuffer)
{
    m_Framebuffer = defaultFramebuffer;
    for (RenderSurfaceBase* surface : {&m_Color, &m_Depth})
    {
        surface->backBuffer = 1;
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    m_Color.colorSurface = 1;
    m_Depth.colorSurface = 0;
}

void BackBufferTargetsGLES::DescribeBackBuffer(const RenderSurfaceBase& color, const RenderSurfaceBase* depth)
{
    const auto describe = [](RenderSurfaceGLES& target, const RenderSurfaceBase& source)
    {
        target.width = source.width;
        target.height = source.height;
        target.samples = source.samples;
        target.flags = source.flags;
    };
    describe(m_Color, color);
    // Without a depth surface only the flag changes; size and samples keep their earlier values.
    if (depth != nullptr)
        describe(m_Depth, *depth);
    else
        m_Depth.flags |= kNoStorage;
}

void BackBufferTargetsGLES::BeginFrameTargets(bool discard)
{
    if (!discard)
        return;
    m_Color.loadAction = 2;
    m_Depth.loadAction = 2;
}

void BackBufferTargetsGLES::Prepare(GLWrapperGLES& wrapper)
{
    wrapper.BindFramebuffer(0, m_Framebuffer);
}

void BackBufferTargetsGLES::DiscardDepthAttachments(GLWrapperGLES& wrapper)
{
    if (!wrapper.GetCaps().gles.hasInvalidateFramebuffer || wrapper.gl.InvalidateFramebuffer == nullptr)
        return;
    // Invalidation acts on the bound framebuffer, so the back buffer has to be bound first.
    Prepare(wrapper);
    const GLenum fbo[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const GLenum screen[] = {GL_DEPTH, GL_STENCIL};
    // GL names the buffers of framebuffer 0 differently from the attachments of a framebuffer
    // object, and the wrong set raises an error.
    wrapper.gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 2, m_Framebuffer != 0 ? fbo : screen);
}

void BackBufferTargetsGLES::SetViewport(GLWrapperGLES& wrapper, const GfxRect& rect)
{
    // The known flag matters because the stored rectangle says nothing about GL's state until one
    // has been applied.
    if (m_ViewportKnown && rect == m_AppliedViewport)
        return;
    m_ViewportKnown = true;
    m_AppliedViewport = rect;
    wrapper.gl.Viewport(rect.x, rect.y, rect.width, rect.height);
}

void BackBufferTargetsGLES::SetScissor(GLWrapperGLES& wrapper, const GfxRect& rect)
{
    if (m_ScissorKnown && rect == m_AppliedScissor)
        return;
    m_ScissorKnown = true;
    m_AppliedScissor = rect;
    wrapper.gl.Scissor(rect.x, rect.y, rect.width, rect.height);
}

void BackBufferTargetsGLES::ForgetAppliedState()
{
    // Needed once GL's state may have changed elsewhere, since an equal rectangle would otherwise
    // be skipped.
    m_ViewportKnown = false;
    m_ScissorKnown = false;
}
