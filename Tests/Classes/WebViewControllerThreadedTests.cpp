/*
 * Checks what WebViewController puts on screen when a page fails to load and when the user closes
 * it early. The fixture gives it a key window to add its views to and a RecordingHost in place of
 * the engine, so resuming the player shows up as a recorded call. Loads go over loopback and
 * progress as the main run loop is turned.
 */
#include "Classes/WebViewController.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/Window.h"
#include "Tests/Classes/RecordingHost.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// A key window whose root view takes the controller's views.
class WebViewControllerThreadedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appkit::RunLoop::Main().Reset();
        appkit::Screen::Main().Configure({320.0f, 480.0f}, 1.0f);
        m_Window = std::make_unique<appkit::Window>(appkit::Screen::Main());
        m_Window->SetRootViewController(std::make_unique<appkit::ViewController>());
        m_Window->MakeKeyAndVisible();
        // Starts hidden so that both changes can be seen: loading a page shows the bar and closing
        // hides it again.
        appkit::Application::Shared().statusBarHidden = true;
    }
    void TearDown() override
    {
        // The window is still alive here; m_Window is destroyed only after TearDown.
        appkit::Application::Shared().SetKeyWindow(nullptr);
        appkit::Application::Shared().statusBarHidden = false;
        appkit::RunLoop::Main().Reset();
    }

    bool Shows(const appkit::View& view) const
    {
        // Looks at the root view's direct subviews only and compares addresses, so an equal but
        // different view does not count.
        const auto& shown = m_Window->GetRootViewController()->GetView()->GetSubviews();
        return std::any_of(shown.begin(), shown.end(),
                           [&view](const auto& subview) { return subview.get() == &view; });
    }

    // Turns the main run loop until the web view has no load in progress.
    static void TurnUntilLoaded(const appkit::WebView& view)
    {
        // Gives up after ten seconds without failing, so the checks that follow must notice a load
        // that never ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (view.IsLoading() && std::chrono::steady_clock::now() < deadline)
        {
            appkit::RunLoop::Main().RunPendingWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declared before the window, so it is destroyed after it and the recording engine stays
    // installed while the views go away.
    RecordingHost m_Host;
    std::unique_ptr<appkit::Window> m_Window;
};

TEST_F(WebViewControllerThreadedTest, APageThatFailsShowsTheErrorInLargeRedText)
{
    WebViewController controller;
    // Nothing listens on port 1.
    controller.Load("http://127.0.0.1:1/page");
    // Checked before the run loop is turned: the views and the status bar appear at once, whatever
    // becomes of the load.
    EXPECT_TRUE(Shows(controller.GetWebView()));
    EXPECT_TRUE(Shows(controller.GetCloseButton()));
    EXPECT_FALSE(appkit::Application::Shared().statusBarHidden);
    TurnUntilLoaded(controller.GetWebView());
    const std::string& page = controller.GetWebView().GetPage();
    // The start and the end are matched separately, which leaves room for more text after the
    // message.
    EXPECT_EQ(
        page.rfind(
            "<html><center><font size=+5 color='red'>An error occurred:<br>Could not connect to the server",
            0),
        0u)
        << page;
    EXPECT_TRUE(page.ends_with("</font></center></html>")) << page;
}

TEST_F(WebViewControllerThreadedTest, CloseBeforeThePageLoadedRemovesBothViewsAndResumes)
{
    // The load may be cancelled before it connects: the server waits no longer than that.
    ScriptedServer silent({{"", 2000}}, 500);
    WebViewController controller;
    EXPECT_EQ(controller.GetCloseButton().GetTitle(), "Close");
    controller.Load(silent.URL("/slow"));
    // The close must interrupt a running load, or the test would prove nothing.
    ASSERT_TRUE(controller.GetWebView().IsLoading());
    controller.GetCloseButton().SendAction();
    EXPECT_FALSE(Shows(controller.GetWebView()));
    EXPECT_FALSE(Shows(controller.GetCloseButton()));
    EXPECT_TRUE(appkit::Application::Shared().statusBarHidden);
    // Exactly one resume, with state 0.
    EXPECT_EQ(m_Host.Count("setPlayerPause 0"), 1u);
}
} // namespace
