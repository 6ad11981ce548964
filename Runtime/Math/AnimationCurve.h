#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

class BinaryStreamWriter;
class BinaryStreamReader;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;
class TypeTreeBuilder;

// Keyframed curves with cubic Hermite segments between keys, for float,
// Vector3f and Quaternionf values. Evaluation caches the polynomial of the
// segment it used last (one cache for wrapped, one for clamped sampling), so
// a curve must not be evaluated from two threads at once. Every function that
// changes keys or wrap modes invalidates both caches, except
// RemoveInvalidKeys; whoever edits GetKeys() directly calls InvalidateCache.

// The number of float components of a curve value and access to them.
template <typename T> constexpr int kCurveComponents = sizeof(T) / sizeof(float);
inline float& CurveComponent(float& value, int)
{
    return value;
}
inline float CurveComponent(const float& value, int)
{
    return value;
}
template <typename T> float& CurveComponent(T& value, int i)
{
    return value[i];
}
template <typename T> float CurveComponent(const T& value, int i)
{
    return value[i];
}
// All components 0 (a Quaternionf's default is the identity, not zero).
template <typename T> T CurveZero()
{
    T value{};
    for (int i = 0; i < kCurveComponents<T>; ++i)
        CurveComponent(value, i) = 0.0f;
    return value;
}

// A key: +infinity in a component of inSlope (outSlope) makes the segment
// before (after) the key a step in that component.
template <typename T> struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveZero<T>();
    T inSlope = CurveZero<T>();
    T outSlope = CurveZero<T>();

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}

    // Every kind of key is stored as a "Keyframe"; its value type tells them apart. Keys are floats only, so
    // an array of them is read in one block (the layout checks follow the record).
    static constexpr bool kStoredAsMemoryImage = sizeof(T) == sizeof(float) * size_t(kCurveComponents<T>);
    static const char* GetTypeString() { return "Keyframe"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};
using Keyframe = KeyframeTpl<float>;
static_assert(sizeof(Keyframe) == 16, "stored keys are 16-byte records");

// The stored key is time, value, inSlope, outSlope, each a run of floats with nothing between them: the
// memory image the block read copies.
template <typename T> constexpr bool KeyIsStoredAsMemoryImage()
{
    constexpr size_t value = sizeof(T);
    return value == sizeof(float) * size_t(kCurveComponents<T>) &&
           std::is_trivially_copyable_v<KeyframeTpl<T>> && std::is_standard_layout_v<KeyframeTpl<T>> &&
           offsetof(KeyframeTpl<T>, value) == sizeof(float) &&
           offsetof(KeyframeTpl<T>, inSlope) == sizeof(float) + value &&
           offsetof(KeyframeTpl<T>, outSlope) == sizeof(float) + 2 * value &&
           sizeof(KeyframeTpl<T>) == sizeof(float) + 3 * value;
}
static_assert(KeyIsStoredAsMemoryImage<float>());
static_assert(KeyIsStoredAsMemoryImage<Vector3f>());
static_assert(KeyIsStoredAsMemoryImage<Quaternionf>());

// The cubic of one segment: value(t) = ((c0 d + c1) d + c2) d + c3 with
// d = t - time, valid for time <= t < timeEnd.
template <typename T> struct CurveSegmentCache
{
    int32_t index = 0;
    float time = std::numeric_limits<float>::infinity();
    float timeEnd = 0.0f;
    T coeff[4] = {CurveZero<T>(), CurveZero<T>(), CurveZero<T>(), CurveZero<T>()};

    // Index 0 and time +infinity, which fails every range test.
    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
    }
    bool Holds(float t) const { return t >= time && t < timeEnd; }
    T Evaluate(float t) const
    {
        return EvaluateComponents(t - time, std::make_integer_sequence<int, kCurveComponents<T>>());
    }

private:
    // Each component by its constant index, so the value is built in registers: written one float at a
    // time through memory, it reached the caller through a store its next load could not take over.
    template <int... I> T EvaluateComponents(float d, std::integer_sequence<int, I...>) const
    {
        T value;
        ((CurveComponent(value, I) = ((CurveComponent(coeff[0], I) * d + CurveComponent(coeff[1], I)) * d +
                                      CurveComponent(coeff[2], I)) *
                                         d +
                                     CurveComponent(coeff[3], I)),
         ...);
        return value;
    }
};

// Wrap modes as stored: 0 ping-pong, 1 repeat, 2 clamp; any other value
// repeats without the cache.
enum CurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

