#pragma once

#include "Runtime/Animation/Runtime/ValueArray.h"

// The five combinations of value arrays the playable graph makes: weighted
// sums (accumulate, then finish), layering one array over another (override
// or additive), turning values into differences from a reference pose, and
// the loop blend of a looping clip. All records come from one constant.
// Values whose mask entry is 0 are neither read nor written; bools and
// triggers are never touched. Quaternions that are summed are first aligned
// by the sign of their dot product; a rotation weighted by t is
// normalise(t x, t y, t z, w).
namespace trovant
{

// Adds input (where inputMask is 1) with weight to the running sum in
// output. ready marks the sums already started: a value is zeroed with
// weight 0 the first time it is fed. Ints are not summed: the input of the
// largest weight wins, an equal weight keeps the earlier one.
void AccumulateValueArray(ValueArray& output, ValueArrayWeight& weights, ValueArrayMask& ready,
                          const ValueArray& input, const ValueArrayMask& inputMask, float weight);
// Completes the sums marked in ready: where the summed weight w is below 1,
// (1 - w) of defaults is added (defaults may be null); every ready quaternion
// is then normalised (a sum of nothing becomes the identity).
void FinishValueArrayBlend(ValueArray& output, const ValueArrayMask& ready, const ValueArrayWeight& weights,
                           const ValueArray* defaults);
// Lays input (where inputMask is 1) over output with weight, override or
// additive; the base is defaults' value where untouched is 1, else output's,
// and untouched is cleared where written. A weight of 1 or more overrides
// outright; an int takes the input only above weight 0.5.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& input,
                          const ValueArrayMask& inputMask, bool additive, ValueArray& output,
                          ValueArrayMask& untouched, float weight);
// values -= reference (rotations: normalise(conj(reference) values)); ints
// are left as they are.
void SubtractValueArrayReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// values += t (start - stop) (rotations: values times conj(stop) start
// weighted by t, normalised); ints are left as they are.
void ApplyValueArrayLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values,
                              const ValueArrayMask& mask, float t);

} // namespace trovant
