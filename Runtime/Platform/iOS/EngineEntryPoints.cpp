/*
 * Turns the shell's flat calls into calls on the engine's player, input, screen and graphics code.
 * The start-up stages share the saved arguments and two flags that tell the clean-up what there is
 * to undo. Graphics calls look up the installed device table each time they run, and where both
 * devices are handled Metal is asked first. Without a table they skip the device work, and
 * settings queries without settings answer a default, so the shell may call them early.
 */
#include "Runtime/Platform/iOS/EngineEntryPoints.h"

#include <algorithm>
#include <string>

#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/AssetCatalogFileSystem.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Platform/iOS/ApplicationInfo.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsMetal.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/ApplicationLifecycle.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/SceneManager/PlayerPause.h"

namespace
{
// Set when a start-up begins, cleared by the one clean-up that follows it:
// the engine's own quit and the shell's terminate may both ask for it.
bool s_CleanupDue = false;
// Lets the clean-up tell a start-up that stopped before the mount from one that got past it, so it
// does not unmount a catalog that was not mounted.
bool s_AssetCatalogMounted = false;
// The process's arguments, for the scripting runtime's start.
int s_ArgumentCount = 0;
// Just the pointer is kept, so the caller's array must stay valid at least until IPhoneInitEngine
// has passed it on.
const char** s_ArgumentVector = nullptr;

// The orientations automatic rotation may reach, and the one asked for first, from the player settings.
void ApplyStartupScreenOrientation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    ScreenManager* screen = GetScreenManagerPtr();
    // With either object absent the screen keeps the orientation state it has, and start-up goes
    // on.
    if (settings == nullptr || screen == nullptr)
        return;
    screen->ApplyAllowedOrientationsFromSettings(*settings);
    screen->RequestDefaultOrientation(settings->defaultScreenOrientation);
}

int ShellAPIFromBuildAPI(int32_t buildAPI)
{
    // The 0 for a value without a shell identifier matters: IPhoneSelectRenderingAPIs tests the
    // answer as a condition and skips such entries. A build list of 16, 11, 8 becomes 4, 3, 2.
    switch (buildAPI)
    {
    case 16:
        return 4;
    case 11:
        return 3;
    case 8:
        return 2;
    default:
        return 0;
    }
}

bool StartupFailed(const char* reason)
{
    ConsolePrintf("   %s\n", reason);
    // The constant answer lets a start-up stage print its reason and fail in a single return
    // statement.
    return false;
}

// Why no device was made: the shell's reason when it chose no API, else
// the device of the API it chose did not start on what the shell made.
std::string DeviceFailureReason()
{
    const int32_t api = ShellSelectedRenderingAPI();
    if (api == 0)
    {
        const std::string why = ShellRenderingAPIFailure();
        return why.empty() ? "the shell chose no graphics API" : why;
    }
    // A choice of 3 gives "the OpenGL ES 3 device did not start on the shell's context"; a number
    // other than 2, 3 or 4 falls through to the last line.
    if (api == 2 || api == 3)
        return "the OpenGL ES " + std::to_string(api) + " device did not start on the shell's context";
    if (api == 4)
        return "the Metal device did not start on the shell's device";
    return "no device is built for graphics API " + std::to_string(api);
}

} // namespace

bool IPhoneInitCommandLine(int argc, const char** argv)
{
    // Raised before the engine is touched, so that a start-up which fails part way can still be
    // cleaned up.
    s_CleanupDue = true;
    s_ArgumentCount = argc;
    s_ArgumentVector = argv;
    PlayerPreInitialize();
    SetupCommandLine(argc, argv);
    return true;
}

bool IPhoneInitEngine(const char* bundlePath)
{
    InstallPlayerPlatformHooksIPhone();
    // Raised here too, so that a start-up entered at this stage also gets its clean-up.
    s_CleanupDue = true;
    // For a bundle at /App the data folder is /App/Data and the managed folder /App/Data/Managed.
    const std::string dataFolder = AppendPathName(bundlePath, "Data");
    const String managedFolder(AppendPathName(dataFolder, "Managed").c_str());
    if (!InitializeScriptingRuntime(managedFolder, managedFolder, s_ArgumentCount, s_ArgumentVector))
        return StartupFailed("CALVEX initialization failed");
    MountAssetCatalog(GetAssetCatalogFolder(bundlePath).c_str());
    // Set right after the mount and not at the end of the stage, because the engine start below
    // may still fail and the clean-up must then unmount.
    s_AssetCatalogMounted = true;
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), bundlePath))
        return StartupFailed("engine initialization failed");
    ApplyStartupScreenOrientation();
    return true;
}

