/*
 * Keeps one state object per platform GL context and tracks which one is current. A switch looks
 * the context up, makes its state on first sight, then has the wrapper re-set its cached GL state,
 * so later calls do not rely on bindings of the previous context. The queries answer from the
 * current state and give null or 0 while there is none.
 */
#include "Runtime/Graphics/Device/GLES/ContextMapGLES.h"

#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

ContextStateGLES::ContextStateGLES(GLWrapperGLES& gl) : renderTargets(gl), m_GL(gl)
{
    if (gl.GetCaps().gles.hasVertexArrayObjects)
        vertexArray = gl.GenVertexArray();
}

ContextStateGLES::~ContextStateGLES()
{
    if (vertexArray != 0)
        m_GL.DeleteVertexArray(vertexArray);
}

ContextStateGLES* ContextMapGLES::SwitchContext(GLWrapperGLES& gl, const void* context)
{
    if (context == kMainContext)
    {
        if (m_Main != nullptr)
        {
            m_Current = m_Main;
            m_CurrentContext = m_MainContext;
        }
    }
    else if (context != m_CurrentContext || m_Current == nullptr)
    {
        // The null test above matters when no state is current: the remembered key is then null,
        // so a null context would match it and get no state.
        auto& state = m_States[context];
        if (state == nullptr)
        {
            state = std::make_unique<ContextStateGLES>(gl);
            if (m_Main == nullptr)
            {
                m_Main = state.get();
                m_MainContext = context;
            }
        }
        m_Current = state.get();
        m_CurrentContext = context;
    }
    if (m_Current != nullptr)
        gl.InvalidateGLState(m_Current->renderTargets.GetDefaultFramebuffer(), m_Current->vertexArray);
    return m_Current;
}

RenderTargetsGLES* ContextMapGLES::GetCurrentRenderTargets() const
{
    return m_Current != nullptr ? &m_Current->renderTargets : nullptr;
}

uint32_t ContextMapGLES::GetDefaultVertexArray(GLWrapperGLES& gl)
{
    if (m_Current == nullptr)
        return 0;
    if (gl.GetCaps().gles.hasVertexArrayObjects && !gl.IsVertexArray(m_Current->vertexArray))
    {
        // GL counts a name as a vertex array only once bound; binding it now
        // keeps the next call from making yet another.
        m_Current->vertexArray = gl.GenVertexArray();
        gl.BindVertexArray(m_Current->vertexArray);
    }
    return m_Current->vertexArray;
}

uint32_t ContextMapGLES::GetDefaultFramebuffer() const
{
    return m_Current != nullptr ? m_Current->renderTargets.GetDefaultFramebuffer() : 0;
}

void ContextMapGLES::QueueSurfaceReleaseInOtherContexts(const RenderSurfaceGLES& surface)
{
    // Framebuffer objects are not shared between GL contexts, so those of another context cannot
    // be deleted from here; the release is only queued there.
    for (auto& [context, state] : m_States)
        if (state.get() != m_Current)
            state->renderTargets.QueueSurfaceRelease(surface);
}

void ContextMapGLES::ForgetAllContextResources(GLWrapperGLES& gl)
{
    for (auto& [context, state] : m_States)
    {
        state->renderTargets.ReleaseContextResources();
        gl.BindVertexArray(state->vertexArray);
    }
    // The map entries and the main state stay, so a later switch finds them again;
    // GetDefaultVertexArray then replaces a vertex array name GL no longer knows.
    m_Current = nullptr;
    m_CurrentContext = nullptr;
}
