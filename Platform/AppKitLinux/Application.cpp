#include "Platform/AppKitLinux/Application.h"

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"

namespace appkit
{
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
    return m_Backend != nullptr && m_Backend->OpenURL(url);
}

void Application::BecomeActive()
{
    if (m_State == ApplicationState::kActive || m_Delegate == nullptr)
        return;
    if (m_State == ApplicationState::kBackground)
        EnterForeground();
    m_State = ApplicationState::kActive;
    m_Delegate->DidBecomeActive();
}

void Application::ResignActive()
{
    if (m_State != ApplicationState::kActive || m_Delegate == nullptr)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate->WillResignActive();
}

void Application::EnterBackground()
{
    if (m_State == ApplicationState::kBackground || m_Delegate == nullptr)
        return;
    ResignActive();
    m_State = ApplicationState::kBackground;
    m_Delegate->DidEnterBackground();
}

void Application::EnterForeground()
{
    if (m_State != ApplicationState::kBackground || m_Delegate == nullptr)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate->WillEnterForeground();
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
    Screen::Main().Configure(backend.GetScreenSize(), backend.GetScreenScale());
    backend.Start();

    const LaunchOptions options;
    delegate.WillFinishLaunching(options);
    delegate.DidFinishLaunching(options);
    app.BecomeActive();
    RunLoop::Main().Run(backend);

    delegate.WillTerminate();
    backend.Stop();
    RunLoop::Main().Reset();
    app.m_Delegate = nullptr;
    app.m_Backend = nullptr;
    app.m_KeyWindow = nullptr;
    app.m_State = ApplicationState::kInactive;
    return 0;
}
} // namespace appkit