bool IPhoneInitGraphics()
{
    // The joined reason is a temporary string that lives until StartupFailed has returned, which
    // is long enough for the print.
    if (!InitializePlayerGfxDevice(0))
        return StartupFailed(("gfx device initialization failed: " + DeviceFailureReason()).c_str());
    // The shell hears of the device before the engine's own graphics start, so it has been told
    // even when one of the next two steps fails.
    ShellNotifyGfxInited();
    if (!PlayerInitEngineGraphics())
        return StartupFailed("gfx initialization failed");
    if (!PlayerScriptAssembliesLoaded())
        return StartupFailed("the game's script assemblies did not load");
    // The steps that can fail the stage are behind this point, so sensors and touch input are not
    // started for a player that cannot run.
    ShellStartMotionSensors();
    InitTouchInput();
    return true;
}

bool IPhoneStart()
{
    if (!PlayerStartFirstScene())
        return StartupFailed("first scene failed to load");
    if (HasPlayerGfxDevice())
        GetPlayerGfxDevice().BeginStatsTiming();
    return true;
}

void IPhoneRunFrame()
{
    IPhonePlayerLoop(false);
}

void IPhonePlayerLoop(bool batchMode)
{
    PlayerLoop(batchMode, !batchMode);
    // Looked up after the frame, because a quit may be requested during it. Without an input
    // manager no quit is seen and frames go on.
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    // The engine is shut down before the shell is asked to quit. If that quit leads back to
    // IPhoneCleanup, the lowered flag makes the second call return at once.
    IPhoneCleanup();
    ShellQuitApplication();
}

void IPhoneCleanup()
{
    if (!s_CleanupDue)
        return;
    // Lowered before the shutdown work starts, so a call that arrives while it is still running
    // does not shut the player down twice.
    s_CleanupDue = false;
    if (s_AssetCatalogMounted)
    {
        // The catalog goes before the player does, so code run by PlayerShutdown cannot count on
        // files from it.
        UnmountAssetCatalog();
        s_AssetCatalogMounted = false;
    }
    PlayerShutdown(true);
    PlayerFinalShutdown();
}

void IPhoneSendApplicationFocus(bool focus)
{
    SendApplicationFocus(focus);
}

void IPhoneSetPausedAndSync(bool paused)
{
    SetPlayerPause(paused ? kPlayerPausedByApplication : kPlayerRunning, true);
    // The write follows the state change, so preferences stored during that change are included.
    // It happens on resuming as well as on pausing.
    PlayerPrefsIPhone::Sync();
}

bool IPhoneIsPaused()
{
    return GetPlayerPause() == kPlayerPausedByApplication;
}

void IPhoneWillResignActive()
{
    SetPendingShellEvent(kShellEventApplicationPaused);
}

void IPhoneDidBecomeActive()
{
    SetPendingShellEvent(kShellEventApplicationResumed);
}

void IPhoneFinishVideoPlayback()
{
    ShellFinishVideoPlayback();
}

void IPhoneUpdateInput()
{
    // Any state other than running stops input. That is wider than IPhoneIsPaused, which answers
    // true for the application's pause alone.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    ShellReadMotionSensors();
    ProcessTouchesForFrame();
}

void IPhoneBeginFrameRendering(void* colorSurface, void* depthSurface)
{
    auto* color = static_cast<RenderSurfaceBase*>(colorSurface);
    auto* depth = static_cast<RenderSurfaceBase*>(depthSurface);
    // An installed Metal table rules out the OpenGL ES branch even when the colour surface is
    // null; the back buffer then stays as it was. A null depth surface is passed on to the device.
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
    {
        if (color != nullptr)
            metal->setBackBuffer(color, depth);
    }
    else if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
             gles != nullptr && color != nullptr)
        gles->setBackBuffer(color, depth);
    // Runs after the back buffer is set, and also when there was no device or colour surface to
    // set it with.
    ShellStartFrameRendering();
}

void IPhoneEndFrameRendering()
{
    const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal();
    if (metal == nullptr)
        return;
    // A render worker driving the device hands it to this thread for the commit.
    IPhoneAcquireGraphicsOnMainThread();
    // The commit must stay between the acquire and the release. An early return added here would
    // skip the release and leave the device with this thread.
    metal->commitFrame();
    IPhoneReleaseGraphicsOnMainThread();
}

