#pragma once

#include <cstdint>

struct ShellKeyboardFunctions;
struct ShellWebConnectionFunctions;

namespace appkit
{
class GLESContext;
class Screen;
class View;
} // namespace appkit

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
    // The graphics API the shell chose (2, 3 OpenGL ES; 4 Metal; 0 none),
    // and why it chose none (each candidate's failure).
    int (*selectedRenderingAPI)() = nullptr;
    const char* (*renderingAPIFailure)() = nullptr;
    // The shell's main view, where touches of registered views are measured.
    appkit::View* (*mainView)() = nullptr;
    // OpenGL ES: the context the shell made when it chose its API, and the
    // main display surface's own context (null before that surface exists).
    appkit::GLESContext* (*masterGLESContext)() = nullptr;
    appkit::GLESContext* (*mainDisplayGLESContext)() = nullptr;
    // A frame begins: every display surface takes what it draws into.
    void (*startFrameRendering)() = nullptr;
    // The device goes away: the shell drops the quad blitter its surfaces
    // use, and the engine surfaces of its displays (their GL objects stay).
    void (*releaseShellBlitQuad)() = nullptr;
    void (*releaseDisplaySurfaces)() = nullptr;
    // A script exception went unhandled on the main thread: the shell ends
    // the process at once. Without a shell the engine goes on.
    void (*abortOnUnhandledException)() = nullptr;
    // The on-screen keyboard; null: none.
    const ShellKeyboardFunctions* keyboard = nullptr;
    // The connection web transfers run over; null: none.
    const ShellWebConnectionFunctions* webConnection = nullptr;
    // The application resigns active: the shell's full-screen movies finish.
    void (*finishVideoPlayback)() = nullptr;
    // Each unpaused frame, after the touches: the shell reads its game controllers.
    void (*readGameControllers)() = nullptr;
    // After the graphics started, and each unpaused frame before the touches:
    // the shell's motion sensors start, and are read.
    void (*startMotionSensors)() = nullptr;
    void (*readMotionSensors)() = nullptr;
    // The number of displays the shell knows; without a shell, the main one.
    int32_t (*displayCount)() = nullptr;
    // The pixel size of the drawing surface the shell keeps for a screen; 0 x 0 for none.
    void (*displaySurfaceSize)(const appkit::Screen& screen, int32_t* width, int32_t* height) = nullptr;
};

void SetShellCallbacks(const ShellCallbacks& callbacks);
const ShellCallbacks& GetShellCallbacks();

void ShellQuitApplication();
void ShellNotifyGfxInited();
void ShellNotifyPresent(const void* frameStats);
void ShellInitMainDisplayRendering();
int32_t ShellSelectedRenderingAPI();
// "" without a shell or a reason.
const char* ShellRenderingAPIFailure();
appkit::View* ShellGetMainView();
appkit::GLESContext* ShellMasterGLESContext();
appkit::GLESContext* ShellMainDisplayGLESContext();
void ShellStartFrameRendering();
void ShellReleaseShellBlitQuad();
void ShellReleaseDisplaySurfaces();
void ShellAbortOnUnhandledException();
// Null without a shell keyboard.
const ShellKeyboardFunctions* ShellKeyboard();
// Null without a shell web connection.
const ShellWebConnectionFunctions* ShellWebConnection();
void ShellFinishVideoPlayback();
void ShellReadGameControllers();
void ShellStartMotionSensors();
void ShellReadMotionSensors();
// 1 without a shell.
int32_t ShellGetDisplayCount();
// 0 x 0 without a shell.
void ShellGetDisplaySurfaceSize(const appkit::Screen& screen, int32_t* width, int32_t* height);
