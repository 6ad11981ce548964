#pragma once

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/DisplayLink.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/Window.h"

#include <functional>
#include <memory>
#include <string>

class OrvelView;
class OrvelViewControllerBase;
class RenderPluginDelegate;
struct OrvelDisplaySurfaceGLES;

// Graphics APIs the shell can choose.
enum RenderingAPI : int
{
    kRenderingAPINone = 0,
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// Time the engine frames took, as the shell measured them around each frame.
struct FrameStatistics
{
    uint64_t frames = 0;
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
};

// The application's delegate. It launches the engine without graphics, starts
// its graphics on the first activation, paces frames with a display link and
// turns every lifecycle callback into engine entry points and notifications
// for plugins. Main thread only.
class OrvelAppController : public appkit::ApplicationDelegate
{
public:
    OrvelAppController();
    ~OrvelAppController() override;

    // The delegate of the running application, or null.
    static OrvelAppController* Current();

    bool WillFinishLaunching(const appkit::LaunchOptions& options) override;
    bool DidFinishLaunching(const appkit::LaunchOptions& options) override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    uint32_t SupportedInterfaceOrientationsForWindow(appkit::Window* window) override;
    void DidReceiveLocalNotification(const std::any& notification) override;
    void DidReceiveRemoteNotification(const std::any& payload) override;
    void DidReceiveRemoteNotificationWithHandler(const std::any& payload,
                                                 const std::function<void(int32_t)>& handler) override;
    void DidRegisterForRemoteNotifications(const std::any& deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(const std::any& error) override;
    bool OpenURL(const std::string& url, const std::any& sourceApplication,
                 const std::any& annotation) override;

    // The graphics start, scheduled once by the first activation.
    void StartOrvel();
    bool IsPaused() const;
    void SetPaused(bool paused);

    // The bundle the engine starts on; the main bundle unless set.
    void SetBundlePath(std::string path) { m_BundlePath = std::move(path); }
    const char* GetBundlePath() const;
    // Called instead of ending the process when the engine quits.
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }
    const std::function<void()>& GetQuitHandler() const { return m_QuitHandler; }
    // After every engine frame the shell ran.
    void SetFrameObserver(std::function<void()> observer) { m_FrameObserver = std::move(observer); }
    const FrameStatistics& GetFrameStatistics() const { return m_FrameStats; }

    appkit::Window* GetWindow() const { return m_Window.get(); }
    OrvelView* GetOrvelView() const { return m_OrvelView.get(); }
    appkit::View* GetRootView() const { return m_RootView; }
    // The controller the game view shows in (the window shows the splash
    // screen's until the game shows).
    appkit::ViewController* GetRootViewController() const { return m_RootController; }
    int64_t GetInterfaceOrientation() const { return m_CurrentOrientation; }
    // A value of the bundle's information file; false when absent.
    bool ReadInfoValue(const char* key, std::string& value) const;

    // The rendering plugin's hooks (null: none); kept alive while installed.
    void SetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
    RenderPluginDelegate* GetRenderDelegate() const { return m_RenderDelegate.get(); }

    // Rendering: the API choice, the display link and the frames.
    void SelectRenderingAPI();
    int RenderingAPI() const;
    void CreateDisplayLink();
    appkit::DisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    void RepaintDisplayLink();
    void Repaint();
    void RunEngineFrame();
    void CallbackGfxInited();
    void CallbackPresent(const void* frameStats);
    void CallbackFramerateChange(float frameRate);
    // The main display's OpenGL ES surface: made with its own context when
    // the device starts, built at the view's pixel size once the device is
    // ready, presented with every frame, torn down before the device goes.
    void InitMainDisplayRendering();
    OrvelDisplaySurfaceGLES* GetMainDisplaySurface() const;
    // The device goes: every display's buffers and engine surfaces.
    void ReleaseDisplaySurfaces();
    // Whether the run loop takes pending input after each frame.
    bool WaitsForInput() const { return m_InputWait; }

