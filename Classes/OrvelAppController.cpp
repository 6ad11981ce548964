/*
 * Drives the engine through the application's life. The constructor resets the shell state and
 * installs the callback table through which the engine reaches the current controller. Launching
 * then initialises the engine without graphics and builds the window and views, and the first
 * activation schedules StartOrvel, which brings up graphics, displays, the first scene and the
 * display link in that order. Later activations and deactivations resume and pause the engine,
 * guided by the flags in the shared ShellState. Incoming notifications are posted for observers
 * and, when their type matches, stored in the engine.
 */
#include "Classes/OrvelAppController.h"

#include "Classes/CrashReporter.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/Orvel/DisplayManager.h"
#include "Classes/Orvel/FullScreenVideoPlayer.h"
#include "Classes/Orvel/GlesHelper.h"
#include "Classes/Orvel/MetalHelper.h"
#include "Classes/OrvelSensors.h"
#include "Classes/OrvelView.h"
#include "Classes/OrvelViewControllers.h"
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/Device.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/Folders.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"

#include <map>

// A const at namespace scope has internal linkage by default; the extern declarations in the
// header are what make these names visible to other code.
const char* const kOrvelDidReceiveLocalNotification = "kOrvelDidReceiveLocalNotification";
const char* const kOrvelDidReceiveRemoteNotification = "kOrvelDidReceiveRemoteNotification";
const char* const kOrvelDidRegisterForRemoteNotificationsWithDeviceToken =
    "kOrvelDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kOrvelDidFailToRegisterForRemoteNotificationsWithError =
    "kOrvelDidFailToRegisterForRemoteNotificationsWithError";
const char* const kOrvelOnOpenURL = "kOrvelOnOpenURL";

namespace
{
// The callbacks are plain functions with no context argument, so they find their controller here.
// The newest controller holds the place, and it is null once that one is destroyed; the callbacks
// that use it test for that.
OrvelAppController* s_Current = nullptr;

void ShellCallbackQuit()
{
    if (s_Current != nullptr)
        s_Current->QuitApplication();
}

void ShellCallbackGfxInited()
{
    if (s_Current != nullptr)
        s_Current->CallbackGfxInited();
}

void ShellCallbackPresent(const void* stats)
{
    if (s_Current != nullptr)
        s_Current->CallbackPresent(stats);
}

appkit::GLESContext* ShellCallbackMasterGLESContext()
{
    const appkit::Backend* backend = appkit::Application::Shared().GetBackend();
    return backend != nullptr ? backend->GetGLESContext() : nullptr;
}

void ShellCallbackInitMainDisplayRendering()
{
    if (s_Current != nullptr)
        s_Current->InitMainDisplayRendering();
}

void ShellCallbackReleaseDisplaySurfaces()
{
    if (s_Current != nullptr)
        s_Current->ReleaseDisplaySurfaces();
}

appkit::View* ShellCallbackMainView()
{
    return s_Current != nullptr ? s_Current->GetOrvelView() : nullptr;
}

// The current controller's end: the shell's objects outside it go too.
void ReleaseCurrentShell()
{
    // The keyboard's views may be in the controller's game view.
    KeyboardDelegate::Destroy();
    // Cleared before the table is replaced, so a callback that arrives during the rest of the
    // teardown finds no controller instead of one being destroyed.
    s_Current = nullptr;
    SetShellCallbacks(ShellCallbacks{});
    ReleaseMetalShell();
    // The displays show the controller's window and view.
    DisplayManager::Shutdown();
}
} // namespace

void ShellAssertionFailure(const char* description)
{
    LogString(description, 0, "", 0, kLogModeAssert, 0, 0, nullptr);
}

namespace
{
// The notification service hands over its own records; other objects (a
// plugin's) are posted but not stored.
void StoreLocalNotificationFrom(const std::any& notification)
{
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing, so a launch without a notification can come through here too.
    if (const auto* local = std::any_cast<appkit::LocalNotification>(&notification))
        GetShellEngine().storeReceivedLocalNotification(*local);
}

void StoreRemoteNotificationFrom(const std::any& payload)
{
    if (const auto* remote = std::any_cast<appkit::PropertyList>(&payload))
        GetShellEngine().storeReceivedRemoteNotification(*remote);
}
} // namespace

