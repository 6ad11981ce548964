/*
 * Holds the process's one table of shell functions and wraps each entry in a call that tolerates
 * its absence. The shell fills the table through SetShellCallbacks; engine code then calls the
 * wrappers without testing for a shell. Commands without a function do nothing, and queries answer
 * a neutral value.
 */
#include "Runtime/Platform/iOS/ShellCallbacks.h"

namespace
{
ShellCallbacks s_Callbacks;
}

// The whole table is replaced, not merged: a function left null in the new one is switched off
// even if the earlier table had it. The keyboard and web connection tables are kept as pointers
// only, so they must outlive their use here.
void SetShellCallbacks(const ShellCallbacks& callbacks)
{
    s_Callbacks = callbacks;
}

// This refers to the live table, so a later SetShellCallbacks changes what the caller sees through
// it.
const ShellCallbacks& GetShellCallbacks()
{
    return s_Callbacks;
}

void ShellQuitApplication()
{
    if (s_Callbacks.quitApplication != nullptr)
        s_Callbacks.quitApplication();
}

void ShellNotifyGfxInited()
{
    if (s_Callbacks.notifyGfxInited != nullptr)
        s_Callbacks.notifyGfxInited();
}

void ShellNotifyPresent(const void* frameStats)
{
    if (s_Callbacks.notifyPresent != nullptr)
        s_Callbacks.notifyPresent(frameStats);
}

void ShellInitMainDisplayRendering()
{
    if (s_Callbacks.initMainDisplayRendering != nullptr)
        s_Callbacks.initMainDisplayRendering();
}

int32_t ShellSelectedRenderingAPI()
{
    // 0 is also the shell's own answer when it chose no API, so callers handle both cases alike.
    return s_Callbacks.selectedRenderingAPI != nullptr ? s_Callbacks.selectedRenderingAPI() : 0;
}

const char* ShellRenderingAPIFailure()
{
    // The function may be absent or may itself answer null; both end as the empty text, so callers
    // can print the result unchecked.
    const char* why =
        s_Callbacks.renderingAPIFailure != nullptr ? s_Callbacks.renderingAPIFailure() : nullptr;
    return why != nullptr ? why : "";
}

appkit::View* ShellGetMainView()
{
    return s_Callbacks.mainView != nullptr ? s_Callbacks.mainView() : nullptr;
}

appkit::GLESContext* ShellMasterGLESContext()
{
    return s_Callbacks.masterGLESContext != nullptr ? s_Callbacks.masterGLESContext() : nullptr;
}

appkit::GLESContext* ShellMainDisplayGLESContext()
{
    return s_Callbacks.mainDisplayGLESContext != nullptr ? s_Callbacks.mainDisplayGLESContext() : nullptr;
}

void ShellStartFrameRendering()
{
    if (s_Callbacks.startFrameRendering != nullptr)
        s_Callbacks.startFrameRendering();
}

void ShellReleaseShellBlitQuad()
{
    if (s_Callbacks.releaseShellBlitQuad != nullptr)
        s_Callbacks.releaseShellBlitQuad();
}

void ShellReleaseDisplaySurfaces()
{
    if (s_Callbacks.releaseDisplaySurfaces != nullptr)
        s_Callbacks.releaseDisplaySurfaces();
}

void ShellAbortOnUnhandledException()
{
    if (s_Callbacks.abortOnUnhandledException != nullptr)
        s_Callbacks.abortOnUnhandledException();
}

const ShellKeyboardFunctions* ShellKeyboard()
{
    return s_Callbacks.keyboard;
}

const ShellWebConnectionFunctions* ShellWebConnection()
{
    return s_Callbacks.webConnection;
}

void ShellFinishVideoPlayback()
{
    if (s_Callbacks.finishVideoPlayback != nullptr)
        s_Callbacks.finishVideoPlayback();
}

void ShellReadGameControllers()
{
    if (s_Callbacks.readGameControllers != nullptr)
        s_Callbacks.readGameControllers();
}

void ShellStartMotionSensors()
{
    if (s_Callbacks.startMotionSensors != nullptr)
        s_Callbacks.startMotionSensors();
}

void ShellReadMotionSensors()
{
    if (s_Callbacks.readMotionSensors != nullptr)
        s_Callbacks.readMotionSensors();
}

int32_t ShellGetDisplayCount()
{
    // The main display counts even when there is no shell to ask.
    return s_Callbacks.displayCount != nullptr ? s_Callbacks.displayCount() : 1;
}

void ShellGetDisplaySurfaceSize(const appkit::Screen& screen, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    // The size is zeroed beforehand, so a shell function that writes nothing still leaves 0 x 0.
    // Both pointers must be valid.
    if (s_Callbacks.displaySurfaceSize != nullptr)
        s_Callbacks.displaySurfaceSize(screen, width, height);
}
