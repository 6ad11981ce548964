#pragma once

#include "Runtime/Math/Quaternionf.h"

// A column-major 4x4 matrix: element (row, column) is m_Data[row + 4 *
// column], the translation sits in elements 12, 13, 14; A * B applies B first.
struct Matrix4x4f
{
    float m_Data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& Get(int row, int column) { return m_Data[row + 4 * column]; }
    float Get(int row, int column) const { return m_Data[row + 4 * column]; }

    Matrix4x4f& SetIdentity();
    // T(translation) * R(rotation).
    Matrix4x4f& SetTR(const Vector3f& translation, const Quaternionf& rotation);
    // T(translation) * R(rotation) * S(scale).
    Matrix4x4f& SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR: R(conj rotation) * T(-translation).
    Matrix4x4f& SetTRInverse(const Vector3f& translation, const Quaternionf& rotation);
    Matrix4x4f& SetScale(const Vector3f& scale);

    Vector3f MultiplyPoint3(const Vector3f& p) const;
    Vector3f MultiplyVector3(const Vector3f& v) const;
    Vector3f GetPosition() const { return {m_Data[12], m_Data[13], m_Data[14]}; }
};

// out = lhs * rhs; out may not alias either operand.
void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs);
// Element by element within epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);
