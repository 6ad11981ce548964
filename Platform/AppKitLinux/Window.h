#pragma once

#include "Platform/AppKitLinux/Touch.h"
#include "Platform/AppKitLinux/ViewController.h"

#include <map>
#include <memory>
#include <string>

namespace appkit
{
class Screen;

// The top-level surface of a screen. It shows its root view controller's
// view and turns the back end's raw touches and key presses into the views'
// callbacks: a finger keeps one Touch object from landing to lifting, and a
// touch goes to the view it landed on.
class Window
{
public:
    explicit Window(Screen& screen);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Screen& GetScreen() const { return *m_Screen; }
    Rect GetBounds() const { return m_Bounds; }

    // The window owns its root controller; the controller's view becomes the
    // window's root view, sized to the window.
    void SetRootViewController(std::unique_ptr<ViewController> controller);
    // The same for a controller someone else owns; it must outlive its time
    // as root (null: no root). A root that does not support the interface
    // orientation turns the interface to one it supports (a quarter turn
    // swaps the bounds); the root's view is laid out.
    void SetSharedRootViewController(ViewController* controller);
    // Portrait at first, landscape right when the screen is wider than high.
    int32_t GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    ViewController* GetRootViewController() const { return m_RootController; }
    void MakeKeyAndVisible();
    // Shows the window (its root controller hears it appear) without taking
    // the input, which keeps going to the key window: a second screen's.
    void MakeVisible();
    bool IsKeyWindow() const { return m_Key; }
    bool IsVisible() const { return m_Visible; }

    // The device turned: when the root supports the orientation, it hears of
    // the transition with its rotation, the interface turns (a quarter turn
    // swaps the bounds), the root view is laid out, then the transition's
    // completions run (before interface version 8: will-rotate, the turn,
    // did-rotate). Otherwise nothing changes.
    void RotateDevice(int32_t orientation);
    // The screen changed size (a resize or a rotation): the root controller
    // hears of it first, then the root view takes the new bounds.
    void Resize(Size points);

    // One raw touch change of finger fingerId at a window point. A finger that
    // is not down may only begin; moves and ends of unknown fingers, and a
    // second begin of a finger that is down, are ignored (answers false).
    bool SendTouch(int32_t fingerId, TouchPhase phase, Point windowPoint, double timestamp);
    // Key presses go to the root view; while an editor has the focus,
    // "return", "backspace" and "escape" go to the editor instead.
    void SendPress(const std::string& keyName, bool down);
    // Typed UTF-8 text goes to the editor with the focus; false when none has it.
    bool SendText(const std::string& text);
    // Fingers down at the moment.
    size_t GetActiveTouchCount() const { return m_Fingers.size(); }

private:
    void TurnToSupportedOrientation(ViewController& controller);

    Screen* m_Screen;
    Rect m_Bounds;
    ViewController* m_RootController = nullptr;
    std::unique_ptr<ViewController> m_OwnedRootController;
    std::map<int32_t, TouchRef> m_Fingers;
    int32_t m_InterfaceOrientation = kOrientationPortrait;
    bool m_Key = false;
    bool m_Visible = false;
};
} // namespace appkit
