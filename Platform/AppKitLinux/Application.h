#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

namespace appkit
{
class Backend;
class Window;

// Posted on the default notification centre after the delegate heard the
// same change, with the application as object.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;

struct LaunchOptions
{
    // Empty when the application was not launched by a notification.
    std::any localNotification;
    std::any remoteNotification;
};

// What the application tells its delegate. Every callback runs on the main
// thread; the defaults do nothing.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool WillFinishLaunching(const LaunchOptions& /*options*/) { return true; }
    virtual bool DidFinishLaunching(const LaunchOptions& /*options*/) { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    virtual uint32_t SupportedInterfaceOrientationsForWindow(Window* /*window*/) { return 30; }
    virtual void DidReceiveLocalNotification(const std::any& /*notification*/) {}
    virtual void DidReceiveRemoteNotification(const std::any& /*payload*/) {}
    // The handler, when given, takes the fetch result (1: no new data).
    virtual void DidReceiveRemoteNotificationWithHandler(const std::any& /*payload*/,
                                                         const std::function<void(int32_t)>& /*handler*/)
    {
    }
    virtual void DidRegisterForRemoteNotifications(const std::any& /*deviceToken*/) {}
    virtual void DidFailToRegisterForRemoteNotifications(const std::any& /*error*/) {}
    // Source and annotation may be empty.
    virtual bool OpenURL(const std::string& /*url*/, const std::any& /*sourceApplication*/,
                         const std::any& /*annotation*/)
    {
        return false;
    }
};

enum class ApplicationState : int32_t
{
    kActive = 0,
    kInactive = 1,
    kBackground = 2,
};

// The one application of the process: its delegate, state and key window.
// The lifecycle changes below call the delegate as the platform does: a move
// to the background resigns first, a return to the foreground becomes active
// after it; a change to the state already held does nothing.
class Application
{
public:
    static Application& Shared();

    ApplicationDelegate* GetDelegate() const { return m_Delegate; }
    ApplicationState GetState() const { return m_State; }
    Window* GetKeyWindow() const { return m_KeyWindow; }
    void SetKeyWindow(Window* window) { m_KeyWindow = window; }
    // Nothing draws the status bar here; its orientation code is kept.
    int32_t GetStatusBarOrientation() const { return m_StatusBarOrientation; }
    void SetStatusBarOrientation(int32_t orientation) { m_StatusBarOrientation = orientation; }
    bool statusBarHidden = false;
    // 20 points while shown.
    float GetStatusBarHeight() const { return statusBarHidden ? 0.0f : 20.0f; }
    Backend* GetBackend() const { return m_Backend; }

    // The screen may not dim or lock while set.
    bool idleTimerDisabled = false;
    bool OpenURL(const std::string& url);

    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void ReceiveMemoryWarning();

private:
    friend int ApplicationMain(int argc, char** argv, ApplicationDelegate& delegate, Backend& backend);
    ApplicationDelegate* m_Delegate = nullptr;
    Backend* m_Backend = nullptr;
    Window* m_KeyWindow = nullptr;
    int32_t m_StatusBarOrientation = 1;
    ApplicationState m_State = ApplicationState::kInactive;
};

// Runs the application: the screen takes the back end's size, the delegate
// launches and becomes active, the main run loop turns until it is stopped,
// then the delegate hears of termination. Answers 0.
int ApplicationMain(int argc, char** argv, ApplicationDelegate& delegate, Backend& backend);
} // namespace appkit
