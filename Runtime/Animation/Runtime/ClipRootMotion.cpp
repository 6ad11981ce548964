/*
 * Turns normalized playback times into clip seconds, reads whole transforms at those times, and
 * reduces a step between two of them to a position and rotation delta. ComputeGenericRootMotion
 * drives the chain: it obtains the previous and current clip times, samples both transforms, takes
 * the cycle's start and stop from the value deltas, joins them across loop boundaries with
 * LoopDeltaX and cleans the result with CanonicalStepDelta. The transform groups all go through
 * GroupX, which differs only in the reader it is given. State lives in the caller's ClipMemory,
 * passed on to curve sampling, and in the MotionOutput.
 */
#include "Runtime/Animation/Runtime/ClipRootMotion.h"

#include "Runtime/Animation/Runtime/Float4.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trovant
{

using math::float4;
using math::xform;

namespace
{

// Offsets into m_IndexArray, which holds groups of seven indices: three for translation, then four
// for rotation. Motion takes 0 to 6, root 7 to 13, and the four goals follow from 14 to 41.
constexpr int kMotionFirst = 0;
constexpr int kRootFirst = 7;
constexpr int kGoalFirst = 14;
constexpr int kGroupSize = 7;

xform Identity()
{
    return xform();
}

// A transform from seven attributes, each read through value(index) or defaulted.
template <typename Read> xform GroupX(const ClipMuscleConstant& constant, int first, Read read)
{
    float v[kGroupSize];
    for (int i = 0; i < kGroupSize; ++i)
    {
        const int32_t index = constant.m_IndexArray[first + i];
        // The last component is the rotation's w, so a group without curves comes out as the
        // identity instead of a zero quaternion.
        v[i] = index < 0 ? (i == kGroupSize - 1 ? 1.0f : 0.0f) : read(uint32_t(index), i == kGroupSize - 1);
    }
    xform x;
    x.t = float4{v[0], v[1], v[2], 0.0f};
    x.q = math::QuatNormalize(float4{v[3], v[4], v[5], v[6]});
    x.s = float4{1.0f, 1.0f, 1.0f, 1.0f};
    return x;
}

xform SampleGroup(const ClipMuscleConstant& constant, ClipMemory& memory, int first, float time)
{
    const Clip* clip = constant.m_Clip.Get();
    return GroupX(constant, first,
                  [&](uint32_t index, bool w) {
                      // Indices may be set even when there is no clip; the defaults then stand in
                      // for the curves.
                      return clip == nullptr ? (w ? 1.0f : 0.0f)
                                             : SampleClipCurve(*clip, time, memory, index);
                  });
}

xform DeltaGroup(const ClipMuscleConstant& constant, int first, bool stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    // A missing table counts as empty, so each indexed component reads 0. That includes w, unlike
    // a component with a negative index, which GroupX sets to 1.
    const uint32_t count = deltas == nullptr ? 0 : constant.m_ValueArrayDeltaCount;
    return GroupX(constant, first,
                  [&](uint32_t index, bool)
                  { return index < count ? (stop ? deltas[index].m_Stop : deltas[index].m_Start) : 0.0f; });
}

bool HasGroup(const ClipMuscleConstant& constant, int first)
{
    for (int i = first; i < first + kGroupSize; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

float CycleOffset(const ClipMuscleConstant& constant, const ClipInput& input)
{
    return constant.m_CycleOffset + input.m_CycleOffset;
}

} // namespace

ClipTime NormalizeClipTime(bool looping, bool negative, float t, float start, float stop, float cycleOffset,
                           float speed)
{
    ClipTime result;
    float whole = 0.0f;
    const float fraction = std::modf(t + cycleOffset, &whole);
    result.cycles = whole;
    // modf truncates toward zero and keeps the sign: t + offset of 2.25 gives 2 cycles and 0.25,
    // while -0.25 gives a fraction of -0.25 that the added 1 turns into 0.75. Without looping the
    // offset does not move the position, though it still counts in cycles.
    float p = looping ? fraction + (negative ? 1.0f : 0.0f) : std::clamp(t, 0.0f, 1.0f);
    // The sign bit also catches a speed of -0. A position of 0.25 becomes 0.75, which in a clip
    // from 1 to 3 seconds is 2.5.
    if (std::signbit(speed))
        p = 1.0f - p;
    result.position = p;
    result.duration = stop - start;
    result.time = start + result.duration * p;
    return result;
}

ClipTime CurrentClipTime(const ClipMuscleConstant& constant, const ClipInput& input)
{
    return NormalizeClipTime(constant.m_LoopTime, input.m_NormalizedTime < 0.0f, input.m_NormalizedTime,
                             constant.m_StartTime, constant.m_StopTime, CycleOffset(constant, input),
                             input.m_PlaybackSpeed);
}

ClipTime PreviousClipTime(const ClipMuscleConstant& constant, const ClipInput& input)
{
    // The negative flag comes from the current time, not the previous one. Looping from 0.1 to
    // -0.1 at positive speed and no offset, the positions are 1.1 and 0.9, so the difference stays
    // -0.2.
    return NormalizeClipTime(constant.m_LoopTime, input.m_NormalizedTime < 0.0f, input.m_PreviousTime,
                             constant.m_StartTime, constant.m_StopTime, CycleOffset(constant, input),
                             input.m_PlaybackSpeed);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return HasGroup(constant, kMotionFirst);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return HasGroup(constant, kRootFirst);
}

xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SampleGroup(constant, memory, kMotionFirst, time);
}

xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SampleGroup(constant, memory, kRootFirst, time);
}

xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float time)
{
    // An out-of-range goal is clamped to the nearest one, which keeps the group inside the index
    // table: goal 3 starts at 14 + 21 = 35.
    return SampleGroup(constant, memory, kGoalFirst + kGroupSize * std::clamp(goal, 0, 3), time);
}

