#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Random.h"

#include <bit>
#include <cstdint>

// The scripts' float and integer utilities: trigonometry and powers in
// double precision rounded to float, rounding with halves to even, clamps
// that test min first, interpolation, a tolerance comparison, a critically
// damped follower and the sRGB decoding curve (the one internal call).
namespace OrvelEngine
{
struct MathfLimits
{
    static constexpr float MinNormal = std::bit_cast<float>(0x00800000u);
    static constexpr float MinDenormal = std::bit_cast<float>(0x00000001u);
    static constexpr bool FlushToZero = true;
};

class Mathf : public calvex::MObject
{
    CALVEX_CLASS(Mathf, calvex::MObject);
    // The smallest float Approximately treats as non-zero.
    static constexpr float SmallestFloat =
        MathfLimits::FlushToZero ? MathfLimits::MinNormal : MathfLimits::MinDenormal;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Acos(float f);
    static float Sqrt(float f);
    static float Abs(float f);
    // The negation wraps: -2147483648 stays itself.
    static int32_t AbsInt(int32_t i);
    // With a NaN argument the second is returned.
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int32_t MinInt(int32_t a, int32_t b);
    static int32_t MaxInt(int32_t a, int32_t b);
    // 0 for an empty array; a null one raises the null-reference exception.
    static float MinOfArray(calvex::Ref<calvex::Array<float>> values);
    static float MaxOfArray(calvex::Ref<calvex::Array<float>> values);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Log(float f);
    static float Ceil(float f);
    static float Floor(float f);
    // Halves to even, in double precision.
    static float Round(float f);
    // Toward zero; beyond the int range saturated, NaN gives 0.
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    // 1 for f >= 0 (-0 included), else -1 (NaN included).
    static float Sign(float f);
    static float Clamp(float v, float min, float max);
    static int32_t ClampInt(int32_t v, int32_t min, int32_t max);
    static float Clamp01(float v);
    static float Lerp(float a, float b, float t);
    static float InverseLerp(float a, float b, float v);
    static float WrapToLength(float t, float length);
    static bool Approximately(float a, float b);
    // The next value of a follower of target; velocity is read and updated.
    static float DampTowards(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime);
    static float GammaToLinearSpace(float f);
    // Eight bytes of the generator read as a little-endian integer with the
    // top bit cleared (0 to 2^63 - 1); a null generator raises NullReferenceException.
    static int64_t RandomPositiveLong(const calvex::Ref<calvex::Random>& generator);
};
} // namespace OrvelEngine
