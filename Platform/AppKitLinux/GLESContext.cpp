#include "Platform/AppKitLinux/GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

namespace appkit
{
namespace
{
struct HeadlessDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    GLESStatus status = GLESStatus::NoDisplay;
};

bool HasWord(const char* list, const char* word)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(word);
    for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word))
    {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

HeadlessDisplay OpenDisplay()
{
    HeadlessDisplay result;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!HasWord(clientExtensions, "EGL_MESA_platform_surfaceless") || getPlatformDisplay == nullptr)
        return result;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return result;
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
    {
        result.status = GLESStatus::InitializeFailed;
        return result;
    }
    if (!HasWord(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
    {
        result.status = GLESStatus::NoConfigContextUnsupported;
        return result;
    }
    result.display = display;
    result.status = GLESStatus::Ok;
    return result;
}

// Opened on first use and kept for the life of the process: contexts of any
// thread share it, and terminating it would invalidate them all.
const HeadlessDisplay& GetDisplay()
{
    static std::once_flag once;
    static HeadlessDisplay display;
    std::call_once(once, [] { display = OpenDisplay(); });
    return display;
}

thread_local GLESContext* t_Current = nullptr;
} // namespace

const char* DescribeGLESStatus(GLESStatus status)
{
    switch (status)
    {
    case GLESStatus::Ok:
        return "ok";
    case GLESStatus::UnsupportedAPI:
        return "only OpenGL ES 2 and 3 contexts can be made";
    case GLESStatus::NoDisplay:
        return "EGL has no headless (surfaceless) display";
    case GLESStatus::InitializeFailed:
        return "eglInitialize failed on the headless display";
    case GLESStatus::NoConfigContextUnsupported:
        return "EGL cannot make contexts without a config (EGL_KHR_no_config_context)";
    case GLESStatus::BindAPIFailed:
        return "EGL does not offer the OpenGL ES API";
    case GLESStatus::CreateContextFailed:
        return "eglCreateContext failed";
    case GLESStatus::MakeCurrentFailed:
        return "eglMakeCurrent failed";
    case GLESStatus::BadSize:
        return "the layer size is empty or larger than the driver allows";
    case GLESStatus::NoCurrentContext:
        return "no OpenGL ES context is current";
    }
    return "unknown";
}

std::unique_ptr<GLESContext> GLESContext::Create(int api, const GLESContext* share, GLESStatus& status)
{
    if (api != 2 && api != 3)
    {
        status = GLESStatus::UnsupportedAPI;
        return nullptr;
    }
    const HeadlessDisplay& display = GetDisplay();
    if (display.status != GLESStatus::Ok)
    {
        status = display.status;
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        status = GLESStatus::BindAPIFailed;
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    EGLContext shared = share != nullptr ? share->m_Context : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display.display, EGL_NO_CONFIG_KHR, shared, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        status = GLESStatus::CreateContextFailed;
        return nullptr;
    }
    status = GLESStatus::Ok;
    return std::unique_ptr<GLESContext>(new GLESContext(context, api));
}

GLESContext::~GLESContext()
{
    if (t_Current == this)
        ClearCurrent();
    eglDestroyContext(GetDisplay().display, m_Context);
}

GLESStatus GLESContext::MakeCurrent()
{
    if (eglMakeCurrent(GetDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context) != EGL_TRUE)
        return GLESStatus::MakeCurrentFailed;
    t_Current = this;
    return GLESStatus::Ok;
}

void GLESContext::ClearCurrent()
{
    const HeadlessDisplay& display = GetDisplay();
    if (display.status == GLESStatus::Ok)
        eglMakeCurrent(display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_Current = nullptr;
}

GLESContext* GLESContext::GetCurrent()
{
    return t_Current;
}

void* GetGLESProcAddress(const char* name)
{
    if (GetDisplay().status != GLESStatus::Ok)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
} // namespace appkit
