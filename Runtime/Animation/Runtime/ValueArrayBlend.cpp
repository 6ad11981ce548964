/*
 * Combines arrays of animation values section by section, each section under its own mask. A
 * weighted mix calls AccumulateValueArray once per input and then FinishValueArrayBlend once, with
 * output, weights and ready carrying the state between the calls. Layering calls
 * BlendValueArrayLayer once per layer, with untouched as the shared state. Loop lengths come from
 * the array being written, so the other records must hold at least as many entries in each
 * section.
 */
#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

#include <cstring>
#include <emmintrin.h>

namespace trovant
{
namespace
{

using math::float4;
using math::QuatAlign;
using math::QuatConj;
using math::QuatMul;
using math::QuatNormalize;
using math::QuatWeight;

// For each value the mask selects: started (sum start, weight startWeight,
// ready set) the first time, then add(sum, weight, input).
template <typename T, typename Add>
void Accumulate(uint32_t count, T* sum, float* weights, bool* ready, const T* input, const bool* mask,
                T start, float startWeight, Add add)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mask[i])
            continue;
        if (!ready[i])
        {
            // Whatever sum and weights held before is overwritten here, so clearing ready is
            // enough to begin a new mix.
            sum[i] = start;
            weights[i] = startWeight;
            ready[i] = true;
        }
        add(sum[i], weights[i], input[i]);
    }
}

// Positions, scales (float4) and floats (float) share their arithmetic.
template <typename T>
void AccumulateLinear(uint32_t count, T* sum, float* weights, bool* ready, const T* input, const bool* mask,
                      float weight)
{
    // Inputs 2 at weight 0.25 and 6 at 0.5 leave a sum of 3.5 and a weight of 0.75; the sum is not
    // divided by the weight.
    Accumulate(count, sum, weights, ready, input, mask, T{}, 0.0f,
               [weight](T& s, float& w, const T& in)
               {
                   w += weight;
                   s += weight * in;
               });
}

// Four mask entries (bytes of 0 or 1) as four lanes of all ones or zeros.
inline __m128 LaneMask(const bool* entries)
{
    // memcpy reads four bools as one integer without breaking the aliasing or alignment rules.
    int32_t bytes = 0;
    std::memcpy(&bytes, entries, sizeof(bytes));
    const __m128i zero = _mm_setzero_si128();
    // Interleaving twice with zero widens each byte to a 32-bit lane, in order: entries 1, 0, 1, 1
    // become lanes 1, 0, 1, 1, and the comparison turns each 1 into all ones.
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    return _mm_castsi128_ps(_mm_cmpgt_epi32(words, zero));
}

