// The float and byte colours and the layer mask of the engine API.
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
namespace
{
constexpr const char* kColorFormat = "RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})";
constexpr const char* kColor32Format = "RGBA({0}, {1}, {2}, {3})";

InternalCall<int32_t(String*)> s_NameToLayer{"OrvelEngine.LayerMask::NameToLayer(System.String)"};

// Clamps a channel to 0..1 and scales it to a byte, dropping the fraction: 0.5 gives 127.5 and so
// 127. NaN passes both range tests, which is why the scaled value is tested again before the cast;
// converting NaN to an integer is undefined.
uint8_t ChannelToByte(float channel)
{
    if (channel < 0.0f)
        return 0;
    if (channel > 1.0f)
        return 255;
    const float scaled = channel * 255.0f;
    return scaled >= 0.0f ? static_cast<uint8_t>(scaled) : 0; // NaN fails the test
}
} // namespace

Ref<String> Color::ToString() const
{
    return ScriptString::Format(kColorFormat, {r, g, b, a});
}
int32_t Color::GetHashCode() const
{
    // A colour hashes as the Vector4 of its channels in r, g, b, a order.
    return ToVector4(*this).GetHashCode();
}
bool Color::Equals(MObject* other) const
{
    const Color* c = UnboxExactly<Color>(other);
    // The null test must stay first, as the channel comparisons read through c.
    return c != nullptr && FloatEquals(r, c->r) && FloatEquals(g, c->g) && FloatEquals(b, c->b) &&
           FloatEquals(a, c->a);
}
Color Color::Lerp(Color from, Color to, float t)
{
    // The factor is limited once, before use, so all four channels, alpha included, move by the
    // same share. Red going from 0.2 to 0.6 at t = 0.5 gives 0.4.
    t = ClampInterpolation(t);
    return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
}
Color Color::MultiplyChannels(Color x, Color y)
{
    return Color{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
Color Color::Multiply(Color c, float s)
{
    // Alpha is scaled along with the colour channels, so halving an opaque colour also leaves its
    // alpha at 0.5.
    return Color{c.r * s, c.g * s, c.b * s, c.a * s};
}
bool Color::Equal(Color x, Color y)
{
    // The operator follows Vector4's own equality, whereas Equals compares channel by channel with
    // FloatEquals.
    return Vector4::Equal(ToVector4(x), ToVector4(y));
}
bool Color::NotEqual(Color x, Color y)
{
    return !Equal(x, y);
}
Vector4 Color::ToVector4(Color c)
{
    return Vector4{c.r, c.g, c.b, c.a};
}
Color Color::Red()
{
    return Color{1.0f, 0.0f, 0.0f, 1.0f};
}
Color Color::Green()
{
    return Color{0.0f, 1.0f, 0.0f, 1.0f};
}
Color Color::Blue()
{
    return Color{0.0f, 0.0f, 1.0f, 1.0f};
}
Color Color::White()
{
    return Color{1.0f, 1.0f, 1.0f, 1.0f};
}
Color Color::Black()
{
    return Color{0.0f, 0.0f, 0.0f, 1.0f};
}
Color Color::Yellow()
{
    // Not pure yellow: green is 235/255 and blue is 4/255.
    return Color{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
}
Color Color::Cyan()
{
    return Color{0.0f, 1.0f, 1.0f, 1.0f};
}
Color Color::Magenta()
{
    return Color{1.0f, 0.0f, 1.0f, 1.0f};
}
Color Color::Grey()
{
    return Color{0.5f, 0.5f, 0.5f, 1.0f};
}
Color Color::Clear()
{
    // Differs from Black in alpha alone, which is 0 here and 1 there.
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

Ref<String> Color32::ToString() const
{
    return ScriptString::Format(kColor32Format, {r, g, b, a});
}
Color32 Color32::FromColor(Color c)
{
    return Color32{ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}
Color Color32::ToColor(Color32 c)
{
    // Dividing by 255 maps 0 to 0 and 255 to exactly 1. A grey of 0.5 stored as 127 comes back as
    // about 0.498.
    return Color{float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

int32_t LayerMask::ToInt(LayerMask mask)
{
    return mask.m_Mask;
}
LayerMask LayerMask::FromInt(int32_t value)
{
    return LayerMask{value};
}
int32_t LayerMask::NameToLayer(Ref<String> name)
{
    // The engine's number is returned as it comes; it is not shifted into a mask here.
    return s_NameToLayer(name.Get());
}
} // namespace OrvelEngine
