/*
 * Cuts, samples and smooths keyframed curves whose keys are sorted by time. A binary search turns
 * a time into the nearest key or the enclosing segment; the range copy uses both to choose its end
 * keys and samples the Hermite segment where no key is close enough. Closing a loop and aligning
 * the last rotation both end by recomputing slopes. Keys are edited directly in the curve's array,
 * so a cache invalidation has to follow, or evaluation could answer from an outdated polynomial.
 */
#include "Runtime/Math/CurveKeyEditing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <typename T> KeyframeTpl<T> FlatKey(float time, const T& value)
{
    return KeyframeTpl<T>(time, value);
}

// The first key at or after time, or the key count when all keys are earlier.
template <typename T> int LowerBoundIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    const auto* p = std::lower_bound(keys.begin(), keys.end(), time,
                                     [](const KeyframeTpl<T>& key, float t) { return key.time < t; });
    return static_cast<int>(p - keys.begin());
}

} // namespace

template <typename T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float x)
{
    const float dt = right.time - left.time;
    // With both keys at one time dt is 0: x at that time gives 0/0, a NaN, and another finite x
    // gives an infinity, which the range tests below turn into a flat key.
    float u = (x - left.time) / dt;
    // Keys at one time: the time of both is the start of the segment.
    if (std::isnan(u))
        u = 0.0f;
    if (u < -0.00001f)
        return FlatKey(x, left.value);
    if (u > 1.00001f)
        return FlatKey(x, right.value);
    const float u2 = u * u, u3 = u2 * u;
    KeyframeTpl<T> key(x, left.value);
    T slope;
    bool anyStep = false;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        const float v0 = CurveComponent(left.value, i), v1 = CurveComponent(right.value, i);
        const float m0 = CurveComponent(left.outSlope, i), m1 = CurveComponent(right.inSlope, i);
        float& value = CurveComponent(key.value, i);
        float& d = CurveComponent(slope, i);
        if (m0 == kInfinity || m1 == kInfinity)
        {
            anyStep = true;
            value = v0;
            d = kInfinity;
            continue;
        }
        // Slopes are per unit of time, so dt scales them to the 0 to 1 range of u; the derivative
        // below is taken by u and divided by dt to undo that. With dt 2, values 0 and 4, both
        // slopes 2 and u 0.5, the value is 0 + 0.5 - 0.5 + 2 = 2 and the slope (-1 - 1 + 6) / 2 =
        // 2.
        value = v0 * (2.0f * u3 - 3.0f * u2 + 1.0f) + dt * m0 * (u3 - 2.0f * u2 + u) + dt * m1 * (u3 - u2) +
                v1 * (3.0f * u2 - 2.0f * u3);
        if (dt > 1.7453293e-7f)
            d = ((6.0f * u2 - 6.0f * u) * v0 + (3.0f * u2 - 4.0f * u + 1.0f) * dt * m0 +
                 (3.0f * u2 - 2.0f * u) * dt * m1 + (6.0f * u - 6.0f * u2) * v1) /
                dt;
        else
            d = 5729578.0f;
    }
    // Held and interpolated components together would form a rotation that lies on neither key's
    // path; the slopes stay as computed for each component.
    if (std::is_same_v<T, Quaternionf> && anyStep)
        key.value = left.value;
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

template <typename T> int FindNearestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const int count = static_cast<int>(curve.GetKeyCount());
    if (count == 0)
        return -1;
    const int p = LowerBoundIndex(curve, time);
    if (p == count)
        return count - 1;
    // For a time at or before the first key p is 0, and previous becomes that same key instead of
    // -1.
    const int previous = std::max(p - 1, 0);
    if (std::fabs(curve.GetKey(p).time - time) < std::fabs(curve.GetKey(previous).time - time))
        return p;
    return previous;
}

template <typename T> int FindInnerSegmentIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const int count = static_cast<int>(curve.GetKeyCount());
    if (count == 0 || time <= curve.GetKey(0).time || time >= curve.GetKey(count - 1).time)
        return -1;
    // A time exactly on an inner key selects the segment that ends there: with keys at 0, 1 and 2,
    // time 1 gives 0.
    return std::clamp(LowerBoundIndex(curve, time) - 1, 0, count - 2);
}

