/*
 * Builds, multiplies, inverts and applies 4x4 column-major matrices, with the heavier routines
 * working on four floats at once. Vectors are columns, so the right-hand factor acts first and the
 * in-place operations multiply on the right. Products, transposes and both inverses load their
 * input before storing, which is what lets a matrix be its own destination. The inverses report
 * failure by returning false with a zeroed destination. The strided transforms at the end share
 * one template for points and directions.
 */
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// Four float lanes; the compiler maps them to the target's vector unit.
typedef float Lanes __attribute__((vector_size(16)));

// Copying through memcpy puts no alignment demand on source, so a column inside any float array
// can be loaded.
Lanes LoadLanes(const float* source)
{
    Lanes lanes;
    std::memcpy(&lanes, source, sizeof(lanes));
    return lanes;
}

void StoreLanes(float* destination, Lanes lanes)
{
    std::memcpy(destination, &lanes, sizeof(lanes));
}

Lanes Broadcast(float value)
{
    return Lanes{value, value, value, value};
}

// One row of the elimination: the matrix half and the identity half.
struct EliminationRow
{
    // Starts as a row of the source and is reduced to a row of the identity.
    Lanes left;
    // Starts as a row of the identity and receives the same operations, ending as a row of the
    // inverse.
    Lanes right;
};

// factor is taken by value because callers compute it from row.left, which the first subtraction
// changes.
void SubtractScaled(EliminationRow& row, const EliminationRow& pivot, float factor)
{
    const Lanes f = Broadcast(factor);
    row.left -= pivot.left * f;
    row.right -= pivot.right * f;
}

// An inverse with an element that overflowed or is NaN is no answer: zeroed and false, as for a
// singular matrix.
bool KeepFiniteInverse(Matrix4x4f& inverse)
{
    for (float element : inverse.m_Data)
    {
        if (!std::isfinite(element))
        {
            inverse.SetZero();
            return false;
        }
    }
    return true;
}

// Resets the whole matrix first, so nothing of its former contents survives in the elements not
// set here.
void SetScaleAndTranslation(Matrix4x4f& m, float sx, float sy, float sz, float tx, float ty, float tz)
{
    m.SetIdentity();
    m.m_Data[0] = sx;
    m.m_Data[5] = sy;
    m.m_Data[10] = sz;
    m.m_Data[12] = tx;
    m.m_Data[13] = ty;
    m.m_Data[14] = tz;
}

void SetColumn(Matrix4x4f& m, int column, const Vector3f& v, float w)
{
    m.Get(0, column) = v.x;
    m.Get(1, column) = v.y;
    m.Get(2, column) = v.z;
    m.Get(3, column) = w;
}

} // namespace

// Column 3 and row 3 are not written; they keep the defaults that SetIdentity also relies on.
Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = Matrix4x4f();
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetScaleAndTranslation(*this, scale.x, scale.y, scale.z, 0.0f, 0.0f, 0.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetScaleAndTranslation(*this, 1.0f, 1.0f, 1.0f, t.x, t.y, t.z);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetPositionAndAxes(Vector3f(), x, y, z);
}

// Puts the axes in the rows instead of the columns. For perpendicular unit axes this is the
// inverse of SetBasis, taking a vector to its coordinates along x, y and z.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    return Transpose();
}

// Maps the origin to p and each unit axis to x, y or z as given; the axes are neither normalised
// nor checked.
Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& p, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z)
{
    SetColumn(*this, 0, x, 0.0f);
    SetColumn(*this, 1, y, 0.0f);
    SetColumn(*this, 2, z, 0.0f);
    SetColumn(*this, 3, p, 1.0f);
    return *this;
}

// The rotation must come first, because QuaternionToMatrix4x4 overwrites the whole matrix,
// translation included.
Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& translation, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    SetColumn(*this, 3, translation, 1.0f);
    return *this;
}

// Gives T * R * S, so a point is scaled, then rotated, then moved. Rows 0 to 2 suffice, as row 3
// of these columns is 0.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& translation, const Quaternionf& rotation,
                               const Vector3f& scale)
{
    SetTR(translation, rotation);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= scale[column];
    return *this;
}