xform GetMotionStartX(const ClipMuscleConstant& constant)
{
    return DeltaGroup(constant, kMotionFirst, false);
}

xform GetMotionStopX(const ClipMuscleConstant& constant)
{
    return DeltaGroup(constant, kMotionFirst, true);
}

xform GetRootStartX(const ClipMuscleConstant& constant)
{
    return DeltaGroup(constant, kRootFirst, false);
}

xform GetRootStopX(const ClipMuscleConstant& constant)
{
    return DeltaGroup(constant, kRootFirst, true);
}

void SampleHumanoidPreviousTransforms(const ClipMuscleConstant& constant, const ClipInput& input,
                                      MotionOutput& out, ClipMemory& memory)
{
    const float time = PreviousClipTime(constant, input).time;
    out.m_PrevMotionX = SampleMotionX(constant, memory, time);
    out.m_PrevRootX = SampleRootX(constant, memory, time);
    out.m_LeftFootGoalX = SampleGoalX(constant, memory, 0, time);
    out.m_RightFootGoalX = SampleGoalX(constant, memory, 1, time);
}

xform RootMul(const xform& a, const xform& b)
{
    xform r;
    r.t = a.t + math::QuatRotate(a.q, b.t);
    r.q = math::QuatNormalize(math::QuatMul(a.q, b.q));
    return r;
}

xform RootInvMul(const xform& a, const xform& b)
{
    // The conjugate is the inverse only for a unit quaternion, so a.q must be normalised. The
    // result r satisfies RootMul(a, r) = b, up to rounding.
    const float4 inverse = math::QuatConj(a.q);
    xform r;
    r.t = math::QuatRotate(inverse, b.t - a.t);
    r.q = math::QuatNormalize(math::QuatMul(inverse, b.q));
    return r;
}

// Walks the bits of n from the lowest, squaring power each round. For n = 5 (binary 101) it takes
// x, skips x^2, then multiplies by x^4. The order of factors does not matter because powers of one
// transform commute.
xform RepeatXform(const xform& x, int64_t n)
{
    xform result = Identity();
    xform power = x;
    bool first = true;
    while (n >= 1)
    {
        if (n & 1)
        {
            result = first ? power : RootMul(result, power);
            first = false;
        }
        n >>= 1;
        // Skips the squaring after the last bit, whose result would go unused.
        if (n >= 1)
            power = RootMul(power, power);
    }
    // With n = 1 the result is a plain copy of x and would otherwise carry its scale.
    result.s = float4{1.0f, 1.0f, 1.0f, 1.0f};
    return result;
}

