#include "Platform/AppKitLinux/View.h"

#include "Platform/AppKitLinux/Window.h"

#include <algorithm>

namespace appkit
{
View::View(Rect frame) : m_Frame(frame), m_Layer(std::make_unique<Layer>())
{
    m_Layer->bounds = frame.size;
}

View::~View() = default;

void View::SetFrame(Rect frame)
{
    const bool resized = frame.size.width != m_Frame.size.width || frame.size.height != m_Frame.size.height;
    m_Frame = frame;
    m_Layer->bounds = frame.size;
    if (resized)
        LayoutSubviews();
}

Window* View::GetWindow() const
{
    const View* view = this;
    while (view->m_Superview != nullptr)
        view = view->m_Superview;
    return view->m_Window;
}

View* View::AddSubview(std::unique_ptr<View> view)
{
    View* added = view.get();
    if (added->m_Superview != nullptr)
        added->RemoveFromSuperview().release();
    added->m_Superview = this;
    m_Subviews.push_back(std::move(view));
    return added;
}

std::unique_ptr<View> View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return nullptr;
    auto& siblings = m_Superview->m_Subviews;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    std::unique_ptr<View> self = std::move(*it);
    siblings.erase(it);
    m_Superview = nullptr;
    return self;
}

Point View::OriginInWindow() const
{
    Point origin;
    for (const View* view = this; view != nullptr; view = view->m_Superview)
    {
        origin.x += view->m_Frame.origin.x;
        origin.y += view->m_Frame.origin.y;
    }
    return origin;
}

View* View::HitTest(Point windowPoint)
{
    if (!userInteractionEnabled || hidden)
        return nullptr;
    const Point origin = OriginInWindow();
    if (!Rect{origin, m_Frame.size}.Contains(windowPoint))
        return nullptr;
    // The front-most subview (added last) wins.
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        if (View* hit = (*it)->HitTest(windowPoint))
            return hit;
    }
    return this;
}
} // namespace appkit
