/*
 * Plays a movie over the engine's view while the engine is paused, through one of two playback
 * classes. Each constructor pauses the engine and puts the real start off to the next run loop
 * turn. The first class ends at once when started; the second builds a view controller and a
 * player, shows the movie when the player reports ready, and ends on completion, error or touch.
 * Each ending goes through Finish, which undoes the setup and resumes the engine, and which can
 * run more than once for the same playback.
 */
#include "Classes/Orvel/FullScreenVideoPlayer.h"

#include "Classes/OrvelAppController.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Window.h"

namespace
{
bool s_PlayerViewControllerFound = false;

appkit::Rect RootBounds()
{
    OrvelAppController* app = OrvelAppController::Current();
    // Without an application controller or root view the result is an empty rectangle, so views
    // can be built before either exists.
    return app != nullptr && app->GetRootView() != nullptr ? app->GetRootView()->GetBounds() : appkit::Rect{};
}

void PauseEngine()
{
    GetShellEngine().setPausedAndSync(true);
}

void ResumeEngineIfPaused()
{
    const ShellEngine& engine = GetShellEngine();
    // Finish runs again from the destructors, so an engine that already resumed is left alone.
    if (engine.isPaused())
        engine.setPausedAndSync(false);
}

// Lets a view go from its superview; the superview owned it.
void RemoveView(appkit::View* view)
{
    if (view != nullptr && view->GetSuperview() != nullptr)
        view->RemoveFromSuperview();
}

// Runs `work` on the next turn while the object behind `alive` still lives.
template <typename T, typename Work> void OnNextTurn(const std::shared_ptr<T*>& alive, Work work)
{
    // The shared pointer holds only the object's address and is a member of that object. It
    // expires when the playback is destroyed, and the queued work is then skipped; it does not
    // keep the playback alive.
    std::weak_ptr<T*> weak = alive;
    appkit::RunLoop::Main().PerformOnNextTurn(
        [weak, work]
        {
            if (auto self = weak.lock())
                work(**self);
        });
}
} // namespace

CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch)
    : appkit::View(RootBounds()), m_OnTouch(std::move(onTouch))
{
}

void CancelOnTouchView::TouchesEnded(const appkit::TouchSet&, const appkit::TouchEvent&)
{
    // The block may finish the playback that holds this view: run a copy.
    const std::function<void()> onTouch = m_OnTouch;
    if (onTouch)
        onTouch();
}

void CancelOnTouchView::OnOrvelUpdateViewLayout()
{
    const appkit::Rect bounds = RootBounds();
    // The view does not follow the root view by itself, so it and its direct subviews are all
    // stretched to the new bounds here.
    SetFrame(bounds);
    for (const auto& subview : GetSubviews())
        subview->SetFrame(bounds);
}

MPVideoPlayback::MPVideoPlayback(const std::string& url, VideoColor bgColor, int64_t controlMode,
                                 int64_t scalingMode, bool cancelOnTouch)
    : m_BgColor(bgColor), m_ControlMode(controlMode), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<MPVideoPlayback*>(this))
{
    PauseEngine();
    // The URL is captured by value because the constructor's argument may be gone by the next
    // turn.
    OnNextTurn(m_Alive, [url](MPVideoPlayback& self) { self.ActuallyStartTheMovie(url); });
}

MPVideoPlayback::~MPVideoPlayback()
{
    Finish();
}

MPVideoPlayback*& MPVideoPlayback::Current()
{
    static MPVideoPlayback* s_Current = nullptr;
    // Returned by reference, so callers both read and set the slot through this function.
    return s_Current;
}

void MPVideoPlayback::ActuallyStartTheMovie(const std::string&)
{
    // The media player refuses the URL: nothing could ever end this
    // playback but a resign-active, so it ends now and the engine resumes.
    Finish();
}

void MPVideoPlayback::Finish()
{
    // Clears the slot only when it holds this playback, so destroying an old one does not
    // unregister a newer one.
    if (Current() == this)
        Current() = nullptr;
    ResumeEngineIfPaused();
}

AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, VideoColor bgColor, bool showControls,
                                       std::string videoGravity, bool cancelOnTouch)
    : m_BgColor(bgColor), m_VideoGravity(std::move(videoGravity)), m_ShowControls(showControls),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<AVKitVideoPlayback*>(this))
{
    PauseEngine();
    OnNextTurn(m_Alive, [url](AVKitVideoPlayback& self) { self.ActuallyStartTheMovie(url); });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    Finish();
}