// Translate multiplies on the right, so the result is R^-1 * T(-translation): a point is moved
// back first and rotated back second. The conjugate is the inverse just for a unit quaternion.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& translation, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    return Translate(-translation);
}

// The angle is the full vertical one and must lie strictly between 0 and 180 degrees, with aspect
// (width over height) not 0. For 90 degrees the half angle is 0.785 radians and the cotangent 1;
// with aspect 2, m_Data[0] is then 0.5.
Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    const float halfRadians = fovyDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float cotangent = std::cos(halfRadians) / std::sin(halfRadians);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Has to follow SetPerspectiveCotan, which clears the matrix and writes the undivided
    // cotangent here.
    m_Data[0] = cotangent / aspect;
    return *this;
}

// The view looks along -z, and w becomes -z. Depth runs from -1 at zNear to 1 at zFar: for 1 and 3
// the terms are 4 / -2 = -2 and 6 / -2 = -3, so z = -1 gives -1 / 1 and z = -3 gives 3 / 3. The
// two distances must differ.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    const float depth = zNear - zFar;
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    Get(2, 2) = (zFar + zNear) / depth;
    Get(2, 3) = 2.0f * zFar * zNear / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

// Maps the box onto -1..1 on each axis without perspective, w staying 1. With left 0 and right 10
// the x terms are 0.2 and -1, so 0 goes to -1 and 10 to 1. Opposite sides must not coincide, or a
// division by zero results.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    const float width = right - left, height = top - bottom, depth = zFar - zNear;
    Get(0, 0) = 2.0f / width;
    Get(1, 1) = 2.0f / height;
    Get(2, 2) = -2.0f / depth;
    Get(0, 3) = -(right + left) / width;
    Get(1, 3) = -(top + bottom) / height;
    Get(2, 3) = -(zFar + zNear) / depth;
    Get(3, 3) = 1.0f;
    return *this;
}

// Takes top before bottom, the reverse of SetOrtho. The sides are measured on the near plane.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    const float width = right - left, height = top - bottom, depth = zFar - zNear;
    Get(0, 0) = 2.0f * zNear / width;
    // Shifts an off-centre volume; with left = -right this is 0. It sits in column 2 so that the
    // shift grows with depth and survives the division by w.
    Get(0, 2) = (right + left) / width;
    Get(1, 1) = 2.0f * zNear / height;
    Get(1, 2) = (top + bottom) / height;
    Get(2, 2) = -(zFar + zNear) / depth;
    Get(2, 3) = -2.0f * zFar * zNear / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

// Gives this * other, so other acts first. Passing this matrix as both input and output relies on
// MultiplyMatrices4x4 loading its left operand before storing.
Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(*this, other, *this);
    return *this;
}

// Gives this * S(s). Row 3 is scaled as well, so the product is right for projections too.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row)
            Get(row, column) *= s[column];
    return *this;
}

// Gives this * T(t): t is given in the space the matrix takes points from, and is carried through
// the linear part before being added to column 3.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    TransposeMatrix4x4(*this, *this);
    return *this;
}

