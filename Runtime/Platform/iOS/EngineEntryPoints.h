#pragma once

#include <cstdarg>
#include <cstdint>

struct DisplayBufferDesc;
struct RenderSurfaceBase;
namespace mtl
{
class Texture;
}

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
// The application resigns active: the shell's full-screen movies finish.
void IPhoneFinishVideoPlayback();

// Before each frame: nothing while paused; else the sensors and touches.
void IPhoneUpdateInput();
// The main display's engine surfaces become the device's back buffer; then
// every display surface takes what it draws into.
void IPhoneBeginFrameRendering(void* colorSurface, void* depthSurface);
// With Metal, commits the frame's command buffer when one is open.
void IPhoneEndFrameRendering();
// Each repaint: shows the on-screen keyboard a script opened since the last one.
void IPhoneProcessKeyboardRequest();
// Every later console line goes to the callback instead of stdout (null: stdout again).
void IPhoneSetLogCallback(int (*callback)(int32_t level, const char* format, va_list arguments));
// The main display's surfaces were rebuilt: they become the device's back
// buffer and render target, and their size in pixels the screen size.
void IPhoneSurfaceRecreated(void* colorSurface, void* depthSurface, int width, int height);
// Before the interface turns: the device finishes what it was given.
void IPhoneFlushGraphics();
// The calling (main) thread owns the graphics context until the release:
// only a threaded client hands it over; the direct device keeps it.
void IPhoneAcquireGraphicsOnMainThread();
void IPhoneReleaseGraphicsOnMainThread();

// The OpenGL ES device as the shell's surface code uses it. Without an
// OpenGL ES device they make nothing: null surfaces, false answers.
bool IPhoneHasGLESExtension(const char* name);
// Fills `surface` (a new one when null) over the GL texture or renderbuffer.
RenderSurfaceBase* IPhoneCreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                                 uint32_t renderbuffer, uint32_t format,
                                                 const DisplayBufferDesc& desc);
// A surface with no texture or GL object (a new one when null), on the
// device of the current API.
RenderSurfaceBase* IPhoneResetRenderSurface(RenderSurfaceBase* surface, bool color,
                                            const DisplayBufferDesc& desc);
void IPhoneDestroyRenderSurface(RenderSurfaceBase* surface);
// The Metal device as the shell's surface code uses it; without a Metal
// device they make nothing. A colour surface over `texture` resolving into
// `resolve` (null: none); a depth surface over `depth` with `stencil`.
RenderSurfaceBase* IPhoneCreateColorSurfaceMTL(RenderSurfaceBase* surface, mtl::Texture* texture,
                                               mtl::Texture* resolve, const DisplayBufferDesc& desc);
RenderSurfaceBase* IPhoneCreateDepthSurfaceMTL(RenderSurfaceBase* surface, mtl::Texture* depth,
                                               mtl::Texture* stencil, const DisplayBufferDesc& desc);
// The pair becomes the device's one render target (no mip level or face).
void IPhoneSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The pair is drawn through the shell's existing framebuffer.
void IPhoneRegisterFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// Slot 0 the draw binding, 1 the read binding, through the device's cache.
void IPhoneBindFramebufferGLES(int32_t slot, uint32_t framebuffer);
// Makes the pair the render target and copies the finished frame in
// `source` onto it.
void IPhonePreparePresent(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Before a display's surfaces go: waits for the GPU, then detaches them from
// the cameras that target them.
void IPhoneReleaseSurfaceCameras(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The cameras' side of that, installed by the camera layer (none: nothing).
using ReleaseSurfaceCamerasHook = void (*)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetReleaseSurfaceCamerasHook(ReleaseSurfaceCamerasHook hook);
bool IPhoneIsScreenshotRequested();
void IPhoneCaptureScreenshot();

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
// Whether the device's active colour space is linear (false without a device).
bool IPhoneIsLinearColorSpace();
const char* IPhoneGetLaunchStoryboardName();

// The view's size in pixels with the orientation it shows; answers the
// orientation corrected to the size's shape.
int IPhoneSetScreenSize(int width, int height, int orientation);
int IPhoneGetRequestedOrientation();
bool IPhoneIsAutorotating();
bool IPhoneIsOrientationEnabled(int orientation);
void IPhoneGetRenderingResolution(int* width, int* height);

void IPhoneSetKeyState(int keyCode, bool pressed);
int IPhoneKeyNameToCode(const char* name);
void IPhoneSetJoystickAxis(int joystick, int axis, float value);
