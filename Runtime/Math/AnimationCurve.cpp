/*
 * Evaluates keyframed curves by turning the segment around a time into cubic coefficients and
 * caching them. Lookup relies on keys sorted by time, an order AddKey keeps, and starts from the
 * last cached index. The clamping path holds the end values outside the keys; the wrapping path
 * has its own cache and maps such times back by the pre or post mode. Curves with no key give zero
 * and those with one key give its value, before either search runs.
 */
#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <typename T> bool IsFiniteValue(const T& value)
{
    for (int i = 0; i < kCurveComponents<T>; ++i)
        if (!std::isfinite(CurveComponent(value, i)))
            return false;
    return true;
}

int32_t StoredWrapMode(int requested)
{
    // Requests are translated, not stored as given; one that is not listed, such as 1 or -1,
    // becomes clamp.
    switch (requested)
    {
    case 0:
        return 3;
    case 2:
        return kCurveWrapRepeat;
    case 4:
        return kCurveWrapPingPong;
    default:
        return kCurveWrapClamp;
    }
}

// x mod y with the result in [0, y).
float PositiveModulo(float x, float y)
{
    return x - y * std::floor(x / y);
}

} // namespace

template <typename T> void AnimationCurveTpl<T>::InvalidateCache()
{
    // Both caches hold coefficients computed from the keys, and the wrap cache also depends on the
    // modes; one that survives a change goes on returning old values.
    m_WrapCache.Invalidate();
    m_ClampCache.Invalidate();
}

template <typename T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template <typename T> int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    InvalidateCache();
    // Finds the first key not earlier than the new one. A key at that exact time is kept and -1
    // returned. Adding 1.5 to keys at 0, 1 and 2 returns 2.
    Key* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Key& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    // Taken before the insert, which may move the array and leave position dangling.
    const int index = static_cast<int>(position - m_Curve.begin());
    if (m_Curve.insert(position, key) == nullptr)
        return -1;
    return index;
}

template <typename T> void AnimationCurveTpl<T>::RemoveInvalidKeys()
{
    // Removal keeps the order of the remaining keys, so they stay sorted. Slopes are not checked,
    // since an infinite one can mark a step.
    Key* kept =
        std::remove_if(m_Curve.begin(), m_Curve.end(),
                       [](const Key& key) { return !std::isfinite(key.time) || !IsFiniteValue(key.value); });
    m_Curve.erase(kept, m_Curve.end());
}