template <typename T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float a, float b)
{
    if (source.GetKeyCount() == 0)
        return false;
    const auto [first, last] = source.GetRange();
    const float start = std::clamp(a, first, last), end = std::clamp(b, first, last);
    int i = FindNearestKeyIndex(source, start);
    int j = FindNearestKeyIndex(source, end);
    // Written as a negation so that a NaN distance is refused too.
    if (!(std::fabs(start - end) > 0.001f))
        return false;

    // The key at an end: the source key within 0.001 of it, else the interpolated one.
    auto endKey = [&source](float time, int& index, bool startKey)
    {
        // On entry index is the nearest key; on return it bounds the inner keys, as the first one
        // for the start and one past the last for the end. With keys at 0, 1, 2, 3 and the range
        // 0.4 to 2.3, i goes from 0 to 1 and j from 2 to 3, so keys 1 and 2 are copied between two
        // interpolated ends.
        const KeyframeTpl<T>& nearest = source.GetKey(index);
        const int segment = FindInnerSegmentIndex(source, time);
        if (std::fabs(time - nearest.time) <= 0.001f || segment < 0)
        {
            if (startKey)
                ++index;
            return nearest;
        }
        if (time > nearest.time)
            ++index;
        return InterpolateKey(source.GetKey(segment), source.GetKey(segment + 1), time);
    };
    // Collected apart from destination, which may therefore be the same curve as source.
    dynamic_array<KeyframeTpl<T>> keys(kMemTempAlloc);
    keys.push_back(endKey(start, i, true));
    // Must run before the loop, because it sets the bound j.
    const KeyframeTpl<T> endingKey = endKey(end, j, false);
    for (int k = i; k < j; ++k)
        keys.push_back(source.GetKey(k));
    keys.push_back(endingKey);
    // The shift is by a, not by the clamped start: a first key at 1 with a at 0.5 lands at 0.5.
    for (KeyframeTpl<T>& key : keys)
        key.time -= a;

    destination.GetKeys().assign(keys.begin(), keys.end());
    destination.RemoveInvalidKeys();
    destination.InvalidateCache();
    return true;
}

template <typename T> float RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int index, float bias)
{
    auto& keys = curve.GetKeys();
    const int count = static_cast<int>(keys.size());
    if (count < 2 || index < 0 || index >= count)
        return 0.0f;
    // The first and last key count as one point of the loop, so the neighbour beyond either end is
    // the one next to the other end. With two keys that neighbour is the key itself, and the zero
    // time difference makes its side contribute 0.
    const KeyframeTpl<T>& previous = keys[index == 0 ? count - 2 : index - 1];
    const KeyframeTpl<T>& next = keys[index == count - 1 ? 1 : index + 1];
    KeyframeTpl<T>& key = keys[index];
    const float dtIn = key.time - previous.time, dtOut = next.time - key.time;
    T slope;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        const float value = CurveComponent(key.value, i);
        const float in =
            std::fabs(dtIn) > 0.00001f ? (value - CurveComponent(previous.value, i)) / dtIn : 0.0f;
        const float out =
            std::fabs(dtOut) > 0.00001f ? (CurveComponent(next.value, i) - value) / dtOut : 0.0f;
        // The weights add up to 1: slopes 2 and 4 with bias 0.5 give 0.75 * 2 + 0.25 * 4 = 2.5.
        CurveComponent(slope, i) = (1.0f + bias) * 0.5f * in + (1.0f - bias) * 0.5f * out;
    }
    key.inSlope = slope;
    key.outSlope = slope;
    curve.InvalidateCache();
    return CurveComponent(slope, 0);
}

template <typename T> void AddLoopKey(AnimationCurveTpl<T>& curve, float x)
{
    if (curve.GetKeyCount() == 0)
        return;
    KeyframeTpl<T> loop(x, curve.GetKey(0).value);
    loop.inSlope = loop.outSlope = curve.GetKey(0).outSlope;
    // When a key already sits at x nothing is inserted and that key keeps its value. The slopes
    // are recomputed only afterwards, since the first key's looped neighbour depends on the key
    // count.
    curve.AddKey(loop);
    RecalculateSplineSlope(curve, 0, 0.0f);
    RecalculateSplineSlope(curve, static_cast<int>(curve.GetKeyCount()) - 1, 0.0f);
}

void EnsureLastKeyContinuity(QuaternionCurve& curve)
{
    auto& keys = curve.GetKeys();
    const size_t count = keys.size();
    if (count < 2)
        return;
    // A quaternion and its negative are the same rotation, but interpolating components between
    // opposite signs would take the long way round. The slopes belong to the old sign and have to
    // be recomputed.
    if (Dot(keys[count - 1].value, keys[count - 2].value) < 0.0f)
        keys[count - 1].value = -keys[count - 1].value;
    RecalculateSplineSlope(curve, static_cast<int>(count) - 1, 0.0f);
}

// The template bodies are visible only here, so another value type needs its own line below to
// link.
#define ORVEL_INSTANTIATE_CURVE_EDITING(T)                                                                   \
    template KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);             \
    template int FindNearestKeyIndex(const AnimationCurveTpl<T>&, float);                                    \
    template int FindInnerSegmentIndex(const AnimationCurveTpl<T>&, float);                                  \
    template bool CopyCurveRange(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);          \
    template float RecalculateSplineSlope(AnimationCurveTpl<T>&, int, float);                                \
    template void AddLoopKey(AnimationCurveTpl<T>&, float);
ORVEL_INSTANTIATE_CURVE_EDITING(float)
ORVEL_INSTANTIATE_CURVE_EDITING(Vector3f)
ORVEL_INSTANTIATE_CURVE_EDITING(Quaternionf)
#undef ORVEL_INSTANTIATE_CURVE_EDITING
