#pragma once

#include "Platform/AppKitLinux/LocalNotification.h"
#include "Platform/AppKitLinux/PropertyList.h"
#include "Platform/AppKitLinux/Touch.h"
#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace appkit
{
class View;
}
namespace mtl
{
class Texture;
}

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
    // The player pause state (0 running, 1 paused, 2 paused by the
    // application), its callbacks run; the preferences are not written.
    void (*setPlayerPause)(int32_t state);
    void (*willResignActive)();
    void (*didBecomeActive)();
    // Null in a host that has none.
    void (*finishVideoPlayback)();
    void (*updateInput)();
    void (*beginFrameRendering)(void* colorSurface, void* depthSurface);
    void (*endFrameRendering)();
    // Each repaint, before the frame: a keyboard a script opened shows.
    void (*processKeyboardRequest)();
    void (*setLogCallback)(int (*callback)(int32_t level, const char* format, va_list arguments));
    // Views whose touches the engine must not see (mode 0) or measures in the main view (1).
    void (*addTouchPassView)(const appkit::View* view, int32_t mode);
    void (*removeTouchPassView)(const appkit::View* view);
    int (*selectRenderingAPIs)(int maxCount, int* out);
    int (*getTargetFrameRate)();
    int (*getAppInBackgroundBehavior)();
    bool (*getDisableDepthAndStencil)();
    // Answers the orientation corrected to the size's shape.
    int (*setScreenSize)(int width, int height, int orientation);
    // What the main view's surface and orientation follow.
    void (*surfaceRecreated)(void* colorSurface, void* depthSurface, int width, int height);
    void (*flushGraphics)();
    // Around the shell's own OpenGL ES work on the main thread: with a render
    // worker driving the device, the worker hands its context over and takes
    // it back at the end (the pair nests); with the direct device, nothing.
    void (*acquireGraphicsOnMainThread)();
    void (*releaseGraphicsOnMainThread)();
    int (*getAntiAliasing)(int defaultValue);
    bool (*isLinearColorSpace)();
    void (*getRenderingResolution)(int* width, int* height);
    int (*getRequestedOrientation)();
    bool (*isAutorotating)();
    bool (*isOrientationEnabled)(int orientation);
    // Null when the bundle names no launch storyboard.
    const char* (*getLaunchStoryboardName)();
    void (*touchesBegan)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesMoved)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesEnded)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*touchesCancelled)(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
    void (*setKeyState)(int keyCode, bool pressed);
    int (*keyNameToCode)(const char* name);
    // The OpenGL ES display surfaces' engine side.
    bool (*hasGLESExtension)(const char* name);
    RenderSurfaceBase* (*createRenderSurfaceGLES)(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                                  uint32_t renderbuffer, uint32_t format,
                                                  const DisplayBufferDesc& desc);
    RenderSurfaceBase* (*resetRenderSurface)(RenderSurfaceBase* surface, bool color,
                                             const DisplayBufferDesc& desc);
    void (*destroyRenderSurface)(RenderSurfaceBase* surface);
    void (*registerFramebufferGLES)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    RenderSurfaceBase* (*createColorSurfaceMTL)(RenderSurfaceBase* surface, mtl::Texture* texture,
                                                mtl::Texture* resolve, const DisplayBufferDesc& desc);
    RenderSurfaceBase* (*createDepthSurfaceMTL)(RenderSurfaceBase* surface, mtl::Texture* depth,
                                                mtl::Texture* stencil, const DisplayBufferDesc& desc);
    void (*setRenderTarget)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void (*bindFramebufferGLES)(int32_t slot, uint32_t framebuffer);
    void (*preparePresent)(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void (*releaseSurfaceCameras)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    bool (*isScreenshotRequested)();
    void (*captureScreenshot)();
    // The engine's list of displays.
    void (*updateDisplayList)(DisplayAvailableQuery displayAvailable);
    // Platform services: the notification store, ad events, sensors.
    void (*storeReceivedLocalNotification)(const appkit::LocalNotification& notification);
    void (*storeReceivedRemoteNotification)(const appkit::PropertyList& payload);
    void (*storeDeviceToken)(const std::vector<uint8_t>& token);
    void (*storeRemoteRegistrationError)(const std::optional<std::string>& description);
    void (*adBannerActionFinished)();
    void (*adBannerLoaded)();
    void (*adBannerFailed)();
    void (*adInterstitialLoaded)();
    void (*adInterstitialActionBegins)();
    void (*setJoystickAxis)(int joystick, int axis, float value);
    void (*queueAcceleration)(float x, float y, float z, double timestamp);
    void (*setGyroRotationRate)(float x, float y, float z);
    void (*setGyroRotationRateUnbiased)(float x, float y, float z);
    void (*setGyroUserAcceleration)(float x, float y, float z);
    void (*setGyroGravity)(float x, float y, float z);
    void (*setGyroAttitude)(float x, float y, float z, float w);
    void (*setLastLocation)(double timestamp, float latitude, float longitude, float altitude,
                            float horizontalAccuracy, float verticalAccuracy);
    void (*setLastHeading)(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                           double timestamp);
};

// The engine's entry points.
ShellEngine EngineEntryPointsTable();
const ShellEngine& GetShellEngine();
// Replaces the table (a test's host); EngineEntryPointsTable() puts the engine back.
void SetShellEngine(const ShellEngine& engine);
