/*
 * Lays out the system buttons from the right edge on each hit test and runs the action of the one
 * a touch ends on.
 */
#include "Platform/AppKitLinux/Toolbar.h"

namespace appkit
{
// The pointer refers into m_Items, so replacing the items invalidates it.
const BarButtonItem* Toolbar::ButtonAt(Point point) const
{
    size_t buttons = 0;
    for (const BarButtonItem& item : m_Items)
        buttons += item.kind != BarButtonItem::Kind::kCustomView ? 1 : 0;
    // With two buttons on a 320-point bar they start at 166 and 243.
    float left = GetFrame().size.width - float(buttons) * kButtonWidth;
    for (const BarButtonItem& item : m_Items)
    {
        if (item.kind == BarButtonItem::Kind::kCustomView)
            continue;
        if (Rect{{left, 0.0f}, {kButtonWidth, GetFrame().size.height}}.Contains(point))
            return &item;
        left += kButtonWidth;
    }
    return nullptr;
}

void Toolbar::TouchesEnded(const TouchSet& touches, const TouchEvent& /*event*/)
{
    for (const TouchRef& touch : touches)
    {
        const BarButtonItem* item = ButtonAt(touch->LocationInView(this));
        // The action may replace the items: run a copy.
        if (item != nullptr && item->action)
            std::function<void()>(item->action)();
    }
}
} // namespace appkit
