#include "Tests/Classes/RecordingHost.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/LifeCycleListener.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Classes/OrvelViewControllers.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellState.h"
#include "Classes/SplashScreen.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Counts the rebuilds of the main display's surface.
struct RebuildCounter : RenderPluginDelegate
{
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { ++before; }
    void OnAfterMainDisplaySurfaceRecreate() override { ++after; }
    uint32_t AnsweredRenderCallbacks() const override
    {
        return kAnswersBeforeMainDisplaySurfaceRecreate | kAnswersAfterMainDisplaySurfaceRecreate;
    }
    int before = 0;
    int after = 0;
};

// An overlay that keeps the game view's size each time the game view lays out.
struct OverlayView : appkit::View, OrvelViewLayoutListener
{
    void OnOrvelUpdateViewLayout() override
    {
        ++layouts;
        seen = GetSuperview()->GetBounds().size;
    }
    int layouts = 0;
    appkit::Size seen;
};

class OrvelViewHandlingTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        m_Config.screenSize = {320.0f, 480.0f};
        // No rendering API: the shell makes no OpenGL ES surface, and a
        // rebuild shows only through the render delegate.
        m_Host.renderingAPIs.clear();
        m_Folder = testing::TempDir() + "orvel-view-handling-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_Folder);
        m_Controller.SetBundlePath(m_Folder);
        m_Controller.SetRenderDelegate(m_Rebuilds);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        LogTest::TearDown();
    }

    // Runs the application until the shell has run `frames` engine frames;
    // from the first frame on the graphics device counts as ready.
    void Run(uint64_t frames, std::function<void(uint64_t)> afterFrame = {})
    {
        appkit::HeadlessBackend backend(m_Config);
        m_Controller.SetQuitHandler([] { appkit::RunLoop::Main().Stop(); });
        m_Controller.SetFrameObserver(
            [this, frames, afterFrame]
            {
                GetShellState().graphicsInitialised = true;
                const uint64_t done = m_Controller.GetFrameStatistics().frames;
                if (afterFrame)
                    afterFrame(done);
                if (done >= frames)
                    appkit::RunLoop::Main().Stop();
            });
        appkit::ApplicationMain(0, nullptr, m_Controller, backend);
        m_Controller.SetFrameObserver({});
    }

    void WriteInfo(const std::string& text) { std::ofstream(m_Folder + "/Info.txt") << text; }

    appkit::HeadlessBackend::Config m_Config;
    std::string m_Folder;
    RecordingHost m_Host;
    OrvelAppController m_Controller;
    std::shared_ptr<RebuildCounter> m_Rebuilds = std::make_shared<RebuildCounter>();
};

TEST_F(OrvelViewHandlingTest, BadOrientationCodesGivePortraitAndLeaveTheAutorotatingSlotAlone)
{
    for (const int64_t code : {0, 5, -1})
    {
        OrvelViewControllerBase* controller = m_Controller.CreateRootViewControllerForOrientation(code);
        ASSERT_NE(controller, nullptr) << code;
        EXPECT_NE(dynamic_cast<OrvelPortraitOnlyViewController*>(controller), nullptr) << code;
        EXPECT_EQ(controller, m_Controller.GetViewControllerForOrientation(1)) << code;
        EXPECT_EQ(m_Controller.GetViewControllerForOrientation(0), nullptr) << code;
    }
    EXPECT_EQ(m_Capture.entries.size(), 3u);
    EXPECT_EQ(m_Capture.entries[0].message, "Bad UIInterfaceOrientation provided");
    const auto made = m_Controller.CreateOrvelViewControllerForOrientation(7);
    EXPECT_NE(dynamic_cast<OrvelPortraitOnlyViewController*>(made.get()), nullptr);
    EXPECT_EQ(m_Capture.entries.back().message, "bad UIInterfaceOrientation provided");
}

TEST_F(OrvelViewHandlingTest, TheLockedControllersSupportTheirOwnOrientationOnly)
{
    const std::pair<int64_t, uint32_t> cases[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}};
    for (const auto& [code, mask] : cases)
    {
        OrvelViewControllerBase* controller = m_Controller.CreateRootViewControllerForOrientation(code);
        EXPECT_EQ(controller->SupportedInterfaceOrientations(), mask) << code;
        EXPECT_EQ(controller->GetInterfaceOrientation(), code);
        EXPECT_EQ(m_Controller.CreateRootViewControllerForOrientation(code), controller) << "kept";
    }
}