void IPhoneSurfaceRecreated(void* colorSurface, void* depthSurface, int width, int height)
{
    auto* color = static_cast<RenderSurfaceBase*>(colorSurface);
    auto* depth = static_cast<RenderSurfaceBase*>(depthSurface);
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
    {
        if (color != nullptr)
            metal->setBackBuffer(color, depth);
    }
    else if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
             gles != nullptr && color != nullptr)
        gles->setBackBuffer(color, depth);
    // The screen size is applied even when no back buffer could be set, so it follows the view
    // without a device too.
    SetScreenSizeFromSurface(width, height);
}

void IPhoneProcessKeyboardRequest()
{
    ProcessKeyboardShowRequest();
}

void IPhoneSetLogCallback(int (*callback)(int32_t level, const char* format, va_list arguments))
{
    SetConsolePrintHook(callback);
}

void IPhoneFlushGraphics()
{
    // Of the two tables the OpenGL ES one has a finish call; with Metal installed alone this
    // returns without waiting.
    if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES())
        gles->finish();
}

void IPhoneAcquireGraphicsOnMainThread()
{
    if (HasPlayerGfxDevice())
        GetPlayerGfxDevice().AcquireOnMainThread();
}

void IPhoneReleaseGraphicsOnMainThread()
{
    // The device is looked up again and not remembered from the acquire, so a release after the
    // device has gone does nothing.
    if (HasPlayerGfxDevice())
        GetPlayerGfxDevice().ReleaseOnMainThread();
}

bool IPhoneHasGLESExtension(const char* name)
{
    const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
    // The checks run from left to right, so the device is not asked when the table or the name is
    // null.
    return gles != nullptr && name != nullptr && gles->hasExtension(name);
}

RenderSurfaceBase* IPhoneCreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                                 uint32_t renderbuffer, uint32_t format,
                                                 const DisplayBufferDesc& desc)
{
    const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
    // Without a table the answer is null and the given surface is neither changed nor freed, so a
    // caller that overwrites its own pointer with the answer loses that surface.
    return gles != nullptr ? gles->createRenderSurface(surface, color, texture, renderbuffer, format, desc)
                           : nullptr;
}

RenderSurfaceBase* IPhoneCreateColorSurfaceMTL(RenderSurfaceBase* surface, mtl::Texture* texture,
                                               mtl::Texture* resolve, const DisplayBufferDesc& desc)
{
    const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal();
    // The true marks a colour surface, which makes the second texture its resolve target. The
    // depth version below passes false, and its second texture is the stencil.
    return metal != nullptr ? metal->createSurface(surface, true, texture, resolve, desc) : nullptr;
}

RenderSurfaceBase* IPhoneCreateDepthSurfaceMTL(RenderSurfaceBase* surface, mtl::Texture* depth,
                                               mtl::Texture* stencil, const DisplayBufferDesc& desc)
{
    const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal();
    return metal != nullptr ? metal->createSurface(surface, false, depth, stencil, desc) : nullptr;
}

void IPhoneSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
        metal->setRenderTarget(color, depth);
}

RenderSurfaceBase* IPhoneResetRenderSurface(RenderSurfaceBase* surface, bool color,
                                            const DisplayBufferDesc& desc)
{
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
        return metal->resetRenderSurface(surface, color, desc);
    const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
    return gles != nullptr ? gles->resetRenderSurface(surface, color, desc) : nullptr;
}

void IPhoneDestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The device is picked by the table installed now, not by which one made the surface. Surfaces
    // must therefore be destroyed before their device's table is replaced or removed.
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
        metal->destroyRenderSurface(surface);
    else if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES())
        gles->destroyRenderSurface(surface);
}

void IPhoneRegisterFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
        gles != nullptr && color != nullptr)
        gles->registerFramebuffer(color, depth, framebuffer);
}

void IPhoneBindFramebufferGLES(int32_t slot, uint32_t framebuffer)
{
    if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES())
        gles->bindFramebuffer(slot, framebuffer);
}

void IPhonePreparePresent(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Source and colour are both required for the copy; a null depth is passed through.
    if (source == nullptr || color == nullptr)
        return;
    if (const DisplaySurfaceCallsMetal* metal = GetDisplaySurfaceCallsMetal())
        metal->copyToSurface(source, color, depth);
    else if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES())
        gles->copyToSurface(source, color, depth);
}

namespace
{
ReleaseSurfaceCamerasHook s_ReleaseSurfaceCameras = nullptr;
}

