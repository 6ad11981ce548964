#pragma once

#include <cstdint>

namespace appkit
{
class View;
}

// The engine's calls back into the application shell. The shell installs its
// functions when it starts; the engine library never links the shell, and
// without a shell (tests, tools) every call does nothing and answers 0/null.
struct ShellCallbacks
{
    // The engine has quit and shut down: the shell ends the application.
    void (*quitApplication)() = nullptr;
    // The graphics device exists: the shell sets up its drawing for the chosen API.
    void (*notifyGfxInited)() = nullptr;
    // The device presents a frame; the statistics record is the device's.
    void (*notifyPresent)(const void* frameStats) = nullptr;
    // The device is being created: the main display builds its surface.
    void (*initMainDisplayRendering)() = nullptr;
    // The graphics API the shell chose (2, 3 OpenGL ES; 4 Metal; 0 none).
    int (*selectedRenderingAPI)() = nullptr;
    // The shell's main view, where touches of registered views are measured.
    appkit::View* (*mainView)() = nullptr;
    // A script exception went unhandled on the main thread: the shell ends
    // the process at once. Without a shell the engine goes on.
    void (*abortOnUnhandledException)() = nullptr;
};

void SetShellCallbacks(const ShellCallbacks& callbacks);
const ShellCallbacks& GetShellCallbacks();

void ShellQuitApplication();
void ShellNotifyGfxInited();
void ShellNotifyPresent(const void* frameStats);
void ShellInitMainDisplayRendering();
int32_t ShellSelectedRenderingAPI();
appkit::View* ShellGetMainView();
void ShellAbortOnUnhandledException();
