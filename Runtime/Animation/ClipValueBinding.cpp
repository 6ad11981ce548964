/*
 * Turns one clip's flat array of sampled curve values into an animator's typed value array and its
 * mask. BindClipValues walks the sections in turn, looks up the first curve of each entry and
 * falls back to the defaults where there is none. Rotations given as angles go through
 * EulerDegreesToQuaternion, and int entries through ClipObjectReferenceAt, which reads the object
 * table.
 */
#include "Runtime/Animation/ClipValueBinding.h"

#include <cmath>
#include <cstring>

using trovant::math::float4;

namespace
{
// P(m) = m (2 pi - 41.283184 m^2 + 76.03546 m^4): sine of a quarter turn's fraction m.
float TurnPolynomial(float m)
{
    // Meant for m from -0.25 to 0.25. At 0.25 the bracket comes to 4.0, so the result is 1.
    const float m2 = m * m;
    return m * (6.2831855f - 41.283184f * m2 + 76.03546f * m2 * m2);
}

// Cosine and sine of half of an angle in degrees, through the polynomial in turns.
void HalfAngle(float degrees, float& cosine, float& sine)
{
    // The factors convert degrees to radians, halve, and divide by 2 pi, which amounts to degrees
    // / 720: 180 degrees gives 0.25 turns.
    const float x = degrees * 0.017453292f * 0.5f * 0.15915494f;
    // Subtracting the nearest whole turn keeps the argument within the polynomial's range. For 180
    // degrees it is 0.25 - 0.25 = 0, a cosine of 0.
    cosine = TurnPolynomial(0.25f - std::fabs(x - std::nearbyint(x)));
    // Sine is cosine a quarter turn earlier: for 180 degrees y is 0 and the sine comes to 1.
    const float y = x - 0.25f;
    sine = TurnPolynomial(0.25f - std::fabs(y - std::nearbyint(y)));
}

float4 QuatProduct(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axes of each order, leftmost factor first (the rightmost rotates first).
constexpr int32_t kOrderAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}};
} // namespace

float4 EulerDegreesToQuaternion(float x, float y, float z, int32_t order)
{
    // Must precede the lookup in kOrderAxes, which has six rows.
    if (order < 0 || order > 5)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float angles[3] = {x, y, z};
    float4 axis[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        float c = 0.0f;
        float s = 0.0f;
        HalfAngle(angles[i], c, s);
        axis[i] = float4{i == 0 ? s : 0.0f, i == 1 ? s : 0.0f, i == 2 ? s : 0.0f, c};
    }
    const int32_t* axes = kOrderAxes[order];
    // Order 0 has the row 2, 1, 0 and yields z * y * x, so the x rotation is applied first.
    return QuatProduct(QuatProduct(axis[axes[0]], axis[axes[1]]), axis[axes[2]]);
}

// The sign test is a negated >= so that a NaN, which fails every comparison, also returns 0.
int32_t ClipObjectReferenceAt(const ClipValueBinding& binding, int32_t stride, float curveValue)
{
    // The value comes from the clip's file: only an index inside the table reads it.
    if (!(curveValue >= 0.0f) || binding.objectReferences == nullptr || stride < int32_t(sizeof(int32_t)))
        return 0;
    // Compared as floats before the cast, because converting a float too large for uint32_t is
    // undefined.
    if (curveValue >= float(binding.objectReferenceCount))
        return 0;
    const auto index = static_cast<uint32_t>(curveValue);
    if (index >= binding.objectReferenceCount)
        return 0;
    int32_t id = 0;
    // A value of 2.7 with a stride of 8 reads the four bytes at offset 16; memcpy avoids assuming
    // that the byte table is aligned.
    std::memcpy(&id, binding.objectReferences + size_t(index) * size_t(stride), sizeof(id));
    return id;
}

void BindClipValues(const trovant::ValueArray& defaults, const float* q, const ClipValueBinding& binding,
                    int32_t stride, trovant::ValueArray& values, trovant::ValueArrayMask& mask,
                    bool markUnanimated)
{
    // The counts come from values, so defaults, mask and each non-null binding table must have at
    // least as many entries.
    for (uint32_t j = 0; j < values.m_PositionCount; ++j)
    {
        // A null table makes the whole section unbound. Otherwise k is the first of three
        // consecutive curves.
        const int32_t k = binding.positions != nullptr ? binding.positions[j] : -1;
        const bool bound = k >= 0;
        values.m_PositionValues[j] =
            bound ? float4{q[k], q[k + 1], q[k + 2], 0.0f} : defaults.m_PositionValues[j];
        mask.m_PositionValues[j] = bound || markUnanimated;
    }
    for (uint32_t j = 0; j < values.m_QuaternionCount; ++j)
    {
        const int32_t k = binding.quaternions != nullptr ? binding.quaternions[j] : -1;
        const int32_t e = binding.eulers != nullptr ? binding.eulers[j] : -1;
        // Quaternion curves win when both kinds are bound, and are copied without normalizing.
        // eulerOrders is read only for an Euler entry, so it must be non-null whenever one exists.
        if (k >= 0)
            values.m_QuaternionValues[j] = float4{q[k], q[k + 1], q[k + 2], q[k + 3]};
        else if (e >= 0)
            values.m_QuaternionValues[j] =
                EulerDegreesToQuaternion(q[e], q[e + 1], q[e + 2], binding.eulerOrders[j]);
        else
            values.m_QuaternionValues[j] = defaults.m_QuaternionValues[j];
        mask.m_QuaternionValues[j] = k >= 0 || e >= 0 || markUnanimated;
    }
    for (uint32_t j = 0; j < values.m_ScaleCount; ++j)
    {
        const int32_t k = binding.scales != nullptr ? binding.scales[j] : -1;
        const bool bound = k >= 0;
        // The unused fourth component is 1 for scales but 0 for positions.
        values.m_ScaleValues[j] = bound ? float4{q[k], q[k + 1], q[k + 2], 1.0f} : defaults.m_ScaleValues[j];
        mask.m_ScaleValues[j] = bound || markUnanimated;
    }
    for (uint32_t j = 0; j < values.m_FloatCount; ++j)
    {
        const int32_t k = binding.floats != nullptr ? binding.floats[j] : -1;
        const bool bound = k >= 0;
        values.m_FloatValues[j] = bound ? q[k] : defaults.m_FloatValues[j];
        mask.m_FloatValues[j] = bound || markUnanimated;
    }
    for (uint32_t j = 0; j < values.m_IntCount; ++j)
    {
        const int32_t k = binding.ints != nullptr ? binding.ints[j] : -1;
        const bool bound = k >= 0;
        // The float sample is a table index here, not the int value itself.
        values.m_IntValues[j] =
            bound ? ClipObjectReferenceAt(binding, stride, q[k]) : defaults.m_IntValues[j];
        mask.m_IntValues[j] = bound || markUnanimated;
    }
}
