#include "Platform/AppKitLinux/Button.h"

namespace appkit
{
void Button::SendAction()
{
    // The action may free the button: it runs from a copy.
    const std::function<void()> action = m_Action;
    if (action)
        action();
}

void Button::TouchesEnded(const TouchSet& touches, const TouchEvent&)
{
    for (const TouchRef& touch : touches)
        if (GetBounds().Contains(touch->LocationInView(this)))
        {
            SendAction();
            return;
        }
}
} // namespace appkit
