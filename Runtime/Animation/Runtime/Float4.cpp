/*
 * Approximates cosine, sine and arcsine with low-order polynomials, folding an angle to within a
 * quarter turn before the sine polynomial is evaluated.
 */
#include "Runtime/Animation/Runtime/Float4.h"

#include <algorithm>

namespace trovant::math
{
namespace
{

// y turns (|y| <= 0.25) to the sine of y full turns.
float TurnPolynomial(float y)
{
    const float y2 = y * y;
    return y * (6.2831855f - 41.283184f * y2 + 76.03546f * y2 * y2);
}

constexpr float kInverseTwoPi = 0.15915494f;

} // namespace

float PolyCos(float angle)
{
    const float x = angle * kInverseTwoPi;
    return TurnPolynomial(0.25f - std::fabs(x - std::nearbyint(x)));
}

float PolySin(float angle)
{
    // Sine is cosine a quarter turn later: angle 0 gives x = -0.25, folded to 0, hence 0.
    const float x = angle * kInverseTwoPi - 0.25f;
    return TurnPolynomial(0.25f - std::fabs(x - std::nearbyint(x)));
}

float PolyAsin(float s)
{
    s = std::clamp(s, 0.0f, 1.0f);
    return 1.57046f - std::sqrt(1.0f - s) * (1.57046f - 0.202755f * s + 0.0472596f * s * s);
}

} // namespace trovant::math