// Inverts a matrix whose bottom row is (0, 0, 0, 1): the 3x3 part through its cofactors, then the
// translation as -(inverse * t). The source's bottom row is not read, so a projection needs
// InvertMatrix4x4Full instead. A determinant smaller than about 3.2e-13 in size counts as
// singular: a uniform scale of 1e-4 (1e-12) passes, one of 1e-5 (1e-15) does not.
bool Matrix4x4f::InvertGeneral3D(const Matrix4x4f& source, Matrix4x4f& destination)
{
    const float* m = source.m_Data;
    // The added and the subtracted triple products are summed apart and
    // joined at the end.
    const float positive = m[0] * m[5] * m[10] + m[4] * m[9] * m[2] + m[8] * m[1] * m[6];
    const float negative = -m[8] * m[5] * m[2] - m[4] * m[1] * m[10] - m[0] * m[9] * m[6];
    // It is squared as a double in the test below, where the square of a finite float can neither
    // overflow nor vanish.
    const float determinant = positive + negative;
    // An overflowed or NaN determinant would give an inverse of zeros or NaNs.
    if (!std::isfinite(determinant) || double(determinant) * double(determinant) < 1e-25)
    {
        destination.SetZero();
        return false;
    }
    // From here to the last load the source is read in full, so destination may be the source
    // itself.
    const Lanes inverse = Broadcast(1.0f / determinant);
    const Lanes c0 = LoadLanes(m), c1 = LoadLanes(m + 4), c2 = LoadLanes(m + 8);
    const Lanes t = LoadLanes(m + 12);
    // Each column of the linear part's inverse is three signed 2x2 cofactors
    // a*b - c*d times the determinant's reciprocal, one a lane. Every lane
    // does one element's operations in their scalar order, so the bits are
    // those of the element-by-element form; the columns share their factors.
    const Lanes x = __builtin_shufflevector(c1, c0, 1, 5, 5, 3); // m5 m1 m1
    // Shuffle indices 0 to 3 pick lanes of the first argument and 4 to 7 those of the second: 2,
    // 2, 6 over c2 and c1 gives m10, m10, m6. Lane 3 is filler that is overwritten before the
    // store.
    const Lanes y = __builtin_shufflevector(c2, c1, 2, 2, 6, 3); // m10 m10 m6
    const Lanes z = __builtin_shufflevector(c2, c1, 1, 1, 5, 3); // m9 m9 m5
    const Lanes w = __builtin_shufflevector(c1, c0, 2, 6, 6, 3); // m6 m2 m2
    const Lanes u = __builtin_shufflevector(c1, c0, 0, 4, 4, 3); // m4 m0 m0
    const Lanes v = __builtin_shufflevector(c2, c1, 0, 0, 4, 3); // m8 m8 m4
    // Cofactor signs alternate like a chessboard: lane 1 is negated in columns 0 and 2, lanes 0
    // and 2 in column 1. -0.0f has just its sign bit set, so the exclusive or flips a sign and
    // changes nothing else.
    const Lanes oddSign = {0.0f, -0.0f, 0.0f, 0.0f}, evenSign = {-0.0f, 0.0f, -0.0f, 0.0f};
    typedef int32_t Bits __attribute__((vector_size(16)));
    const auto flip = [](Lanes value, Lanes sign)
    { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(value) ^ reinterpret_cast<Bits>(sign)); };
    // Column 0 of the inverse: m5 * m10 - m9 * m6, then -(m1 * m10 - m9 * m2), then m1 * m6 - m5 *
    // m2, each over the determinant.
    Lanes r0 = flip(x * y - z * w, oddSign) * inverse;
    Lanes r1 = flip(u * y - v * w, evenSign) * inverse;
    Lanes r2 = flip(u * z - v * x, oddSign) * inverse;
    // With a uniform scale of 2 and a translation of (4, 0, 0) the inverse scales by 0.5 and this
    // gives (-2, 0, 0), so 1 -> 6 -> 3 - 2 = 1.
    Lanes translation = -((r0 * Broadcast(t[0]) + r1 * Broadcast(t[1])) + r2 * Broadcast(t[2]));
    // Replaces the filler in lane 3 with the exact bottom row (0, 0, 0, 1).
    r0[3] = r1[3] = r2[3] = 0.0f;
    translation[3] = 1.0f;
    // An element that overflowed or is NaN makes the sum of the differences
    // x - x NaN in its lane; finite elements leave it zero.
    const Lanes spread = ((r0 - r0) + (r1 - r1)) + ((r2 - r2) + (translation - translation));
    // A lane comparison gives all bits set for true and 0 for false, and NaN equals nothing. Lane
    // 3 holds constants and is left out of the test.
    const Bits finite = spread == Broadcast(0.0f);
    if ((finite[0] & finite[1] & finite[2]) == 0)
    {
        destination.SetZero();
        return false;
    }
    float* d = destination.m_Data;
    StoreLanes(d, r0);
    StoreLanes(d + 4, r1);
    StoreLanes(d + 8, r2);
    StoreLanes(d + 12, translation);
    return true;
}