// Along one axis with start 0, stop 10, previous 8 and current 3, a count of 2 gives 2 to the end,
// 10 for the full cycle and 3 from the start, 15 in all. A count of 0 gives the direct difference,
// -5. For travel in the other direction the caller swaps start and stop.
xform LoopDeltaX(const xform& current, const xform& previous, const xform& start, const xform& stop,
                 int64_t count)
{
    if (count <= 0)
        return RootInvMul(previous, current);
    const xform toEnd = RootInvMul(previous, stop);
    const xform fromStart = RootInvMul(start, current);
    if (count == 1)
        return RootMul(toEnd, fromStart);
    return RootMul(RootMul(toEnd, RepeatXform(RootInvMul(start, stop), count - 1)), fromStart);
}

float4 YawOf(const float4& q)
{
    const float4 u = math::QuatRotate(q, float4{0.0f, 1.0f, 0.0f, 0.0f});
    // u is where q takes the Y axis, and r is the unnormalised shortest rotation bringing u back
    // to Y. Applying r after q therefore leaves a turn about Y alone, held in the y and w of h.
    const float4 r{-u.z, 0.0f, u.x, u.y + math::Length3(u)};
    const float4 h = math::QuatMul(r, q);
    // Upside down r is zero, and so is h: the normalisation then gives the identity.
    return math::QuatNormalize(float4{0.0f, h.y, 0.0f, h.w});
}

float4 OrientationOffset(float degrees)
{
    constexpr float kPi = 3.14159265f;
    constexpr float kTwoPi = 6.28318531f;
    const float radians = degrees * 0.017453292f;
    // Adding half a turn before the modulo and removing it after wraps the magnitude into [-pi,
    // pi): 270 degrees becomes -90. The sign is put back afterwards, so -270 becomes 90.
    float magnitude = std::fabs(radians) + kPi;
    magnitude -= kTwoPi * std::trunc(magnitude / kTwoPi);
    magnitude -= kPi;
    const float wrapped = radians < 0.0f ? -magnitude : magnitude;
    const float half = std::clamp(wrapped * 0.5f, -1.5707954f, 1.5707954f);
    return math::QuatNormalize(float4{0.0f, math::PolySin(half), 0.0f, math::PolyCos(half)});
}

int64_t WholeCycleCount(float cycles)
{
    constexpr float kMost = 2147483648.0f;
    const float magnitude = std::fabs(cycles);
    // Written as a negated comparison so that NaN lands here too. NaN gives 0 and anything from
    // 2^31 up, infinity included, gives 2^31, since converting an out-of-range float to an integer
    // is undefined.
    if (!(magnitude < kMost))
        return std::isnan(magnitude) ? 0 : int64_t(kMost);
    return int64_t(magnitude);
}

void CanonicalStepDelta(xform& d, bool yawOnly, const ClipMuscleConstant& constant)
{
    // Dividing by w makes q and -q, which are the same rotation, give the same result. A quarter
    // turn about Y, (0, 0.707, 0, 0.707), becomes (0, 1, 0, 1) and normalises back to itself. The
    // substitute for a zero w avoids the division by zero.
    const float w = d.q.w == 0.0f ? 1e-6f : d.q.w;
    float4 q{d.q.x / w, d.q.y / w, d.q.z / w, 0.0f};
    if (yawOnly)
    {
        q.x = 0.0f;
        q.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
            d.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            d.t.x = 0.0f;
            d.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
            q.y = 0.0f;
    }
    q.w = 1.0f;
    d.q = math::QuatNormalize(q);
}

float StepDeltaTime(const ClipMuscleConstant& constant, const ClipInput& input)
{
    if (input.m_PlaybackSpeed == 0.0f)
        return 0.0f;
    // The sign follows the direction of normalized time. From 0.2 to 0.45 in a 2 second clip at
    // speed 2 the step took 0.25 * 2 / 2 = 0.25 seconds.
    return (input.m_NormalizedTime - input.m_PreviousTime) * (constant.m_StopTime - constant.m_StartTime) /
           std::fabs(input.m_PlaybackSpeed);
}