template <typename T> class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;

    AnimationCurveTpl() : m_Curve(kMemAnimation) {}

    void InvalidateCache();
    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    // The index of the inserted key, or -1 (nothing changed) when a key sits at its time.
    int AddKey(const Key& key);
    // Removes the keys whose time or value is infinite or NaN; leaves the caches alone.
    void RemoveInvalidKeys();
    // Keys [first, last).
    void EraseKeys(size_t first, size_t last);
    // Times times s, slopes divided by s; a factor 0 divides by zero and
    // leaves infinite (or, for flat slopes, NaN) slopes, as the arithmetic gives.
    void ScaleKeyTimes(float s);
    // Requested modes 0-4 map to stored modes 3, 2, 1, 2, 0; others to 2 (clamp).
    void SetPreInfinity(int requested);
    void SetPostInfinity(int requested);
    // The stored modes as they are, as a stored curve carries them.
    void SetStoredInfinity(int32_t pre, int32_t post)
    {
        m_PreInfinity = pre;
        m_PostInfinity = post;
        InvalidateCache();
    }
    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    dynamic_array<Key>& GetKeys() { return m_Curve; }
    const dynamic_array<Key>& GetKeys() const { return m_Curve; }
    size_t GetKeyCount() const { return m_Curve.size(); }
    const Key& GetKey(size_t i) const { return m_Curve[i]; }

    // Clamped to the key range; a QuaternionCurve answers the raw polynomial
    // value, which callers normalise when they need a unit quaternion. A time in the segment evaluated last
    // is answered here, without a call: animation loops evaluate one curve after another.
    T EvaluateClamp(float time)
    {
        if (m_Curve.size() > 1 && m_ClampCache.Holds(time))
            return m_ClampCache.Evaluate(time);
        return EvaluateClampOutsideCache(time);
    }
    // By the wrap modes; 0 without keys. Float curves only.
    float EvaluateWithWrap(float time);

    // The left and right key of the segment holding time (within the key range), starting the
    // search at hint; the curve has at least one key.
    void FindSegmentIndex(float time, int hint, int& left, int& right) const;
    const CurveSegmentCache<T>& GetWrapCache() const { return m_WrapCache; }
    const CurveSegmentCache<T>& GetClampCache() const { return m_ClampCache; }

    // Serialized as "AnimationCurve", version 2 (the key value's type as the curve's): "m_Curve",
    // "m_PreInfinity", "m_PostInfinity", "m_RotationOrder". Reads invalidate the caches.
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // The passes by name, for callers that hold a curve outside a transfer routine (float curves only).
    void TransferWrite(BinaryStreamWriter& transfer);
    void TransferRead(BinaryStreamReader& transfer);
    void TransferSwappedRead(SwappedBinaryStreamReader& transfer);
    void TransferSafeRead(TolerantBinaryReader& transfer);
    void TransferTypeTree(TypeTreeBuilder& transfer);

private:
    T EvaluateClampOutsideCache(float time);
    void FillSegmentCache(int left, int right, float offset, CurveSegmentCache<T>& cache) const;
    void SetConstantCache(CurveSegmentCache<T>& cache, float start, float end, const T& value) const;

    CurveSegmentCache<T> m_WrapCache;
    CurveSegmentCache<T> m_ClampCache;
    dynamic_array<Key> m_Curve;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
    int32_t m_RotationOrder = 4;
};

using AnimationCurve = AnimationCurveTpl<float>;
using Vector3Curve = AnimationCurveTpl<Vector3f>;
using QuaternionCurve = AnimationCurveTpl<Quaternionf>;

// A time outside the key range mapped into it by the curve's wrap modes
// (clamp, ping-pong, otherwise repeat); a time inside comes back unchanged.
// A curve whose keys span no time answers its first key time.
template <typename T> float WrapCurveTime(const AnimationCurveTpl<T>& curve, float time);

// Direct Hermite evaluation of one float segment at t, without a cache.
float HermiteInterpolate(const Keyframe& left, const Keyframe& right, float t);

template <typename T>
template <typename TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Curve, "m_Curve");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
    transfer.Transfer(m_RotationOrder, "m_RotationOrder", 1);
    InvalidateCache();
}

// Wrapped evaluation and the named passes exist for float curves only.
template <> float AnimationCurveTpl<float>::EvaluateWithWrap(float time);
template <> void AnimationCurveTpl<float>::TransferWrite(BinaryStreamWriter& transfer);
template <> void AnimationCurveTpl<float>::TransferRead(BinaryStreamReader& transfer);
template <> void AnimationCurveTpl<float>::TransferSwappedRead(SwappedBinaryStreamReader& transfer);
template <> void AnimationCurveTpl<float>::TransferSafeRead(TolerantBinaryReader& transfer);
template <> void AnimationCurveTpl<float>::TransferTypeTree(TypeTreeBuilder& transfer);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