TEST_F(OrvelViewHandlingTest, ALockRequestTurnsTheInterfaceOnTheNextFrameAndRebuildsTheSurfaceOnce)
{
    int beforeChange = 0;
    OverlayView* overlay = nullptr;
    Run(6,
        [&](uint64_t frame)
        {
            if (frame == 2)
            {
                beforeChange = m_Rebuilds->before;
                m_Host.calls.clear();
                m_Host.requestedOrientation = 3;
                overlay = static_cast<OverlayView*>(
                    m_Controller.GetOrvelView()->AddSubview(std::make_unique<OverlayView>()));
                KeyboardCreate(0, true, false, false, false, "open", nullptr);
                KeyboardShow();
            }
        });
    ASSERT_NE(overlay, nullptr);
    EXPECT_GE(overlay->layouts, 1);
    EXPECT_EQ(overlay->seen.width, 480.0f);
    EXPECT_EQ(overlay->seen.height, 320.0f);
    // The open keyboard went and came back across the turn, placed for the new width, not finished.
    const KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    EXPECT_EQ(keyboard.GetEditView()->GetSuperview(), m_Controller.GetOrvelView());
    EXPECT_EQ(keyboard.GetEditView()->GetFrame().size.width, 480.0f);
    EXPECT_TRUE(keyboard.GetInputView()->IsFirstResponder());
    EXPECT_FALSE(KeyboardIsDone());
    appkit::ViewController* root = m_Controller.GetRootViewController();
    EXPECT_NE(dynamic_cast<OrvelLandscapeRightOnlyViewController*>(root), nullptr);
    EXPECT_EQ(root, m_Controller.GetViewControllerForOrientation(3));
    EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(), root);
    EXPECT_EQ(root->GetView(), m_Controller.GetOrvelView());
    EXPECT_FALSE(m_Controller.GetViewControllerForOrientation(1)->IsViewLoaded());
    EXPECT_EQ(m_Controller.GetInterfaceOrientation(), 3);
    EXPECT_EQ(appkit::Application::Shared().GetStatusBarOrientation(), 3);
    EXPECT_EQ(m_Controller.GetOrvelView()->GetContentOrientation(), 3);
    EXPECT_EQ(m_Host.Count("screenSize 480x320 3"), 2u) << "the turned layout and the transition's";
    EXPECT_EQ(m_Host.Count("flushGraphics"), 1u);
    EXPECT_EQ(m_Rebuilds->before - beforeChange, 1);
    EXPECT_EQ(m_Rebuilds->after, m_Rebuilds->before);

    // Back and forth: the controller of each orientation is made once.
    m_Host.requestedOrientation = 1;
    m_Controller.CheckOrientationRequest();
    m_Host.requestedOrientation = 3;
    m_Controller.CheckOrientationRequest();
    EXPECT_EQ(m_Controller.GetRootViewController(), root);
    EXPECT_EQ(m_Host.Count("flushGraphics"), 3u);
}

