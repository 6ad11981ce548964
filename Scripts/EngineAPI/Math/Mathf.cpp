/*
 * Plain scalar math for scripts, computed locally except for GammaToLinearSpace, which forwards to
 * the engine and is the one method Reflect registers. The whole-number conversions first ceil,
 * floor or round and then pass through SaturatingToInt, while Round and RoundToInt share
 * RoundHalfToEven. The array extremes differ just in the comparison they hand to Extreme. No
 * method keeps state between calls; DampTowards carries its speed in the caller's velocity.
 */
#include "Scripts/EngineAPI/Math/Mathf.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <cmath>

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<float(float)> s_GammaToLinearSpace{"OrvelEngine.Mathf::GammaToLinearSpace(System.Single)"};

// The class library's rounding of doubles, halves to even: the nearest
// whole value with halves up, moved down where a half landed on an odd one.
// For a float's value the sum with 0.5 is exact, so no rounding mode enters.
double RoundHalfToEven(double d)
{
    double r = std::floor(d + 0.5);
    // A difference of exactly 0.5 marks a half, and r equals twice its floored half just when it
    // is even. 2.5 becomes 3, which is odd, so 2 results; 3.5 becomes 4 and stays.
    if (r - d == 0.5 && r != 2.0 * std::floor(r * 0.5))
        r -= 1.0;
    // A negative value that rounds to zero keeps its sign: -0.3 gives -0.
    return r == 0.0 && d < 0.0 ? -0.0 : r;
}

int32_t SaturatingToInt(double d)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it, as for
    // values out of range.
    if (std::isnan(d))
        return 0;
    if (d <= -2147483648.0)
        return INT32_MIN;
    if (d >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(d);
}

// Starts from the first element and replaces it just for a strictly better one. Comparisons with
// NaN are false, so a NaN in first place stays the result, while a later one is passed over: {NaN,
// 1} gives NaN and {1, NaN} gives 1.
template <class Better> float Extreme(const calvex::Ref<calvex::Array<float>>& values, Better better)
{
    if (!values)
        calvex::RaiseNullReference("");
    const uint32_t count = values->Length();
    if (count == 0)
        return 0.0f;
    float result = (*values)[0];
    for (uint32_t i = 1; i < count; ++i)
        if (better((*values)[i], result))
            result = (*values)[i];
    return result;
}
} // namespace

void Mathf::Reflect(calvex::ClassBuilder<Mathf>& r)
{
    r.Method("GammaToLinearSpace", &Mathf::GammaToLinearSpace, Public | Static);
}

