/*
 * Runs the application's life from launch to termination and keeps its state in step with the
 * delegate. ApplicationMain connects the delegate and back end to the shared application,
 * launches, turns the run loop and then disconnects them. Between those points the lifecycle
 * methods move the state, tell the delegate and post the matching notification, in that order, so
 * both listeners already see the new state.
 */
#include "Platform/AppKitLinux/Application.h"

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"

namespace appkit
{
const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

namespace
{
void PostApplicationNotification(const char* name)
{
    NotificationCenter::Default().Post(name, &Application::Shared());
}
} // namespace

Application& Application::Shared()
{
    static Application s_Application;
    return s_Application;
}

Screen& Screen::Main()
{
    static Screen s_Main;
    return s_Main;
}

bool Application::OpenURL(const std::string& url)
{
    // False as well outside ApplicationMain, when no back end is set.
    return m_Backend != nullptr && m_Backend->OpenURL(url);
}

void Application::BecomeActive()
{
    if (m_State == ApplicationState::kActive || m_Delegate == nullptr)
        return;
    // From the background, the delegate hears WillEnterForeground before DidBecomeActive, and the
    // state passes through inactive on the way.
    if (m_State == ApplicationState::kBackground)
        EnterForeground();
    m_State = ApplicationState::kActive;
    m_Delegate->DidBecomeActive();
    PostApplicationNotification(kApplicationDidBecomeActiveNotification);
}

void Application::ResignActive()
{
    if (m_State != ApplicationState::kActive || m_Delegate == nullptr)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate->WillResignActive();
    PostApplicationNotification(kApplicationWillResignActiveNotification);
}

void Application::EnterBackground()
{
    if (m_State == ApplicationState::kBackground || m_Delegate == nullptr)
        return;
    // Does nothing if already inactive. From active, the state goes 0, 1, 2 and the delegate hears
    // WillResignActive, then DidEnterBackground.
    ResignActive();
    m_State = ApplicationState::kBackground;
    m_Delegate->DidEnterBackground();
    PostApplicationNotification(kApplicationDidEnterBackgroundNotification);
}

void Application::EnterForeground()
{
    if (m_State != ApplicationState::kBackground || m_Delegate == nullptr)
        return;
    // Stops at inactive; only BecomeActive completes the return.
    m_State = ApplicationState::kInactive;
    m_Delegate->WillEnterForeground();
    PostApplicationNotification(kApplicationWillEnterForegroundNotification);
}

void Application::ReceiveMemoryWarning()
{
    if (m_Delegate != nullptr)
        m_Delegate->DidReceiveMemoryWarning();
}

int ApplicationMain(int /*argc*/, char** /*argv*/, ApplicationDelegate& delegate, Backend& backend)
{
    Application& app = Application::Shared();
    app.m_Delegate = &delegate;
    app.m_Backend = &backend;
    app.m_State = ApplicationState::kInactive;
    // Done before the delegate launches, so launch code can already read the screen's size and
    // scale.
    Screen::Main().Configure(backend.GetScreenSize(), backend.GetScreenScale());
    backend.Start();

    LaunchOptions options;
    backend.FillLaunchOptions(options);
    // The answers of both launch calls are ignored; a false does not stop the launch.
    delegate.WillFinishLaunching(options);
    delegate.DidFinishLaunching(options);
    PostApplicationNotification(kApplicationDidFinishLaunchingNotification);
    // Takes effect because the state was set to inactive above.
    app.BecomeActive();
    RunLoop::Main().Run(backend);

    // The delegate and back end are still connected here, so termination code can use the shared
    // application.
    delegate.WillTerminate();
    PostApplicationNotification(kApplicationWillTerminateNotification);
    backend.Stop();
    RunLoop::Main().Reset();
    // The application only borrows these pointers, so they are cleared before the caller's objects
    // can go away.
    app.m_Delegate = nullptr;
    app.m_Backend = nullptr;
    app.m_KeyWindow = nullptr;
    app.m_State = ApplicationState::kInactive;
    return 0;
}
} // namespace appkit
