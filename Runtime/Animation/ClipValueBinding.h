#pragma once

#include "Runtime/Animation/Runtime/ValueArray.h"

#include <cstdint>

// How one clip's sampled curves feed an animator's value array: per entry of
// each value section the index of its first curve, or -1. Quaternion entries
// may instead come from three Euler curves (degrees) with a rotation-order
// code (the engine's Euler orders 0 to 5); int entries fed by
// object-reference curves read an instance ID from the object-reference
// table, whose entries are `stride` bytes apart.
struct ClipValueBinding
{
    const int16_t* positions = nullptr;
    const int16_t* quaternions = nullptr;
    const int16_t* eulers = nullptr;
    const uint8_t* eulerOrders = nullptr;
    const int16_t* scales = nullptr;
    const int16_t* floats = nullptr;
    const int16_t* ints = nullptr;
    const uint8_t* objectReferences = nullptr;
    uint32_t objectReferenceCount = 0;
};

// The rotation of three Euler angles in degrees, composed in the engine's
// order code (as EulerToQuaternion of the math library), from half-angle
// sines and cosines of a polynomial in turns; (0, 0, 0, 1) for another code.
trovant::math::float4 EulerDegreesToQuaternion(float x, float y, float z, int32_t order);

// The instance ID an object-reference curve value selects: the table entry
// at the truncated value, 0 (no object) for a value that is negative, not a
// number or at or past the table's count.
int32_t ClipObjectReferenceAt(const ClipValueBinding& binding, int32_t stride, float curveValue);

// Writes values and mask section by section from the sampled curves: a bound
// entry takes its curves and is marked; an unbound one takes the default and
// is marked only when `markUnanimated`.
void BindClipValues(const trovant::ValueArray& defaults, const float* curves, const ClipValueBinding& binding,
                    int32_t stride, trovant::ValueArray& values, trovant::ValueArrayMask& mask,
                    bool markUnanimated);
