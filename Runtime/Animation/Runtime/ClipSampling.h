#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// Sampling a clip's curves at a time. One index addresses every curve: the S
// streamed ones first, then the D dense ones, then the C constants. Streamed
// curves are cubic segments started by the keys of a time-ordered stream; a
// ClipMemory caches each curve's current segment and where the stream was
// left, so playing forward reads every frame once and going back rereads the
// stream from its start. Sampling allocates nothing. Clips are expected to
// have passed FindClipMuscleConstantFault; a stream without its closing
// frame still stops at the end of its data.
namespace trovant
{

// One streamed curve's current segment: value c3 + x (c2 + x (c1 + x c0)), x = t - time.
struct ClipSegment
{
    float time = 0.0f;
    float c0 = 0.0f;
    float c1 = 0.0f;
    float c2 = 0.0f;
    float c3 = 0.0f;
};

struct ClipMemory
{
    OffsetPtr<ClipSegment> m_Cache;
    uint32_t m_CacheCount = 0;
    float m_LastTime = 0.0f;
    uint32_t m_StreamPosition = 0; // in bytes, the first frame not yet read
    uint32_t m_ConstantCount = 0;  // constants SampleAllClipCurves copies
};

struct ClipOutput
{
    OffsetPtr<float> m_Values; // one per curve of the clip
};

// A memory of S zeroed segments, last time -infinity, position 0, and
// min(max(curveCount - S - D, 0), C) constants, so that a binding of fewer
// curves than the clip's streamed and dense ones copies none and never more
// than the clip holds. Null when the allocator has no memory.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);

// S + D + C zeroed values (no array for 0); null when out of memory.
ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Every curve's value at time, in curve-index order; output holds the clip's curve count.
void SampleAllClipCurves(const Clip& clip, float time, ClipMemory& memory, float* output);
inline void SampleAllClipCurves(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    SampleAllClipCurves(clip, time, memory, output.m_Values.Get());
}
// One curve's value at time; 0 for an index beyond the clip's curves.
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t index);

// The root, goals, muscles, fingers and translation degrees of freedom of
// pose from values indexed by curve (m_IndexArray; -1 gives 0, or 1 for a
// rotation's w); rotations are normalised, the root's scale is 1 and every
// other field of pose is left as it was.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
// The same from each curve's start value (m_ValueArrayDelta); a curve
// without a delta entry reads 0.
void HumanPoseFromClipStartValues(const ClipMuscleConstant& constant, HumanPose& pose);

} // namespace trovant