// The payload is taken by value, so a caller that passes its own const reference still has it
// intact for storing afterwards.
void PostAppNotification(const char* name, std::any userInfo)
{
    appkit::NotificationCenter::Default().Post(name, appkit::Application::Shared().GetDelegate(),
                                               std::move(userInfo));
}

OrvelAppController::OrvelAppController()
{
    // A new controller is a new shell: nothing started, nothing chosen.
    GetShellState().Reset();
    ResetSelectedRenderingAPI();
    // Set before the table is installed at the end, so the engine never gets callbacks that lack a
    // controller. If an older controller still exists, it loses its place here.
    s_Current = this;
    ShellCallbacks callbacks;
    callbacks.quitApplication = &ShellCallbackQuit;
    callbacks.notifyGfxInited = &ShellCallbackGfxInited;
    callbacks.notifyPresent = &ShellCallbackPresent;
    callbacks.selectedRenderingAPI = &OrvelSelectedRenderingAPI;
    callbacks.renderingAPIFailure = &OrvelRenderingAPIFailure;
    callbacks.mainView = &ShellCallbackMainView;
    callbacks.abortOnUnhandledException = &AbortOnUnhandledException;
    callbacks.readGameControllers = &ReadGameControllers;
    callbacks.startMotionSensors = &StartMotionSensors;
    callbacks.readMotionSensors = &ReadMotionSensors;
    callbacks.masterGLESContext = &ShellCallbackMasterGLESContext;
    callbacks.initMainDisplayRendering = &ShellCallbackInitMainDisplayRendering;
    callbacks.mainDisplayGLESContext = &GetMainDisplayContextGLES;
    callbacks.startFrameRendering = &StartDisplaysFrameRendering;
    callbacks.releaseDisplaySurfaces = &ShellCallbackReleaseDisplaySurfaces;
    // Static because the table keeps only a pointer to it, which would dangle after the
    // constructor if this were an ordinary local.
    static constexpr ShellKeyboardFunctions kKeyboard{
        &KeyboardCreate,   &KeyboardShow,   &KeyboardHide,        &KeyboardSetText,       &KeyboardGetText,
        &KeyboardIsActive, &KeyboardIsDone, &KeyboardWasCanceled, &KeyboardSetInputHidden};
    callbacks.keyboard = &kKeyboard;
    callbacks.webConnection = &ShellWebConnectionTable();
    callbacks.finishVideoPlayback = &StopFullScreenVideo;
    callbacks.displayCount = [] { return int32_t(GetDisplayCount()); };
    callbacks.displaySurfaceSize = &GetDisplayRenderingResolution;
    SetShellCallbacks(callbacks);
}

OrvelAppController::~OrvelAppController()
{
    // A controller that a newer one has replaced must leave the shell alone, as it now serves the
    // other. The release runs before the members are destroyed, so the window and the game view
    // still exist while the keyboard and the displays let go of them.
    if (s_Current == this)
        ReleaseCurrentShell();
}

const char* OrvelAppController::GetBundlePath() const
{
    // The returned pointer belongs to m_BundlePath when that is set, so it is valid only until the
    // next SetBundlePath or the controller's end.
    return m_BundlePath.empty() ? GetMainBundlePath() : m_BundlePath.c_str();
}

OrvelAppController* OrvelAppController::Current()
{
    return s_Current;
}

bool OrvelAppController::WillFinishLaunching(const appkit::LaunchOptions&)
{
    return true;
}

