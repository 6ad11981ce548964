#pragma once

#include "Runtime/Animation/Runtime/ClipInput.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"
#include "Runtime/Animation/Runtime/Xform.h"

// Clip time and root motion: a normalized time turned into clip seconds
// (looping, cycle offsets, reverse playback), the motion, root and goal
// transforms of a clip sampled from its curves or from its start and stop
// values, and the generic root motion of one step, across any number of loop
// boundaries. Transforms here compose translation and rotation only: a . b
// has t = a.t + rotate(a.q, b.t), q = normalise(a.q b.q) and scale 1.
namespace trovant
{

struct ClipTime
{
    float time = 0.0f;     // seconds
    float position = 0.0f; // within the clip, after reversal for a negative speed
    float cycles = 0.0f;   // whole cycles of t + cycle offset, with its sign
    float duration = 0.0f; // stop - start
};

// Looping: the fraction of t + cycleOffset, plus 1 when negative is set;
// otherwise t clamped to [0, 1]. A negative speed (sign bit) plays it
// backwards (1 - p).
ClipTime NormalizeClipTime(bool looping, bool negative, float t, float start, float stop, float cycleOffset,
                           float speed);
// The current and previous clip times of an evaluation. The previous one is
// shifted like the current one when the current time is below 0, so their
// difference keeps its sign across the loop point.
ClipTime CurrentClipTime(const ClipMuscleConstant& constant, const ClipInput& input);
ClipTime PreviousClipTime(const ClipMuscleConstant& constant, const ClipInput& input);

// Any of the seven motion (root) attributes has a curve.
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// Goals: 0 left foot, 1 right foot, 2 left hand, 3 right hand. A component
// without a curve is 0 (1 for the rotation's w); rotations are normalised,
// scales 1. The start and stop forms read m_ValueArrayDelta (0 past its end).
math::xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float time);
math::xform GetMotionStartX(const ClipMuscleConstant& constant);
math::xform GetMotionStopX(const ClipMuscleConstant& constant);
math::xform GetRootStartX(const ClipMuscleConstant& constant);
math::xform GetRootStopX(const ClipMuscleConstant& constant);

// The previous motion, root and feet goals of a humanoid clip, at the
// previous clip time, into out (nothing else of out changes).
void SampleHumanoidPreviousTransforms(const ClipMuscleConstant& constant, const ClipInput& input,
                                      MotionOutput& out, ClipMemory& memory);

// Translation-and-rotation compositions (scale 1).
math::xform RootMul(const math::xform& a, const math::xform& b);
math::xform RootInvMul(const math::xform& a, const math::xform& b);
// x . x . ... . x (n factors), the identity for n < 1; by squaring, so a
// large count costs its logarithm.
math::xform RepeatXform(const math::xform& x, int64_t n);
// From previous to current across count loop boundaries: to the cycle's
// stop, count - 1 whole cycles (inverse(start) . stop), then from its start.
math::xform LoopDeltaX(const math::xform& current, const math::xform& previous, const math::xform& start,
                       const math::xform& stop, int64_t count);

// A rotation's turn about the vertical axis (the identity for one that turns
// Y exactly upside down).
math::float4 YawOf(const math::float4& q);
// The rotation about Y by degrees, wrapped into [-180, 180].
math::float4 OrientationOffset(float degrees);
// The integer part of |cycles|, bounded so that it always converts.
int64_t WholeCycleCount(float cycles);
// The canonical step rotation: divided by w (1e-6 for 0), only about Y and
// with the loop-blend rules applied when yawOnly, w 1, normalised.
void CanonicalStepDelta(math::xform& d, bool yawOnly, const ClipMuscleConstant& constant);
// (τc - τp) (stop - start) / |speed|, 0 for speed 0.
float StepDeltaTime(const ClipMuscleConstant& constant, const ClipInput& input);

// The step's root motion of a clip evaluated without a humanoid body: the
// velocities and m_MotionX reset; without motion or root curves nothing else
// changes; otherwise m_MotionX, m_MotionStartX, m_MotionStopX, m_DeltaTime
// and the velocities.
void ComputeGenericRootMotion(const ClipMuscleConstant& constant, const ClipInput& input, MotionOutput& out,
                              ClipMemory& memory);

} // namespace trovant
