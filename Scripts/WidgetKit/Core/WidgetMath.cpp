/*
 * Computes the kit's layout numbers in static functions that keep no state between calls, so none
 * needs another to run first. Small helpers carry the larger ones: RepeatIndex drives the edge
 * walk of the rectangle distance, and FromEdges builds the rects of the texture conversions. The
 * springs turn the frame time into whole milliseconds first; the dampening form then solves them
 * in one formula, while the lerp form steps through them one by one. Reflect registers a selection
 * of the functions by name.
 */
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace WidgetKit
{
using OrvelEngine::Color;
using OrvelEngine::Quaternion;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace
{
// NaN fails both comparisons and comes back as NaN, which is why PackColor replaces it beforehand.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

float ClampedLerp(float from, float to, float t)
{
    return from + (to - from) * Clamp01(t);
}

calvex::Ref<calvex::String> Formatted(const char* format, uint32_t value)
{
    // snprintf cuts the result to 15 characters and the terminator, so a longer format would lose
    // its end, not overrun the buffer.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return calvex::NewString(std::string_view(text));
}

Rect FromEdges(float xMin, float yMin, float xMax, float yMax)
{
    Rect r{};
    r.x = xMin;
    r.y = yMin;
    r.width = xMax - xMin;
    r.height = yMax - yMin;
    return r;
}

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

int32_t WidgetMath::SaturateToInt(double value)
{
    // The tests must precede the cast, which is undefined for NaN and for values outside the int
    // range. The cast itself drops the fraction (2.9 gives 2, -2.9 gives -2), so callers round
    // first.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float WidgetMath::Round(float value)
{
    return std::nearbyint(value);
}

// Halves go up, unlike in Round: 2.5 gives 3 here and 2 there, while -2.5 gives -2 in both.
int32_t WidgetMath::FloorHalfUp(float value)
{
    return SaturateToInt(std::floor(static_cast<double>(value + 0.5f)));
}

// The factor is not clamped, so a t outside 0 .. 1 extrapolates; ClampedLerp is the form that
// stops at the ends.
float WidgetMath::Lerp(float from, float to, float t)
{
    return from * (1.0f - t) + to * t;
}

// Expects a count of at least 1: a negative index gives 0 whatever the count, but index 0 with
// count 0 gives -1.
int32_t WidgetMath::ClampIndex(int32_t index, int32_t count)
{
    if (index < 0)
        return 0;
    return index < count ? index : count - 1;
}

int32_t WidgetMath::RepeatIndex(int32_t index, int32_t count)
{
    if (count < 1)
        return 0;
    // The remainder takes the sign of the index: -1 with count 4 leaves -1, which becomes 3.
    const int32_t wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

float WidgetMath::WrapAngle(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 550
    // leaves 190 and becomes -170, while 540 leaves 180 and stays.
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped > 180.0f)
        wrapped -= 360.0f;
    else if (wrapped < -180.0f)
        wrapped += 360.0f;
    return wrapped;
}

float WidgetMath::Fraction(float value)
{
    return value - std::floor(value);
}

// Turns the shorter way round, but does not wrap the result: from 350 to 10 the difference is 20,
// so a step of 5 gives 355 and a step of 30 gives 370.
float WidgetMath::RotateTowards(float from, float to, float maxStep)
{
    const float d = WrapAngle(to - from);
    if (std::fabs(d) <= maxStep)
        return from + d;
    return from + maxStep * (d >= 0.0f ? 1.0f : -1.0f);
}

int32_t WidgetMath::HexDigitValue(char16_t digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit - u'0';
    if (digit >= u'A' && digit <= u'F')
        return digit - u'A' + 10;
    if (digit >= u'a' && digit <= u'f')
        return digit - u'a' + 10;
    return 15;
}

char16_t WidgetMath::HexDigitChar(int32_t value)
{
    if (value <= 9)
        return static_cast<char16_t>(value + 48);
    // 55 is the code of 'A' less 10, so 10 gives 'A' and 15 gives 'F'.
    if (value <= 15)
        return static_cast<char16_t>(value + 55);
    return u'F';
}

// The mask keeps the low byte only, so 256 prints like 0 and -1 like 255.
calvex::Ref<calvex::String> WidgetMath::ToHex8(int32_t value)
{
    return Formatted(kHex8Format, static_cast<uint32_t>(value) & 0xFFu);
}

calvex::Ref<calvex::String> WidgetMath::ToHex24(int32_t value)
{
    return Formatted(kHex24Format, static_cast<uint32_t>(value) & 0xFFFFFFu);
}

calvex::Ref<calvex::String> WidgetMath::ToHex32(int32_t value)
{
    return Formatted(kHex32Format, static_cast<uint32_t>(value));
}

int32_t WidgetMath::PackColor(Color color)
{
    // A channel outside 0..1 (or NaN) would otherwise spill into its neighbours' bytes.
    const auto byte = [](float channel)
    { return static_cast<uint32_t>(RoundToInt(Clamp01(std::isnan(channel) ? 0.0f : channel) * 255.0f)); };
    // Opaque red packs to 0xFF0000FF, which is negative as an int; the shifts are done unsigned so
    // that red can fill the top bits.
    const uint32_t packed =
        (byte(color.r) << 24) | (byte(color.g) << 16) | (byte(color.b) << 8) | byte(color.a);
    return static_cast<int32_t>(packed);
}

Color WidgetMath::UnpackColorUnsigned(uint32_t packed)
{
    const float k = std::bit_cast<float>(0x3B808081u);
    return Color{static_cast<float>((packed >> 24) & 0xFFu) * k,
                 static_cast<float>((packed >> 16) & 0xFFu) * k,
                 static_cast<float>((packed >> 8) & 0xFFu) * k, static_cast<float>(packed & 0xFFu) * k};
}

// The cast keeps all 32 bits, so packed colours that are negative as an int unpack correctly.
Color WidgetMath::UnpackColor(int32_t packed)
{
    return UnpackColorUnsigned(static_cast<uint32_t>(packed));
}

calvex::Ref<calvex::String> WidgetMath::ToBinaryText(int32_t value, int32_t digits)
{
    std::string text;
    for (int32_t i = digits - 1; i >= 0; --i)
    {
        // The separator goes in before bits 7, 15 and 23. Ten digits give two, a separator and
        // eight; exactly eight digits start with the separator.
        if (i + 1 == 8 || i + 1 == 16 || i + 1 == 24)
            text += kBinaryGroupSeparator;
        // The test of i comes first because shifting a 32-bit value by 32 or more is undefined;
        // digits beyond the value's bits print as 0.
        text += i < 32 && ((static_cast<uint32_t>(value) >> i) & 1u) != 0 ? '1' : '0';
    }
    return calvex::NewString(std::string_view(text));
}

Rect WidgetMath::ConvertToPixels(Rect rect, int32_t width, int32_t height, bool round)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float xMin = w * rect.x;
    float xMax = w * (rect.x + rect.width);
    // The vertical axis flips, so the rect's upper edge in texture space becomes yMin. On a 100 x
    // 200 texture, x 0, y 0.75, width 0.5, height 0.25 becomes x 0, y 0, width 50, height 50.
    float yMin = h * (1.0f - (rect.y + rect.height));
    float yMax = h * (1.0f - rect.y);
    // Edges are rounded, not sizes, so two rects with the same edge value still meet after
    // rounding.
    if (round)
    {
        xMin = Round(xMin);
        xMax = Round(xMax);
        yMin = Round(yMin);
        yMax = Round(yMax);
    }
    return FromEdges(xMin, yMin, xMax, yMax);
}

Rect WidgetMath::RoundRect(Rect rect)
{
    return FromEdges(Round(rect.x), Round(rect.y), Round(rect.x + rect.width), Round(rect.y + rect.height));
}

Rect WidgetMath::ConvertToTexCoords(Rect rect, int32_t width, int32_t height)
{
    // Without a size there is nothing to divide by, so the rect is returned in pixels as it came.
    if (width == 0 || height == 0)
        return rect;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return FromEdges(rect.x / w, 1.0f - (rect.y + rect.height) / h, (rect.x + rect.width) / w,
                     1.0f - rect.y / h);
}

Rect WidgetMath::SnapTexCoords(Rect rect, int32_t width, int32_t height)
{
    return ConvertToTexCoords(RoundRect(ConvertToPixels(rect, width, height, true)), width, height);
}

Vector2 WidgetMath::ConstrainRect(Vector2 contentMin, Vector2 contentMax, Vector2 areaMin, Vector2 areaMax)
{
    const float contentW = contentMax.x - contentMin.x;
    const float contentH = contentMax.y - contentMin.y;
    const float areaW = areaMax.x - areaMin.x;
    const float areaH = areaMax.y - areaMin.y;
    // Growing by the excess on both sides leaves room for the content, so at most one side per
    // axis needs correcting below. Content 5 .. 15 in area 2 .. 8 exceeds it by 4; the area
    // becomes -2 .. 12 and the offset -3.
    if (contentW > areaW)
    {
        const float diff = contentW - areaW;
        areaMin.x -= diff;
        areaMax.x += diff;
    }
    if (contentH > areaH)
    {
        const float diff = contentH - areaH;
        areaMin.y -= diff;
        areaMax.y += diff;
    }
    Vector2 offset{0.0f, 0.0f};
    if (contentMin.x < areaMin.x)
        offset.x += areaMin.x - contentMin.x;
    if (contentMax.x > areaMax.x)
        offset.x -= contentMax.x - areaMax.x;
    if (contentMin.y < areaMin.y)
        offset.y += areaMin.y - contentMin.y;
    if (contentMax.y > areaMax.y)
        offset.y -= contentMax.y - areaMax.y;
    return offset;
}

// Capping at one second bounds the loop in SpringLerp to 1000 steps after a long frame. A frame of
// 0.0166 s counts as 17 ms, and NaN as 0.
int32_t WidgetMath::SimulatedMilliseconds(float deltaTime)
{
    return RoundToInt(deltaTime > 1.0f ? 1000.0f : deltaTime * 1000.0f);
}

WidgetMath::Dampening WidgetMath::SpringDampening(float strength, float deltaTime)
{
    const int32_t ms = SimulatedMilliseconds(deltaTime);
    // Strength 0 is the limit of the formula (no decay: the velocity moves
    // for every millisecond); above 1000 the factor would turn negative and
    // its logarithm NaN, so the strongest spring stops at once.
    if (strength == 0.0f)
        return {1.0f, static_cast<float>(ms)};
    const float f = 1.0f - std::min(strength, 1000.0f) * 0.001f;
    const float total = std::pow(f, static_cast<float>(ms));
    // The first value is the share of velocity left after ms milliseconds, the second the integral
    // of that decay, by which the starting velocity is multiplied to get the move. Strength 100
    // over 10 ms has f 0.9, leaving about 0.349 and a factor of about 6.18.
    return {total, (total - 1.0f) / std::log(f)};
}

Vector3 WidgetMath::SpringDampen(Vector3& velocity, float strength, float deltaTime)
{
    const Dampening d = SpringDampening(strength, deltaTime);
    // The move has to be taken from the old velocity, before the next statement overwrites it.
    const Vector3 moved{velocity.x * d.perVelocity, velocity.y * d.perVelocity, velocity.z * d.perVelocity};
    velocity = Vector3{velocity.x * d.total, velocity.y * d.total, velocity.z * d.total};
    return Vector3{moved.x * 0.06f, moved.y * 0.06f, moved.z * 0.06f};
}

Vector2 WidgetMath::SpringDampen(Vector2& velocity, float strength, float deltaTime)
{
    const Dampening d = SpringDampening(strength, deltaTime);
    const Vector2 moved{velocity.x * d.perVelocity, velocity.y * d.perVelocity};
    velocity = Vector2{velocity.x * d.total, velocity.y * d.total};
    return Vector2{moved.x * 0.06f, moved.y * 0.06f};
}

float WidgetMath::SpringLerp(float strength, float deltaTime)
{
    return SpringLerp(0.0f, 1.0f, strength, deltaTime);
}

float WidgetMath::SpringLerp(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = SimulatedMilliseconds(deltaTime);
    const float t = 0.001f * strength;
    // Each millisecond closes the same share of the remaining gap: strength 100 over 10 ms covers
    // about 0.651 of the way. Frames that add up to the same milliseconds therefore end at nearly
    // the same place.
    for (int32_t i = 0; i < ms; ++i)
        from = ClampedLerp(from, to, t);
    return from;
}

Vector2 WidgetMath::SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    // Running the steps once from 0 to 1 gives the covered fraction, which then serves each
    // component without repeating the loop.
    const float factor = SpringLerp(strength, deltaTime);
    return Vector2{ClampedLerp(from.x, to.x, factor), ClampedLerp(from.y, to.y, factor)};
}

Vector3 WidgetMath::SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    const float factor = SpringLerp(strength, deltaTime);
    return Vector3{ClampedLerp(from.x, to.x, factor), ClampedLerp(from.y, to.y, factor),
                   ClampedLerp(from.z, to.z, factor)};
}