template <typename T> void AnimationCurveTpl<T>::EraseKeys(size_t first, size_t last)
{
    last = std::min(last, m_Curve.size());
    if (first < last)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::ScaleKeyTimes(float s)
{
    for (Key& key : m_Curve)
    {
        key.time *= s;
        for (int i = 0; i < kCurveComponents<T>; ++i)
        {
            // Slopes are value per time, so stretching by 2 halves them and keeps the shape. s
            // must be positive: 0 would divide by zero and a negative factor would reverse the key
            // order.
            CurveComponent(key.inSlope, i) /= s;
            CurveComponent(key.outSlope, i) /= s;
        }
    }
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::SetPreInfinity(int requested)
{
    m_PreInfinity = StoredWrapMode(requested);
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::SetPostInfinity(int requested)
{
    m_PostInfinity = StoredWrapMode(requested);
    InvalidateCache();
}

// Needs at least one key. Tries three segments from the hint in the direction of time, then
// searches the whole array. With keys at 0, 1, 2, 3, 4, hint 1 and time 2.5, the second probe
// gives left 2, right 3. Times before the first key give index 0 twice; times at or after the last
// key give the last index twice.
template <typename T>
void AnimationCurveTpl<T>::FindSegmentIndex(float time, int hint, int& left, int& right) const
{
    const int count = static_cast<int>(m_Curve.size());
    // The hint may be stale when keys were removed without invalidation.
    const int h = std::clamp(hint, 0, count - 1);
    if (time > m_Curve[h].time)
    {
        for (int i = 0; i < 3; ++i)
            if (h + i + 1 < count && time < m_Curve[h + i + 1].time)
            {
                left = h + i;
                right = std::min(h + i + 1, count - 1);
                return;
            }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            if (h - i >= 0 && time >= m_Curve[h - i].time)
            {
                left = h - i;
                right = std::min(h - i + 1, count - 1);
                return;
            }
    }
    // The first key later than time, by a halving search whose steps are
    // selections rather than branches: times that jump about mispredict less.
    const Key* base = m_Curve.begin();
    for (size_t n = m_Curve.size(); n > 1;)
    {
        const size_t half = n / 2;
        // base stays on the first key or on one not later than time while n shrinks: 5 keys go 5,
        // 3, 2, 1.
        base = base[half].time <= time ? base + half : base;
        n -= half;
    }
    const int p = static_cast<int>(base - m_Curve.begin()) + (base->time <= time ? 1 : 0);
    left = std::max(p - 1, 0);
    right = std::min(p, count - 1);
}

template <typename T>
void AnimationCurveTpl<T>::FillSegmentCache(int left, int right, float offset,
                                            CurveSegmentCache<T>& cache) const
{
    const Key& l = m_Curve[left];
    const Key& r = m_Curve[right];
    // The offset moves only the cached interval; the coefficients are relative to the segment
    // start, so they fit a repeated cycle unchanged.
    cache.time = l.time + offset;
    cache.timeEnd = r.time + offset;
    cache.index = left;
    // Keys at (nearly) equal times get a short segment rather than a division by zero.
    const float dt = std::max(r.time - l.time, 0.0001f);
    const float inverseDt = 1.0f / dt, inverseDt2 = inverseDt * inverseDt,
                inverseDt3 = inverseDt2 * inverseDt;
    bool anyStep = false;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        const float m1 = CurveComponent(l.outSlope, i), m2 = CurveComponent(r.inSlope, i);
        const float v0 = CurveComponent(l.value, i), dv = CurveComponent(r.value, i) - v0;
        const bool step = m1 == kInfinity || m2 == kInfinity;
        anyStep |= step;
        // A cubic in the time since the left key, highest power first. Keys (0, 0) and (2, 4) with
        // flat slopes give -1, 3, 0, 0, so at time 1 the value is -1 + 3 = 2. A positive infinite
        // slope on either side holds the left value.
        CurveComponent(cache.coeff[0], i) = step ? 0.0f : (dt * m1 + dt * m2 - 2.0f * dv) * inverseDt3;
        CurveComponent(cache.coeff[1], i) = step ? 0.0f : (3.0f * dv - 2.0f * dt * m1 - dt * m2) * inverseDt2;
        CurveComponent(cache.coeff[2], i) = step ? 0.0f : m1;
        CurveComponent(cache.coeff[3], i) = v0;
    }
    // A rotation cannot step in one component alone: the whole quaternion holds.
    if (std::is_same_v<T, Quaternionf> && anyStep)
        for (int i = 0; i < kCurveComponents<T>; ++i)
        {
            CurveComponent(cache.coeff[0], i) = 0.0f;
            CurveComponent(cache.coeff[1], i) = 0.0f;
            CurveComponent(cache.coeff[2], i) = 0.0f;
        }
}

template <typename T>
void AnimationCurveTpl<T>::SetConstantCache(CurveSegmentCache<T>& cache, float start, float end,
                                            const T& value) const
{
    cache.time = start;
    cache.timeEnd = end;
    cache.index = 0;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveZero<T>();
    cache.coeff[3] = value;
}

template <typename T> T AnimationCurveTpl<T>::EvaluateClampOutsideCache(float time)
{
    if (m_Curve.empty())
        return CurveZero<T>();
    if (m_Curve.size() == 1)
        return m_Curve[0].value;
    const Key& first = m_Curve.front();
    const Key& last = m_Curve.back();
    if (time > last.time)
    {
        SetConstantCache(m_ClampCache, last.time, kInfinity, last.value);
        return last.value;
    }
    if (time < first.time)
    {
        SetConstantCache(m_ClampCache, time - 1000.0f, first.time, first.value);
        return first.value;
    }
    int left, right;
    FindSegmentIndex(time, m_ClampCache.index, left, right);
    FillSegmentCache(left, right, 0.0f, m_ClampCache);
    return m_ClampCache.Evaluate(time);
}

template <> float AnimationCurveTpl<float>::EvaluateWithWrap(float time)
{
    if (m_Curve.empty())
        return 0.0f;
    if (m_Curve.size() == 1)
        return m_Curve[0].value;
    if (m_WrapCache.Holds(time))
        return m_WrapCache.Evaluate(time);
    const Key& first = m_Curve.front();
    const Key& last = m_Curve.back();
    // The last key's own time counts as outside here: when repeating over 0 to 4, time 4 wraps to
    // 0 and gives the first key's value, whereas EvaluateClampOutsideCache gives the last.
    const bool after = time >= last.time;
    if (!after && time >= first.time)
    {
        int left, right;
        FindSegmentIndex(time, m_WrapCache.index, left, right);
        FillSegmentCache(left, right, 0.0f, m_WrapCache);
        return m_WrapCache.Evaluate(time);
    }
    const int32_t mode = after ? m_PostInfinity : m_PreInfinity;
    if (mode == kCurveWrapClamp)
    {
        if (after)
            SetConstantCache(m_WrapCache, last.time, kInfinity, last.value);
        else
            SetConstantCache(m_WrapCache, time - 1000.0f, first.time, first.value);
        return after ? last.value : first.value;
    }
    int left, right;
    if (mode == kCurveWrapRepeat)
    {
        const float length = last.time - first.time;
        // Time 9 over keys from 0 to 4 wraps to 1 and is cached with offset 8, so later times in
        // that segment of the cycle hit the cache. The clamp keeps rounding from leaving the key
        // range.
        const float wrapped =
            length > 0.0f
                ? std::clamp(first.time + PositiveModulo(time - first.time, length), first.time, last.time)
                : first.time;
        FindSegmentIndex(wrapped, m_WrapCache.index, left, right);
        FillSegmentCache(left, right, time - wrapped, m_WrapCache);
        return m_WrapCache.Evaluate(time);
    }
    // A mirrored cycle runs backwards, which the cached forward cubic does not describe, so the
    // value comes straight from the keys and the cache gives only a search hint.
    const float wrapped = WrapCurveTime(*this, time);
    FindSegmentIndex(wrapped, m_WrapCache.index, left, right);
    return HermiteInterpolate(m_Curve[left], m_Curve[right], wrapped);
}

template <> void AnimationCurveTpl<float>::TransferWrite(BinaryStreamWriter& transfer)
{
    Transfer(transfer);
}

template <> void AnimationCurveTpl<float>::TransferRead(BinaryStreamReader& transfer)
{
    Transfer(transfer);
}

template <> void AnimationCurveTpl<float>::TransferSwappedRead(SwappedBinaryStreamReader& transfer)
{
    Transfer(transfer);
}

template <> void AnimationCurveTpl<float>::TransferSafeRead(TolerantBinaryReader& transfer)
{
    Transfer(transfer);
}

template <> void AnimationCurveTpl<float>::TransferTypeTree(TypeTreeBuilder& transfer)
{
    Transfer(transfer);
}

template <typename T> float WrapCurveTime(const AnimationCurveTpl<T>& curve, float time)
{
    const auto [first, last] = curve.GetRange();
    // The negated tests let times on the end keys, and NaN, through unchanged.
    if (!(time < first) && !(time > last))
        return time;
    const bool before = time < first;
    const int32_t mode = before ? curve.GetPreInfinity() : curve.GetPostInfinity();
    const float length = last - first;
    if (mode == kCurveWrapClamp)
        return before ? first : last;
    // Keys that span no time leave nothing to repeat.
    if (!(length > 0.0f))
        return first;
    // Over 0 to 4, time 5 gives 4 - |5 - 4| = 3 and time -1 gives 4 - |7 - 4| = 1.
    if (mode == kCurveWrapPingPong)
        return first + length - std::fabs(PositiveModulo(time - first, 2.0f * length) - length);
    return first + PositiveModulo(time - first, length);
}

float HermiteInterpolate(const Keyframe& left, const Keyframe& right, float t)
{
    const float dt = right.time - left.time;
    // Zero length occurs when left and right are the same key, as in ping-pong at exactly the last
    // key's time; the check avoids dividing by it.
    if (dt == 0.0f || left.outSlope == kInfinity || right.inSlope == kInfinity)
        return left.value;
    const float u = (t - left.time) / dt, u2 = u * u, u3 = u2 * u;
    return left.value * (2.0f * u3 - 3.0f * u2 + 1.0f) + dt * left.outSlope * (u3 - 2.0f * u2 + u) +
           dt * right.inSlope * (u3 - u2) + right.value * (3.0f * u2 - 2.0f * u3);
}

// The templates are defined in this source file, so a further value type needs its own lines here.
// The float specialisations must stay above them.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
template float WrapCurveTime(const AnimationCurveTpl<float>&, float);
template float WrapCurveTime(const AnimationCurveTpl<Vector3f>&, float);
template float WrapCurveTime(const AnimationCurveTpl<Quaternionf>&, float);
