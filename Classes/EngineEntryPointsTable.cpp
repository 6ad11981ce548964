/*
 * Gathers the engine's entry points into one ShellEngine, a struct of function pointers through
 * which the shell's classes can call the engine without naming its functions. The single function
 * here takes addresses and runs none of the entry points, so building the table does not start the
 * engine. KeyboardDelegate is one user of such a table: it tests a pointer for null and then calls
 * through it.
 */
#include "Classes/ShellEngine.h"
#include "Runtime/Platform/iOS/AdEntryPoints.h"
#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/InputEntryPoints.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Runtime/SceneManager/PlayerPause.h"

// Returned by value, so the caller holds a copy of its own, and a later change to that copy does
// not reach other tables built here.
ShellEngine EngineEntryPointsTable()
{
    // Value-initialised, so a field that gets no assignment below is null and not garbage. Callers
    // that test a field before the call depend on this.
    ShellEngine e{};
    e.initCommandLine = &IPhoneInitCommandLine;
    e.initEngine = &IPhoneInitEngine;
    e.initGraphics = &IPhoneInitGraphics;
    e.start = &IPhoneStart;
    e.runFrame = &IPhoneRunFrame;
    e.cleanup = &IPhoneCleanup;
    e.sendApplicationFocus = &IPhoneSendApplicationFocus;
    e.setPausedAndSync = &IPhoneSetPausedAndSync;
    e.isPaused = &IPhoneIsPaused;
    // The field takes a state alone while SetPlayerPause is given two arguments, so a small
    // wrapper fixes the second to true. It must capture nothing: only then does a lambda convert
    // to a plain function pointer.
    e.setPlayerPause = [](int32_t state) { SetPlayerPause(state, true); };
    e.willResignActive = &IPhoneWillResignActive;
    e.didBecomeActive = &IPhoneDidBecomeActive;
    e.finishVideoPlayback = &IPhoneFinishVideoPlayback;
    e.updateInput = &IPhoneUpdateInput;
    e.beginFrameRendering = &IPhoneBeginFrameRendering;
    e.endFrameRendering = &IPhoneEndFrameRendering;
    e.processKeyboardRequest = &IPhoneProcessKeyboardRequest;
    e.setLogCallback = &IPhoneSetLogCallback;
    // KeyboardDelegate calls this for each toolbar it creates and the next one for both when it is
    // destroyed, so the two belong together.
    e.addTouchPassView = &IPhoneAddTouchPassView;
    e.removeTouchPassView = &IPhoneRemoveTouchPassView;
    e.selectRenderingAPIs = &IPhoneSelectRenderingAPIs;
    e.getTargetFrameRate = &IPhoneGetTargetFrameRate;
    e.getAppInBackgroundBehavior = &IPhoneGetAppInBackgroundBehavior;
    e.getDisableDepthAndStencil = &IPhoneGetDisableDepthAndStencil;
    e.setScreenSize = &IPhoneSetScreenSize;
    e.surfaceRecreated = &IPhoneSurfaceRecreated;
    e.flushGraphics = &IPhoneFlushGraphics;
    e.acquireGraphicsOnMainThread = &IPhoneAcquireGraphicsOnMainThread;
    e.releaseGraphicsOnMainThread = &IPhoneReleaseGraphicsOnMainThread;
    e.getAntiAliasing = &IPhoneGetAntiAliasing;
    e.isLinearColorSpace = &IPhoneIsLinearColorSpace;
    e.getRenderingResolution = &IPhoneGetRenderingResolution;
    e.getRequestedOrientation = &IPhoneGetRequestedOrientation;
    e.isAutorotating = &IPhoneIsAutorotating;
    e.isOrientationEnabled = &IPhoneIsOrientationEnabled;
    e.getLaunchStoryboardName = &IPhoneGetLaunchStoryboardName;
    e.touchesBegan = &IPhoneTouchesBegan;
    e.touchesMoved = &IPhoneTouchesMoved;
    e.touchesEnded = &IPhoneTouchesEnded;
    e.touchesCancelled = &IPhoneTouchesCancelled;
    e.setKeyState = &IPhoneSetKeyState;
    e.keyNameToCode = &IPhoneKeyNameToCode;
    e.hasGLESExtension = &IPhoneHasGLESExtension;
    // Creation is split by graphics API, with one entry for GLES and separate colour and depth
    // entries for Metal.
    e.createRenderSurfaceGLES = &IPhoneCreateRenderSurfaceGLES;
    e.createColorSurfaceMTL = &IPhoneCreateColorSurfaceMTL;
    e.createDepthSurfaceMTL = &IPhoneCreateDepthSurfaceMTL;
    e.setRenderTarget = &IPhoneSetRenderTarget;
    e.resetRenderSurface = &IPhoneResetRenderSurface;
    e.destroyRenderSurface = &IPhoneDestroyRenderSurface;
    e.registerFramebufferGLES = &IPhoneRegisterFramebufferGLES;
    e.bindFramebufferGLES = &IPhoneBindFramebufferGLES;
    e.preparePresent = &IPhonePreparePresent;
    e.releaseSurfaceCameras = &IPhoneReleaseSurfaceCameras;
    e.isScreenshotRequested = &IPhoneIsScreenshotRequested;
    e.captureScreenshot = &IPhoneCaptureScreenshot;
    e.updateDisplayList = &IPhoneUpdateDisplayList;
    // These four targets lack the IPhone prefix of their neighbours, so a search for that prefix
    // misses them.
    e.storeReceivedLocalNotification = &StoreReceivedLocalNotification;
    e.storeReceivedRemoteNotification = &StoreReceivedRemoteNotification;
    e.storeDeviceToken = &StoreDeviceToken;
    e.storeRemoteRegistrationError = &StoreRemoteRegistrationError;
    e.adBannerActionFinished = &IPhoneADBannerActionFinished;
    e.adBannerLoaded = &IPhoneADBannerLoaded;
    e.adBannerFailed = &IPhoneADBannerFailed;
    e.adInterstitialLoaded = &IPhoneADInterstitialLoaded;
    e.adInterstitialActionBegins = &IPhoneADInterstitialActionBegins;
    e.setJoystickAxis = &IPhoneSetJoystickAxis;
    e.queueAcceleration = &IPhoneQueueAcceleration;
    e.setGyroRotationRate = &IPhoneSetGyroRotationRate;
    e.setGyroRotationRateUnbiased = &IPhoneSetGyroRotationRateUnbiased;
    e.setGyroUserAcceleration = &IPhoneSetGyroUserAcceleration;
    e.setGyroGravity = &IPhoneSetGyroGravity;
    e.setGyroAttitude = &IPhoneSetGyroAttitude;
    e.setLastLocation = &IPhoneSetLastLocation;
    e.setLastHeading = &IPhoneSetLastHeading;
    return e;
}