Quaternion WidgetMath::SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

float WidgetMath::DistancePointToSegment(Vector2 point, Vector2 a, Vector2 b)
{
    const Vector2 ab{b.x - a.x, b.y - a.y};
    const Vector2 ap{point.x - a.x, point.y - a.y};
    const float l2 = ab.x * ab.x + ab.y * ab.y;
    // Both ends coincide, and dividing by the squared length would give no usable t.
    if (l2 == 0.0f)
        return Length(ap);
    // t is the point's projection along the segment, 0 at a and 1 at b. For a (0, 0), b (10, 0)
    // and point (13, 4) it is 1.3, so the distance is taken to b and is 5.
    const float t = (ap.x * ab.x + ap.y * ab.y) / l2;
    if (t < 0.0f)
        return Length(ap);
    if (t > 1.0f)
        return Length(Vector2{point.x - b.x, point.y - b.y});
    return Length(Vector2{point.x - (a.x + t * ab.x), point.y - (a.y + t * ab.y)});
}

float WidgetMath::DistanceToRectangle(const Vector2 (&corners)[4], Vector2 point)
{
    bool inside = false;
    // Index 4 wraps to corner 0, so the first pass compares corner 0 with itself and changes
    // nothing; the next four passes take each edge once, the last one closing the shape.
    int32_t j = 4;
    for (int32_t i = 0; i < 5; ++i)
    {
        const Vector2 u = corners[RepeatIndex(i, 4)];
        const Vector2 w = corners[RepeatIndex(j, 4)];
        // The height comparison also guards the division: a horizontal edge has both ends on the
        // same side and is skipped.
        if ((u.y > point.y) != (w.y > point.y) && point.x < (w.x - u.x) * (point.y - u.y) / (w.y - u.y) + u.x)
            inside = !inside;
        j = i;
    }
    if (inside)
        return 0.0f;
    float nearest = DistancePointToSegment(point, corners[0], corners[1]);
    for (int32_t i = 1; i < 4; ++i)
        nearest = std::min(nearest, DistancePointToSegment(point, corners[i], corners[(i + 1) % 4]));
    return nearest;
}

