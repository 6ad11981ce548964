#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cmath>

class TolerantBinaryReader;
struct Matrix3x3f;
struct Matrix4x4f;

// A rotation as a unit quaternion (x, y, z, w); a * b applies b first.
// Serialized as "Quaternionf" with the float members "x", "y", "z", "w".
struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    static constexpr Quaternionf Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    friend bool operator==(const Quaternionf&, const Quaternionf&) = default;
    // Component-wise, as interpolation and curves need them.
    friend Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend Quaternionf operator-(const Quaternionf& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend Quaternionf operator*(const Quaternionf& a, float s)
    {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }

    static const char* GetTypeString() { return "Quaternionf"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AddOwnMetaFlag(transfer, kTransferUsingFlowMappingStyle);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    // The tolerant read: each member found in the stored tree by name, absent ones kept.
    void TransferSafeRead(TolerantBinaryReader& reader);
};
static_assert(sizeof(Quaternionf) == 16);

namespace QuaternionLanes
{
typedef float Lanes __attribute__((vector_size(16)));
inline Lanes Load(const Quaternionf& q)
{
    return __builtin_bit_cast(Lanes, q);
}
} // namespace QuaternionLanes

// The Hamilton product in four lanes: each product term lines up the
// components it needs with one shuffle per operand.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    using QuaternionLanes::Lanes;
    const Lanes va = QuaternionLanes::Load(a), vb = QuaternionLanes::Load(b);
    const Lanes flipW = {1.0f, 1.0f, 1.0f, -1.0f};
    const Lanes t0 = __builtin_shufflevector(va, va, 3, 3, 3, 3) * vb;
    const Lanes t1 =
        __builtin_shufflevector(va, va, 0, 1, 2, 0) * __builtin_shufflevector(vb, vb, 3, 3, 3, 0);
    const Lanes t2 =
        __builtin_shufflevector(va, va, 1, 2, 0, 1) * __builtin_shufflevector(vb, vb, 2, 0, 1, 1);
    const Lanes t3 =
        __builtin_shufflevector(va, va, 2, 0, 1, 2) * __builtin_shufflevector(vb, vb, 1, 2, 0, 2);
    const Lanes product = t0 + (t1 + t2) * flipW - t3;
    return __builtin_bit_cast(Quaternionf, product);
}

inline Quaternionf Conjugate(const Quaternionf& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Unit length; a quaternion shorter than 1e-5 becomes the identity.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-5f)
        return Quaternionf::Identity();
    const float inverse = 1.0f / length;
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

// The vector rotated by the quaternion.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// The rotation of `angle` radians about a unit axis.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

// The Hamilton product a * b * c.
inline Quaternionf MultiplyQuaternionTriple(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c)
{
    return a * b * c;
}

// Spherical interpolation along the shorter arc; nearly parallel ends (dot
// product 0.95 or more) are blended linearly and renormalised, a blend of
// (near) zero length giving the identity.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Euler angles in radians about x, y and z, applied in one of six orders:
//   0: z y x   1: y z x   2: x z y   3: z x y   4: y x z   5: x y z
// where the product is written left to right (the rightmost factor rotates
// first); order 4 is the order of scripts and animation. Other orders give
// (0, 0, 0, 0) and (0, 0, 0) respectively.
Quaternionf EulerToQuaternion(const Vector3f& angles, int order);
// The inverse of EulerToQuaternion; angles lie in [-0.0001, 6.2830853]. At
// gimbal lock the rightmost factor's angle is 0 and the leftmost takes the
// whole rotation about the shared axis.
Vector3f QuaternionToEuler(const Quaternionf& q, int order);

// The unit quaternion of a rotation matrix; a diagonal that gives no square
// root (NaN) answers the identity.
Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// The rotation whose z axis is forward and whose y axis lies in the plane of
// forward and up. False for a forward shorter than 1e-5 or parallel to up
// (the matrix is then the identity) and when the result is not orthonormal
// (the matrix is then left alone).
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
// The same as a quaternion; false leaves out untouched.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
