/*
 * Plays short movies through the full-screen playback classes inside a headless application and
 * checks that the engine pauses, the right view controller shows and both are restored. Run starts
 * the application and, once frames are drawn, hands the steps to QueueStep, which runs them one
 * run-loop turn apart so that loading and playback can advance between checks. Steps make a
 * playback, store it in the class's Current pointer and later read that pointer: null means the
 * playback has finished. The recording host supplies the paused state and the list of engine
 * calls.
 */
#include "Classes/Orvel/FullScreenVideoPlayer.h"
#include "Classes/OrvelAppController.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/Window.h"
#include "Tests/Classes/RecordingHost.h"
#include "Tests/Platform/MediaLinux/MediaClipFixture.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Flattens the rectangle into an array, which gtest can compare and print as one value.
std::array<float, 4> Box(appkit::Rect rect)
{
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// The application on the headless back end with a recording engine; once
// the game shows, the test's steps run one run-loop turn apart, then the
// application stops. The engine may be paused during the steps: they do
// not wait for engine frames.
class FullScreenVideoTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        m_Host.renderingAPIs.clear();
        m_Folder = testing::TempDir() + "orvel-full-screen-video";
        std::filesystem::create_directories(m_Folder);
        // The folder has to exist before the controller takes it as its bundle path and before the
        // clip is written into it.
        m_Controller.SetBundlePath(m_Folder);
        m_URL = "file://" + WriteClip({media::ClipCodec::kFFV1Matroska, 16, 16, 5, 10}, "movie.mkv");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        LogTest::TearDown();
    }

    // Blocks until the run loop is stopped, by the last step or by the quit handler. The steps
    // move into a member because the queued closures find them by index after this call has set
    // them up. The list must hold at least one step, since the first is run without a look at the
    // size.
    void Run(std::vector<std::function<void()>> steps)
    {
        m_Steps = std::move(steps);
        appkit::HeadlessBackend backend({});
        bool started = false;
        m_Controller.SetQuitHandler([] { appkit::RunLoop::Main().Stop(); });
        m_Controller.SetFrameObserver(
            [this, &started]
            {
                GetShellState().graphicsInitialised = true;
                // The observer runs again on later frames, so the flag keeps the chain from being
                // queued twice. The first step waits until two frames have been counted.
                if (!started && m_Controller.GetFrameStatistics().frames >= 2)
                {
                    started = true;
                    QueueStep(0);
                }
            });
        appkit::ApplicationMain(0, nullptr, m_Controller, backend);
        // The observer refers to the local flag, so it is removed before that flag goes out of
        // scope.
        m_Controller.SetFrameObserver({});
    }

    // Each step queues its successor only after it has run. With three steps, 0 queues 1, 1 queues
    // 2, and after 2 the test 3 < 3 fails, so the loop stops. A failed ASSERT leaves only its own
    // step; the chain still goes on and ends the application.
    void QueueStep(size_t index)
    {
        appkit::RunLoop::Main().PerformOnNextTurn(
            [this, index]
            {
                m_Steps[index]();
                if (index + 1 < m_Steps.size())
                    QueueStep(index + 1);
                else
                    appkit::RunLoop::Main().Stop();
            });
    }

    // Sends a whole touch at one point, so the last phase alone decides whether it counts as a
    // tap. Both events carry touch number 1 and thus belong together.
    void Tap(appkit::TouchPhase last)
    {
        appkit::Window* window = m_Controller.GetWindow();
        window->SendTouch(1, appkit::TouchPhase::kBegan, {5.0f, 5.0f}, 0.0);
        window->SendTouch(1, last, {5.0f, 5.0f}, 0.1);
    }

    RecordingHost m_Host;
    OrvelAppController m_Controller;
    std::string m_Folder;
    std::string m_URL;
    std::vector<std::function<void()>> m_Steps;
    // Declared last and so destroyed first, while the controller and the host still exist. It
    // stays the owner after a playback has finished and Current is null again.
    std::unique_ptr<AVKitVideoPlayback> m_Playback;
};

// Pausing is expected directly after construction, but the view controller is looked at only two
// steps later, when the asset has had a turn to load.
TEST_F(FullScreenVideoTest, APlaybackPausesTheEngineShowsItsControllerAndOnTheEndRestoresBoth)
{
    std::vector<std::function<void()>> steps{
        [this]
        {
            m_Playback = std::make_unique<AVKitVideoPlayback>(m_URL, VideoColor{}, true, "resize", false);
            AVKitVideoPlayback::Current() = m_Playback.get();
            EXPECT_TRUE(m_Host.paused);
        },
        [] {}, // the movie starts, the asset loads
        [this]
        {
            ASSERT_NE(m_Playback->GetViewController(), nullptr);
            EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(), m_Playback->GetViewController());
            EXPECT_TRUE(m_Playback->GetVideoPlayer()->IsPlaying());
            EXPECT_TRUE(m_Host.paused);
        }};
    // The half-second movie plays out on the refresh clock while the engine is paused.
    steps.insert(steps.end(), 40, [] {});
    // The forty-fourth step, after three real or loading steps and forty empty ones. Nothing in
    // the test stops the movie, so the restored state must come from its end.
    steps.push_back(
        [this]
        {
            EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(),
                      m_Controller.GetRootViewController());
            EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
            EXPECT_FALSE(m_Host.paused);
        });
    Run(std::move(steps));
}

