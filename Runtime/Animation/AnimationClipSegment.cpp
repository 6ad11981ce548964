/*
 * Cuts a time range out of one clip's curves and appends the pieces to another clip. One template
 * serves the rotation, vector and float records, with compile-time branches for the fields and
 * loop handling that differ between them. The destination's existing curves stay, and its cached
 * range is not touched here, which is why the caller has to mark it modified.
 */
#include "Runtime/Animation/AnimationClipSegment.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Math/CurveKeyEditing.h"

#include <algorithm>
#include <type_traits>

namespace
{
template <typename Record>
void CopySegments(const dynamic_array<Record>& source, dynamic_array<Record>& destination, bool addLoopFrame,
                  float start, float end, float sampleRate)
{
    for (const Record& from : source)
    {
        // The record starts out fresh, so its hash stays 0 and the legacy binding computes one for
        // the new curve instead of inheriting the source's.
        Record copy;
        if (!CopyCurveRange(from.curve, copy.curve, start, end))
            continue;
        copy.path = from.path;
        if constexpr (std::is_same_v<Record, ClipFloatCurve>)
        {
            copy.attribute = from.attribute;
            copy.classID = from.classID;
            copy.script = from.script;
        }
        copy.curve.SetStoredInfinity(kCurveWrapClamp, kCurveWrapClamp);
        copy.curve.SetRotationOrder(from.curve.GetRotationOrder());
        if (addLoopFrame)
        {
            // The copy already starts at 0, so the key's time is relative to the segment: a cut
            // from 1 to 2 at 60 samples per second closes at 1 + 1/60, about 1.017.
            AddLoopKey(copy.curve, (end - start) + 1.0f / sampleRate);
            if constexpr (std::is_same_v<Record, ClipRotationCurve>)
            {
                // The loop key on the far hemisphere would turn the long way round.
                EnsureLastKeyContinuity(copy.curve);
                // Slopes come after the continuity step because that step can change the last
                // key's value. Both ends are recomputed, as the loop key gives the curve a new
                // last segment.
                const int last = int(copy.curve.GetKeyCount()) - 1;
                RecalculateSplineSlope(copy.curve, last, 0.0f);
                RecalculateSplineSlope(copy.curve, 0, 0.0f);
            }
        }
        destination.push_back(copy);
    }
}
} // namespace

void CopyClipSegment(const AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float a,
                     float b)
{
    // The bounds may come in either order; sorting them keeps the segment's length, and with it
    // the loop key's time, from going negative.
    const float start = std::min(a, b);
    const float end = std::max(a, b);
    const float rate = source.m_SampleRate;
    CopySegments(source.m_RotationCurves, destination.m_RotationCurves, addLoopFrame, start, end, rate);
    CopySegments(source.m_EulerCurves, destination.m_EulerCurves, addLoopFrame, start, end, rate);
    CopySegments(source.m_PositionCurves, destination.m_PositionCurves, addLoopFrame, start, end, rate);
    CopySegments(source.m_ScaleCurves, destination.m_ScaleCurves, addLoopFrame, start, end, rate);
    CopySegments(source.m_FloatCurves, destination.m_FloatCurves, addLoopFrame, start, end, rate);
}