TEST_F(OrvelViewHandlingTest,
       AnAutomaticRequestUsesOneAutorotatingControllerAndLockingTheSameOrientationLeavesIt)
{
    m_Host.requestedOrientation = 5;
    Run(2);
    OrvelViewControllerBase* autorotating = m_Controller.GetViewControllerForOrientation(0);
    ASSERT_NE(autorotating, nullptr);
    EXPECT_EQ(m_Controller.GetRootViewController(), autorotating);
    EXPECT_EQ(m_Controller.CreateRootViewController(), autorotating);
    EXPECT_EQ(autorotating->SupportedInterfaceOrientations(), 30u);
    m_Host.autorotationMask = 0b1001; // portrait and landscape left
    EXPECT_EQ(autorotating->SupportedInterfaceOrientations(), 2u + 16u);

    const int64_t current = m_Controller.GetInterfaceOrientation();
    m_Controller.OrientInterface(current);
    EXPECT_EQ(m_Controller.GetRootViewController(),
              m_Controller.GetViewControllerForOrientation(int(current)));
    EXPECT_EQ(m_Controller.GetViewControllerForOrientation(0), autorotating);
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(OrvelViewHandlingTest, TheDeviceTurnsTheInterfaceOnlyToOrientationsTheRootSupports)
{
    m_Host.requestedOrientation = 5;
    m_Host.autorotationMask = 0b1011; // all but landscape right
    std::string error;
    ASSERT_TRUE(appkit::ParseInputScript("4 rotate 4\n5 rotate 3\n6 rotate 2\n", m_Config.input, error))
        << error;
    int rebuildsBefore = 0;
    int64_t orientationAfterFirst = 0;
    // An open keyboard is shown again after each turn; a refused one leaves it alone.
    int keyboardShows = 0;
    const auto token = appkit::NotificationCenter::Default().AddObserver(
        appkit::kKeyboardDidShowNotification, [&](const appkit::Notification&) { ++keyboardShows; });
    Run(9,
        [&](uint64_t frame)
        {
            if (frame == 2)
            {
                rebuildsBefore = m_Rebuilds->before;
                m_Host.calls.clear();
                KeyboardCreate(0, true, false, false, false, "open", nullptr);
                KeyboardShow();
            }
            if (frame == 4)
                orientationAfterFirst = m_Controller.GetInterfaceOrientation();
        });
    appkit::NotificationCenter::Default().RemoveObserver(token);
    EXPECT_EQ(orientationAfterFirst, 4);
    // Opened before the three turns: shown once, then again after each of the two turns the root takes.
    EXPECT_EQ(keyboardShows, 3);
    EXPECT_FALSE(KeyboardIsDone());
    // Landscape right is refused; upside down is a quarter turn back from
    // landscape left, the bounds swapping back.
    EXPECT_EQ(m_Controller.GetInterfaceOrientation(), 2);
    EXPECT_EQ(m_Controller.GetOrvelView()->GetContentOrientation(), 2);
    EXPECT_EQ(m_Controller.GetWindow()->GetInterfaceOrientation(), 2);
    EXPECT_EQ(m_Host.Count("screenSize 480x320 4"), 2u) << "the layout and the completion's";
    EXPECT_EQ(m_Host.Count("screenSize 320x480 2"), 2u);
    EXPECT_EQ(m_Rebuilds->before - rebuildsBefore, 2) << "one rebuild per quarter turn";
    EXPECT_EQ(m_Controller.GetRootViewController(), m_Controller.GetViewControllerForOrientation(0));
}

TEST_F(OrvelViewHandlingTest, BeforeVersionEightTurnsComeAsWillAndDidRotateAndAreAnnounced)
{
    appkit::ComputeSystemVersionFlags("7.1");
    m_Host.requestedOrientation = 5;
    m_Host.autorotationMask = 0b1011; // all but landscape right
    std::string error;
    ASSERT_TRUE(appkit::ParseInputScript("4 rotate 4\n5 rotate 3\n6 rotate 2\n", m_Config.input, error))
        << error;
    std::vector<std::string> posts;
    std::vector<appkit::NotificationCenter::Token> tokens;
    for (const char* name : {kOrvelInterfaceWillChangeOrientation, kOrvelInterfaceDidChangeOrientation,
                             appkit::kKeyboardDidShowNotification})
        tokens.push_back(appkit::NotificationCenter::Default().AddObserver(
            name,
            [&](const appkit::Notification& n)
            {
                const bool fromRoot = n.object == m_Controller.GetRootViewController() ||
                                      n.name == appkit::kKeyboardDidShowNotification;
                posts.push_back(n.name + (fromRoot ? "" : " (not the root)"));
            }));
    Run(9,
        [&](uint64_t frame)
        {
            if (frame == 2)
            {
                KeyboardCreate(0, true, false, false, false, "open", nullptr);
                KeyboardShow();
            }
        });
    for (const auto token : tokens)
        appkit::NotificationCenter::Default().RemoveObserver(token);
    appkit::ComputeSystemVersionFlags();
    EXPECT_EQ(m_Controller.GetInterfaceOrientation(), 2);
    EXPECT_EQ(m_Controller.GetOrvelView()->GetContentOrientation(), 2);
    const std::string will = kOrvelInterfaceWillChangeOrientation, did = kOrvelInterfaceDidChangeOrientation,
                      shown = appkit::kKeyboardDidShowNotification;
    // The keyboard opens, then each accepted turn (the refused one posts nothing) hides and shows it.
    const std::vector<std::string> expected = {shown, will, shown, did, will, shown, did};
    EXPECT_EQ(posts, expected);
    EXPECT_FALSE(KeyboardIsDone());
}

TEST_F(OrvelViewHandlingTest, TheStatusBarFollowsTheRootControllersAnswerFromTheBundleInformation)
{
    struct Case
    {
        const char* info;
        bool hidden;
        float height;
    };
    const Case cases[] = {{"", true, 0.0f},
                          {"UIStatusBarHidden = NO\n", false, 20.0f},
                          {"UIStatusBarHidden = YES\n", true, 0.0f}};
    Run(1,
        [&](uint64_t)
        {
            for (const Case& c : cases)
            {
                WriteInfo(c.info);
                m_Controller.TransitionToViewController(
                    m_Controller.CreateRootViewControllerForOrientation(1));
                EXPECT_EQ(appkit::Application::Shared().statusBarHidden, c.hidden) << c.info;
                EXPECT_EQ(appkit::Application::Shared().GetStatusBarHeight(), c.height) << c.info;
            }
        });
}

TEST_F(OrvelViewHandlingTest, ShowingTheGameWhilePausedRunsNoFrameButRepaints)
{
    Run(2);
    const int frames = m_Host.frames;
    m_Host.paused = true;
    m_Host.requestedOrientation = 4;
    m_Controller.ShowGameUI();
    EXPECT_EQ(m_Host.frames, frames);
    // The repaint's orientation check ran.
    EXPECT_NE(dynamic_cast<OrvelLandscapeLeftOnlyViewController*>(m_Controller.GetRootViewController()),
              nullptr);
}

void WritePNGHeader(const std::string& path, uint32_t width, uint32_t height)
{
    const unsigned char header[] = {0x89,
                                    'P',
                                    'N',
                                    'G',
                                    '\r',
                                    '\n',
                                    0x1A,
                                    '\n',
                                    0,
                                    0,
                                    0,
                                    13,
                                    'I',
                                    'H',
                                    'D',
                                    'R',
                                    uint8_t(width >> 24),
                                    uint8_t(width >> 16),
                                    uint8_t(width >> 8),
                                    uint8_t(width),
                                    uint8_t(height >> 24),
                                    uint8_t(height >> 16),
                                    uint8_t(height >> 8),
                                    uint8_t(height)};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
}

TEST_F(OrvelViewHandlingTest, TheSplashScreenAndItsIndicatorShowFromLaunchUntilTheGameShows)
{
    m_Config.screenSize = {320.0f, 568.0f};
    m_Config.screenScale = 2.0f;
    WriteInfo("Orvel_LoadingActivityIndicatorStyle = 2\n"
              "UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait, "
              "UIInterfaceOrientationLandscapeLeft\n");
    WritePNGHeader(m_Folder + "/LaunchImage-700-568h@2x.png", 640, 1136);
    bool seen = false;
    const auto token = appkit::NotificationCenter::Default().AddObserver(
        appkit::kApplicationDidFinishLaunchingNotification,
        [&](const appkit::Notification&)
        {
            seen = true;
            SplashScreen* splash = SplashScreenView();
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(), SplashScreenViewController());
            // A phone without per-orientation images shows portrait only.
            EXPECT_EQ(SplashScreenViewController()->SupportedInterfaceOrientations(), 2u);
            ASSERT_NE(splash->GetImageView(), nullptr);
            ASSERT_TRUE(splash->GetImageView()->GetImage().has_value());
            EXPECT_EQ(splash->GetImageView()->GetImage()->size.width, 640.0f);
            EXPECT_EQ(splash->GetImageView()->GetImage()->size.height, 1136.0f);
            appkit::ActivityIndicatorView* indicator = ActivityIndicator();
            ASSERT_NE(indicator, nullptr);
            EXPECT_EQ(indicator->GetSuperview(), splash);
            EXPECT_EQ(indicator->GetStyle(), 2);
            EXPECT_TRUE(indicator->IsAnimating());
            EXPECT_EQ(indicator->center.x, 160.0f);
            EXPECT_EQ(indicator->center.y, 284.0f);
            ShowActivityIndicator(splash, 1);
            EXPECT_EQ(ActivityIndicator(), indicator) << "one indicator at most";
            EXPECT_EQ(m_Host.frames, 0);
        });
    Run(1);
    appkit::NotificationCenter::Default().RemoveObserver(token);
    EXPECT_TRUE(seen);
    EXPECT_EQ(SplashScreenView(), nullptr);
    EXPECT_EQ(ActivityIndicator(), nullptr);
    EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(), m_Controller.GetRootViewController());
}