void SetReleaseSurfaceCamerasHook(ReleaseSurfaceCamerasHook hook)
{
    s_ReleaseSurfaceCameras = hook;
}

void IPhoneReleaseSurfaceCameras(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The wait comes before the hook, so OpenGL ES work already given is done when the cameras let
    // go of the surfaces. The hook itself runs with either device.
    if (const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES())
        gles->finish();
    if (s_ReleaseSurfaceCameras != nullptr)
        s_ReleaseSurfaceCameras(color, depth);
}

bool IPhoneIsScreenshotRequested()
{
    return IsScreenshotRequested();
}

void IPhoneCaptureScreenshot()
{
    CaptureRequestedScreenshot();
}

int IPhoneSelectRenderingAPIs(int maxCount, int* out)
{
    // Protects the fallback below as well: with no room in the array even its single entry would
    // be written past the end.
    if (maxCount < 1)
        return 0;
    int written = 0;
    if (const BuildSettings* settings = GetBuildSettingsIfExists())
    {
        // The list is cut to maxCount before unknown values are skipped, so the answer can be
        // shorter than the room given. With maxCount 2 and a list of 5, 16, 8 the loop sees 5 and
        // 16 and writes just 4.
        const size_t count = std::min(size_t(maxCount), settings->m_GraphicsAPIs.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (const int api = ShellAPIFromBuildAPI(settings->m_GraphicsAPIs[i]))
                out[written++] = api;
        }
    }
    // Covers absent settings, an empty list and a list with no known value, so a caller with room
    // gets at least one API.
    if (written == 0)
        out[written++] = 2;
    return written;
}

int IPhoneGetRenderingAPI()
{
    return ShellSelectedRenderingAPI();
}

int IPhoneGetTargetFrameRate()
{
    const int32_t rate = GetTargetFrameRate();
    // A rate of -1 or 0 gives 30, 45 stays 45 and 120 becomes 60.
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}

bool IPhoneGetDisableDepthAndStencil()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool IPhoneGetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // The fallback reads a freshly constructed settings object, so it follows the default declared
    // there and needs no second copy of the value here.
    return settings != nullptr ? settings->useOSAutorotation : PlayerSettingsFields().useOSAutorotation;
}

int IPhoneGetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->accelerometerFrequency
                               : PlayerSettingsFields().accelerometerFrequency;
}

int IPhoneGetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

int IPhoneGetAntiAliasing(int defaultValue)
{
    const QualitySetting* level = CurrentQualityLevel();
    const int value = level != nullptr ? level->antiAliasing : defaultValue;
    // The caller's default is clamped as well. A level of 8 gives 4 and -1 gives 0, while 3 stays
    // 3: the value is limited, not rounded to a power of two.
    return std::clamp(value, 0, 4);
}

bool IPhoneIsLinearColorSpace()
{
    const DisplaySurfaceCallsGLES* gles = GetDisplaySurfaceCallsGLES();
    // Compared with 1 because the call can also answer -1 for absent settings, which a plain truth
    // test would take for linear.
    return gles != nullptr && gles->activeColorSpace() == 1;
}

const char* IPhoneGetLaunchStoryboardName()
{
    return GetLaunchStoryboardName();
}

int IPhoneSetScreenSize(int width, int height, int orientation)
{
    return UpdateScreenFromSurfaceSize(width, height, orientation);
}

int IPhoneGetRequestedOrientation()
{
    return GetRequestedOrientationResolved();
}

bool IPhoneIsAutorotating()
{
    return IsScreenAutorotating();
}

bool IPhoneIsOrientationEnabled(int orientation)
{
    return IsOrientationEnabled(orientation);
}

void IPhoneGetRenderingResolution(int* width, int* height)
{
    // Both start at 0, so the caller gets defined values even if the call below leaves them alone.
    int32_t w = 0;
    int32_t h = 0;
    GetRenderingResolution(w, h);
    *width = w;
    *height = h;
}

void IPhoneSetKeyState(int keyCode, bool pressed)
{
    // A key change that comes before the input manager exists is dropped, not queued for later.
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, pressed);
}

int IPhoneKeyNameToCode(const char* name)
{
    // The lookup is skipped for a null name, and the answer is 0.
    return name != nullptr ? KeyNameToCode(name) : 0;
}

void IPhoneSetJoystickAxis(int joystick, int axis, float value)
{
    // Dropped without an input manager, as key changes are. The joystick and axis numbers go on
    // unchanged, so the caller must use the input manager's own numbering.
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxisValue(joystick, axis, value);
}
