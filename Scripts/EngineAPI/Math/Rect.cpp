/*
 * A rectangle kept as a corner and a size, with the far edges derived by adding the two. Edge
 * setters therefore rewrite the size so that the opposite edge stays in place. Sizes may be
 * negative, and MakePositive turns such a rectangle into the same area with positive sizes.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

namespace OrvelEngine
{
namespace
{
constexpr const char* kRectFormat = "(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})";
} // namespace

Vector2 Rect::get_position() const
{
    return Vector2{x, y};
}
Vector2 Rect::get_min() const
{
    return Vector2{x, y};
}
Vector2 Rect::get_max() const
{
    return Vector2{x + width, y + height};
}
Vector2 Rect::get_size() const
{
    return Vector2{width, height};
}
Vector2 Rect::get_center() const
{
    return Vector2{x + width * 0.5f, y + height * 0.5f};
}
void Rect::set_xMin(float value)
{
    // The width must be taken from the old x before x changes. With x 2 and width 8, setting 5
    // gives width 10 - 5 = 5 and the right edge stays at 10.
    width = (x + width) - value;
    x = value;
}
void Rect::set_yMin(float value)
{
    height = (y + height) - value;
    y = value;
}
void Rect::set_xMax(float value)
{
    width = value - x;
}
void Rect::set_yMax(float value)
{
    height = value - y;
}
bool Rect::Contains(Vector2 p) const
{
    // The near edges belong to the rectangle and the far ones don't, so adjoining rectangles don't
    // share a point. A negative size contains nothing.
    return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
}
bool Rect::Contains(Vector3 p) const
{
    return Contains(Vector2{p.x, p.y});
}
bool Rect::Overlaps(Rect other) const
{
    // Strict comparisons: rectangles that merely touch along an edge don't overlap.
    return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() &&
           other.get_yMin() < get_yMax();
}
bool Rect::Overlaps(Rect other, bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    return MakePositive(*this).Overlaps(MakePositive(other));
}
calvex::Ref<calvex::String> Rect::ToString() const
{
    return ScriptString::Format(kRectFormat, {x, y, width, height});
}
int32_t Rect::GetHashCode() const
{
    return FloatHash(x) ^ (FloatHash(width) << 2) ^ (FloatHash(y) >> 2) ^ (FloatHash(height) >> 1);
}
bool Rect::Equals(calvex::MObject* other) const
{
    const Rect* r = UnboxExactly<Rect>(other);
    return r != nullptr && FloatEquals(x, r->x) && FloatEquals(y, r->y) && FloatEquals(width, r->width) &&
           FloatEquals(height, r->height);
}
Rect Rect::MakePositive(Rect r)
{
    // x 10 with width -4 reaches to 6, so it becomes x 6 with width 4.
    if (r.x > r.x + r.width)
    {
        const float far = r.x + r.width;
        r.width = r.x - far;
        r.x = far;
    }
    if (r.y > r.y + r.height)
    {
        const float far = r.y + r.height;
        r.height = r.y - far;
        r.y = far;
    }
    return r;
}
// Plain float comparison: unlike in Equals, a NaN component makes a rectangle differ even from
// itself.
bool Rect::AreEqual(Rect a, Rect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool Rect::NotEqual(Rect a, Rect b)
{
    return !AreEqual(a, b);
}
} // namespace OrvelEngine
