/*
 * Gives the graphics device its OpenGL ES contexts by asking the shell callbacks first and falling
 * back to the context current on the thread.
 */
#include "Runtime/Platform/iOS/ShellGraphicsGLES.h"

#include "Runtime/Platform/iOS/ShellCallbacks.h"

appkit::GLESContext* GetCurrentGLContext()
{
    return appkit::GLESContext::GetCurrent();
}

int32_t GetSelectedGLESAPI()
{
    const appkit::GLESContext* master = ShellMasterGLESContext();
    return master != nullptr ? master->GetAPI() : ShellSelectedRenderingAPI();
}

bool CreateMasterGraphicsContext()
{
    // The display's surface is made first, so that its own context, if it gets one, is the one
    // made current below.
    if (ShellMasterGLESContext() != nullptr)
        ShellInitMainDisplayRendering();
    return MakeMainContextCurrent();
}

bool MakeMainContextCurrent()
{
    appkit::GLESContext* context = ShellMainDisplayGLESContext();
    if (context == nullptr)
        context = ShellMasterGLESContext();
    // With no shell context there is nothing to switch to, so a context the caller made current
    // earlier counts as success.
    if (context == nullptr)
        return appkit::GLESContext::GetCurrent() != nullptr;
    return context->MakeCurrent() == appkit::GLESStatus::Ok;
}

void ClearCurrentContext()
{
    appkit::GLESContext::ClearCurrent();
}

void PresentMainDisplay(const void* frameStats)
{
    ShellNotifyPresent(frameStats);
}

bool RestoreContextIfLost(bool& restored)
{
    restored = false;
    return true;
}

void ReleaseShellBlitQuad()
{
    ShellReleaseShellBlitQuad();
}

void ReleaseShellDisplaySurfaces()
{
    ShellReleaseDisplaySurfaces();
}
