/*
 * Turns a selection of value-type and Mathf results, then the script's own fields, into "name =
 * value" text and logs it. Lines builds the whole list without logging anything, and Start adds
 * the "math: " prefix and writes the entries in the same order. Small helpers convert strings,
 * floats and bools to UTF-8 text, so an entry is a plain concatenation.
 */
#include "TourMath.h"
#include "TourLog.h"

#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"

using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Mathf;
using OrvelEngine::Quaternion;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace
{
std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text->ToUtf8();
}
std::string Number(float value)
{
    // F4 fixes four decimals, so 2 is written as 2.0000 and the text has the same shape whatever
    // the value.
    return OrvelEngine::ScriptString::Format("{0:F4}", {value})->ToUtf8();
}
std::string Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

namespace Tour
{
void TourMath::Reflect(calvex::ClassBuilder<TourMath>& r)
{
    r.Field("curve", &TourMath::curve, calvex::FA::Public);
    r.Field("gradient", &TourMath::gradient, calvex::FA::Public);
    r.Field("layers", &TourMath::layers, calvex::FA::Public);
    r.Field("tint", &TourMath::tint, calvex::FA::Public);
    r.Field("padding", &TourMath::padding, calvex::FA::Public);
    r.Method("Start", &TourMath::Start);
}

std::vector<std::string> TourMath::Lines()
{
    // Many of the inputs sit on an edge: vectors 1e-5 apart, a zero vector in an angle, colour
    // channels above 1 and below 0, the far corner of a rect, halves to be rounded.
    std::vector<std::string> lines = {
        "vector equal at 1e-5 = " + Flag(Vector2::Equal(Vector2{0, 0}, Vector2{1e-5f, 0})),
        "normalized 2e-5 = " + Text(Vector3{2e-5f, 0, 0}.Normalized().ToString()),
        "angle to zero = " + Number(Vector3::Angle(Vector3::Zero(), Vector3::AxisX())),
        "colour32 = " + Text(Color32::FromColor(Color{0.5f, 1.0f, 1.5f, -0.2f}).ToString()),
        "rect contains far corner = " + Flag(Rect{0, 0, 10, 10}.Contains(Vector2{10, 10})),
        "quarter turn = " + Text(Quaternion::FromEulerDegrees(0, 90, 0).ToString()),
        "round 2.5 3.5 -2.5 = " + std::to_string(Mathf::RoundToInt(2.5f)) + " " +
            std::to_string(Mathf::RoundToInt(3.5f)) + " " + std::to_string(Mathf::RoundToInt(-2.5f)),
        "wrap -1 by 3 = " + Number(Mathf::WrapToLength(-1.0f, 3.0f)),
        "gamma 0.5 = " + Number(Mathf::GammaToLinearSpace(0.5f)),
    };
    // Without a curve the line is left out, so the number of lines depends on the scene. The
    // sample at 2 comes after those at 0, 0.5 and 1.
    if (!curve.IsNull())
        lines.push_back("curve at 0, 0.5, 1, 2 = " + Number(curve->Evaluate(0.0f)) + " " +
                        Number(curve->Evaluate(0.5f)) + " " + Number(curve->Evaluate(1.0f)) + " " +
                        Number(curve->Evaluate(2.0f)));
    // A gradient offers scripts no accessor of its keys: that the field holds one is what they see.
    lines.push_back("gradient set = " + Flag(!gradient.IsNull()));
    lines.push_back("layers = " + std::to_string(OrvelEngine::LayerMask::ToInt(layers)));
    lines.push_back("tint = " + Text(tint.ToString()));
    // Like the curve, the padding is an object reference and may be null; layers and tint are held
    // by value and need no test.
    if (!padding.IsNull())
        lines.push_back("padding = " + Text(padding->ToString()) + ", horizontal " +
                        std::to_string(padding->get_horizontal()) + ", vertical " +
                        std::to_string(padding->get_vertical()));
    return lines;
}

void TourMath::Start()
{
    for (const std::string& line : Lines())
        Tour::Log("math: " + line);
}
} // namespace Tour
