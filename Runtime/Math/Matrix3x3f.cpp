/*
 * Builds, combines and inverts 3x3 matrices. The setters and most in-place operations return the
 * matrix itself so that calls can be chained, while the two inverting ones return whether an
 * inverse exists. Inversion is handed to the 4x4 code, and the normal matrix is built on top of
 * it.
 */
#include "Runtime/Math/Matrix3x3f.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <utility>

// The translation and the bottom row of m are dropped.
Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = Matrix3x3f();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= s[column];
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Widened with a 1 in the corner so the 4x4 elimination decides singularity alike.
    Matrix4x4f wide(*this);
    // Source and destination may be one matrix because the 4x4 routine copies its rows first. On
    // failure it zeroes wide, and the assignment below then zeroes this matrix too.
    const bool invertible = InvertMatrix4x4Full(wide, wide);
    *this = Matrix3x3f(wide);
    return invertible;
}

// Keeps normals perpendicular to their surface under uneven scale: a scale of (2, 1, 1) becomes
// (0.5, 1, 1). Transposing after a failure is harmless, as the matrix is then zero.
bool Matrix3x3f::InvertTranspose()
{
    const bool invertible = Invert();
    Transpose();
    return invertible;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // For unit directions this is the cosine of the angle between them; above 0.999999 they are
    // less than about 0.08 degrees apart and the identity is returned.
    const float e = Dot(from, to);
    if (e > 0.999999f)
        return SetIdentity();
    if (e < -0.999999f)
    {
        // Half a turn about the part of the x axis (or, when from is along x,
        // of the y axis) that is perpendicular to from.
        Vector3f n(0.0f, from.z, -from.y);
        // n is the cross product of from and the x axis, so it shrinks to nothing as from nears
        // that axis and could not be normalised.
        if (SqrMagnitude(n) < 1e-6f)
            n = Vector3f(-from.z, 0.0f, from.x);
        const Vector3f w = Cross(Normalize(n), from);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                Get(row, column) = 2.0f * w[row] * w[column] - (row == column ? 1.0f : 0.0f);
        return *this;
    }
    // e I + [v]x + h v v^T with h = (1 - e) / |v|^2, written as 1 / (1 + e),
    // which is the same for unit directions and never divides by zero here.
    const Vector3f v = Cross(from, to);
    // e is at least -0.999999 here, so h stays at about 1e6 or less. Turning x onto y has e = 0, v
    // = (0, 0, 1) and h = 1, which makes column 0 (0, 1, 0).
    const float h = 1.0f / (1.0f + e);
    const float hvx = h * v.x, hvz = h * v.z, hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    Get(0, 0) = e + hvx * v.x;
    Get(0, 1) = hvxy - v.z;
    Get(0, 2) = hvxz + v.y;
    Get(1, 0) = hvxy + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = hvyz - v.x;
    Get(2, 0) = hvxz - v.y;
    Get(2, 1) = hvyz + v.x;
    Get(2, 2) = e + hvz * v.z;
    return *this;
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    return {Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z,
            Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z,
            Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z};
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                                   a.Get(row, 2) * b.Get(2, column);
    return out;
}

// The formula holds for a quaternion of length 1; another length can bring scale or skew into the
// result.
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix3x3f m;
    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;
    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(2, 1) = yz + wx;
    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
    return m;
}