// Works in double so that cancelling products lose less precision, rounding to float once at the
// end. It handles any bottom row.
float Matrix4x4f::GetDeterminant() const
{
    double e[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            e[row][column] = Get(row, column);
    // Expansion along row 0 with the 2x2 minors of rows 2 and 3 shared.
    const double m23_01 = e[2][0] * e[3][1] - e[2][1] * e[3][0];
    const double m23_02 = e[2][0] * e[3][2] - e[2][2] * e[3][0];
    const double m23_03 = e[2][0] * e[3][3] - e[2][3] * e[3][0];
    const double m23_12 = e[2][1] * e[3][2] - e[2][2] * e[3][1];
    const double m23_13 = e[2][1] * e[3][3] - e[2][3] * e[3][1];
    const double m23_23 = e[2][2] * e[3][3] - e[2][3] * e[3][2];
    // c0 to c3 are the 3x3 minors left by removing row 0 and one column; the alternating signs are
    // applied in the return.
    const double c0 = e[1][1] * m23_23 - e[1][2] * m23_13 + e[1][3] * m23_12;
    const double c1 = e[1][0] * m23_23 - e[1][2] * m23_03 + e[1][3] * m23_02;
    const double c2 = e[1][0] * m23_13 - e[1][1] * m23_03 + e[1][3] * m23_01;
    const double c3 = e[1][0] * m23_12 - e[1][1] * m23_02 + e[1][2] * m23_01;
    return float(e[0][0] * c0 - e[0][1] * c1 + e[0][2] * c2 - e[0][3] * c3);
}

// Treats p as having w = 1 and does not compute or divide by the resulting w, so it does not suit
// a perspective matrix.
Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    return MultiplyVector3(p) + GetPosition();
}

// Leaves the translation out, as suits directions and offsets.
Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    return {Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z,
            Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z,
            Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z};
}

void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    // Every column of the result is the left matrix's columns weighted by
    // one column of the right; both are read whole before out is written.
    const Lanes l0 = LoadLanes(lhs.m_Data), l1 = LoadLanes(lhs.m_Data + 4);
    const Lanes l2 = LoadLanes(lhs.m_Data + 8), l3 = LoadLanes(lhs.m_Data + 12);
    Lanes result[4];
#pragma GCC unroll 4
    for (int column = 0; column < 4; ++column)
    {
        const float* r = rhs.m_Data + 4 * column;
        // Summed in pairs so the two halves do not wait on each other.
        result[column] =
            (l0 * Broadcast(r[0]) + l1 * Broadcast(r[1])) + (l2 * Broadcast(r[2]) + l3 * Broadcast(r[3]));
    }
    for (int column = 0; column < 4; ++column)
        StoreLanes(out.m_Data + 4 * column, result[column]);
}