// Picks bit by bit, so a mask lane must be all ones or all zeros; a lane holding just 1 would mix
// bits of yes and no.
inline __m128 Select(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// AccumulateLinear of floats, four at a time without branches: the sums are
// a mixer's inner loop, fed once per input. The lanes compute exactly what
// the scalar form does (0 + w x for a value fed first, s + w x after).
void AccumulateFloats(uint32_t count, float* sum, float* weights, bool* ready, const float* input,
                      const bool* mask, float weight)
{
    const __m128 w = _mm_set1_ps(weight);
    uint32_t i = 0;
    // With count 10 the loop covers entries 0 to 7 and stops at i = 8; the last two go to the
    // scalar call below. A count under 4 goes there whole.
    for (; i + 4 <= count; i += 4)
    {
        const __m128 selected = LaneMask(mask + i);
        // Read before ready is updated below, since it must tell which sums had started before
        // this input.
        const __m128 started = LaneMask(ready + i);
        const __m128 oldSum = _mm_loadu_ps(sum + i);
        const __m128 oldWeight = _mm_loadu_ps(weights + i);
        // Clearing the lanes not yet started puts 0 in place of leftover contents, so a stale
        // number or NaN there can't reach the new sum.
        const __m128 newSum = _mm_add_ps(_mm_and_ps(started, oldSum), _mm_mul_ps(w, _mm_loadu_ps(input + i)));
        const __m128 newWeight = _mm_add_ps(_mm_and_ps(started, oldWeight), w);
        // All four lanes are stored, so an unselected one must get its old bits back.
        _mm_storeu_ps(sum + i, Select(selected, newSum, oldSum));
        _mm_storeu_ps(weights + i, Select(selected, newWeight, oldWeight));
        uint32_t readyBytes = 0, maskBytes = 0;
        std::memcpy(&readyBytes, ready + i, sizeof(readyBytes));
        std::memcpy(&maskBytes, mask + i, sizeof(maskBytes));
        // Both records hold bytes of 0 or 1, so one integer OR updates four flags: ready 1, 0, 0,
        // 1 with mask 0, 1, 0, 1 gives 1, 1, 0, 1.
        readyBytes |= maskBytes;
        std::memcpy(ready + i, &readyBytes, sizeof(readyBytes));
    }
    AccumulateLinear(count - i, sum + i, weights + i, ready + i, input + i, mask + i, weight);
}

// Fills the missing weight from the defaults: a sum of 3.5 at weight 0.75 with default 4 gains
// 0.25 * 4 and becomes 4.5. Sums whose weight is 1 or more stay as they are, without rescaling,
// and values never started keep what output held.
template <typename T>
void FinishLinear(uint32_t count, T* sum, const bool* ready, const float* weights, const T* defaults)
{
    for (uint32_t i = 0; i < count; ++i)
        if (ready[i] && weights[i] < 1.0f)
            sum[i] += (1.0f - weights[i]) * defaults[i];
}

// For each value the mask selects: output = combine(base, input), the base
// being the default while the value is untouched; then it is touched.
template <typename T, typename Combine>
void Layer(uint32_t count, const T* defaults, const T* input, const bool* mask, T* output, bool* untouched,
           Combine combine)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mask[i])
            continue;
        // The flag is read before it is cleared, so the first layer to reach a value builds on the
        // default and later ones on the result so far.
        output[i] = combine(untouched[i] ? defaults[i] : output[i], input[i]);
        untouched[i] = false;
    }
}

// With default 10, overriding by 20 at weight 0.5 gives 15, and a second layer of 30 at 0.5 gives
// 22.5. Additive weights have no cap: 2 adds the input twice.
template <typename T>
void LayerLinear(uint32_t count, const T* defaults, const T* input, const bool* mask, bool additive,
                 T* output, bool* untouched, float weight)
{
    // Returning the input itself avoids rounding and keeps a weight above 1 from overshooting it.
    const bool full = weight >= 1.0f;
    Layer(count, defaults, input, mask, output, untouched,
          [=](const T& base, const T& in)
          {
              if (additive)
                  return T(base + weight * in);
              return full ? in : T(base + weight * (in - base));
          });
}

// Scales are subtracted too, not divided: 1.5 against a reference of 1 leaves 0.5, which an
// additive layer of weight 1 over base 1 turns back into 1.5.
template <typename T> void SubtractLinear(uint32_t count, const T* reference, T* values, const bool* mask)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            values[i] -= reference[i];
}

// Spreads the gap between the two ends by t: with start 0 and stop 8, a value of 8 at t = 1 lands
// on 0, while t = 0 changes nothing.
template <typename T>
void LoopBlendLinear(uint32_t count, const T* start, const T* stop, T* values, const bool* mask, float t)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            values[i] += t * (start[i] - stop[i]);
}

} // namespace

