/*
 * Converts stored window positions into a view's coordinates and finds touches by identity, not by
 * value.
 */
#include "Platform/AppKitLinux/Touch.h"

#include "Platform/AppKitLinux/View.h"

#include <algorithm>

namespace appkit
{
namespace
{
Point ToView(Point windowPoint, const View* target)
{
    // A null target means window coordinates, returned unchanged.
    if (target == nullptr)
        return windowPoint;
    const Point origin = target->OriginInWindow();
    // Only the origin is subtracted: (120, 80) in a view at (100, 50) becomes (20, 30).
    return {windowPoint.x - origin.x, windowPoint.y - origin.y};
}
} // namespace

Point Touch::LocationInView(const View* target) const
{
    return ToView(windowLocation, target);
}

Point Touch::PreviousLocationInView(const View* target) const
{
    return ToView(previousWindowLocation, target);
}

bool TouchSetContains(const TouchSet& set, const Touch* touch)
{
    return std::any_of(set.begin(), set.end(), [touch](const TouchRef& t) { return t.get() == touch; });
}
} // namespace appkit
