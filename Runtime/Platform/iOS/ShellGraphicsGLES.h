#pragma once

#include "Platform/AppKitLinux/GLESContext.h"

#include <cstdint>

// The shell's OpenGL ES contexts and presentation as the graphics device
// uses them, over the shell's callbacks. Without a shell (tests, tools) the
// context current on the calling thread stands in for the master and the
// main display's context, and presenting reaches no one.

// The context current on the calling thread, the key of per-context state.
appkit::GLESContext* GetCurrentGLContext();
// The API the shell made its master context with (2 or 3); without one, the
// shell's selected API.
int32_t GetSelectedGLESAPI();
// With the shell's master context, the main display makes its surface; then
// the main context becomes current (MakeMainContextCurrent), the answer.
bool CreateMasterGraphicsContext();
// The main display's context (the master one before the display has a
// surface) current on the calling thread; false when that fails. With
// neither, whether a context is current already.
bool MakeMainContextCurrent();
void ClearCurrentContext();
// Hands the finished frame, with the device's statistics, to the shell,
// which presents the main display.
void PresentMainDisplay(const void* frameStats);
// Contexts are not lost here: answers true with `restored` false.
bool RestoreContextIfLost(bool& restored);
// The shell drops the quad blitter its surface code keeps.
void ReleaseShellBlitQuad();
// The shell destroys the engine surfaces of its displays, which the device
// made, before the device goes.
void ReleaseShellDisplaySurfaces();