// Until FinishValueArrayBlend runs, output holds partial sums, and its rotations need not have
// unit length. weight is used as given, neither clamped nor normalised across the inputs.
void AccumulateValueArray(ValueArray& output, ValueArrayWeight& weights, ValueArrayMask& ready,
                          const ValueArray& input, const ValueArrayMask& inputMask, float weight)
{
    AccumulateLinear(output.m_PositionCount, output.m_PositionValues.Get(), weights.m_PositionValues.Get(),
                     ready.m_PositionValues.Get(), input.m_PositionValues.Get(),
                     inputMask.m_PositionValues.Get(), weight);
    // Rotations are aligned to the running sum because q and -q are the same rotation: (0, 0, 0,
    // 1) and (0, 0, 0, -1) at 0.5 each would otherwise cancel to zero.
    Accumulate(output.m_QuaternionCount, output.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(),
               ready.m_QuaternionValues.Get(), input.m_QuaternionValues.Get(),
               inputMask.m_QuaternionValues.Get(), float4{}, 0.0f,
               [weight](float4& s, float& w, const float4& in)
               {
                   w += weight;
                   s += weight * QuatAlign(s, in);
               });
    AccumulateLinear(output.m_ScaleCount, output.m_ScaleValues.Get(), weights.m_ScaleValues.Get(),
                     ready.m_ScaleValues.Get(), input.m_ScaleValues.Get(), inputMask.m_ScaleValues.Get(),
                     weight);
    AccumulateFloats(output.m_FloatCount, output.m_FloatValues.Get(), weights.m_FloatValues.Get(),
                     ready.m_FloatValues.Get(), input.m_FloatValues.Get(), inputMask.m_FloatValues.Get(),
                     weight);
    // Ints are not summed: the largest weight wins, the first of equal ones.
    Accumulate(output.m_IntCount, output.m_IntValues.Get(), weights.m_IntValues.Get(),
               ready.m_IntValues.Get(), input.m_IntValues.Get(), inputMask.m_IntValues.Get(), 0, -1.0f,
               [weight](int32_t& value, float& w, int32_t in)
               {
                   // w starts at -1, so an input of weight 0 still replaces the starting value.
                   // For ints, weights holds the largest weight seen, not a sum: 7, 8, 9 at 0.25,
                   // 0.5, 0.5 leave 8 and 0.5.
                   if (weight > w)
                   {
                       w = weight;
                       value = in;
                   }
               });
}

// Run it once per mix: weights is not raised when defaults are added, so a second run would add
// them again. Ints are final after accumulation and are not touched.
void FinishValueArrayBlend(ValueArray& output, const ValueArrayMask& ready, const ValueArrayWeight& weights,
                           const ValueArray* defaults)
{
    float4* rotations = output.m_QuaternionValues.Get();
    const bool* readyRotations = ready.m_QuaternionValues.Get();
    const float* rotationWeights = weights.m_QuaternionValues.Get();
    if (defaults != nullptr)
    {
        FinishLinear(output.m_PositionCount, output.m_PositionValues.Get(), ready.m_PositionValues.Get(),
                     weights.m_PositionValues.Get(), defaults->m_PositionValues.Get());
        for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
            if (readyRotations[i] && rotationWeights[i] < 1.0f)
                rotations[i] +=
                    (1.0f - rotationWeights[i]) * QuatAlign(rotations[i], defaults->m_QuaternionValues[i]);
        FinishLinear(output.m_ScaleCount, output.m_ScaleValues.Get(), ready.m_ScaleValues.Get(),
                     weights.m_ScaleValues.Get(), defaults->m_ScaleValues.Get());
        FinishLinear(output.m_FloatCount, output.m_FloatValues.Get(), ready.m_FloatValues.Get(),
                     weights.m_FloatValues.Get(), defaults->m_FloatValues.Get());
    }
    // Normalising must follow the defaults: a sum of weight 0.25 scaled up to length 1 first would
    // outweigh the 0.75 share added to it. It also runs without defaults, and removes the extra
    // length of weights that add up to more than 1.
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        if (readyRotations[i])
            rotations[i] = QuatNormalize(rotations[i]);
}

