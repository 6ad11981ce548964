#pragma once

#include "Runtime/Graphics/Device/GLES/RenderTargetsGLES.h"

#include <cstdint>
#include <map>
#include <memory>

class GLWrapperGLES;

// What the OpenGL ES device keeps per platform GL context: its render
// targets and its default vertex array object (0 without vertex arrays).
class ContextStateGLES
{
public:
    explicit ContextStateGLES(GLWrapperGLES& gl);
    // Deletes the vertex array; the context must be current.
    ~ContextStateGLES();
    ContextStateGLES(const ContextStateGLES&) = delete;
    ContextStateGLES& operator=(const ContextStateGLES&) = delete;

    RenderTargetsGLES renderTargets;
    uint32_t vertexArray = 0;

private:
    GLWrapperGLES& m_GL;
};

// One context state per platform context, so framebuffers and vertex arrays
// survive context switches. The first context seen is the main one; the
// pointer value 1 names it in SwitchContext.
class ContextMapGLES
{
public:
    static inline const void* const kMainContext = reinterpret_cast<const void*>(1);

    ContextMapGLES() = default;
    ContextMapGLES(const ContextMapGLES&) = delete;
    ContextMapGLES& operator=(const ContextMapGLES&) = delete;

    // Makes the context's state current (creating it on first sight) and
    // re-sets the wrapper's cached GL state for it. Null when the main
    // context is asked for before any context was seen.
    ContextStateGLES* SwitchContext(GLWrapperGLES& gl, const void* context);
    ContextStateGLES* GetCurrent() const { return m_Current; }
    // The first context's state; null before any context was seen.
    ContextStateGLES* GetMain() const { return m_Main; }
    RenderTargetsGLES* GetCurrentRenderTargets() const;
    // The current context's vertex array, made again when GL no longer
    // knows it.
    uint32_t GetDefaultVertexArray(GLWrapperGLES& gl);
    uint32_t GetDefaultFramebuffer() const;
    void QueueSurfaceReleaseInOtherContexts(const RenderSurfaceGLES& surface);
    // The contexts' objects are gone: every cache is forgotten without GL
    // deletion and no context is current.
    void ForgetAllContextResources(GLWrapperGLES& gl);
    size_t GetCount() const { return m_States.size(); }

private:
    std::map<const void*, std::unique_ptr<ContextStateGLES>> m_States;
    const void* m_CurrentContext = nullptr;
    ContextStateGLES* m_Current = nullptr;
    const void* m_MainContext = nullptr;
    ContextStateGLES* m_Main = nullptr;
};
