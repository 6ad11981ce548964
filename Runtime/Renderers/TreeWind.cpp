/*
 * Simulates the wind on one tree and turns it into shader vectors. SetWindTarget records where
 * direction and strength should go and by when; an enabled Advance then moves the gust, the
 * direction and the strength, in that order, and uses the combined strength to read the parameter
 * curves, advance the oscillator phases and fill the outputs. SetWindTarget belongs before
 * Advance, since it starts a change at lastTime, which Advance overwrites. Gusts draw on one
 * generator shared by the instances, so the order in which trees update affects their gusts.
 */
#include "Runtime/Renderers/TreeWind.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The state must not be all zero, as the shifts and xors would then yield zero for ever; the
// seed's non-zero words prevent that.
constexpr uint32_t kRandomSeed[4] = {0u, 1u, 0x6C078966u, 0x714ACB3Fu};
uint32_t s_Random[4] = {kRandomSeed[0], kRandomSeed[1], kRandomSeed[2], kRandomSeed[3]};

constexpr int32_t kStrengthResponse = 0;
constexpr int32_t kDirectionResponse = 1;
constexpr int32_t kAnchorVerticalOffset = 2;
constexpr int32_t kAnchorScale = 3;
constexpr int32_t kRateCurves = 4;
constexpr int32_t kGlobalSpeed = 320;
constexpr int32_t kGustChance = 326;
constexpr int32_t kAnchorOffset = 333;
constexpr int32_t kAnchorDistance = 336;
constexpr float kTinyCurve = 1.0f / 8388608.0f;

float Smoothstep(float h)
{
    return h * h * (3.0f - 2.0f * h);
}

double Sigmoid(double g)
{
    return 1.0 / (1.0 + std::exp(-(12.0 * g - 6.0)));
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f();
}

Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

// Time response of a change of size y in [0, 1]: the full time at 1, half at 0.
double ResponseTime(float responseTime, float y)
{
    return responseTime * y + responseTime / 2.0f * (1.0f - y);
}
} // namespace

float NextTreeWindRandom()
{
    const uint32_t t = s_Random[0] ^ (s_Random[0] << 11);
    s_Random[0] = s_Random[1];
    s_Random[1] = s_Random[2];
    s_Random[2] = s_Random[3];
    s_Random[3] = s_Random[3] ^ (s_Random[3] >> 19) ^ t ^ (t >> 8);
    return float(s_Random[3] & 0x7FFFFFu) * kTinyCurve;
}

void ResetTreeWindRandom()
{
    std::copy(std::begin(kRandomSeed), std::end(kRandomSeed), s_Random);
}

void TreeWind::SetWindTarget(const Vector3f& direction, float strength)
{
    const double start = lastTime;
    // An unchanged target must not restart the change, because the manager sets a target on every
    // active update.
    if (!(direction == targetDirection))
    {
        directionChangeStart = start;
        directionAtStart = currentDirection;
        targetDirection = direction;
        intermediateDirection = NormalizedOrZero((currentDirection + direction) * 0.5f);
        // For unit vectors x is 0 for the same direction, 0.5 at a right angle and 1 for the
        // opposite one; with a response time of 2 these take 1, 1.5 and 2.
        const float x = 1.0f - (Dot(currentDirection, direction) + 1.0f) / 2.0f;
        directionChangeEnd = start + ResponseTime(params[kDirectionResponse], x);
    }
    if (strength != targetStrength)
    {
        strengthChangeStart = start;
        strengthAtStart = currentStrength;
        targetStrength = strength;
        const float y = std::fabs(strength - currentStrength);
        strengthChangeEnd = start + ResponseTime(params[kStrengthResponse], y);
    }
}

