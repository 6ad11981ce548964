/*
 * Turns a clip and a time into curve values, and curve values into a human pose. Streamed curves
 * come from segments that AdvanceStream copies out of the key stream into the ClipMemory, dense
 * curves from a blend of two sample rows, and constants straight from the clip.
 * SampleAllClipCurves and SampleClipCurve move the same stream position and cache, so a ClipMemory
 * serves one playback at a time and is cheapest when time rises. The pose functions share
 * FillHumanPose and differ only in where a curve's value is read.
 */
#include "Runtime/Animation/Runtime/ClipSampling.h"

#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Runtime/Animation/Runtime/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace trovant
{

namespace
{

// Lies below every finite time, so the first sample of a new memory takes the forward path from
// position 0.
constexpr float kNeverSampled = -std::numeric_limits<float>::infinity();
// A float time, then a 32-bit key count.
constexpr uint32_t kFrameHeaderBytes = 8;
// A 32-bit curve index, then the four float coefficients c0 to c3.
constexpr uint32_t kKeyBytes = 20;

// Copying the bytes avoids reading a float through a pointer of another type; the value is taken
// in the machine's own byte order.
float ReadFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

uint32_t ReadWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Applies every unread frame whose time is at or before the requested one. Later keys overwrite
// earlier ones, so each curve is left with the last segment started by then.
void AdvanceStream(const StreamedClip& streamed, float time, ClipMemory& memory)
{
    // Sampling many curves one by one at the same time walks the stream only for the first of
    // them.
    if (time == memory.m_LastTime)
        return;
    // Going back (or from a NaN) rereads the stream from its first frame.
    if (!(time > memory.m_LastTime))
    {
        memory.m_StreamPosition = 0;
        memory.m_LastTime = kNeverSampled;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    // dataSize counts 32-bit words; widening before the multiplication keeps the byte size from
    // wrapping.
    const uint64_t size = bytes == nullptr ? 0 : uint64_t(streamed.dataSize) * 4;
    ClipSegment* cache = memory.m_Cache.Get();
    uint64_t position = memory.m_StreamPosition;
    while (position + kFrameHeaderBytes <= size)
    {
        const float frameTime = ReadFloat(bytes + position);
        // Written as a negation so that a NaN, as frame time or as requested time, also ends the
        // walk.
        if (!(frameTime <= time))
            break;
        const uint64_t keyCount = ReadWord(bytes + position + 4);
        // Three keys make a frame of 8 + 3 * 20 = 68 bytes. In 64 bits even the largest key count
        // cannot wrap past the size test below.
        const uint64_t end = position + kFrameHeaderBytes + keyCount * kKeyBytes;
        if (end > size)
            break;
        for (const uint8_t* key = bytes + position + kFrameHeaderBytes; key < bytes + end; key += kKeyBytes)
        {
            const uint32_t curve = ReadWord(key);
            // A key for a curve without a cache slot is skipped alone; the other keys of its frame
            // still apply.
            if (curve >= memory.m_CacheCount)
                continue;
            ClipSegment& segment = cache[curve];
            segment.time = frameTime;
            segment.c0 = ReadFloat(key + 4);
            segment.c1 = ReadFloat(key + 8);
            segment.c2 = ReadFloat(key + 12);
            segment.c3 = ReadFloat(key + 16);
        }
        position = end;
    }
    // Points at the first frame not applied, so a later time resumes there without rereading.
    memory.m_StreamPosition = static_cast<uint32_t>(position);
    memory.m_LastTime = time;
}

float SegmentValue(const ClipSegment& segment, float time)
{
    // Coefficients are relative to the segment's start. With c0 to c3 of 0, 1, 2, 3 and x = 2 the
    // result is 3 + 2 * (2 + 2 * 1) = 11; a zeroed segment gives 0 at any finite time.
    const float x = time - segment.time;
    return segment.c3 + x * (segment.c2 + x * (segment.c1 + x * segment.c0));
}

// The two sample rows around a time and the weight of the second; a null a means that the clip has
// no dense samples.
struct DenseFrames
{
    const float* a = nullptr;
    const float* b = nullptr;
    float fraction = 0.0f;
};

// Samples are stored frame by frame, one float per curve. Beginning at 0 with a rate of 10, time
// 0.25 gives v = 2.5: rows 2 and 3 with fraction 0.5.
DenseFrames FindDenseFrames(const DenseClip& dense, float time)
{
    DenseFrames frames;
    const int32_t count = dense.m_FrameCount;
    const float* samples = dense.m_SampleArray.Get();
    if (count <= 0 || samples == nullptr)
        return frames;
    // Far outside the frames both rows are the first or the last: clamping first keeps the
    // integer conversion defined.
    double v = (double(time) - dense.m_BeginTime) * dense.m_SampleRate;
    // The negated test sends a NaN here too; at -2 both rows clamp to row 0.
    if (!(v > -2.0))
        v = -2.0;
    if (v > double(count) + 1.0)
        v = double(count) + 1.0;
    double whole = 0.0;
    frames.fraction = float(std::modf(v, &whole));
    const int32_t i = int32_t(whole);
    const int32_t a = std::min(std::max(i, 0), count - 1);
    // Each row is clamped by itself: of 4 frames, v = 3.5 gives a = 3 and b = min(4, 3) = 3, so
    // the last row is held whatever the fraction.
    const int32_t b = std::min(i + 1 > 0 ? i + 1 : 0, count - 1);
    frames.a = samples + size_t(a) * dense.m_CurveCount;
    frames.b = samples + size_t(b) * dense.m_CurveCount;
    return frames;
}

float Lerp(const DenseFrames& frames, uint32_t curve)
{
    if (frames.a == nullptr)
        return 0.0f;
    const float a = frames.a[curve];
    return a + frames.fraction * (frames.b[curve] - a);
}

} // namespace

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, memory::Allocator& allocator)
{
    void* storage = allocator.Allocate(sizeof(ClipMemory), 8);
    if (storage == nullptr)
        return nullptr;
    ClipMemory* memory = new (storage) ClipMemory();
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed > 0)
    {
        ClipSegment* cache = memory::AllocateArray<ClipSegment>(allocator, streamed, 4);
        if (cache == nullptr)
        {
            // Releases the record as well, so a failed second allocation leaves nothing behind.
            allocator.Deallocate(memory);
            return nullptr;
        }
        // A curve that no key has reached yet evaluates to 0 through these segments.
        std::uninitialized_fill_n(cache, streamed, ClipSegment{});
        memory->m_Cache.Set(cache);
    }
    memory->m_CacheCount = streamed;
    memory->m_LastTime = kNeverSampled;
    const uint64_t sampled = uint64_t(streamed) + clip.m_DenseClip.m_CurveCount;
    // The comparison keeps the unsigned subtraction from wrapping. With 10 streamed, 5 dense and 8
    // constant curves, a curveCount of 18 copies 3 constants and one of 12 copies none.
    const uint64_t constants = curveCount > sampled ? curveCount - sampled : 0;
    memory->m_ConstantCount = uint32_t(std::min<uint64_t>(constants, clip.m_ConstantClip.dataSize));
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The cache is reached through the record, so it has to go first; allocator must be the one
    // that created both.
    if (!memory->m_Cache.IsNull())
        allocator.Deallocate(memory->m_Cache.Get());
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator)
{
    void* storage = allocator.Allocate(sizeof(ClipOutput), 8);
    if (storage == nullptr)
        return nullptr;
    ClipOutput* output = new (storage) ClipOutput();
    const uint32_t count = GetClipCurveCount(clip);
    if (count > 0)
    {
        float* values = memory::AllocateArray<float>(allocator, count, 4);
        if (values == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
        // Constants beyond the memory's m_ConstantCount are not written by SampleAllClipCurves and
        // keep this 0.
        std::fill_n(values, count, 0.0f);
        output->m_Values.Set(values);
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (!output->m_Values.IsNull())
        allocator.Deallocate(output->m_Values.Get());
    allocator.Deallocate(output);
}

void SampleAllClipCurves(const Clip& clip, float time, ClipMemory& memory, float* output)
{
    // Bounded by both counts, so a memory with fewer slots than the clip is never read past its
    // end.
    const uint32_t streamed = std::min(clip.m_StreamedClip.curveCount, memory.m_CacheCount);
    if (streamed > 0)
    {
        AdvanceStream(clip.m_StreamedClip, time, memory);
        const ClipSegment* cache = memory.m_Cache.Get();
        for (uint32_t i = 0; i < streamed; ++i)
            output[i] = SegmentValue(cache[i], time);
    }
    // Steps by the clip's own count, not the bounded one, so that dense values keep their curve
    // indices.
    output += clip.m_StreamedClip.curveCount;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (dense > 0)
    {
        // All dense curves share the same two rows, so one search serves the whole loop.
        const DenseFrames frames = FindDenseFrames(clip.m_DenseClip, time);
        for (uint32_t j = 0; j < dense; ++j)
            output[j] = Lerp(frames, j);
    }
    output += dense;
    const uint32_t constants = std::min(memory.m_ConstantCount, clip.m_ConstantClip.dataSize);
    if (constants > 0)
        std::memcpy(output, clip.m_ConstantClip.data.Get(), sizeof(float) * constants);
}

// Reduces index section by section: with 10 streamed and 5 dense curves, 12 is dense curve 2 and
// 16 is constant 1. Constants are read whatever the memory's m_ConstantCount is.
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
    {
        if (index >= memory.m_CacheCount)
            return 0.0f;
        // Updates the segments of all streamed curves, not only this one.
        AdvanceStream(clip.m_StreamedClip, time, memory);
        return SegmentValue(memory.m_Cache[index], time);
    }
    index -= streamed;
    if (index < clip.m_DenseClip.m_CurveCount)
        return Lerp(FindDenseFrames(clip.m_DenseClip, time), index);
    index -= clip.m_DenseClip.m_CurveCount;
    if (index < clip.m_ConstantClip.dataSize)
        return clip.m_ConstantClip.data[index];
    return 0.0f;
}

namespace
{

// Fills the pose through read(curve index), which answers for indices the constant gives.
template <typename Read> void FillHumanPose(const ClipMuscleConstant& constant, Read read, HumanPose& pose)
{
    // read is never called for a negative index; the attribute takes its missing value instead.
    auto value = [&](int attribute, float missing)
    {
        const int32_t index = constant.m_IndexArray[attribute];
        return index < 0 ? missing : read(uint32_t(index));
    };
    auto translation = [&](int first) {
        return math::float4{value(first, 0), value(first + 1, 0), value(first + 2, 0), 0};
    };
    // With w defaulting to 1, a rotation without curves is the identity (0, 0, 0, 1) rather than a
    // zero quaternion that has no direction.
    auto rotation = [&](int first)
    {
        return math::QuatNormalize(
            math::float4{value(first, 0), value(first + 1, 0), value(first + 2, 0), value(first + 3, 1)});
    };
    pose.m_RootX.t = translation(7);
    pose.m_RootX.q = rotation(10);
    pose.m_RootX.s = math::float4{1, 1, 1, 1};
    // Each goal takes seven attributes, three of translation and four of rotation: goal 1 reads 21
    // to 23 and 24 to 27.
    for (int g = 0; g < int(kHumanGoalCount); ++g)
    {
        pose.m_GoalArray[g].m_X.t = translation(14 + 7 * g);
        pose.m_GoalArray[g].m_X.q = rotation(17 + 7 * g);
    }
    for (int m = 0; m < int(human::kMuscleCount); ++m)
        pose.m_DoFArray[m] = value(42 + m, 0);
    for (int f = 0; f < int(human::kHandMuscleCount); ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[f] = value(94 + f, 0);
        pose.m_RightHandPose.m_DoFArray[f] = value(114 + f, 0);
    }
    // Three attributes per bone, so bone 2 reads 140 to 142.
    for (int k = 0; k < int(human::kTDoFBoneCount); ++k)
        pose.m_TDoFArray[k] = translation(134 + 3 * k);
}

} // namespace

// values must reach every non-negative index in m_IndexArray, since the lookup has no bound.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    FillHumanPose(
        constant, [values](uint32_t index) { return values[index]; }, pose);
}

void HumanPoseFromClipStartValues(const ClipMuscleConstant& constant, HumanPose& pose)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    // Counting a null array as empty lets the one bound test below cover both cases.
    const uint32_t count = deltas == nullptr ? 0 : constant.m_ValueArrayDeltaCount;
    FillHumanPose(
        constant, [deltas, count](uint32_t index) { return index < count ? deltas[index].m_Start : 0.0f; },
        pose);
}

} // namespace trovant