// A cheaper product for matrices whose bottom rows are both (0, 0, 0, 1). Other bottom rows are
// ignored, so a projection must go through MultiplyMatrices4x4.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    const Lanes l0 = LoadLanes(lhs.m_Data), l1 = LoadLanes(lhs.m_Data + 4);
    const Lanes l2 = LoadLanes(lhs.m_Data + 8), l3 = LoadLanes(lhs.m_Data + 12);
    Lanes result[4];
    for (int column = 0; column < 4; ++column)
    {
        const float* r = rhs.m_Data + 4 * column;
        result[column] = l0 * Broadcast(r[0]) + l1 * Broadcast(r[1]) + l2 * Broadcast(r[2]);
    }
    // rhs has 1 at the foot of column 3 and 0 at the foot of the others, so the left translation
    // joins this column alone, unweighted.
    result[3] += l3;
    for (int column = 0; column < 4; ++column)
    {
        // The bottom row is written as constants, which keeps it exact whatever the lanes
        // accumulated.
        result[column][3] = column == 3 ? 1.0f : 0.0f;
        StoreLanes(out.m_Data + 4 * column, result[column]);
    }
}

Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(lhs, rhs, out);
    return out;
}

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Four lane shuffles in two rounds; the source is read whole first, so
    // source and destination may be one matrix.
    const Lanes c0 = LoadLanes(source.m_Data), c1 = LoadLanes(source.m_Data + 4);
    const Lanes c2 = LoadLanes(source.m_Data + 8), c3 = LoadLanes(source.m_Data + 12);
    // low01 is (c0[0], c1[0], c0[1], c1[1]): rows 0 and 1 of the first two columns. Its first half
    // joined to that of low23 is row 0 entire, which becomes column 0 of the result; the second
    // halves give column 1.
    const Lanes low01 = __builtin_shufflevector(c0, c1, 0, 4, 1, 5);
    const Lanes low23 = __builtin_shufflevector(c2, c3, 0, 4, 1, 5);
    const Lanes high01 = __builtin_shufflevector(c0, c1, 2, 6, 3, 7);
    const Lanes high23 = __builtin_shufflevector(c2, c3, 2, 6, 3, 7);
    StoreLanes(destination.m_Data, __builtin_shufflevector(low01, low23, 0, 1, 4, 5));
    StoreLanes(destination.m_Data + 4, __builtin_shufflevector(low01, low23, 2, 3, 6, 7));
    StoreLanes(destination.m_Data + 8, __builtin_shufflevector(high01, high23, 0, 1, 4, 5));
    StoreLanes(destination.m_Data + 12, __builtin_shufflevector(high01, high23, 2, 3, 6, 7));
}

// memmove allows source and destination to be the same matrix.
void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    std::memmove(destination.m_Data, source.m_Data, sizeof(source.m_Data));
}

// Inverts any 4x4 matrix, projections included, by Gauss-Jordan elimination: downwards to a
// triangle, then upwards to the identity, with the same steps applied to the right halves. The
// rows are local copies, so destination may be the source, as Matrix3x3f::Invert has it.
bool InvertMatrix4x4Full(const Matrix4x4f& source, Matrix4x4f& destination)
{
    EliminationRow rows[4];
    for (int i = 0; i < 4; ++i)
    {
        rows[i].left = Lanes{source.Get(i, 0), source.Get(i, 1), source.Get(i, 2), source.Get(i, 3)};
        rows[i].right = Lanes{0.0f, 0.0f, 0.0f, 0.0f};
        rows[i].right[i] = 1.0f;
    }
    // Fully unrolled, so every lane index is a constant.
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
    {
        // Pairwise from the bottom; a row moves up only when strictly larger.
#pragma GCC unroll 3
        for (int row = 3; row > k; --row)
            if (std::fabs(rows[row].left[k]) > std::fabs(rows[row - 1].left[k]))
                std::swap(rows[row], rows[row - 1]);
        // The swaps have brought the entry largest in size to row k, which limits rounding error:
        // 1, 4, 2, 3 becomes 4, 1, 3, 2. Both halves of a row move together, so no reordering has
        // to be undone at the end.
        const float pivot = rows[k].left[k];
        // The pivots multiply to the determinant: a NaN or infinite one makes it so too.
        if (pivot == 0.0f || !std::isfinite(pivot))
        {
            destination.SetZero();
            return false;
        }
#pragma GCC unroll 3
        // Clears column k under the pivot: with pivot 4 and an entry of 2 the factor is 0.5, and 2
        // - 4 * 0.5 = 0.
        for (int below = k + 1; below < 4; ++below)
            SubtractScaled(rows[below], rows[k], rows[below].left[k] / pivot);
    }
#pragma GCC unroll 4
    // Runs from the last row up, because row k is free of entries right of its pivot just when the
    // rows below have been subtracted from it.
    for (int k = 3; k >= 0; --k)
    {
        const Lanes scale = Broadcast(1.0f / rows[k].left[k]);
        rows[k].left *= scale;
        rows[k].right *= scale;
#pragma GCC unroll 3
        // The pivot is now 1, so the entry above it is itself the factor.
        for (int above = 0; above < k; ++above)
            SubtractScaled(rows[above], rows[k], rows[above].left[k]);
    }
    // The right halves hold the inverse row by row; the destination is column-major.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            destination.Get(row, column) = rows[row].right[column];
    // Nonzero pivots can still overflow: the reciprocal of 1e-40 is beyond a float's range.
    return KeepFiniteInverse(destination);
}

