/*
 * A three-float value type with component-wise arithmetic, the usual vector products and
 * serialization. The helpers are friends defined inside the struct, so they are found through a
 * Vector3f argument and need no qualification. Nothing here checks for zero lengths or divisors.
 */
#pragma once

#include "Runtime/Transfer/TransferFlags.h"

#include <algorithm>
#include <cmath>

// A point or direction in three-dimensional space; serialized as "Vector3f"
// with the float members "x", "y", "z".
struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    // Indexing steps from x through the adjacent floats, so the fields must stay in this order
    // without gaps; i must be 0 to 2, unchecked.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    // Exact comparison without tolerance: 0 equals -0, and a vector holding NaN differs from
    // itself.
    friend bool operator==(const Vector3f&, const Vector3f&) = default;
    friend Vector3f operator+(const Vector3f& a, const Vector3f& b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend Vector3f operator-(const Vector3f& a, const Vector3f& b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3f operator*(const Vector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3f operator/(const Vector3f& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Component-wise product.
    friend Vector3f Scale(const Vector3f& a, const Vector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the operands negates the result: (1, 0, 0) with (0, 1, 0) gives
    // (0, 0, 1).
    friend Vector3f Cross(const Vector3f& a, const Vector3f& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    friend float SqrMagnitude(const Vector3f& a) { return Dot(a, a); }
    // The squares can overflow before the root: a component of 1e20 gives infinity in float.
    friend float Magnitude(const Vector3f& a) { return std::sqrt(Dot(a, a)); }
    // The caller makes sure the vector is not zero.
    friend Vector3f Normalize(const Vector3f& a) { return a / Magnitude(a); }
    friend Vector3f Abs(const Vector3f& a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
    // A NaN in a is kept while one in b is ignored, as the comparison fails and std::min returns
    // its first argument; Max does the same.
    friend Vector3f Min(const Vector3f& a, const Vector3f& b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    friend Vector3f Max(const Vector3f& a, const Vector3f& b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }

    static const char* GetTypeString() { return "Vector3f"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AddOwnMetaFlag(transfer, kTransferUsingFlowMappingStyle);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
static_assert(sizeof(Vector3f) == 12);
