#pragma once

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/DisplayLink.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/Window.h"

#include <functional>
#include <memory>
#include <string>

class OrvelView;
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
    // Called instead of ending the process when the engine quits.
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }
    const std::function<void()>& GetQuitHandler() const { return m_QuitHandler; }
    // After every engine frame the shell ran.
    void SetFrameObserver(std::function<void()> observer) { m_FrameObserver = std::move(observer); }
    const FrameStatistics& GetFrameStatistics() const { return m_FrameStats; }

    appkit::Window* GetWindow() const { return m_Window.get(); }
    OrvelView* GetOrvelView() const { return m_OrvelView; }
    appkit::View* GetRootView() const;
    appkit::ViewController* GetRootViewController() const;
    int32_t GetInterfaceOrientation() const { return m_CurrentOrientation; }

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
    void CreateUI();
    void ShowGameUI();

    // The engine quit: end the application (the handler, or exit status 0).
    void QuitApplication();

private:
    std::unique_ptr<appkit::Window> m_Window;
    OrvelView* m_OrvelView = nullptr; // owned by the root controller
    std::unique_ptr<appkit::DisplayLink> m_DisplayLink;
    std::unique_ptr<appkit::View> m_SnapshotView;
    int32_t m_CurrentOrientation = 1;
    std::string m_BundlePath;
    std::function<void()> m_QuitHandler;
    std::function<void()> m_FrameObserver;
    FrameStatistics m_FrameStats;
    bool m_InputWait = false;
    std::unique_ptr<OrvelView> m_PendingView; // made by CreateOrvelView, handed to the root controller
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
// For tests of a second application run in one process.
void ResetSelectedRenderingAPI();