float Mathf::Sin(float f)
{
    return float(std::sin(double(f)));
}
float Mathf::Cos(float f)
{
    return float(std::cos(double(f)));
}
float Mathf::Tan(float f)
{
    return float(std::tan(double(f)));
}
float Mathf::Acos(float f)
{
    return float(std::acos(double(f)));
}
float Mathf::Sqrt(float f)
{
    return std::sqrt(f);
}
float Mathf::Abs(float f)
{
    return std::fabs(f);
}
int32_t Mathf::AbsInt(int32_t i)
{
    // Negating in unsigned arithmetic avoids signed overflow, which would be undefined for
    // INT32_MIN.
    return i < 0 ? int32_t(0u - uint32_t(i)) : i;
}
float Mathf::Min(float a, float b)
{
    return a < b ? a : b;
}
float Mathf::Max(float a, float b)
{
    return a > b ? a : b;
}
int32_t Mathf::MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
int32_t Mathf::MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}
float Mathf::MinOfArray(calvex::Ref<calvex::Array<float>> values)
{
    return Extreme(values, [](float candidate, float best) { return candidate < best; });
}
float Mathf::MaxOfArray(calvex::Ref<calvex::Array<float>> values)
{
    return Extreme(values, [](float candidate, float best) { return candidate > best; });
}
float Mathf::Pow(float f, float p)
{
    return float(std::pow(double(f), double(p)));
}
float Mathf::Log(float f, float p)
{
    const float quotient = float(std::log(double(f)) / std::log(double(p)));
    // Turns -0 into +0: the log of 1 to base 0.5 is 0 divided by a negative number, which is -0.
    return quotient == 0.0f ? 0.0f : quotient;
}
float Mathf::Log(float f)
{
    return float(std::log(double(f)));
}
float Mathf::Ceil(float f)
{
    return std::ceil(f);
}
float Mathf::Floor(float f)
{
    return std::floor(f);
}
float Mathf::Round(float f)
{
    return float(RoundHalfToEven(double(f)));
}
int32_t Mathf::CeilToInt(float f)
{
    return SaturatingToInt(double(std::ceil(f)));
}
int32_t Mathf::FloorToInt(float f)
{
    return SaturatingToInt(double(std::floor(f)));
}
int32_t Mathf::RoundToInt(float f)
{
    return SaturatingToInt(RoundHalfToEven(double(f)));
}
float Mathf::Sign(float f)
{
    return f >= 0.0f ? 1.0f : -1.0f;
}
float Mathf::Clamp(float v, float min, float max)
{
    // With min above max the result depends on the order of the tests: for min 5 and max 1, 3
    // gives 5 but 7 gives 1. A NaN v is returned as it is.
    return v < min ? min : (v > max ? max : v);
}
int32_t Mathf::ClampInt(int32_t v, int32_t min, int32_t max)
{
    return v < min ? min : (v > max ? max : v);
}
float Mathf::Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
float Mathf::Lerp(float a, float b, float t)
{
    return (b - a) * Clamp01(t) + a;
}
float Mathf::InverseLerp(float a, float b, float v)
{
    // Equal ends would divide by zero. Descending ends work, since both signs flip: from 20 to 10,
    // 15 gives -5 / -10 = 0.5.
    if (a == b)
        return 0.0f;
    return Clamp01((v - a) / (b - a));
}
float Mathf::WrapToLength(float t, float length)
{
    // Flooring rather than truncating brings negative t into the range too: for length 3, 7 gives
    // 7 - 2 * 3 = 1 and -1 gives -1 + 3 = 2.
    return t - std::floor(t / length) * length;
}
bool Mathf::Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. Against 0 the
    // relative part can't be met, so just values below eight times SmallestFloat count as equal to
    // it.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), SmallestFloat * 8.0f);
}
float Mathf::DampTowards(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                         float deltaTime)
{
    // Keeps the division for omega away from zero and negative times.
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of e^-x: for x = 1 it gives 1 / 2.715 = 0.3683, against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Capping the distance still to go limits the speed; movedTarget is then the point that lies
    // that capped distance from current.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float movedTarget = current - change;
    // temp needs the velocity from before this step, so it comes before the update. From 0 to 10
    // at rest, with smoothTime 1, deltaTime 0.5 and a high maxSpeed, temp is -10, velocity becomes
    // about 7.37 and output about 2.63.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = movedTarget + (change + temp) * decay;
    // Both sides agree when the step reached or passed target: rising with output above it, or
    // falling with output not above it. The follower then stops on target instead of swinging
    // past.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}
float Mathf::GammaToLinearSpace(float f)
{
    return s_GammaToLinearSpace(f);
}

int64_t Mathf::RandomPositiveLong(const calvex::Ref<calvex::Random>& generator)
{
    if (!generator)
        calvex::RaiseNullReference();
    const calvex::Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(8);
    generator->NextBytes(bytes.Get());
    // Byte 7 enters first and byte 0 ends lowest, so bytes 1, 2 and six zeros give 1 + 2 * 256 =
    // 513. The unsigned index is tested before it is decremented, so no wrapped value is used as
    // an index.
    uint64_t value = 0;
    for (uint32_t i = 8; i-- > 0;)
        value = (value << 8) | (*bytes)[i];
    return static_cast<int64_t>(value & ~(uint64_t(1) << 63));
}
} // namespace OrvelEngine