// Returns 0 when the three axes have length 1 within tolerance, 1 when they are about equally
// long, and 2 otherwise. Lengths of 2, 2, 2 give 1; 1, 1, 3 give 2, as does an axis of length 0,
// which is kept out of the division. Only lengths count, so mirroring and skew go unnoticed. The
// ratio test is strict: with tolerance 0 the answer is 0 or 2.
int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance)
{
    const float x = Magnitude(m.GetAxisX()), y = Magnitude(m.GetAxisY()), z = Magnitude(m.GetAxisZ());
    const float smallest = std::min(x, std::min(y, z)), largest = std::max(x, std::max(y, z));
    const double t = tolerance;
    if (smallest >= 1.0 - t && largest <= 1.0 + t)
        return 0;
    if (smallest != 0.0f && largest / smallest < 1.0f + tolerance)
        return 1;
    return 2;
}

// Stands for the scale of the whole matrix just when its axes are equally long.
float GetMatrixAxisXLength(const Matrix4x4f& m)
{
    return Magnitude(m.GetAxisX());
}

bool CompareMatricesApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    // Written as "not within" rather than "greater than" so that a NaN difference makes the
    // matrices unequal.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    return true;
}

// Replaces every element of out; q is expected to have length 1, as it is not normalised on the
// way.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(q);
    out = Matrix4x4f(r);
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
}

namespace
{
// Applies the upper three rows of m to count vectors. Strides are in bytes from one vector's start
// to the next, so with a stride of 32 vector 2 starts at byte 64, and bytes between output vectors
// are untouched. Transforming in place works when both strides are equal, since each vector is
// read whole before its result is written.
template <bool kPoints>
void TransformStrided(const Matrix4x4f& m, const Vector3f* input, size_t inputStride, Vector3f* output,
                      size_t outputStride, size_t count)
{
    // The elements are copied to locals so that writes through output cannot alter them during the
    // loop.
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);
    // Directions add 0 here, which lets both uses share the loop.
    const float tx = kPoints ? m.Get(0, 3) : 0.0f, ty = kPoints ? m.Get(1, 3) : 0.0f,
                tz = kPoints ? m.Get(2, 3) : 0.0f;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(input);
    uint8_t* out = reinterpret_cast<uint8_t*>(output);
    for (size_t i = 0; i < count; ++i, in += inputStride, out += outputStride)
    {
        Vector3f v;
        // memcpy allows vectors at any byte offset, as strides need not keep them aligned.
        std::memcpy(&v, in, sizeof(v));
        const Vector3f r(m00 * v.x + m01 * v.y + m02 * v.z + tx, m10 * v.x + m11 * v.y + m12 * v.z + ty,
                         m20 * v.x + m21 * v.y + m22 * v.z + tz);
        std::memcpy(out, &r, sizeof(r));
    }
}
} // namespace

// Includes the translation but neither reads the bottom row nor divides by w. A count of 0 writes
// nothing.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* input, size_t inputStride, Vector3f* output,
                        size_t outputStride, size_t count)
{
    TransformStrided<true>(m, input, inputStride, output, outputStride, count);
}

// Leaves the translation out and does not renormalise, so lengths change with the matrix's scale.
// Normals under uneven scale need the transposed inverse passed as m.
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* input, size_t inputStride, Vector3f* output,
                            size_t outputStride, size_t count)
{
    TransformStrided<false>(m, input, inputStride, output, outputStride, count);
}

// For arrays of Vector3f with no gaps; output may be the same array as input.
void TransformDirections3x3Packed(const Matrix4x4f& m, const Vector3f* input, Vector3f* output, size_t count)
{
    TransformStrided<false>(m, input, sizeof(Vector3f), output, sizeof(Vector3f), count);
}
