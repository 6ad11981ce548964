#pragma once

#include "Runtime/Math/Quaternionf.h"

// A column-major 3x3 matrix: element (row, column) is m_Data[row + 3 * column].
struct Matrix3x3f
{
    float m_Data[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& Get(int row, int column) { return m_Data[row + 3 * column]; }
    float Get(int row, int column) const { return m_Data[row + 3 * column]; }

    // Multiplies column j by s[j]: this * S(s).
    void ScaleColumns(const Vector3f& s);
    // False (and the matrix left alone) when it cannot be inverted.
    bool Invert();
    Vector3f MultiplyVector3(const Vector3f& v) const;
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
