/*
 * Gives the matrix tests an independent double-precision matrix to hold engine results against. A
 * test converts engine matrices with From, combines them through operator* or fills in elements by
 * hand, then passes the outcome to ExpectMatrixNear as the expected value. MatrixOf goes the other
 * way and builds engine matrices from literals written row by row.
 */
#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cmath>

// Reference arithmetic for the math tests, in double precision and written
// from the textbook formulas rather than from the engine's code.
struct ReferenceMatrix
{
    // Starts as the identity, so a test sets just the elements that differ from it.
    double e[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static ReferenceMatrix From(const Matrix4x4f& m)
    {
        ReferenceMatrix r;
        // m_Data runs column by column while e takes the row first: e[0][1] comes from m_Data[4].
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                r.e[row][column] = m.m_Data[row + 4 * column];
        return r;
    }
    // The rotation of angle radians about axis 0 (x), 1 (y) or 2 (z).
    static ReferenceMatrix Rotation(int axis, double angle)
    {
        ReferenceMatrix r;
        // Taking the next two axes in cyclic order keeps the signs right: for y, a is 2 and b is
        // 0, so +sin lands in e[0][2].
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        r.e[a][a] = std::cos(angle);
        r.e[a][b] = -std::sin(angle);
        r.e[b][a] = std::sin(angle);
        r.e[b][b] = std::cos(angle);
        return r;
    }
    friend ReferenceMatrix operator*(const ReferenceMatrix& a, const ReferenceMatrix& b)
    {
        ReferenceMatrix r;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += a.e[row][k] * b.e[k][column];
                r.e[row][column] = sum;
            }
        return r;
    }
};

inline void ExpectMatrixNear(const Matrix4x4f& actual, const ReferenceMatrix& expected, double tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.Get(row, column), expected.e[row][column], tolerance)
                << "row " << row << ", column " << column;
}

// Row 3 and column 3 of expected are not looked at.
inline void ExpectMatrixNear(const Matrix3x3f& actual, const ReferenceMatrix& expected, double tolerance)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(actual.Get(row, column), expected.e[row][column], tolerance)
                << "row " << row << ", column " << column;
}

// Expects sixteen values: value 6, for example, goes to row 1, column 2.
inline Matrix4x4f MatrixOf(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float value : rowMajor)
    {
        m.Get(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}