    // Views: the main view, the root controller and the first shown frame.
    void CreateOrvelView();
    // The window behind the splash screen at launch.
    void CreateUI();
    // What shows while the application is inactive: a copy of the root view
    // (from interface version 8 on; null before).
    std::unique_ptr<appkit::View> CreateSnapshotView() const;
    appkit::View* GetSnapshotView() const { return m_SnapshotView; }
    // The splash screen goes, the game view shows with one unpresented frame.
    void ShowGameUI();
    std::unique_ptr<OrvelViewControllerBase> CreateAutorotatingOrvelViewController();
    // Locked to the orientation; a code outside 1 to 4 is reported and
    // counts as portrait.
    std::unique_ptr<OrvelViewControllerBase> CreateOrvelViewControllerForOrientation(int64_t orientation);
    // The kept controller of the orientation (made on first use); a code
    // outside 1 to 4 is reported and counts as portrait, so the autorotating
    // controller's slot is never taken.
    OrvelViewControllerBase* CreateRootViewControllerForOrientation(int64_t orientation);
    // The autorotating controller in automatic mode, else the locked one of
    // the requested orientation.
    OrvelViewControllerBase* CreateRootViewController();
    OrvelViewControllerBase* GetViewControllerForOrientation(int slot) const;
    void WillStartWithViewController(appkit::ViewController* controller);
    void WillTransitionToViewController(appkit::ViewController* next, appkit::ViewController* previous);
    void TransitionToViewController(appkit::ViewController* controller);

    // Orientation: the interface follows the engine's request.
    void UpdateAppOrientation(int64_t orientation);
    void InterfaceWillChangeOrientationTo(int64_t orientation);
    void InterfaceDidChangeOrientationFrom(int64_t orientation);
    void OrientInterface(int64_t orientation);
    // Before each frame.
    void CheckOrientationRequest();

    // The engine quit: end the application (the handler, or the run loop stops).
    void QuitApplication();
    // A start-up step of the engine failed (the engine printed why): the run
    // loop stopped at once and the application terminated without a frame.
    bool StartupFailed() const { return m_StartupFailed; }

private:
    // Answers false, for DidFinishLaunching.
    bool FailStartup();
    // The back end's scripted input for the frame about to run.
    void DeliverScriptedInput();

    // Declared before the window, which goes first and lets go of them.
    std::unique_ptr<OrvelView> m_OrvelView;
    std::unique_ptr<OrvelViewControllerBase> m_ViewControllerForOrientation[5];
    appkit::View* m_RootView = nullptr;
    appkit::ViewController* m_RootController = nullptr;
    std::shared_ptr<RenderPluginDelegate> m_RenderDelegate;
    std::unique_ptr<appkit::Window> m_Window;
    std::unique_ptr<appkit::DisplayLink> m_DisplayLink;
    // Shown over the game view while the application is inactive; the game view owns it.
    appkit::View* m_SnapshotView = nullptr;
    int64_t m_CurrentOrientation = 0;
    std::string m_BundlePath;
    std::function<void()> m_QuitHandler;
    std::function<void()> m_FrameObserver;
    FrameStatistics m_FrameStats;
    bool m_DeliveringInput = false;
    bool m_InputWait = false;
    bool m_StartupFailed = false;
};

// A shell assertion: reported through the engine log; the caller goes on.
void ShellAssertionFailure(const char* description);

// Posts a notification of the shell, with the application's delegate as its object.
void PostAppNotification(const char* name, std::any userInfo);

// The names of the shell's notifications, for plugins to observe.
extern const char* const kOrvelDidReceiveLocalNotification;
extern const char* const kOrvelDidReceiveRemoteNotification;
extern const char* const kOrvelDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kOrvelDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kOrvelOnOpenURL;

// The selected graphics API (0 before the choice).
int OrvelSelectedRenderingAPI();
// Why the choice found no API: each candidate's failure ("" otherwise).
const char* OrvelRenderingAPIFailure();
// For tests of a second application run in one process.
void ResetSelectedRenderingAPI();
