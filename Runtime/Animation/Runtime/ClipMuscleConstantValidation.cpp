/*
 * Proves that a clip's counts and indices stay inside its arrays, and reports the first violation
 * as a static string, or null when there is none. FindClipMuscleConstantFault checks in a fixed
 * order: key stream, dense samples, constants, binding, then the humanoid index table, which is
 * measured against the sum of the three curve counts. GetClipCurveCount gives callers that same
 * sum, capped at 32 bits. No result is stored, so a constant changed afterwards has to be checked
 * again.
 */
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace trovant
{

namespace
{

// A frame opens with two words: the bits of its float time, then its key count.
constexpr uint64_t kFrameHeaderWords = 2;
// A key is a curve index followed by the bits of four floats.
constexpr uint64_t kKeyWords = 5;

float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

const char* FindStreamFault(const StreamedClip& streamed)
{
    const uint64_t size = streamed.dataSize;
    if (size == 0)
        return streamed.curveCount == 0 ? nullptr : "streamed curves without a key stream";
    const uint32_t* words = streamed.data.Get();
    if (words == nullptr)
        return "the key stream has a size but no data";
    uint64_t position = 0, keys = 0;
    // Minus infinity lets the first frame carry any finite time; later frames may repeat the
    // previous time but not go back.
    float previous = -std::numeric_limits<float>::infinity();
    while (position < size)
    {
        if (size - position < kFrameHeaderWords)
            return "a key frame header runs past the key stream";
        const float time = WordAsFloat(words[position]);
        const uint64_t keyCount = words[position + 1];
        const bool closing = time == std::numeric_limits<float>::infinity();
        // NaN needs its own test because time < previous is false for it. Plus infinity passes
        // here, as it marks the closing frame.
        if (std::isnan(time) || time == -std::numeric_limits<float>::infinity() || time < previous)
            return "a key frame time is not finite and ascending";
        if (keyCount == 0 && !closing)
            return "a key frame has no keys";
        // Bounds the keys before any is read: with 12 words left, (12 - 2) / 5 allows 2 keys and a
        // count of 3 fails. It also keeps position from passing size, so size - position cannot
        // wrap on the next round.
        if (keyCount > (size - position - kFrameHeaderWords) / kKeyWords)
            return "a key frame's keys run past the key stream";
        const uint32_t* key = words + position + kFrameHeaderWords;
        for (uint64_t k = 0; k < keyCount; ++k, key += kKeyWords)
        {
            if (key[0] >= streamed.curveCount)
                return "a key's curve index is beyond the streamed curves";
            for (uint64_t c = 1; c < kKeyWords; ++c)
                if (!std::isfinite(WordAsFloat(key[c])))
                    return "a key's value is not finite";
        }
        position += kFrameHeaderWords + kKeyWords * keyCount;
        keys += keyCount;
        if (closing)
        {
            if (position != size)
                return "the key stream goes on past its closing frame";
            // Every streamed curve starts with a key, so the curves (and the cache sampling allocates for
            // them) are bounded by the stream.
            return streamed.curveCount <= keys ? nullptr : "more streamed curves than keys";
        }
        previous = time;
    }
    return "the key stream has no closing frame";
}

// A count of 0 is true without reading anything, so a null pointer is fine with it.
bool AllFinite(const float* values, uint64_t count)
{
    return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

const char* FindDenseFault(const DenseClip& dense)
{
    if (dense.m_CurveCount == 0)
        return nullptr;
    if (!std::isfinite(dense.m_SampleRate) || !std::isfinite(dense.m_BeginTime))
        return "the dense rate or begin time is not finite";
    if (dense.m_FrameCount <= 0)
        return "the dense curves have no frame";
    // The product is taken in 64 bits: 70000 frames of 70000 curves need 4900000000 samples, which
    // 32 bits would wrap to 605032704. The frame count is already known to be positive, so the
    // unsigned cast keeps its value.
    const uint64_t samples = uint64_t(uint32_t(dense.m_FrameCount)) * dense.m_CurveCount;
    if (samples > dense.m_SampleArraySize || dense.m_SampleArray.IsNull())
        return "the dense frames need more samples than the array holds";
    if (!AllFinite(dense.m_SampleArray.Get(), samples))
        return "a dense sample is not finite";
    return nullptr;
}

} // namespace

uint32_t GetClipCurveCount(const Clip& clip)
{
    const uint64_t count = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount +
                           clip.m_ConstantClip.dataSize;
    // Saturates instead of wrapping, so an oversized clip never reports a small count.
    return count > UINT32_MAX ? UINT32_MAX : uint32_t(count);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0 : GetClipCurveCount(*clip);
}

const char* FindClipMuscleConstantFault(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    uint64_t curves = 0;
    if (clip != nullptr)
    {
        curves = uint64_t(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount +
                 clip->m_ConstantClip.dataSize;
        if (const char* fault = FindStreamFault(clip->m_StreamedClip))
            return fault;
        if (const char* fault = FindDenseFault(clip->m_DenseClip))
            return fault;
        if (clip->m_ConstantClip.dataSize != 0 && clip->m_ConstantClip.data.IsNull())
            return "the constant curves have a count but no data";
        if (!AllFinite(clip->m_ConstantClip.data.Get(), clip->m_ConstantClip.dataSize))
            return "a constant curve's value is not finite";
        const ValueArrayConstant* binding = clip->m_Binding.Get();
        if (binding != nullptr && binding->m_Count > curves)
            return "the binding has more values than the clip has curves";
    }
    // Without a clip curves is still 0, so -1 is the one index that passes. The index >= 0 test
    // comes before the cast because -1 would otherwise become a huge unsigned value.
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || (index >= 0 && uint64_t(index) >= curves))
            return "a humanoid index is beyond the clip's curves";
    return nullptr;
}

} // namespace trovant