bool OrvelAppController::DidFinishLaunching(const appkit::LaunchOptions& options)
{
    ConsolePrintf("-> applicationDidFinishLaunching()\n");
    StoreLocalNotificationFrom(options.localNotification);
    StoreRemoteNotificationFrom(options.remoteNotification);
    appkit::Device& device = appkit::Device::Current();
    if (!device.IsGeneratingDeviceOrientationNotifications())
        device.BeginGeneratingDeviceOrientationNotifications();
    // Nothing below runs on failure: no window or view exists then, and the false result goes back
    // to the caller of the launch.
    if (!GetShellEngine().initEngine(GetBundlePath()))
        return FailStartup();
    SelectRenderingAPI();
    DisplayManager::Initialize();
    m_Window = std::make_unique<appkit::Window>(appkit::Screen::Main());
    CreateOrvelView();
    CreateUI();
    KeyboardDelegate::Initialize();
    // The display gets raw pointers while the controller keeps ownership, which is why the
    // displays are shut down before the controller's members go.
    DisplayManager::Instance().GetMainDisplay().CreateWithWindow(m_Window.get(), m_OrvelView.get());
    return true;
}

void OrvelAppController::StartOrvel()
{
    ShellState& state = GetShellState();
    if (state.engineReady)
        ShellAssertionFailure("[OrvelAppController startOrvel:] called after Orvel has been initialized");
    const ShellEngine& engine = GetShellEngine();
    // Each failure returns before the display link is created, so no paced frame can run on a
    // half-started engine.
    if (!engine.initGraphics())
    {
        FailStartup();
        return;
    }
    // The main display's surface exists now: the engine lists the displays
    // before the first scene, so that scripts read their sizes from the start.
    DisplayManager::Instance().UpdateDisplayListInEngine();
    if (!engine.start())
    {
        FailStartup();
        return;
    }
    // The game view comes up before the display link starts to pace frames.
    ShowGameUI();
    CreateDisplayLink();
    // The activation that scheduled this start found the engine not ready and sent no focus, so it
    // is sent here.
    engine.sendApplicationFocus(true);
}

void OrvelAppController::DidBecomeActive()
{
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    // Only a deactivation that paused the engine and got a snapshot leaves one. The pointer does
    // not own the view, so it is nulled as soon as the view is taken out.
    if (m_SnapshotView != nullptr)
    {
        m_SnapshotView->RemoveFromSuperview();
        m_SnapshotView = nullptr;
    }
    ShellState& state = GetShellState();
    const ShellEngine& engine = GetShellEngine();
    if (state.engineReady)
    {
        // An engine that kept running in the background was not paused, so it gets the focus event
        // but no didBecomeActive.
        if (engine.isPaused())
        {
            engine.setPausedAndSync(false);
            engine.didBecomeActive();
        }
        engine.sendApplicationFocus(true);
    }
    else if (!state.startedOnce && !m_StartupFailed)
    {
        // Set before the task runs, so a second activation ahead of the next turn does not
        // schedule another start. The task captures this, so the controller has to live until
        // then.
        state.startedOnce = true;
        appkit::RunLoop::Main().PerformOnNextTurn([this] { StartOrvel(); });
    }
    state.inactive = false;
}

void OrvelAppController::WillResignActive()
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    ShellState& state = GetShellState();
    const ShellEngine& engine = GetShellEngine();
    // Before the engine is ready, or after it quit, nothing is sent to it and only the inactive
    // flag changes.
    if (state.engineReady && !state.engineQuit)
    {
        // A full-screen movie ends with the activity, and resumes the engine.
        if (engine.finishVideoPlayback != nullptr)
            engine.finishVideoPlayback();
        // Focus loss is sent for every background behaviour, while the pause below depends on it:
        // 1 pauses, 2 does not.
        engine.sendApplicationFocus(false);
        // Behaviour 2 and above keeps the engine running in the background.
        if (engine.getAppInBackgroundBehavior() < 2)
        {
            engine.willResignActive();
            // One more frame delivers the pause to the scripts.
            Repaint();
            engine.setPausedAndSync(true);
            // Taken after the last repaint, so it copies the newest state of the root view. It may
            // be null, and then nothing covers the game view. DidBecomeActive takes it away again.
            if (std::unique_ptr<appkit::View> snapshot = CreateSnapshotView())
                m_SnapshotView = m_OrvelView->AddSubview(std::move(snapshot));
        }
    }
    state.inactive = true;
}

void OrvelAppController::DidEnterBackground()
{
    // Pausing and resuming hang on the active state, so this callback and the return to the
    // foreground only log.
    ConsolePrintf("-> applicationDidEnterBackground()\n");
}

