#pragma once

#include <cstdint>

// The flat entry points through which the application shell drives the
// engine: start-up in stages, one frame per call, focus, pause, quit and
// the small queries and hand-overs of the shell. All run on the main thread.
//
// Start-up order: IPhoneInitCommandLine, IPhoneInitEngine, IPhoneInitGraphics,
// IPhoneStart, then frames; IPhoneCleanup ends the engine. A start-up entry
// that answers false has printed its one-line reason; the host ends the
// process with status 1 (it may call IPhoneCleanup first).

bool IPhoneInitCommandLine(int argc, const char** argv);
// Engine without graphics over <bundlePath>/Data.
bool IPhoneInitEngine(const char* bundlePath);
bool IPhoneInitGraphics();
// Loads the first scene of the build's scene list.
bool IPhoneStart();
void IPhoneRunFrame();
// One frame; when a quit was requested during it, IPhoneCleanup and then
// the shell's quit follow at once.
void IPhonePlayerLoop(bool batchMode);
// "OnApplicationQuit", the engine's shutdown and the final clean-up. Runs
// once per start-up; a second call does nothing.
void IPhoneCleanup();

void IPhoneSendApplicationFocus(bool focus);
// Pauses (state 2) or resumes the player, then writes the preferences out.
void IPhoneSetPausedAndSync(bool paused);
// True only while paused by the application (state 2).
bool IPhoneIsPaused();
// Record the pause and resume that the next frame delivers as "OnApplicationPause".
void IPhoneWillResignActive();
void IPhoneDidBecomeActive();

// Before each frame: nothing while paused; else the sensors and touches.
void IPhoneUpdateInput();
void IPhoneBeginFrameRendering(void* colorSurface, void* depthSurface);
void IPhoneEndFrameRendering();

// The build's graphics APIs as the shell's identifiers (Metal 4, OpenGL ES 3
// and 2), the first maxCount entries, unknown ones skipped; OpenGL ES 2 alone
// when none is left. Answers the number written (0 for maxCount below 1).
int IPhoneSelectRenderingAPIs(int maxCount, int* out);
// The rendering API the shell chose (0 none, 2 and 3 OpenGL ES, 4 Metal).
int IPhoneGetRenderingAPI();
// The target frame rate for the display link: 30 below 1, at most 60.
int IPhoneGetTargetFrameRate();

// Player settings the shell reads (their defaults before the settings load).
bool IPhoneGetDisableDepthAndStencil();
bool IPhoneGetUseOSAutorotation();
int IPhoneGetAccelerometerFrequency();
int IPhoneGetAppInBackgroundBehavior();
// The current quality level's anti-aliasing, else the default; 0 to 4.
int IPhoneGetAntiAliasing(int defaultValue);
const char* IPhoneGetLaunchStoryboardName();

void IPhoneSetScreenSize(int width, int height, int orientation);
int IPhoneGetRequestedOrientation();
bool IPhoneIsAutorotating();
bool IPhoneIsOrientationEnabled(int orientation);
void IPhoneGetRenderingResolution(int* width, int* height);

void IPhoneSetKeyState(int keyCode, bool pressed);
int IPhoneKeyNameToCode(const char* name);
void IPhoneSetJoystickAxis(int joystick, int axis, float value);
