/*
 * Connects a screen to its root controller: it keeps the bounds and the interface orientation, and
 * routes fingers, keys and text. Every change of size ends in SetFrame on the root view, which
 * lays the view out when its size differs. m_Bounds and m_InterfaceOrientation change together
 * when the interface turns, while Resize changes the bounds alone. Touches go to the view found
 * when the finger landed, keys to the root view or the focused editor.
 */
#include "Platform/AppKitLinux/Window.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/TextEditor.h"

namespace appkit
{
namespace
{
bool IsLandscape(int32_t orientation)
{
    return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
}
} // namespace

Window::Window(Screen& screen) : m_Screen(&screen), m_Bounds(screen.GetBounds())
{
    // The screen is given in the shape it is shown in.
    if (m_Bounds.size.width > m_Bounds.size.height)
        m_InterfaceOrientation = kOrientationLandscapeRight;
}

Window::~Window()
{
    if (Application::Shared().GetKeyWindow() == this)
        Application::Shared().SetKeyWindow(nullptr);
    // A shared controller and its view can outlive the window, so the view's pointer back is
    // cleared. Asking IsViewLoaded first keeps GetView from loading a view just to detach it.
    if (m_RootController != nullptr && m_RootController->IsViewLoaded())
        m_RootController->GetView()->m_Window = nullptr;
}

void Window::SetRootViewController(std::unique_ptr<ViewController> controller)
{
    // Installed through the raw pointer first: the call detaches the old root's view and then
    // destroys an owned old root, and only after that does the new one take the owning slot.
    SetSharedRootViewController(controller.get());
    m_OwnedRootController = std::move(controller);
}

void Window::SetSharedRootViewController(ViewController* controller)
{
    if (m_RootController != nullptr && m_RootController->IsViewLoaded())
        m_RootController->GetView()->m_Window = nullptr;
    m_RootController = controller;
    // Passing the controller the window already owns keeps it alive; any other value, null
    // included, destroys the owned one. Its view was detached above, while the controller still
    // existed.
    if (m_OwnedRootController.get() != controller)
        m_OwnedRootController.reset();
    if (m_RootController == nullptr)
        return;
    // Only a window on the main screen decides about the status bar; a root on a second screen
    // leaves it as it is.
    if (m_Screen == &Screen::Main())
        Application::Shared().statusBarHidden = m_RootController->PrefersStatusBarHidden();
    // Must come before the frame is set, because it may swap the sides of m_Bounds.
    TurnToSupportedOrientation(*m_RootController);
    View* root = m_RootController->GetView();
    root->m_Window = this;
    // A view that joins a window is laid out, whether its size changes or not.
    const Size before = root->GetFrame().size;
    root->SetFrame(m_Bounds);
    if (before.width == m_Bounds.size.width && before.height == m_Bounds.size.height)
        root->LayoutSubviews();
}

void Window::TurnToSupportedOrientation(ViewController& controller)
{
    const uint32_t supported = controller.SupportedInterfaceOrientations();
    // An empty mask counts as no preference and leaves the orientation alone.
    if (supported != 0 && (supported & (1u << m_InterfaceOrientation)) == 0)
    {
        // Takes the lowest supported code from portrait up and stops at landscape left at the
        // latest. With mask 24 (bits 3 and 4) in portrait, codes 1 and 2 fail and 3, landscape
        // right, is taken; 400 x 800 bounds then become 800 x 400.
        int32_t next = kOrientationPortrait;
        while ((supported & (1u << next)) == 0 && next < kOrientationLandscapeLeft)
            ++next;
        if (IsLandscape(next) != IsLandscape(m_InterfaceOrientation))
            m_Bounds.size = {m_Bounds.size.height, m_Bounds.size.width};
        m_InterfaceOrientation = next;
    }
    controller.SetInterfaceOrientation(m_InterfaceOrientation);
}

void Window::RotateDevice(int32_t orientation)
{
    // The default mask of 30 has no bit 0, so an unknown orientation (code 0) is dropped here as
    // well.
    if (m_RootController == nullptr || orientation == m_InterfaceOrientation ||
        (m_RootController->SupportedInterfaceOrientations() & (1u << orientation)) == 0)
        return;
    // Portrait to upside down is a half turn and keeps the size; only a change between upright and
    // landscape swaps the sides.
    const bool quarterTurn = IsLandscape(orientation) != IsLandscape(m_InterfaceOrientation);
    const Size size = quarterTurn ? Size{m_Bounds.size.height, m_Bounds.size.width} : m_Bounds.size;
    if (!GetSystemVersionFlags().atLeast8_0)
    {
        // Kept because the member is overwritten before the did-rotate call, which wants the
        // orientation that was left.
        const int32_t from = m_InterfaceOrientation;
        m_RootController->WillRotateToInterfaceOrientation(orientation);
        m_InterfaceOrientation = orientation;
        m_RootController->SetInterfaceOrientation(orientation);
        m_Bounds.size = size;
        m_RootController->GetView()->SetFrame(m_Bounds);
        m_RootController->DidRotateFromInterfaceOrientation(from);
        return;
    }
    // Built while m_InterfaceOrientation still holds the old value. The coordinator lives on this
    // stack frame, so a controller may add completions to it during the call but must not keep the
    // pointer.
    TransitionCoordinator coordinator(RotationBetweenOrientations(m_InterfaceOrientation, orientation));
    m_RootController->ViewWillTransitionToSize(size, &coordinator);
    m_InterfaceOrientation = orientation;
    m_RootController->SetInterfaceOrientation(orientation);
    m_Bounds.size = size;
    m_RootController->GetView()->SetFrame(m_Bounds);
    // Runs last, so the completions see the new orientation, bounds and frame.
    coordinator.Complete();
}

void Window::MakeKeyAndVisible()
{
    m_Key = true;
    Application::Shared().SetKeyWindow(this);
    MakeVisible();
}

void Window::MakeVisible()
{
    m_Visible = true;
    if (m_RootController == nullptr)
        return;
    m_RootController->ViewWillAppear();
    m_RootController->ViewDidAppear();
}

void Window::Resize(Size points)
{
    // The controller is told after the window's bounds change but before the view's frame does, so
    // it can still read the old size from the view.
    m_Bounds.size = points;
    if (m_RootController == nullptr)
        return;
    m_RootController->ViewWillTransitionToSize(points, nullptr);
    m_RootController->GetView()->SetFrame(m_Bounds);
}

bool Window::SendTouch(int32_t fingerId, TouchPhase phase, Point windowPoint, double timestamp)
{
    auto found = m_Fingers.find(fingerId);
    TouchRef touch;
    if (phase == TouchPhase::kBegan)
    {
        // Refused before anything is stored, so a begin that hits no view leaves no entry, and the
        // later moves and end of that finger are ignored too.
        if (found != m_Fingers.end() || m_RootController == nullptr)
            return false;
        View* view = m_RootController->GetView()->HitTest(windowPoint);
        if (view == nullptr)
            return false;
        touch = std::make_shared<Touch>();
        touch->view = view;
        touch->previousWindowLocation = windowPoint;
        m_Fingers.emplace(fingerId, touch);
    }
    else
    {
        if (found == m_Fingers.end())
            return false;
        // The same object as at the landing, with the view fixed then: a finger that slides off
        // its view still reports to it.
        touch = found->second;
        touch->previousWindowLocation = touch->windowLocation;
    }
    touch->phase = phase;
    touch->timestamp = timestamp;
    touch->windowLocation = windowPoint;

    TouchEvent event;
    event.timestamp = timestamp;
    // Collected before a lifting finger is erased below, so the event of an end or a cancel still
    // lists that finger.
    for (const auto& [id, live] : m_Fingers)
        event.allTouches.push_back(live);
    const TouchSet touches{touch};
    View* view = touch->view;
    switch (phase)
    {
    case TouchPhase::kBegan:
        view->TouchesBegan(touches, event);
        break;
    case TouchPhase::kMoved:
    case TouchPhase::kStationary:
        view->TouchesMoved(touches, event);
        break;
    case TouchPhase::kEnded:
        // Erased before the callback, so GetActiveTouchCount no longer counts the finger there;
        // the local references keep the Touch alive until the call returns.
        m_Fingers.erase(fingerId);
        view->TouchesEnded(touches, event);
        break;
    case TouchPhase::kCancelled:
        m_Fingers.erase(fingerId);
        view->TouchesCancelled(touches, event);
        break;
    }
    return true;
}

bool Window::SendText(const std::string& text)
{
    TextEditor* editor = GetFirstResponder();
    if (editor == nullptr)
        return false;
    editor->InsertText(text);
    return true;
}

void Window::SendPress(const std::string& keyName, bool down)
{
    // Both the press and the release of these three keys stop here, so the root view gets no
    // release for a press it never saw. Other keys, such as "a", reach the root view even while an
    // editor has the focus.
    if (TextEditor* editor = GetFirstResponder();
        editor != nullptr && (keyName == "return" || keyName == "backspace" || keyName == "escape"))
    {
        if (down && keyName == "return")
            editor->PressReturn();
        else if (down && keyName == "escape")
            editor->PressEscape();
        else if (down)
            editor->DeleteBackward();
        return;
    }
    if (m_RootController == nullptr)
        return;
    View* root = m_RootController->GetView();
    if (down)
        root->PressBegan(keyName);
    else
        root->PressEnded(keyName);
}
} // namespace appkit