TEST_F(OrvelViewHandlingTest, WithoutTheStyleThereIsNoIndicatorAndAMissingImageLeavesTheSplashEmpty)
{
    WriteInfo("Orvel_LoadingActivityIndicatorStyle = -1\n");
    bool seen = false;
    const auto token = appkit::NotificationCenter::Default().AddObserver(
        appkit::kApplicationDidFinishLaunchingNotification,
        [&](const appkit::Notification&)
        {
            seen = true;
            ASSERT_NE(SplashScreenView(), nullptr);
            EXPECT_EQ(ActivityIndicator(), nullptr);
            ASSERT_NE(SplashScreenView()->GetImageView(), nullptr);
            EXPECT_FALSE(SplashScreenView()->GetImageView()->GetImage().has_value());
        });
    Run(1);
    appkit::NotificationCenter::Default().RemoveObserver(token);
    EXPECT_TRUE(seen);
}

TEST(LaunchImageNameTest, TheNameFollowsTheDeviceTheSystemTheOrientationAndTheScale)
{
    struct Case
    {
        LaunchImageQuery query;
        const char* name;
    };
    const Case cases[] = {
        {{false, true, "", 3.0f, {375.0f, 667.0f}}, "LaunchImage-800-667h@2x"},
        {{true, true, "-Landscape", 2.0f, {1024.0f, 768.0f}}, "LaunchImage-700-Landscape@2x~ipad"},
        {{true, false, "-Portrait", 1.0f, {768.0f, 1024.0f}}, "LaunchImage-Portrait~ipad"},
        {{false, true, "", 2.0f, {320.0f, 568.0f}}, "LaunchImage-700-568h@2x"},
        {{false, false, "", 2.0f, {568.0f, 320.0f}}, "LaunchImage-568h@2x"},
        {{false, true, "-Landscape", 3.0f, {736.0f, 414.0f}}, "LaunchImage-800-Landscape-736h@3x"},
        {{false, true, "", 4.0f, {414.0f, 736.0f}}, "LaunchImage-800-736h@3x"},
        {{false, true, "", 1.0f, {320.0f, 480.0f}}, "LaunchImage-700"},
        {{false, false, "", 0.5f, {320.0f, 480.0f}}, "LaunchImage"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchImageFileName(c.query), c.name);
}

TEST(SurfaceRebuildTest, TheSurfaceIsRebuiltWhenTheViewOrTheEngineSettingsChanged)
{
    OrvelDisplaySurfaceBase built;
    built.renderWidth = 640;
    built.renderHeight = 960;
    built.sampleCount = 2;
    RenderingSurfaceParams same;
    same.renderWidth = 640;
    same.renderHeight = 960;
    same.sampleCount = 2;
    struct Case
    {
        const char* what;
        bool resized;
        int samples;
        bool multisampling;
        int width;
        int height;
        bool rebuild;
    };
    const Case cases[] = {
        {"nothing changed", false, 2, true, 640, 960, false},
        {"the view's size", true, 2, true, 640, 960, true},
        {"antialiasing", false, 4, true, 640, 960, true},
        {"antialiasing without multisampling", false, 4, false, 640, 960, false},
        {"requested width", false, 2, true, 320, 960, true},
        {"requested height", false, 2, true, 640, 480, true},
    };
    for (const Case& c : cases)
    {
        RenderingSurfaceParams wanted = same;
        wanted.sampleCount = c.samples;
        wanted.renderWidth = c.width;
        wanted.renderHeight = c.height;
        EXPECT_EQ(SurfaceNeedsRebuild(built, wanted, c.resized, c.multisampling), c.rebuild) << c.what;
    }
    RenderingSurfaceParams linear = same;
    linear.linearColor = 1;
    EXPECT_TRUE(SurfaceNeedsRebuild(built, linear, false, false));
    RenderingSurfaceParams noDepth = same;
    noDepth.noDepthStencil = 1;
    EXPECT_TRUE(SurfaceNeedsRebuild(built, noDepth, false, false));
}

TEST(SurfaceRebuildTest, TheWantedSurfaceTakesTheEngineSettingsWithAntialiasingAsAtMostFourSamples)
{
    RecordingHost host;
    host.screenWidth = 640;
    host.screenHeight = 960;
    host.requestedHeight = 480;
    const std::pair<int, int> samplesForAntialiasing[] = {{8, 4}, {5, 4},  {4, 4}, {2, 2},
                                                          {0, 0}, {-1, 0}, {-8, 0}};
    for (const auto& [antiAliasing, samples] : samplesForAntialiasing)
    {
        host.antiAliasing = antiAliasing;
        const RenderingSurfaceParams params = WantedSurfaceParams(GetShellEngine());
        EXPECT_EQ(params.sampleCount, samples) << antiAliasing;
        EXPECT_EQ(params.renderWidth, 640);
        EXPECT_EQ(params.renderHeight, 480);
        EXPECT_EQ(params.linearColor, 0);
        EXPECT_EQ(params.noDepthStencil, 0);
        EXPECT_EQ(params.useTextureCache, 0);
    }
    host.linearColor = true;
    host.noDepthStencil = true;
    const RenderingSurfaceParams params = WantedSurfaceParams(GetShellEngine());
    EXPECT_EQ(params.linearColor, 1);
    EXPECT_EQ(params.noDepthStencil, 1);
}
} // namespace