float WidgetMath::DistanceToRectangle(const Vector3 (&worldCorners)[4], Vector2 point,
                                      const calvex::Ref<OrvelEngine::Camera>& camera)
{
    // The corners are compared with the point in screen space, so their depth is dropped.
    Vector2 screen[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = camera->WorldToScreenPoint(worldCorners[i]);
        screen[i] = Vector2{p.x, p.y};
    }
    return DistanceToRectangle(screen, point);
}

Vector2 WidgetMath::GetPivotOffset(int32_t pivot)
{
    // An invalid code gives the same offset as 6, the bottom-left pivot. Code 5 is column 2, row
    // 1, hence (1, 0.5).
    if (pivot < 0 || pivot > 8)
        return Vector2{0.0f, 0.0f};
    static constexpr float kColumn[3] = {0.0f, 0.5f, 1.0f};
    static constexpr float kRow[3] = {1.0f, 0.5f, 0.0f};
    return Vector2{kColumn[pivot % 3], kRow[pivot / 3]};
}

// Inverts GetPivotOffset for codes 0 to 8. Only exact 0 and 1 count as edges; anything else is the
// middle, so (0.3, 1) gives 1.
int32_t WidgetMath::GetPivot(Vector2 offset)
{
    const int32_t row = offset.y == 0.0f ? 2 : (offset.y == 1.0f ? 0 : 1);
    const int32_t column = offset.x == 0.0f ? 0 : (offset.x == 1.0f ? 2 : 1);
    return row * 3 + column;
}

// The registered names are plain strings, so renaming a C++ function does not change the name it
// is registered under.
void WidgetMath::Reflect(calvex::ClassBuilder<WidgetMath>& r)
{
    r.Method("ClampIndex", &WidgetMath::ClampIndex);
    r.Method("RepeatIndex", &WidgetMath::RepeatIndex);
    r.Method("WrapAngle", &WidgetMath::WrapAngle);
    r.Method("RotateTowards", &WidgetMath::RotateTowards);
    r.Method("PackColor", &WidgetMath::PackColor);
    r.Method("UnpackColor", &WidgetMath::UnpackColor);
    r.Method("ToHex24", &WidgetMath::ToHex24);
    r.Method("ConstrainRect", &WidgetMath::ConstrainRect);
    r.Method("GetPivotOffset", &WidgetMath::GetPivotOffset);
    r.Method("GetPivot", &WidgetMath::GetPivot);
}
} // namespace WidgetKit
