#pragma once

#include <cstdint>
#include <memory>

namespace appkit
{
// Why an OpenGL ES context could not be made or made current. The caller
// checks it; DescribeGLESStatus gives the text to log.
enum class GLESStatus
{
    Ok,
    UnsupportedAPI,
    NoDisplay,
    InitializeFailed,
    NoConfigContextUnsupported,
    BindAPIFailed,
    CreateContextFailed,
    MakeCurrentFailed,
    BadSize,
    NoCurrentContext,
};
const char* DescribeGLESStatus(GLESStatus status);

// An OpenGL ES context over EGL on a headless display: no window, no surface
// and no config; the caller renders into framebuffer objects (framebuffer 0
// is unusable on such a context). The display is opened once per process.
// A context belongs to one thread at a time; making it current elsewhere
// first needs ClearCurrent on the old thread.
class GLESContext
{
public:
    // A context of OpenGL ES `api` (2 or 3) sharing its objects with `share`
    // when one is given; null with the reason in `status` otherwise.
    static std::unique_ptr<GLESContext> Create(int api, const GLESContext* share, GLESStatus& status);
    ~GLESContext();
    GLESContext(const GLESContext&) = delete;
    GLESContext& operator=(const GLESContext&) = delete;

    int GetAPI() const { return m_API; }
    // The EGL context handle, to compare contexts.
    void* GetNativeHandle() const { return m_Context; }

    // Current on this thread, with no surface.
    GLESStatus MakeCurrent();
    // Leaves this thread with no current context.
    static void ClearCurrent();
    // The context current on this thread through MakeCurrent, or null.
    static GLESContext* GetCurrent();

private:
    GLESContext(void* context, int api) : m_Context(context), m_API(api) {}
    void* m_Context;
    int m_API;
};

// The address of a GL or EGL function by name from the driver, null when
// there is no display. Drivers may answer with a stub for names they do not
// implement, so only ask for functions of extensions the driver advertises.
void* GetGLESProcAddress(const char* name);
} // namespace appkit
