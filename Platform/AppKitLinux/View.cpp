/*
 * Keeps a view tree's geometry and ownership. Frame, bounds size and layer size are held in step:
 * SetFrame derives the bounds from the frame, while SetBounds and SetTransform go through
 * PlaceBounds, which derives the frame from the bounds. Parents own their subviews through unique
 * pointers, and a raw pointer back up lets GetWindow and OriginInWindow climb to the root.
 */
#include "Platform/AppKitLinux/View.h"

#include "Platform/AppKitLinux/Window.h"

#include <algorithm>
#include <cmath>

namespace appkit
{
namespace
{
// The axis-aligned size of a w x h rectangle under the transform's linear part.
Size Turned(Size size, const AffineTransform& t)
{
    // At a quarter turn a and d are about 0, so each side comes from the other one: 100 x 50
    // becomes 50 x 100.
    return {float(std::fabs(size.width * t.a + size.height * t.c)),
            float(std::fabs(size.width * t.b + size.height * t.d))};
}

bool QuarterTurned(const AffineTransform& t)
{
    return std::fabs(t.a) < std::fabs(t.b);
}
} // namespace

View::View(Rect frame) : m_Frame(frame), m_BoundsSize(frame.size), m_Layer(std::make_unique<Layer>())
{
    m_Layer->bounds = frame.size;
}

View::~View() = default;

void View::SetFrame(Rect frame)
{
    const Size old = m_BoundsSize;
    m_Frame = frame;
    // The frame has the turned shape, so a 100 x 50 frame under a quarter turn gives 50 x 100
    // bounds.
    m_BoundsSize = QuarterTurned(m_Transform) ? Size{frame.size.height, frame.size.width} : frame.size;
    m_Layer->bounds = m_BoundsSize;
    if (old.width != m_BoundsSize.width || old.height != m_BoundsSize.height)
        LayoutSubviews();
}

void View::SetBounds(Rect bounds)
{
    const Size old = m_BoundsSize;
    PlaceBounds(bounds.size);
    if (old.width != m_BoundsSize.width || old.height != m_BoundsSize.height)
        LayoutSubviews();
}

void View::SetTransform(const AffineTransform& transform)
{
    m_Transform = transform;
    PlaceBounds(m_BoundsSize);
}

void View::PlaceBounds(Size bounds)
{
    // Taken before the frame is overwritten. With 100 x 50 bounds and a frame of that size at (0,
    // 0) the centre is (50, 25); a quarter turn then gives a 50 x 100 frame at (25, -25).
    const Point centre{m_Frame.origin.x + m_Frame.size.width / 2.0f,
                       m_Frame.origin.y + m_Frame.size.height / 2.0f};
    const Size size = Turned(bounds, m_Transform);
    m_BoundsSize = bounds;
    m_Layer->bounds = bounds;
    m_Frame = {{centre.x - size.width / 2.0f, centre.y - size.height / 2.0f}, size};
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
    // The argument already owns the view, so the second pointer to it is released, not destroyed.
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
    // Moved out before the erase, which would otherwise destroy this view inside its own method.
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
    // A point outside this frame ends the search here, so a subview is not hit where it sticks out
    // of its parent.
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