// Set every untouched entry before the first layer and pass the same record to each later one. An
// entry still set at the end marks a value no layer wrote, whose output is not filled from
// defaults here.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& input,
                          const ValueArrayMask& inputMask, bool additive, ValueArray& output,
                          ValueArrayMask& untouched, float weight)
{
    LayerLinear(output.m_PositionCount, defaults.m_PositionValues.Get(), input.m_PositionValues.Get(),
                inputMask.m_PositionValues.Get(), additive, output.m_PositionValues.Get(),
                untouched.m_PositionValues.Get(), weight);
    const bool full = weight >= 1.0f;
    Layer(output.m_QuaternionCount, defaults.m_QuaternionValues.Get(), input.m_QuaternionValues.Get(),
          inputMask.m_QuaternionValues.Get(), output.m_QuaternionValues.Get(),
          untouched.m_QuaternionValues.Get(),
          [=](const float4& base, const float4& in)
          {
              // The weighted difference multiplies on the right, matching
              // SubtractValueArrayReference: reference times (conj(reference) times value) gives
              // the value back at weight 1.
              if (additive)
                  return QuatMul(base, QuatWeight(in, weight));
              // Aligning the input to the base first makes the blend take the shorter way round; a
              // straight blend of unit quaternions is shorter than 1, hence the normalising.
              return full ? in : QuatNormalize(base + weight * (QuatAlign(base, in) - base));
          });
    LayerLinear(output.m_ScaleCount, defaults.m_ScaleValues.Get(), input.m_ScaleValues.Get(),
                inputMask.m_ScaleValues.Get(), additive, output.m_ScaleValues.Get(),
                untouched.m_ScaleValues.Get(), weight);
    LayerLinear(output.m_FloatCount, defaults.m_FloatValues.Get(), input.m_FloatValues.Get(),
                inputMask.m_FloatValues.Get(), additive, output.m_FloatValues.Get(),
                untouched.m_FloatValues.Get(), weight);
    // Ints, additive or not, take the input only above weight 0.5.
    Layer(output.m_IntCount, defaults.m_IntValues.Get(), input.m_IntValues.Get(), inputMask.m_IntValues.Get(),
          output.m_IntValues.Get(), untouched.m_IntValues.Get(),
          [weight](int32_t base, int32_t in) { return weight > 0.5f ? in : base; });
}

void SubtractValueArrayReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    SubtractLinear(values.m_PositionCount, reference.m_PositionValues.Get(), values.m_PositionValues.Get(),
                   mask.m_PositionValues.Get());
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] = QuatNormalize(
                QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    SubtractLinear(values.m_ScaleCount, reference.m_ScaleValues.Get(), values.m_ScaleValues.Get(),
                   mask.m_ScaleValues.Get());
    SubtractLinear(values.m_FloatCount, reference.m_FloatValues.Get(), values.m_FloatValues.Get(),
                   mask.m_FloatValues.Get());
}

void ApplyValueArrayLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values,
                              const ValueArrayMask& mask, float t)
{
    LoopBlendLinear(values.m_PositionCount, start.m_PositionValues.Get(), stop.m_PositionValues.Get(),
                    values.m_PositionValues.Get(), mask.m_PositionValues.Get(), t);
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        // The correction is the turn from stop to start, seen from stop. For unit quaternions, a
        // value equal to stop at t = 1 becomes stop times conj(stop) times start, which is start.
        const float4 correction =
            QuatWeight(QuatMul(QuatConj(stop.m_QuaternionValues[i]), start.m_QuaternionValues[i]), t);
        values.m_QuaternionValues[i] = QuatNormalize(QuatMul(values.m_QuaternionValues[i], correction));
    }
    LoopBlendLinear(values.m_ScaleCount, start.m_ScaleValues.Get(), stop.m_ScaleValues.Get(),
                    values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), t);
    LoopBlendLinear(values.m_FloatCount, start.m_FloatValues.Get(), stop.m_FloatValues.Get(),
                    values.m_FloatValues.Get(), mask.m_FloatValues.Get(), t);
}

} // namespace trovant
