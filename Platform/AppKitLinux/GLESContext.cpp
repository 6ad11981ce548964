/*
 * Makes OpenGL ES contexts without surfaces and tracks which one is current on each thread. Create
 * takes its display from GetActiveDisplay: the adopted one while there is one, otherwise the
 * headless one, opened on first need. Each context remembers its display, so it can still be made
 * current, cleared and destroyed there after the active display changes. The count of live
 * contexts keeps AdoptDisplay from switching displays under them.
 */
#include "Platform/AppKitLinux/GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace appkit
{
namespace
{
// The display is usable only when status is Ok. The defaults already describe a failure, so
// OpenDisplay can return early without filling anything in.
struct HeadlessDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    GLESStatus status = GLESStatus::NoDisplay;
};

// Matches whole space-separated names, because one extension name can begin another. Looking for
// EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the match at 0 is followed by '_' and
// skipped; the one at 19 ends the list and counts.
bool HasWord(const char* list, const char* word)
{
    // eglQueryString gives null on failure, which includes asking for client extensions where EGL
    // has none.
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
    // Create passes EGL_NO_CONFIG_KHR, so a display without this extension is of no use even
    // though it initialised.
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

// Only MakeCurrent and ClearCurrent update this; a context made current by calling EGL directly
// does not show up here.
thread_local GLESContext* t_Current = nullptr;

// A window system's display the contexts are made on instead of the headless
// one, with the context they share with; set and cleared on the main thread
// while no context lives.
struct AdoptedDisplay
{
    // Atomic because any thread that makes a context reads it. The root is a plain field, so it
    // may be read only after the adopted display was seen here.
    std::atomic<EGLDisplay> display{EGL_NO_DISPLAY};
    EGLContext root = EGL_NO_CONTEXT;
};
AdoptedDisplay s_Adopted;
std::atomic<int> s_LiveContexts{0};

// The display new contexts are made on, with its status.
HeadlessDisplay GetActiveDisplay()
{
    const EGLDisplay adopted = s_Adopted.display.load();
    if (adopted != EGL_NO_DISPLAY)
        return {adopted, GLESStatus::Ok};
    return GetDisplay();
}
} // namespace

const char* DescribeGLESStatus(GLESStatus status)
{
    // There is no default case, so compilers that check enum switches can point out a status
    // without a text. Values outside the enum reach "unknown".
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
    case GLESStatus::DisplayInUse:
        return "OpenGL ES contexts of another EGL display are still alive";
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
    const HeadlessDisplay display = GetActiveDisplay();
    if (display.status != GLESStatus::Ok)
    {
        status = display.status;
        return nullptr;
    }
    // The bound API is state of the calling thread, so it is bound on every call and not once per
    // process.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        status = GLESStatus::BindAPIFailed;
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    EGLContext shared = share != nullptr ? share->m_Context : EGL_NO_CONTEXT;
    // An explicit share wins over the adopted root. A headless display with status Ok is never
    // EGL_NO_DISPLAY, so this cannot match while nothing is adopted.
    if (share == nullptr && display.display == s_Adopted.display.load())
        shared = s_Adopted.root;
    EGLContext context = eglCreateContext(display.display, EGL_NO_CONFIG_KHR, shared, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        status = GLESStatus::CreateContextFailed;
        return nullptr;
    }
    status = GLESStatus::Ok;
    ++s_LiveContexts;
    return std::unique_ptr<GLESContext>(new GLESContext(context, display.display, api));
}

GLESContext::~GLESContext()
{
    // Clearing first keeps t_Current from pointing at a destroyed object. It covers the calling
    // thread only; other threads keep their own pointer.
    if (t_Current == this)
        ClearCurrent();
    eglDestroyContext(m_Display, m_Context);
    --s_LiveContexts;
}

GLESStatus GLESContext::MakeCurrent()
{
    // On failure t_Current stays as it was, as does EGL's own current context.
    if (eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context) != EGL_TRUE)
        return GLESStatus::MakeCurrentFailed;
    t_Current = this;
    return GLESStatus::Ok;
}

void GLESContext::ClearCurrent()
{
    // The current context's own display is used because the active one may have changed since it
    // was made. With no current context the active display serves, which may open the headless
    // one.
    const HeadlessDisplay display =
        t_Current != nullptr ? HeadlessDisplay{t_Current->m_Display, GLESStatus::Ok} : GetActiveDisplay();
    if (display.status == GLESStatus::Ok)
        eglMakeCurrent(display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_Current = nullptr;
}

GLESContext* GLESContext::GetCurrent()
{
    return t_Current;
}

GLESStatus GLESContext::AdoptDisplay(void* display, void* root)
{
    if (display == EGL_NO_DISPLAY || root == EGL_NO_CONTEXT)
        return GLESStatus::NoDisplay;
    // Adopting the same display again is allowed while contexts live on it. All checks come before
    // the first store, so a refusal leaves an earlier adoption in place.
    if (s_LiveContexts.load() != 0 && s_Adopted.display.load() != display)
        return GLESStatus::DisplayInUse;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasWord(extensions, "EGL_KHR_no_config_context") ||
        !HasWord(extensions, "EGL_KHR_surfaceless_context"))
        return GLESStatus::NoConfigContextUnsupported;
    // The headless display is where contexts go back to once the owner lets
    // go; opened now, it also keeps the driver loaded when the owner
    // terminates its display.
    GetDisplay();
    // The root is written before the display: a thread that sees the new display then also finds
    // its root.
    s_Adopted.root = root;
    s_Adopted.display.store(display);
    return GLESStatus::Ok;
}

void GLESContext::ReleaseAdoptedDisplay()
{
    // The reverse order of AdoptDisplay: the display goes first, so new calls to Create stop using
    // the root before it is cleared.
    s_Adopted.display.store(EGL_NO_DISPLAY);
    s_Adopted.root = EGL_NO_CONTEXT;
}

void* GetGLESProcAddress(const char* name)
{
    // Asking for the status also opens the headless display when none is adopted, so a lookup
    // works before the first context exists.
    if (GetActiveDisplay().status != GLESStatus::Ok)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
} // namespace appkit
