/*
 * Turns imported glTF channels into the keyed curves of an animation clip. AppendGltfClipCurves
 * makes one record per channel and appends it to the clip's rotation, position or scale list,
 * leaving the curves already there. FillKeys builds the keys, with slopes chosen by the channel's
 * interpolation, and Make narrows the importer's four floats to the curve's value type.
 */
#include "Tools/OrvelBuild/GltfClipCurves.h"

#include "Runtime/Animation/AnimationClip.h"

#include <limits>

namespace
{

template <typename T> T Make(const std::array<float, 4>& v);
template <> Vector3f Make<Vector3f>(const std::array<float, 4>& v)
{
    return Vector3f(v[0], v[1], v[2]);
}
template <> Quaternionf Make<Quaternionf>(const std::array<float, 4>& v)
{
    return Quaternionf(v[0], v[1], v[2], v[3]);
}

// Needs a key after from. A value going from 1 at time 0 to 4 at time 0.5 gives 3 / 0.5 = 6.
std::array<float, 4> Slope(const ImportedAnimationChannel& channel, size_t from)
{
    const float dt = channel.times[from + 1] - channel.times[from];
    std::array<float, 4> slope{};
    // Neighbouring keys may share a time; their slope then stays zero and nothing is divided by
    // zero.
    if (dt > 0.0f)
        for (size_t c = 0; c < 4; ++c)
            slope[c] = (channel.values[from + 1][c] - channel.values[from][c]) / dt;
    return slope;
}

template <typename T> void FillKeys(const ImportedAnimationChannel& channel, AnimationCurveTpl<T>& curve)
{
    const size_t count = channel.times.size();
    const std::array<float, 4> infinite{
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (size_t k = 0; k < count; ++k)
    {
        KeyframeTpl<T> key(channel.times[k], Make<T>(channel.values[k]));
        std::array<float, 4> in{}, out{};
        switch (channel.interpolation)
        {
        case ImportedAnimationChannel::kCubicSpline:
            in = channel.inTangents[k];
            out = channel.outTangents[k];
            break;
        // An infinite out slope holds the key's value; the in slope stays zero.
        case ImportedAnimationChannel::kStep:
            out = infinite;
            break;
        // Inner keys get one slope for each side. The first and last key copy the slope of their
        // only side, and a lone key keeps zeros on both.
        case ImportedAnimationChannel::kLinear:
            if (k > 0)
                in = Slope(channel, k - 1);
            if (k + 1 < count)
                out = Slope(channel, k);
            if (k == 0)
                in = out;
            if (k + 1 == count)
                out = in;
            break;
        }
        key.inSlope = Make<T>(in);
        key.outSlope = Make<T>(out);
        curve.GetKeys().push_back(key);
    }
}

} // namespace

void AppendGltfClipCurves(const std::vector<ImportedAnimationChannel>& channels, AnimationClip& clip)
{
    for (const ImportedAnimationChannel& channel : channels)
    {
        if (channel.property == ImportedAnimationChannel::kRotation)
        {
            ClipRotationCurve record;
            record.path = String(channel.path.c_str());
            FillKeys(channel, record.curve);
            clip.m_RotationCurves.push_back(record);
            continue;
        }
        ClipVector3Curve record;
        record.path = String(channel.path.c_str());
        FillKeys(channel, record.curve);
        if (channel.property == ImportedAnimationChannel::kTranslation)
            clip.m_PositionCurves.push_back(record);
        else
            clip.m_ScaleCurves.push_back(record);
    }
}