void OrvelAppController::WillEnterForeground()
{
    ConsolePrintf("-> applicationWillEnterForeground()\n");
}

void OrvelAppController::DidReceiveMemoryWarning()
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void OrvelAppController::WillTerminate()
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    // After a quit the engine has already shut down; it is not called again.
    if (!GetShellState().engineQuit)
        GetShellEngine().cleanup();
    StopMotionSensors();
}

uint32_t OrvelAppController::SupportedInterfaceOrientationsForWindow(appkit::Window*)
{
    return appkit::kOrientationMaskAll;
}

void OrvelAppController::DidReceiveLocalNotification(const std::any& notification)
{
    // Observers hear of the notification before the engine stores it; remote notifications keep
    // the same order.
    PostAppNotification(kOrvelDidReceiveLocalNotification, notification);
    StoreLocalNotificationFrom(notification);
}

void OrvelAppController::DidReceiveRemoteNotification(const std::any& payload)
{
    PostAppNotification(kOrvelDidReceiveRemoteNotification, payload);
    StoreRemoteNotificationFrom(payload);
}

void OrvelAppController::DidReceiveRemoteNotificationWithHandler(const std::any& payload,
                                                                 const std::function<void(int32_t)>& handler)
{
    // The payload is posted and stored before the handler hears of completion; an empty handler is
    // skipped.
    DidReceiveRemoteNotification(payload);
    if (handler)
        handler(1);
}

void OrvelAppController::DidRegisterForRemoteNotifications(const std::any& deviceToken)
{
    PostAppNotification(kOrvelDidRegisterForRemoteNotificationsWithDeviceToken, deviceToken);
    if (const auto* token = std::any_cast<std::vector<uint8_t>>(&deviceToken))
        GetShellEngine().storeDeviceToken(*token);
}

void OrvelAppController::DidFailToRegisterForRemoteNotifications(const std::any& error)
{
    PostAppNotification(kOrvelDidFailToRegisterForRemoteNotificationsWithError, error);
    // The match is on the exact type: a value holding a plain std::string is posted to observers
    // but not stored, since only std::optional<std::string> passes.
    if (const auto* description = std::any_cast<std::optional<std::string>>(&error))
        GetShellEngine().storeRemoteRegistrationError(*description);
}

bool OrvelAppController::OpenURL(const std::string& url, const std::any& sourceApplication,
                                 const std::any& annotation)
{
    // Observers receive this map inside the std::any. A missing source or annotation leaves its
    // key out rather than storing an empty value, so they have to look a key up before using it.
    std::map<std::string, std::any> info;
    info["url"] = url;
    if (sourceApplication.has_value())
        info["sourceApplication"] = sourceApplication;
    if (annotation.has_value())
        info["annotation"] = annotation;
    PostAppNotification(kOrvelOnOpenURL, std::move(info));
    return true;
}

bool OrvelAppController::IsPaused() const
{
    return GetShellEngine().isPaused();
}

void OrvelAppController::SetPaused(bool paused)
{
    GetShellEngine().setPausedAndSync(paused);
}

void OrvelAppController::QuitApplication()
{
    ShellState& state = GetShellState();
    state.inactive = true;
    // Set before the handler runs, so a deactivation or termination it causes already sees the
    // quit and leaves the engine alone. With a handler installed, the run loop is not stopped
    // here.
    state.engineQuit = true;
    if (m_QuitHandler)
        m_QuitHandler();
    else
        appkit::RunLoop::Main().Stop();
}

bool OrvelAppController::FailStartup()
{
    // The process must not end here: static objects of the shell would go
    // after the engine they hold memory of, and the log would reach into a
    // runtime already gone. The run loop ends instead and the application
    // terminates the usual way, which shuts the engine down in order.
    m_StartupFailed = true;
    // The failure flag above keeps a later activation from scheduling StartOrvel, which a failed
    // launch would otherwise allow because startedOnce is still false.
    GetShellState().inactive = true;
    appkit::RunLoop::Main().Stop();
    return false;
}