void ComputeGenericRootMotion(const ClipMuscleConstant& constant, const ClipInput& input, MotionOutput& out,
                              ClipMemory& memory)
{
    out.m_Velocity = float4{};
    out.m_AngularVelocity = float4{};
    out.m_MotionX = Identity();
    const bool hasMotion = HasMotionCurves(constant);
    const bool hasRoot = HasRootCurves(constant);
    if (!hasMotion && !hasRoot)
        return;
    const ClipTime previousTime = PreviousClipTime(constant, input);
    const ClipTime currentTime = CurrentClipTime(constant, input);
    xform start, stop, previous, current;
    // Motion curves win when both groups exist; the root's levelling, offset and loop-blend
    // pinning below apply only without them.
    if (hasMotion)
    {
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
        previous = SampleMotionX(constant, memory, previousTime.time);
        current = SampleMotionX(constant, memory, currentTime.time);
    }
    else
    {
        start = GetRootStartX(constant);
        stop = GetRootStopX(constant);
        previous = SampleRootX(constant, memory, previousTime.time);
        current = SampleRootX(constant, memory, currentTime.time);
        xform* all[] = {&start, &stop, &previous, &current};
        for (xform* x : all)
            x->q = YawOf(x->q);
        // Offset and level are worked out from start before the loop below rewrites it. With
        // m_KeepOriginalPositionY, a level of 0.1 and a start height of 1.0 give a shift of -0.9,
        // so start lands at 0.1 and a sample at 1.25 lands at 0.35.
        float4 offset = OrientationOffset(constant.m_OrientationOffsetY);
        float4 level{0.0f, constant.m_Level, 0.0f, 0.0f};
        if (constant.m_KeepOriginalPositionY)
            level.y -= start.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            level.x -= start.t.x;
            level.z -= start.t.z;
        }
        // Cancels the start's own yaw, so after the multiplication below start faces exactly the
        // offset.
        if (constant.m_KeepOriginalOrientation)
            offset = math::QuatNormalize(math::QuatMul(offset, math::QuatConj(start.q)));
        for (xform* x : all)
        {
            x->t = x->t + level;
            x->q = math::QuatNormalize(math::QuatMul(offset, x->q));
        }
        // A component pinned to start's value is equal in all four transforms, so it adds nothing
        // to the step or to a whole cycle.
        for (xform* x : {&stop, &previous, &current})
        {
            if (constant.m_LoopBlendOrientation)
                x->q = start.q;
            if (constant.m_LoopBlendPositionY)
                x->t.y = start.t.y;
            if (constant.m_LoopBlendPositionXZ)
            {
                x->t.x = start.t.x;
                x->t.z = start.t.z;
            }
        }
    }
    // Stored before the swap below, so the output start and stop keep the clip's own order
    // whatever the direction.
    out.m_MotionX = current;
    out.m_MotionStartX = start;
    out.m_MotionStopX = stop;

    xform d;
    if (constant.m_LoopTime)
    {
        const float k = currentTime.cycles - previousTime.cycles;
        // Decides which end of the clip the step leaves through. Cycles and speed of the same sign
        // run forward through the clip, past stop and in at start; opposite signs run backward, so
        // the two trade places. When k is 0 the swap has no effect, as LoopDeltaX then ignores
        // both.
        if ((k < 0.0f) != (input.m_PlaybackSpeed < 0.0f))
            std::swap(start, stop);
        d = LoopDeltaX(current, previous, start, stop, WholeCycleCount(k));
    }
    else if (input.m_NormalizedTime != input.m_PreviousTime)
        d = RootInvMul(previous, current);
    // The flag is whether root curves exist, not which branch ran, so a clip with both groups has
    // its motion delta reduced to yaw as well. For a clip that does not loop and whose time did
    // not move, d is still the default transform.
    CanonicalStepDelta(d, hasRoot, constant);
    out.m_DeltaTime = StepDeltaTime(constant, input);
    MotionOutputSetDeltaPosition(out, d.t);
    MotionOutputSetDeltaRotation(out, d.q);
}

} // namespace trovant
