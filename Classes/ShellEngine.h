#pragma once

#include "Platform/AppKitLinux/Touch.h"

// The engine entry points the shell calls, as one table. The shell reaches
// the engine only through it; the default table is the engine's own entry
// points, and tests put a recording host in its place.
struct ShellEngine
{
    bool (*initCommandLine)(int argc, const char** argv);
    bool (*initEngine)(const char* bundlePath);
    bool (*initGraphics)();
    bool (*start)();
    void (*runFrame)();
    void (*cleanup)();
    void (*sendApplicationFocus)(bool focus);
    void (*setPausedAndSync)(bool paused);
    bool (*isPaused)();
    void (*willResignActive)();
    void (*didBecomeActive)();
    void (*updateInput)();
    void (*beginFrameRendering)(void* colorSurface, void* depthSurface);
    void (*endFrameRendering)();
    int (*selectRenderingAPIs)(int maxCount, int* out);
    int (*getTargetFrameRate)();
    int (*getAppInBackgroundBehavior)();
    void (*setScreenSize)(int width, int height, int orientation);
    void (*touchesBegan)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesMoved)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesEnded)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesCancelled)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*setKeyState)(int keyCode, bool pressed);
    int (*keyNameToCode)(const char* name);
};

// The engine's entry points.
ShellEngine EngineEntryPointsTable();
const ShellEngine& GetShellEngine();
// Replaces the table (a test's host); EngineEntryPointsTable() puts the engine back.
void SetShellEngine(const ShellEngine& engine);
