#pragma once

#include "Runtime/Math/Quaternionf.h"

struct Matrix4x4f;

// A column-major 3x3 matrix: element (row, column) is m_Data[row + 3 * column].
// Used for rotations, normal matrices and scale.
struct Matrix3x3f
{
    float m_Data[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Matrix3x3f() = default;
    // The upper-left 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + 3 * column]; }
    float Get(int row, int column) const { return m_Data[row + 3 * column]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& s);
    // Multiplies column j by s[j]: this * S(s).
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& Transpose();
    // False, with every element 0, when the matrix is singular.
    bool Invert();
    // The normal matrix: the transposed inverse; false and the zero matrix when singular.
    bool InvertTranspose();
    // The rotation taking the unit direction from onto the unit direction to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Vector3f MultiplyVector3(const Vector3f& v) const;
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
// The rotation matrix of q; q is not normalised first.
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