void TreeWind::UpdateGust(double t, double dt)
{
    // A gust may start after the last one has ended or while it holds, not while it rises or
    // falls. A positive dt cancels out of the test, so W[326] is a percentage per eligible update;
    // with dt 0 the test is 0 < 0 and none starts.
    const bool mayStart = t > gustFallEnd || (t > gustRiseEnd && t < gustHoldEnd);
    if (mayStart && (1.0f - NextTreeWindRandom()) * dt < params[kGustChance] * dt / 100.0)
    {
        gustStart = t;
        gustStartValue = currentGust;
        float r = NextTreeWindRandom();
        // Capped so that the gust on top of currentStrength stays within 1.
        gustTarget = std::min(params[327] * r + params[328] * (1.0f - r), 1.0f - currentStrength);
        const float y = std::fabs(float(gustTarget) - currentStrength);
        // With W[0] = 2, strength 0.25 and gust target 0.75, y is 0.5 and rise is 1.5: the gust
        // rises for 1.5 to 3 and falls for 3 to 4.5, before the scales W[331] and W[332].
        const double rise = ResponseTime(params[kStrengthResponse], y);
        r = NextTreeWindRandom();
        const float riseScale = gustTarget > currentGust ? params[331] : params[332];
        gustRiseEnd = t + riseScale * (rise * r + 2.0 * rise * (1.0f - r));
        r = NextTreeWindRandom();
        gustHoldEnd = gustRiseEnd + params[329] * r + params[330] * (1.0f - r);
        r = NextTreeWindRandom();
        gustFallEnd = gustHoldEnd + params[332] * (2.0 * rise * r + 3.0 * rise * (1.0f - r));
    }
    if (t < gustRiseEnd)
    {
        const double g = (t - gustStart) / (gustRiseEnd - gustStart);
        currentGust = float(gustStartValue + (gustTarget - gustStartValue) * Sigmoid(g));
    }
    else if (gustFallEnd > 0.0 && t > gustHoldEnd)
    {
        // Past gustFallEnd g exceeds 1 and the value soon turns negative, which the clamp below
        // holds at 0. gustFallEnd is 0 until the first gust, when g would divide by zero.
        const double g = (t - gustHoldEnd) / (gustFallEnd - gustHoldEnd);
        currentGust = float(gustTarget * (1.0 - (g / 2.0 + Sigmoid(g) / 2.0)));
    }
    currentGust = std::clamp(currentGust, 0.0f, 1.0f);
}

void TreeWind::UpdateDirection(double t)
{
    float h = 1.0f;
    if (directionChangeStart != directionChangeEnd)
        h = std::clamp(float((t - directionChangeStart) / (directionChangeEnd - directionChangeStart)), 0.0f,
                       1.0f);
    // Half linear, half smoothstep: h = 0.25 becomes 0.125 + 0.078 = 0.203, which is 0.406 of the
    // way from the start to the intermediate direction.
    h = h / 2.0f + Smoothstep(h) / 2.0f;
    const Vector3f direction = h < 0.5f ? Lerp(directionAtStart, intermediateDirection, 2.0f * h)
                                        : Lerp(intermediateDirection, targetDirection, 2.0f * (h - 0.5f));
    currentDirection = NormalizedOrZero(direction);
}

float TreeWind::SampleCurve(int32_t first, float strength) const
{
    const float scaled = 9.0f * strength;
    // Strength 0.5 scales to 4.5 and gives the mean of samples 4 and 5. Strength 1 gives k = 9 and
    // f = 0; the min keeps the second read inside the curve.
    const int32_t k = std::clamp(int32_t(std::floor(scaled)), 0, 9);
    const float f = scaled >= 0.0f && scaled <= 9.0f ? scaled - float(k) : 0.0f;
    return (1.0f - f) * params[first + k] + f * params[first + std::min(k + 1, 9)];
}

void TreeWind::Advance(bool enabled, double t)
{
    const double dt = lastTime < 0.0 ? 0.0 : t - lastTime;
    lastTime = t;
    if (!enabled)
    {
        ResetOutputs();
        return;
    }
    if (gustingEnabled)
        UpdateGust(t, dt);
    UpdateDirection(t);

    // A change without duration (response time 0) is complete at once, as
    // for the direction; read as "not begun" the strength would never move.
    float s = 1.0f;
    if (strengthChangeStart != strengthChangeEnd)
        s = std::clamp(float((t - strengthChangeStart) / (strengthChangeEnd - strengthChangeStart)), 0.0f,
                       1.0f);
    currentStrength = strengthAtStart + (targetStrength - strengthAtStart) * Smoothstep(s);
    // currentStrength can exceed 1 when wind zones add up, so the sum is clamped before it indexes
    // the curves.
    const float strength = std::clamp(currentGust + currentStrength, 0.0f, 1.0f);

    const float step = float(dt) * params[kGlobalSpeed] * strength;
    globalOffsets[0] += step * currentDirection.x;
    globalOffsets[1] += step * currentDirection.y;
    for (int32_t j = 0; j < kOscillatorCount; ++j)
    {
        // Adding rate times dt lets the speed follow the strength without a jump in phase.
        // Oscillator 3 reads its rate from W[34] to W[43].
        oscillatorIncrements[j] = float(dt) * SampleCurve(kRateCurves + 10 * j, strength);
        oscillatorPhases[j] += oscillatorIncrements[j];
    }
    WriteOutputs(strength);
}

