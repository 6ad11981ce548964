/*
 * Builds the game's view and its view controllers, brings the interface up and keeps it in the
 * orientation the engine asks for. An array of five slots holds the controllers, built on first
 * use and kept: slot 0 for the autorotating one, slots 1 to 4 for those locked to the orientation
 * with that code. One root view is handed from controller to controller, so changing the
 * orientation mode means changing the root controller. CreateUI needs the view and the window to
 * exist; ShowGameUI comes after it and draws the first frame. From then on Repaint calls
 * CheckOrientationRequest to follow the engine's requests.
 */
#include "Classes/KeyboardDelegate.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelOrientation.h"
#include "Classes/OrvelView.h"
#include "Classes/OrvelViewControllers.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellState.h"
#include "Classes/SplashScreen.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/Services/BundleInfo.h"

#include <cstdlib>

namespace
{
constexpr int kAutorotatingSlot = 0;

// Codes 1 to 4 double as indexes into the controller array, so this check keeps 0, negative and
// larger codes from picking a slot.
bool IsLockedOrientation(int64_t orientation)
{
    return orientation >= 1 && orientation <= 4;
}
} // namespace

bool OrvelAppController::ReadInfoValue(const char* key, std::string& value) const
{
    String text;
    // When the lookup fails the caller's value is left as it was.
    if (!ReadBundleInfoValue(GetBundlePath(), key, text))
        return false;
    value.assign(text.c_str(), text.size());
    return true;
}

// CallbackGfxInited tells the delegate about the main display only if one is set by then, so this
// has to be called before graphics start.
void OrvelAppController::SetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    m_RenderDelegate = std::move(delegate);
}

// CreateUI and the rotation methods use this view without making it, so it has to be created
// before them.
void OrvelAppController::CreateOrvelView()
{
    const appkit::Screen& screen = appkit::Screen::Main();
    m_OrvelView = std::make_unique<OrvelView>(screen.GetBounds(), screen.GetScale());
}

std::unique_ptr<OrvelViewControllerBase> OrvelAppController::CreateAutorotatingOrvelViewController()
{
    return std::make_unique<OrvelDefaultViewController>();
}

// Makes a new controller on every call; keeping it for reuse is left to
// CreateRootViewControllerForOrientation.
std::unique_ptr<OrvelViewControllerBase>
OrvelAppController::CreateOrvelViewControllerForOrientation(int64_t orientation)
{
    switch (orientation)
    {
    case appkit::kOrientationPortraitUpsideDown:
        return std::make_unique<OrvelPortraitUpsideDownOnlyViewController>();
    case appkit::kOrientationLandscapeRight:
        return std::make_unique<OrvelLandscapeRightOnlyViewController>();
    case appkit::kOrientationLandscapeLeft:
        return std::make_unique<OrvelLandscapeLeftOnlyViewController>();
    case appkit::kOrientationPortrait:
        break;
    default:
        // A controller is always answered: the root must never be missing.
        ShellAssertionFailure("bad UIInterfaceOrientation provided");
        break;
    }
    return std::make_unique<OrvelPortraitOnlyViewController>();
}

OrvelViewControllerBase* OrvelAppController::CreateRootViewControllerForOrientation(int64_t orientation)
{
    if (!IsLockedOrientation(orientation))
    {
        // Slot 0 is the autorotating controller's; other codes have no slot.
        ShellAssertionFailure("Bad UIInterfaceOrientation provided");
        orientation = appkit::kOrientationPortrait;
    }
    // The code is now 1 to 4, so the index stays within the five slots. A code of 7, for example,
    // has been reported and lands in slot 1.
    std::unique_ptr<OrvelViewControllerBase>& slot = m_ViewControllerForOrientation[orientation];
    if (slot == nullptr)
        slot = CreateOrvelViewControllerForOrientation(orientation);
    return slot.get();
}

// Looks up without building: null means a slot outside 0 to 4 or a controller that was not needed
// so far.
OrvelViewControllerBase* OrvelAppController::GetViewControllerForOrientation(int slot) const
{
    return slot >= 0 && slot < 5 ? m_ViewControllerForOrientation[slot].get() : nullptr;
}

OrvelViewControllerBase* OrvelAppController::CreateRootViewController()
{
    const ShellEngine& engine = GetShellEngine();
    OrvelViewControllerBase* controller = nullptr;
    if (engine.isAutorotating())
    {
        std::unique_ptr<OrvelViewControllerBase>& slot = m_ViewControllerForOrientation[kAutorotatingSlot];
        if (slot == nullptr)
            slot = CreateAutorotatingOrvelViewController();
        controller = slot.get();
    }
    else
        controller = CreateRootViewControllerForOrientation(
            ClampInterfaceOrientation(engine.getRequestedOrientation()));
    // Skipped once an orientation is known, so a later switch back to the autorotating controller
    // keeps the recorded one.
    if (m_CurrentOrientation == appkit::kOrientationUnknown)
        UpdateAppOrientation(ClampInterfaceOrientation(controller->GetInterfaceOrientation()));
    return controller;
}

// Works on m_RootController rather than on its argument, so CreateUI has to assign that member
// first.
void OrvelAppController::WillStartWithViewController(appkit::ViewController* /*controller*/)
{
    const appkit::Screen& screen = appkit::Screen::Main();
    m_OrvelView->contentScaleFactor = screen.GetScale();
    m_OrvelView->GetLayer().contentsScale = screen.GetScale();
    m_RootView = m_OrvelView.get();
    m_RootController->SetSharedView(m_RootView);
}

