#include "Runtime/Math/Quaternionf.h"

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <algorithm>

void Quaternionf::TransferSafeRead(TolerantBinaryReader& reader)
{
    Transfer(reader);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& from, float t)
{
    Quaternionf b = from;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    if (d < 0.95f)
    {
        // sin(acos(d)) is sqrt(1 - d^2), cheaper than a third sine.
        const float angle = std::acos(d);
        const float inverseSine = 1.0f / std::sqrt(1.0f - d * d);
        return a * (std::sin((1.0f - t) * angle) * inverseSine) + b * (std::sin(t * angle) * inverseSine);
    }
    return NormalizeSafe(a + (b - a) * t);
}

namespace
{
// The factors of each rotation order, left to right: axis i, j, k (0 x, 1 y, 2 z).
constexpr int kOrderAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}};
// +1 when (i, j, k) is a cyclic order of x, y, z, else -1.
constexpr float kOrderParity[6] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};

Quaternionf AxisRotation(int axis, float angle)
{
    Quaternionf q(0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f));
    q[axis] = std::sin(angle * 0.5f);
    return q;
}

// Element (row, column) of the rotation matrix of q, with the diagonal in
// the homogeneous form that needs no unit length for atan2.
float RotationElement(const Quaternionf& q, int row, int column)
{
    if (row == column)
    {
        const float w2 = q.w * q.w;
        float sum = w2;
        for (int axis = 0; axis < 3; ++axis)
            sum += axis == row ? q[axis] * q[axis] : -q[axis] * q[axis];
        return sum;
    }
    // 2 (q_r q_c + s w q_l): s is +1 when (c, r) runs cyclically, the third axis l.
    const int other = 3 - row - column;
    const float sign = (row == (column + 1) % 3) ? 1.0f : -1.0f;
    return 2.0f * (q[row] * q[column] + sign * q.w * q[other]);
}

float WrapAngle(float angle)
{
    if (angle < -0.0001f)
        return angle + 6.2831855f;
    if (angle > 6.2830853f)
        return angle - 6.2831855f;
    return angle;
}

} // namespace

Quaternionf EulerToQuaternion(const Vector3f& angles, int order)
{
    if (order < 0 || order > 5)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const int* axes = kOrderAxes[order];
    return MultiplyQuaternionTriple(AxisRotation(axes[0], angles[axes[0]]),
                                    AxisRotation(axes[1], angles[axes[1]]),
                                    AxisRotation(axes[2], angles[axes[2]]));
}

Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    if (order < 0 || order > 5)
        return {};
    const int i = kOrderAxes[order][0], j = kOrderAxes[order][1], k = kOrderAxes[order][2];
    const float e = kOrderParity[order];
    // For R = Ri(a) Rj(b) Rk(c): sin(b) = e R[i][k]; the outer angles follow
    // from the other elements of row i and column k.
    const float halfSine = 0.5f * e * RotationElement(q, i, k);
    Vector3f angles;
    angles[j] = std::asin(std::clamp(2.0f * halfSine, -1.0f, 1.0f));
    if (std::fabs(halfSine) >= 0.499999f)
    {
        angles[k] = 0.0f;
        angles[i] = std::atan2(e * RotationElement(q, k, j), RotationElement(q, j, j));
    }
    else
    {
        angles[i] = std::atan2(-e * RotationElement(q, j, k), RotationElement(q, k, k));
        angles[k] = std::atan2(-e * RotationElement(q, i, j), RotationElement(q, i, i));
    }
    for (int axis = 0; axis < 3; ++axis)
        angles[axis] = WrapAngle(angles[axis]);
    return angles;
}

Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        q = Quaternionf(f * (m.Get(2, 1) - m.Get(1, 2)), f * (m.Get(0, 2) - m.Get(2, 0)),
                        f * (m.Get(1, 0) - m.Get(0, 1)), s * 0.5f);
    }
    else
    {
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        // s is at least 1 for any finite matrix on this branch; NaN input stops here.
        if (!(s > 0.0f))
            return Quaternionf::Identity();
        const float f = 0.5f / s;
        q[i] = s * 0.5f;
        q.w = f * (m.Get(k, j) - m.Get(j, k));
        q[j] = f * (m.Get(j, i) + m.Get(i, j));
        q[k] = f * (m.Get(k, i) + m.Get(i, k));
    }
    return NormalizeSafe(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return Matrix3x3ToQuaternion(Matrix3x3f(m));
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f f = forward / forwardLength;
    Vector3f r = Cross(up, f);
    const float rightLength = Magnitude(r);
    if (rightLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    r = r / rightLength;
    const Vector3f u = Cross(f, r);
    if (std::fabs(SqrMagnitude(u) - 1.0f) > 1e-6f)
        return false;
    for (int row = 0; row < 3; ++row)
    {
        out.Get(row, 0) = r[row];
        out.Get(row, 1) = u[row];
        out.Get(row, 2) = f[row];
    }
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    out = Matrix3x3ToQuaternion(m);
    return true;
}