AVKitVideoPlayback*& AVKitVideoPlayback::Current()
{
    static AVKitVideoPlayback* s_Current = nullptr;
    return s_Current;
}

void AVKitVideoPlayback::InitClass()
{
    // The player view controller is part of this shell: it is always found.
    s_PlayerViewControllerFound = true;
}

bool AVKitVideoPlayback::IsSupported()
{
    InitClass();
    return s_PlayerViewControllerFound;
}

void AVKitVideoPlayback::ActuallyStartTheMovie(const std::string& url)
{
    InitClass();
    // Built before the player, because OnPlayerReady uses the controller without a check.
    m_VideoViewController = std::make_unique<PlayerViewController>();
    m_VideoViewController->showsPlaybackControls = m_ShowControls;
    m_VideoViewController->backgroundColor = m_BgColor;
    if (m_CancelOnTouch)
    {
        auto cancel = std::make_unique<CancelOnTouchView>(
            []
            {
                // Looks the playback up at touch time instead of capturing this, so a touch with
                // no current playback does nothing.
                if (AVKitVideoPlayback* current = Current())
                    current->Finish();
            });
        // A plain pointer kept for removal; the controller's view owns the touch view from the
        // next line on.
        m_CancelOnTouchView = cancel.get();
        m_VideoViewController->GetView()->AddSubview(std::move(cancel));
    }
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    // Set before loading, so that no report from the player is missed.
    m_VideoPlayer->delegate = this;
    // Kept last: should loading report an error before it returns, Finish empties the player and
    // controller members, and nothing after this line uses them.
    m_VideoPlayer->LoadVideo(url);
}

void AVKitVideoPlayback::OnPlayerReady()
{
    // The controller gets its player only now, when the movie is ready, and is put on the window
    // after playback was started.
    m_VideoViewController->player = m_VideoPlayer->GetPlayer();
    m_VideoPlayer->PlayVideoPlayer();
    if (OrvelAppController* app = OrvelAppController::Current();
        app != nullptr && app->GetWindow() != nullptr)
        app->GetWindow()->SetSharedRootViewController(m_VideoViewController.get());
}

void AVKitVideoPlayback::OnPlayerDidFinishPlayingVideo()
{
    Finish();
}

void AVKitVideoPlayback::OnPlayerError(const media::MediaError*)
{
    Finish();
}

void AVKitVideoPlayback::Finish()
{
    OrvelAppController* app = OrvelAppController::Current();
    appkit::Window* window = app != nullptr ? app->GetWindow() : nullptr;
    // The application's root controller is put back only if this movie's controller is still the
    // one shown, so a controller installed by someone else stays. It happens before the movie's
    // controller is let go, so the window is not left pointing at it.
    if (window != nullptr && m_VideoViewController != nullptr &&
        window->GetRootViewController() == m_VideoViewController.get())
        window->SetSharedRootViewController(app->GetRootViewController());
    // Removal destroys the touch view, so the pointer is cleared right after; a second Finish then
    // finds null and skips it.
    RemoveView(m_CancelOnTouchView);
    m_CancelOnTouchView = nullptr;
    if (m_VideoPlayer != nullptr)
    {
        m_VideoPlayer->UnloadPlayer();
        // Finishing may come from inside the player's own report: it goes
        // on the next turn, not under its caller.
        appkit::RunLoop::Main().PerformOnNextTurn(
            [player = std::shared_ptr<VideoPlayer>(std::move(m_VideoPlayer))] {});
    }
    // The controller is held to the next turn too, since a touch inside its view can be what
    // called Finish. The shared pointer makes the lambda copyable, and the move leaves the member
    // null for a repeated call.
    if (m_VideoViewController != nullptr)
        appkit::RunLoop::Main().PerformOnNextTurn(
            [controller = std::shared_ptr<PlayerViewController>(std::move(m_VideoViewController))] {});
    if (Current() == this)
        Current() = nullptr;
    ResumeEngineIfPaused();
}

void StopFullScreenVideo()
{
    // The two classes keep separate slots, so both are checked; Finish empties the slot, and a
    // second stop finds nothing to do.
    if (AVKitVideoPlayback* playback = AVKitVideoPlayback::Current())
        playback->Finish();
    if (MPVideoPlayback* playback = MPVideoPlayback::Current())
        playback->Finish();
}
