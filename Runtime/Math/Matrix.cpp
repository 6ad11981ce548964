/*
 * Does scalar matrix arithmetic on column-major arrays: products, a 3x3 inverse, quaternion
 * conversion and builders for translation, rotation and scale. SetTRS and SetTRInverse start from
 * SetTR, which takes its rotation from QuaternionToMatrix3x3, and then adjust the result. Vectors
 * are columns, so in a * b the right-hand matrix acts first.
 */
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>

// Equals this * S(s): the scale acts on a vector before the matrix does.
void Matrix3x3f::ScaleColumns(const Vector3f& s)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= s[column];
}

// Divides the adjugate by the determinant. A determinant smaller than 1e-20 in size gives false
// and leaves the elements as they were; a uniform scale of 1e-7, with determinant 1e-21, is such a
// case.
bool Matrix3x3f::Invert()
{
    const float* m = m_Data;
    // The cofactors gather in r because m points at this matrix's own elements, which later
    // cofactors still read.
    float r[9];
    r[0] = m[4] * m[8] - m[7] * m[5];
    r[1] = m[7] * m[2] - m[1] * m[8];
    r[2] = m[1] * m[5] - m[4] * m[2];
    // Expansion along row 0, which is m[0], m[3], m[6], reusing the first three cofactors.
    const float determinant = m[0] * r[0] + m[3] * r[1] + m[6] * r[2];
    if (std::fabs(determinant) < 1e-20f)
        return false;
    r[3] = m[6] * m[5] - m[3] * m[8];
    r[4] = m[0] * m[8] - m[6] * m[2];
    r[5] = m[3] * m[2] - m[0] * m[5];
    r[6] = m[3] * m[7] - m[6] * m[4];
    r[7] = m[6] * m[1] - m[0] * m[7];
    r[8] = m[0] * m[4] - m[3] * m[1];
    const float inverse = 1.0f / determinant;
    for (int i = 0; i < 9; ++i)
        m_Data[i] = r[i] * inverse;
    return true;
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

// For a quarter turn about z, q = (0, 0, 0.7071, 0.7071), zz and wz are both 1, so column 0
// becomes (0, 1, 0): x turns onto y.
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

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = Matrix4x4f();
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& translation, const Quaternionf& rotation)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(rotation);
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = r.Get(row, column);
        Get(3, column) = 0.0f;
    }
    m_Data[12] = translation.x;
    m_Data[13] = translation.y;
    m_Data[14] = translation.z;
    m_Data[15] = 1.0f;
    return *this;
}

// Gives T * R * S: column j of the rotation is multiplied by scale[j], and the translation is not
// scaled.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& translation, const Quaternionf& rotation,
                               const Vector3f& scale)
{
    SetTR(translation, rotation);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= scale[column];
    return *this;
}

// Undoing p -> R * p + t means R^-1 * (p - t). The conjugate inverts the rotation of a unit
// quaternion, and it must be in place before MultiplyVector3 carries -t through it.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& translation, const Quaternionf& rotation)
{
    SetTR(Vector3f(), Conjugate(rotation));
    const Vector3f t = MultiplyVector3(-translation);
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    return MultiplyVector3(p) + GetPosition();
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    return {Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z,
            Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z,
            Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z};
}

// out must be neither lhs nor rhs, since elements are stored while later ones still read the
// inputs; operator* passes a fresh matrix.
void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out.Get(row, column) =
                lhs.Get(row, 0) * rhs.Get(0, column) + lhs.Get(row, 1) * rhs.Get(1, column) +
                lhs.Get(row, 2) * rhs.Get(2, column) + lhs.Get(row, 3) * rhs.Get(3, column);
}

Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(lhs, rhs, out);
    return out;
}

// Compares element by element; a difference of exactly epsilon still passes.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > epsilon)
            return false;
    return true;
}