TEST_F(FullScreenVideoTest, ATapEndingOnTheCancelViewEndsThePlaybackAndACancelledOneDoesNot)
{
    Run({[this]
         {
             m_Playback = std::make_unique<AVKitVideoPlayback>(m_URL, VideoColor{}, false, "resize", true);
             AVKitVideoPlayback::Current() = m_Playback.get();
         },
         [] {},
         [this]
         {
             ASSERT_NE(m_Playback->GetCancelView(), nullptr);
             // The cancelled touch goes first because the ended one finishes the playback and
             // would leave nothing to test.
             Tap(appkit::TouchPhase::kCancelled);
             EXPECT_EQ(AVKitVideoPlayback::Current(), m_Playback.get());
             EXPECT_TRUE(m_Host.paused);
             Tap(appkit::TouchPhase::kEnded);
             EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
             EXPECT_FALSE(m_Host.paused);
         }});
}

// Over the game view, the cancel view and the movie view inside it take the
// game view's new bounds each time it lays out after a change of size.
TEST_F(FullScreenVideoTest, TheCancelViewFollowsTheGameViewsLayout)
{
    Run({[this]
         {
             appkit::View* root = m_Controller.GetRootView();
             ASSERT_NE(root, nullptr);
             // No touch is sent here, so the callback can be empty. The view takes the game view's
             // bounds on construction, before it is added to it.
             auto cancel = std::make_unique<CancelOnTouchView>([] {});
             EXPECT_EQ(Box(cancel->GetFrame()), Box(root->GetBounds()));
             appkit::View* movie = cancel->AddSubview(std::make_unique<appkit::View>());
             appkit::View* view = root->AddSubview(std::move(cancel));
             // One wide and one tall size, so that swapped or stale dimensions would show.
             for (const appkit::Size size : {appkit::Size{480.0f, 320.0f}, appkit::Size{200.0f, 700.0f}})
             {
                 root->SetFrame({{}, size});
                 const std::array<float, 4> bounds{0.0f, 0.0f, size.width, size.height};
                 EXPECT_EQ(Box(view->GetFrame()), bounds) << size.width << "x" << size.height;
                 EXPECT_EQ(Box(movie->GetFrame()), bounds) << size.width << "x" << size.height;
             }
             view->RemoveFromSuperview();
         }});
}

TEST_F(FullScreenVideoTest, ResigningActiveFinishesThePlayback)
{
    Run({[this]
         {
             m_Playback = std::make_unique<AVKitVideoPlayback>(m_URL, VideoColor{}, true, "resize", false);
             AVKitVideoPlayback::Current() = m_Playback.get();
         },
         [] {},
         [this]
         {
             // The playback must finish within this call, as the checks follow in the same step.
             appkit::Application::Shared().ResignActive();
             EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
             EXPECT_EQ(m_Controller.GetWindow()->GetRootViewController(),
                       m_Controller.GetRootViewController());
             // Resumed by the playback, paused again by the resignation.
             const std::vector<std::string> resumed = m_Host.From("setPaused 0");
             // The list has to start with a resume; a pause found in it then proves that both
             // calls were made, not just that the engine ended up paused.
             ASSERT_FALSE(resumed.empty());
             EXPECT_NE(std::find(resumed.begin(), resumed.end(), "setPaused 1"), resumed.end());
             EXPECT_TRUE(m_Host.paused);
         }});
}

TEST_F(FullScreenVideoTest, AMovieTheMediaPlayerRefusesFinishesAtOnceAndResumesTheEngine)
{
    // Lives outside the steps, which capture it by reference, so it outlasts the run.
    std::unique_ptr<MPVideoPlayback> playback;
    Run({[&]
         {
             playback = std::make_unique<MPVideoPlayback>(m_URL, VideoColor{}, 0, 1, false);
             MPVideoPlayback::Current() = playback.get();
             EXPECT_TRUE(m_Host.paused);
         },
         [&]
         {
             // One turn is enough here, without a loading step, because the refusal does not wait
             // for the movie.
             EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
             EXPECT_FALSE(m_Host.paused);
         }});
}

TEST_F(FullScreenVideoTest, AVideoErrorFinishesThePlaybackAndStoppingWithNoneDoesNothing)
{
    Run({[this]
         {
             // Comparing the number of recorded calls shows that a stop without a playback does
             // not reach the engine at all.
             const size_t before = m_Host.calls.size();
             StopFullScreenVideo();
             EXPECT_EQ(m_Host.calls.size(), before);
             // Construction succeeds even for a file that is not there; the error arrives later
             // and must finish the playback by the third step.
             m_Playback = std::make_unique<AVKitVideoPlayback>("file:///nonexistent.mkv", VideoColor{}, true,
                                                               "", false);
             AVKitVideoPlayback::Current() = m_Playback.get();
         },
         [] {},
         [this]
         {
             EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
             EXPECT_FALSE(m_Host.paused);
             EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
         }});
}
} // namespace