void OrvelAppController::WillTransitionToViewController(appkit::ViewController* next,
                                                        appkit::ViewController* previous)
{
    // The old controller lets go of the view before the new one takes it. In this order, a call
    // with the same controller as both still ends with it holding the view.
    if (previous != nullptr)
        previous->SetSharedView(nullptr);
    next->SetSharedView(m_RootView);
}

void OrvelAppController::TransitionToViewController(appkit::ViewController* controller)
{
    // Has to run while m_RootController still names the outgoing controller; after the assignment
    // below, that one would never be told to give up the view.
    WillTransitionToViewController(controller, m_RootController);
    m_RootController = controller;
    m_Window->SetSharedRootViewController(controller);
    m_RootView->LayoutSubviews();
}

void OrvelAppController::CreateUI()
{
    if (m_OrvelView == nullptr)
        ShellAssertionFailure("_orvelView should be inited at this point");
    if (m_Window == nullptr)
        ShellAssertionFailure("_window should be inited at this point");
    m_RootController = CreateRootViewController();
    WillStartWithViewController(m_RootController);
    m_Window->MakeKeyAndVisible();
    ShowSplashScreen(*m_Window);
    std::string style;
    // The style is -1 when the bundle has no such key; text that does not start with a number
    // becomes 0 through atoi.
    ShowActivityIndicator(SplashScreenView(), ReadInfoValue("Orvel_LoadingActivityIndicatorStyle", style)
                                                  ? std::atoi(style.c_str())
                                                  : -1);
}

void OrvelAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    m_OrvelView->RecreateGLESSurface();
    m_Window->SetSharedRootViewController(m_RootController);
    ShellState& state = GetShellState();
    // From here on OrientInterface flushes the engine's graphics before it turns the interface.
    state.engineReady = true;
    // The first frame is drawn before the view shows; it is not presented.
    state.suppressPresent = true;
    if (!GetShellEngine().isPaused())
        RunEngineFrame();
    // CallbackPresent drops frames while this flag is set, so it is cleared before the Repaint
    // below, whose frame is meant to reach the screen.
    state.suppressPresent = false;
    // A run limited to that first frame ends with it.
    if (!appkit::RunLoop::Main().IsStopped())
        Repaint();
}

// Answers null before interface version 8 or without a view, so callers have to cope with having
// no snapshot.
std::unique_ptr<appkit::View> OrvelAppController::CreateSnapshotView() const
{
    // Nothing draws here: the snapshot is a view of the root view's size in front of it.
    if (!appkit::GetSystemVersionFlags().atLeast8_0 || m_OrvelView == nullptr)
        return nullptr;
    return std::make_unique<appkit::View>(m_OrvelView->GetBounds());
}

// Sets an orientation without a turn from an earlier one: the view is given 0 (unknown) as the
// previous code, and both halves of the rotation run back to back.
void OrvelAppController::UpdateAppOrientation(int64_t orientation)
{
    m_CurrentOrientation = orientation;
    m_OrvelView->WillRotateToOrientation(int32_t(orientation), 0);
    m_OrvelView->DidRotate();
}

// First half of a turn. The old code is saved before it is overwritten, because the view is told
// both ends of the rotation.
void OrvelAppController::InterfaceWillChangeOrientationTo(int64_t orientation)
{
    const int64_t previous = m_CurrentOrientation;
    m_CurrentOrientation = orientation;
    m_OrvelView->WillRotateToOrientation(int32_t(orientation), int32_t(previous));
}

void OrvelAppController::InterfaceDidChangeOrientationFrom(int64_t /*orientation*/)
{
    m_OrvelView->DidRotate();
}

void OrvelAppController::OrientInterface(int64_t orientation)
{
    // Repaint comes through here while the orientation is locked, so an unchanged request returns
    // early. An autorotating root is the exception: even at the same orientation it has to give
    // way to the locked controller.
    if (orientation == m_CurrentOrientation &&
        m_RootController != GetViewControllerForOrientation(kAutorotatingSlot))
        return;
    const ShellEngine& engine = GetShellEngine();
    if (GetShellState().engineReady)
        engine.flushGraphics();
    // InterfaceWillChangeOrientationTo overwrites m_CurrentOrientation, so the old code is kept
    // for the closing call. The controller swap sits between the two halves of the turn, and the
    // keyboard calls bracket the whole.
    const int64_t previous = m_CurrentOrientation;
    KeyboardDelegate::StartReorientation();
    InterfaceWillChangeOrientationTo(orientation);
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(previous);
    appkit::Application::Shared().SetStatusBarOrientation(int32_t(orientation));
    KeyboardDelegate::FinishReorientation();
}

void OrvelAppController::CheckOrientationRequest()
{
    const ShellEngine& engine = GetShellEngine();
    if (engine.isAutorotating())
    {
        // After a switch from a locked orientation slot 0 may still be empty;
        // CreateRootViewController then fills it, and the next frame returns here at once.
        OrvelViewControllerBase* autorotating = GetViewControllerForOrientation(kAutorotatingSlot);
        if (autorotating != nullptr && m_RootController == autorotating)
            return;
        TransitionToViewController(CreateRootViewController());
        return;
    }
    OrientInterface(ClampInterfaceOrientation(engine.getRequestedOrientation()));
}
