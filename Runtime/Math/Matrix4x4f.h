#pragma once

#include "Runtime/Math/Matrix3x3f.h"

#include <cstddef>

// A column-major 4x4 matrix: element (row, column) is m_Data[row + 4 *
// column]; columns 0-2 are the transformed axes, the translation sits in
// elements 12, 13, 14, and a vector is multiplied on the right, so A * B
// applies B first. Every Set function writes all 16 elements.
// Serialized as "Matrix4x4f" with the float members "e00" to "e33" (eRC is
// row R, column C) in the order e00, e01, e02, e03, e10, ...
struct Matrix4x4f
{
    float m_Data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Matrix4x4f() = default;
    // The 3x3 in the upper left, the rest identity.
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + 4 * column]; }
    float Get(int row, int column) const { return m_Data[row + 4 * column]; }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // Columns 0-2 are the axes.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows 0-2 are the axes.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndAxes(const Vector3f& p, const Vector3f& x, const Vector3f& y,
                                   const Vector3f& z);
    // T(translation) * R(rotation).
    Matrix4x4f& SetTR(const Vector3f& translation, const Quaternionf& rotation);
    // T(translation) * R(rotation) * S(scale).
    Matrix4x4f& SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR: R(conj rotation) * T(-translation).
    Matrix4x4f& SetTRInverse(const Vector3f& translation, const Quaternionf& rotation);
    // Projections as the graphics device expects them (clip z from -w to w).
    // Equal planes or a zero aspect divide by zero: the affected elements are
    // then infinite or NaN, as the arithmetic gives them.
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);

    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    // Post-multiplication by a scale: columns 0-2 times s.
    Matrix4x4f& Scale(const Vector3f& s);
    // Post-multiplication by a translation.
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // The inverse of an affine matrix; false, with every element 0, when its
    // 3x3 part is singular (squared determinant below 1e-25), its determinant
    // is not finite or an element of the inverse would not be.
    static bool InvertGeneral3D(const Matrix4x4f& source, Matrix4x4f& destination);
    // Cofactor expansion in double precision.
    float GetDeterminant() const;

    Vector3f MultiplyPoint3(const Vector3f& p) const;
    Vector3f MultiplyVector3(const Vector3f& v) const;
    Vector3f GetPosition() const { return {m_Data[12], m_Data[13], m_Data[14]}; }
    Vector3f GetAxisX() const { return {m_Data[0], m_Data[1], m_Data[2]}; }
    Vector3f GetAxisY() const { return {m_Data[4], m_Data[5], m_Data[6]}; }
    Vector3f GetAxisZ() const { return {m_Data[8], m_Data[9], m_Data[10]}; }

    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};
static_assert(sizeof(Matrix4x4f) == 64);

// out = lhs * rhs; out may be either operand.
void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
// The product of two affine matrices' upper 3x4 parts; row 3 of out is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs);
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// The general inverse (Gauss-Jordan with partial pivoting); false, with every
// element 0, when a pivot is exactly 0 or not finite, or an element of the
// inverse is not finite. source and destination may be one matrix.
bool InvertMatrix4x4Full(const Matrix4x4f& source, Matrix4x4f& destination);

// 0 when the three axes have length 1 within tolerance, 1 for a uniform
// scale, 2 for a non-uniform one (or a zero axis).
int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance);
float GetMatrixAxisXLength(const Matrix4x4f& m);
// Element by element within the tolerance.
bool CompareMatricesApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);
inline bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    return CompareMatricesApproximately(a, b, tolerance);
}
// The rotation matrix of q with zero translation; q is not normalised first.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);

// Batch transforms of Vector3f arrays walked with byte strides, so streams of
// interleaved vertex data can be transformed in place (input may be output).
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* input, size_t inputStride, Vector3f* output,
                        size_t outputStride, size_t count);
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* input, size_t inputStride, Vector3f* output,
                            size_t outputStride, size_t count);
void TransformDirections3x3Packed(const Matrix4x4f& m, const Vector3f* input, Vector3f* output, size_t count);
