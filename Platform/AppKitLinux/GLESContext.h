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
    DisplayInUse,
};
const char* DescribeGLESStatus(GLESStatus status);

// An OpenGL ES context over EGL on a headless display, or on a window
// system's display adopted for a while: no window, no surface and no config;
// the caller renders into framebuffer objects (framebuffer 0 is unusable on
// such a context). The headless display is opened once per process.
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

    // Contexts made from now on live on `display`, an EGL display another
    // owner initialised (a window system's), and share their objects with
    // that owner's context `root`, so the owner can show what they render.
    // Refused while contexts of another display live, or when the display
    // cannot make contexts without a config and a surface.
    static GLESStatus AdoptDisplay(void* display, void* root);
    // Contexts made from now on go back to the headless display; contexts
    // still alive keep the display they were made on.
    static void ReleaseAdoptedDisplay();

private:
    GLESContext(void* context, void* display, int api) : m_Context(context), m_Display(display), m_API(api) {}
    void* m_Context;
    void* m_Display;
    int m_API;
};

// The address of a GL or EGL function by name from the driver, null when
// there is no display. Drivers may answer with a stub for names they do not
// implement, so only ask for functions of extensions the driver advertises.
void* GetGLESProcAddress(const char* name);
} // namespace appkit
