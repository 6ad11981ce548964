#include "Classes/OrvelView.h"

#include "Classes/ShellEngine.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

OrvelView::OrvelView(appkit::Rect frame) : appkit::View(frame)
{
}

void OrvelView::TouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesBegan(touches, event);
}

void OrvelView::TouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesMoved(touches, event);
}

void OrvelView::TouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesEnded(touches, event);
}

void OrvelView::TouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesCancelled(touches, event);
}

void OrvelView::PressBegan(const std::string& keyName)
{
    ForwardPress(keyName, true);
}

void OrvelView::PressEnded(const std::string& keyName)
{
    ForwardPress(keyName, false);
}

void OrvelView::ForwardPress(const std::string& keyName, bool down)
{
    const int code = GetShellEngine().keyNameToCode(keyName.c_str());
    if (code <= 0)
    {
        ORVEL_LOG_WARNING(Format("Unknown key name \"%s\"", keyName.c_str()).c_str());
        return;
    }
    GetShellEngine().setKeyState(code, down);
}

void OrvelView::LayoutSubviews()
{
    ReportSize();
}

void OrvelView::ReportSize()
{
    const appkit::Size pixels = GetLayer().DrawableSize();
    GetShellEngine().setScreenSize(int(pixels.width), int(pixels.height), m_ContentOrientation);
}

void OrvelViewController::ViewWillTransitionToSize(appkit::Size size)
{
    // Rotations follow the shape: the view reports the orientation it is shown in.
    if (auto* view = dynamic_cast<OrvelView*>(GetView()))
    {
        const bool landscape = size.width > size.height;
        view->SetContentOrientation(landscape ? appkit::kOrientationLandscapeLeft
                                              : appkit::kOrientationPortrait);
    }
}
