#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& curve, const char* path)
{
    const dynamic_array<QuaternionCurve::Key>& keys = curve.GetKeys();
    const uint32_t count = uint32_t(keys.size());
    float origin = 0.0f;
    for (const QuaternionCurve::Key& key : keys)
        origin = std::min(origin, key.time);

    dynamic_array<uint32_t> times(kMemTempAlloc);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    dynamic_array<float> slopes(kMemTempAlloc);
    int64_t previous = 0;
    bool sameSlopes = true;
    for (const QuaternionCurve::Key& key : keys)
    {
        const int64_t hundredths = int64_t((key.time - origin) * 100.0f);
        times.push_back(uint32_t(hundredths - previous));
        previous = hundredths;
        values.push_back(key.value);
        for (int c = 0; c < 4; ++c)
            slopes.push_back(key.inSlope[c]);
        sameSlopes = sameSlopes && key.inSlope == key.outSlope;
    }
    if (!sameSlopes)
        for (const QuaternionCurve::Key& key : keys)
            for (int c = 0; c < 4; ++c)
                slopes.push_back(key.outSlope[c]);

    m_Times.PackInts(times.data(), count);
    m_Values.PackQuats(values.data(), count);
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), uint32_t(slopes.size()), 6, false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& curve, String& path) const
{
    const uint64_t count = m_Times.m_NumItems;
    const uint64_t slopeCount = m_Slopes.m_NumItems;
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent() ||
        m_Values.m_NumItems != count || (slopeCount != 4 * count && slopeCount != 8 * count))
        return false;
    dynamic_array<uint32_t> times(kMemTempAlloc);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    dynamic_array<float> slopes(kMemTempAlloc);
    times.resize_uninitialized(count);
    values.resize_uninitialized(count);
    slopes.resize_uninitialized(slopeCount);
    m_Times.UnpackInts(times.data());
    m_Values.UnpackQuats(values.data());
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1);

    dynamic_array<QuaternionCurve::Key>& keys = curve.GetKeys();
    keys.resize_uninitialized(count);
    const size_t outStart = slopeCount == 8 * count ? 4 * count : 0;
    uint64_t hundredths = 0;
    for (size_t k = 0; k < count; ++k)
    {
        hundredths += times[k];
        QuaternionCurve::Key& key = keys[k];
        key.time = float(hundredths) * 0.01f;
        key.value = values[k];
        for (int c = 0; c < 4; ++c)
        {
            key.inSlope[c] = slopes[4 * k + c];
            key.outSlope[c] = slopes[outStart + 4 * k + c];
        }
    }
    curve.SetStoredInfinity(m_PreInfinity, m_PostInfinity);
    curve.InvalidateCache();
    path = m_Path;
    return true;
}