void TreeWind::WriteOutputs(float strength)
{
    const float* W = params;
    const float* phase = oscillatorPhases;
    auto curve = [&](int32_t first) { return SampleCurve(first, strength); };
    auto twitch = [&](float scalar, int32_t first)
    {
        // Curves 54 and 84 are the rate curves of oscillators 5 and 8, whose phases go out beside
        // these values; a near-zero rate gives 0 rather than a huge quotient.
        const float c = curve(first);
        return c < kTinyCurve ? 0.0f : 10.0f * scalar / c;
    };
    Vector4f* out = outputs;
    const Vector3f& d = currentDirection;
    out[0] = {d.x, d.y, d.z, strength};
    out[1] = {phase[0], curve(106), W[104] == 0.0f ? 1.0f : 1.0f / W[104], W[105]};
    out[2] = {phase[1], curve(126), phase[2], curve(159)};
    out[3] = {W[157], W[158], W[190], W[191]};
    out[4].x = curve(146);
    out[4].y = curve(179);

    const Vector3f lean(d.x, d.y + W[kAnchorVerticalOffset], d.z);
    const Vector3f anchor = Vector3f(W[kAnchorOffset], W[kAnchorOffset + 1], W[kAnchorOffset + 2]) +
                            NormalizedOrZero(lean) * (W[kAnchorDistance] * W[kAnchorScale]);
    const Vector3f anchorDirection = NormalizedOrZero(anchor);
    out[5] = {anchorDirection.x, anchorDirection.y, anchorDirection.z, Magnitude(anchor)};

    out[6].x = curve(116);
    out[6].y = curve(136) * (scaleAdherenceY ? W[kAnchorDistance] : 1.0f);
    out[6].z = curve(169) * (scaleAdherenceZ ? W[kAnchorDistance] : 1.0f);
    out[7].x = W[156];
    out[7].y = W[189];
    out[8].x = phase[3];
    out[8].y = curve(192);
    out[8].z = W[247];
    out[9] = {phase[4], curve(202), curve(212), curve(222)};
    out[10].x = curve(232);
    out[10].y = twitch(W[242], 54);
    out[10].z = phase[5];
    out[11].x = phase[6];
    out[11].y = curve(248);
    out[11].z = W[303];
    out[12] = {phase[7], curve(258), curve(268), curve(278)};
    out[13].x = curve(288);
    out[13].y = twitch(W[298], 84);
    out[13].z = phase[8];
    out[14] = {phase[9], curve(304), W[314], W[315]};
}

// What a disabled tree shows: no wind, with the neutral ones of the
// scales; the anchor's length is left as it was.
void TreeWind::ResetOutputs()
{
    // Only the outputs change; phases, gust and wind targets stay, so an enabled Advance carries
    // on from them.
    Vector4f* out = outputs;
    out[0] = {1, 0, 0, 0};
    out[1] = {0, 0, 1, 1};
    out[2] = {};
    out[3] = {};
    out[4].x = out[4].y = 0.0f;
    out[5].x = out[5].y = out[5].z = 0.0f;
    out[6].x = out[6].y = out[6].z = 0.0f;
    out[7].x = out[7].y = 0.0f;
    out[8].x = out[8].y = 0.0f;
    out[8].z = 1.0f;
    out[9] = {};
    out[10].x = out[10].y = out[10].z = 0.0f;
    out[11].x = out[11].y = 0.0f;
    out[11].z = 1.0f;
    out[12] = {};
    out[13].x = out[13].y = out[13].z = 0.0f;
    out[14] = {0, 0, 0, 1};
}
