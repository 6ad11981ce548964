/*
 * Checks the engine's matrix inverses, products, constructors, projections, batch transforms and
 * serialization. Most expected values come from ReferenceMatrix, either computed by cofactors in
 * double precision or written out element by element, so an error in the engine's arithmetic is
 * not repeated on the expected side. The inverse tests also fix the failure contract: a rejected
 * matrix returns false and leaves zeros in the output. For that reason outputs are often preloaded
 * with nonzero matrices before a call. Several tests pass the same object as input and output,
 * since callers may rely on working in place.
 */
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Runtime/Math/MathTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The 3x3 minor without one row and one column.
double Minor(const ReferenceMatrix& m, int skipRow, int skipColumn)
{
    // r advances once per kept row and c once per kept column, which packs the remaining nine
    // elements into s without gaps. Skipping row 1, for example, puts rows 0, 2 and 3 of m into
    // rows 0, 1 and 2 of s.
    double s[3][3];
    for (int row = 0, r = 0; row < 4; ++row)
    {
        if (row == skipRow)
            continue;
        for (int column = 0, c = 0; column < 4; ++column)
            if (column != skipColumn)
                s[r][c++] = m.e[row][column];
        ++r;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

// Expands along row 0 with alternating signs, starting with plus at column 0.
double ReferenceDeterminant(const ReferenceMatrix& m)
{
    double determinant = 0.0;
    for (int column = 0; column < 4; ++column)
        determinant += (column % 2 ? -1 : 1) * m.e[0][column] * Minor(m, 0, column);
    return determinant;
}

// The inverse by the adjugate, in double precision.
ReferenceMatrix ReferenceInverse(const ReferenceMatrix& m)
{
    const double determinant = ReferenceDeterminant(m);
    ReferenceMatrix inverse;
    // Row and column are swapped in the call to Minor because the adjugate is the transpose of the
    // cofactor matrix: inverse (0, 1) is -Minor(m, 1, 0) / determinant. The caller must pass a
    // matrix whose determinant is not zero.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            inverse.e[row][column] = ((row + column) % 2 ? -1 : 1) * Minor(m, column, row) / determinant;
    return inverse;
}

// The comparison is exact. Negative zero counts as zero, while a NaN element makes the answer
// false, so a NaN left in a rejected output is caught.
bool IsZero(const Matrix4x4f& m)
{
    for (float element : m.m_Data)
        if (element != 0.0f)
            return false;
    return true;
}

// Has no symmetry and a bottom row other than (0, 0, 0, 1), so swapped indices or an ignored row 3
// show up. It also serves as the nonzero content of outputs that a failing call must clear.
const Matrix4x4f kGeneral = MatrixOf({2, 1, 0, 3, -1, 3, 2, 0, 0.5f, 0, 4, 1, 1, 2, -1, 5});
// A pivot of 0 in the first column forces row exchanges.
const Matrix4x4f kNeedsPivoting = MatrixOf({0, 2, 1, 0, 3, 0, 0, 1, 0, 1, 0, 4, 1, 0, 5, 0});
// Rows 0 to 3 have their 1 in columns 2, 0, 3 and 1. Following 0 to 2 to 3 to 1 and back to 0
// gives a single cycle of four, which is odd, hence the determinant of -1.
const Matrix4x4f kPermutation = MatrixOf({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});

} // namespace

TEST(MatrixInverse, FullInverseMatchesTheAdjugate)
{
    for (const Matrix4x4f& m : {kGeneral, kNeedsPivoting})
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        ExpectMatrixNear(inverse, ReferenceInverse(ReferenceMatrix::From(m)), 1e-5);
        // In place gives the same.
        Matrix4x4f same = m;
        // Input and output are one object here, and the tolerance of 0 asks for the same values as
        // the separate call, not merely close ones.
        ASSERT_TRUE(InvertMatrix4x4Full(same, same));
        EXPECT_TRUE(CompareMatricesApproximately(same, inverse, 0.0f));
    }
}

// With elements of just 0 and 1 the elimination has nothing to round, so the inverse must equal
// the transpose with no tolerance.
TEST(MatrixInverse, PermutationInvertsToItsTranspose)
{
    Matrix4x4f inverse, transpose;
    ASSERT_TRUE(InvertMatrix4x4Full(kPermutation, inverse));
    TransposeMatrix4x4(kPermutation, transpose);
    EXPECT_TRUE(CompareMatricesApproximately(inverse, transpose, 0.0f));
}

TEST(MatrixInverse, SingularMatricesGiveZeroAndFalse)
{
    // The two matrices are singular for different reasons: the first has no nonzero pivot in
    // column 0, while in the second row 1 is twice row 0, which shows only after a step of
    // elimination.
    const Matrix4x4f zeroColumn = MatrixOf({0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 1, 2, 0, 4, 5, 6});
    const Matrix4x4f equalRows = MatrixOf({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 2, 1});
    for (const Matrix4x4f& m : {zeroColumn, equalRows})
    {
        // Starts out nonzero, so IsZero passes only if the failing call wrote the zeros itself.
        Matrix4x4f out = kGeneral;
        EXPECT_FALSE(InvertMatrix4x4Full(m, out));
        EXPECT_TRUE(IsZero(out));
    }
    Matrix3x3f flat;
    // m_Data[0], [4] and [8] are the diagonal of the 3x3 matrix. Two of them start at 1 and must
    // be cleared by the failing Invert.
    flat.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(flat.Invert());
    EXPECT_TRUE(flat.m_Data[0] == 0.0f && flat.m_Data[4] == 0.0f && flat.m_Data[8] == 0.0f);
    // The scale is set again because the failed Invert has already zeroed the matrix. Element 0
    // starts at 2, so finding 0 there proves that InvertTranspose clears it too.
    flat.SetScale(Vector3f(2, 0, 1));
    EXPECT_FALSE(flat.InvertTranspose());
    EXPECT_EQ(flat.m_Data[0], 0.0f);
}

TEST(MatrixInverse, NormalMatrixIsTheTransposedInverse)
{
    Matrix4x4f affine;
    // The scale differs per axis on purpose: under a uniform scale the transposed inverse would be
    // the rotation part times a factor, and a missing transpose or inverse would be harder to
    // tell.
    affine.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.7f),
                  Vector3f(2, 3, 0.5f));
    Matrix3x3f normal(affine);
    ASSERT_TRUE(normal.InvertTranspose());
    // Going through Matrix3x3f drops the translation, so the reference inverts the linear part
    // alone.
    ReferenceMatrix expected = ReferenceInverse(ReferenceMatrix::From(Matrix4x4f(Matrix3x3f(affine))));
    ReferenceMatrix transposed;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            transposed.e[row][column] = expected.e[column][row];
    ExpectMatrixNear(normal, transposed, 1e-5);
}

TEST(MatrixInverse, AffineInverseAndItsSingularThreshold)
{
    Matrix4x4f affine;
    affine.SetTRS(Vector3f(4, -2, 7), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.1f), Vector3f(2, 0.5f, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertGeneral3D(affine, inverse));
    ExpectMatrixNear(inverse, ReferenceInverse(ReferenceMatrix::From(affine)), 1e-5);

    struct Case
    {
        float scale;
        bool invertible;
    };
    // The squared determinant against 1e-25: 1e-30 is singular, 1e-24 is not.
    // (uniform scales 1e-5 and 1e-4 give 1e-30 and 1e-24)
    for (const Case& c : {Case{1e-5f, false}, Case{1e-4f, true}, Case{0.0f, false}})
    {
        // out begins as a copy of affine so that the zeros of a rejected matrix can be told from
        // untouched memory.
        Matrix4x4f m, out = affine;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        EXPECT_EQ(Matrix4x4f::InvertGeneral3D(m, out), c.invertible) << c.scale;
        // The division by scale is reached just for the invertible case, so the scale of 0 never
        // gets there. For 1e-4 the expected element is 10000, and the tolerance of 1 is one part
        // in ten thousand.
        if (!c.invertible)
            EXPECT_TRUE(IsZero(out));
        else
            EXPECT_NEAR(out.m_Data[0], 1.0f / c.scale, 1.0f);
    }
}

// The 3D inverse feeds per-draw constants that device logs compare byte for
// byte: its bits and answers over seeded matrices of every scale (singular,
// overflowing and aliased ones among them) are pinned by a digest taken
// before it was vectorised. The digest holds for this target's float
// arithmetic (SSE2, no fused multiply-add).
TEST(MatrixInverse, GeneralInverseKeepsEveryBit)
{
    // A xorshift generator needs a nonzero seed, since 0 would map to itself forever. The sequence
    // is part of the digest: adding, removing or reordering a call to next changes every later
    // matrix.
    uint32_t seed = 12345u;
    const auto next = [&seed]
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The shift leaves 24 bits, and subtracting 2^23 centres them, so after division by 2^23
        // the result lies in [-1, 1). Integers of this size convert to float exactly, which keeps
        // the inputs free of rounding.
        return float(int32_t(seed >> 8) - (1 << 23)) * (1.0f / 8388608.0f);
    };
    uint64_t digest = 1469598103934665603ull;
    const auto add = [&digest](const void* data, size_t size)
    {
        // Each byte is mixed in by xor and then multiplied, so the digest depends on the order of
        // the bytes as well as on their values. The unsigned product wraps by definition.
        for (size_t i = 0; i < size; ++i)
            digest = (digest ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    // Each scale gets 500 of the 3000 matrices. A determinant grows with the cube of the scale:
    // 1e-6 gives about 1e-18, whose square lies far below the 1e-25 threshold, 1e-4 ends up close
    // to it, and 1e13 reaches about 1e39, beyond the float range.
    const float scales[] = {1.0f, 100.0f, 1e-4f, 1e-6f, 1e13f, 0.0f};
    for (int i = 0; i < 3000; ++i)
    {
        Matrix4x4f m;
        for (float& value : m.m_Data)
            value = next() * scales[i % 6];
        // Element (0, 3), the x translation, is redrawn so that its size does not follow the scale
        // of the linear part.
        m.m_Data[12] = next() * 1000.0f;
        if (i % 7 == 0)
            m.m_Data[3] = next(); // a projective bottom row is ignored
        if (i % 11 == 0)
            m.m_Data[2] = m.m_Data[1] = 0.0f; // exact cancellations
        // Reset on each pass, so the hashed bytes cannot depend on the result of the previous
        // matrix.
        Matrix4x4f out = kGeneral;
        const bool invertible = i % 5 == 0 ? Matrix4x4f::InvertGeneral3D(m, m) // in place
                                           : Matrix4x4f::InvertGeneral3D(m, out);
        add(&invertible, 1);
        // After an in-place call the result is in m, otherwise in out. The success flag is hashed
        // too, so a changed answer is noticed even where the elements agree.
        add(i % 5 == 0 ? m.m_Data : out.m_Data, sizeof(out.m_Data));
    }
    EXPECT_EQ(digest, 0xcd2ddeb618bb4e44ull) << std::hex << digest;
}

// Overflow and NaN must not pass for an inverse: such a matrix answers as a singular one does.
TEST(MatrixInverse, NonFiniteDeterminantsAndResultsGiveZeroAndFalse)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A diagonal matrix with t as its x translation, so each case can be worked out by hand.
    const auto scaled = [](float x, float y, float z, float t) {
        return MatrixOf({x, 0, 0, t, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
    };
    struct Case
    {
        const char* name;
        bool affine; // InvertGeneral3D, else InvertMatrix4x4Full
        Matrix4x4f m;
        bool invertible;
        float first; // element 0 of the inverse when invertible
    };
    // The largest float is about 3.4e38. In the first case 1e30 * 1e30 is beyond it. In the fourth
    // the determinant is 1e-11 and its square 1e-22 passes the singular threshold, but the inverse
    // translation would be 1e30 / 1e-12 = 1e42. The large finite case must invert although its
    // squared determinant, 1e60, does not fit a float. The last case has the same matrix as the
    // first with the opposite answer: the full inverse must not fail just because the determinant
    // is out of range.
    const Case cases[] = {
        {"determinant overflows", true, scaled(1e30f, 1e30f, 1, 0), false, 0},
        {"NaN in the linear part", true, scaled(1, nan, 1, 0), false, 0},
        {"infinite translation", true, scaled(1, 1, 1, inf), false, 0},
        {"translation overflows in the inverse", true, scaled(1e-12f, 1e-12f, 1e13f, 1e30f), false, 0},
        {"large but finite", true, scaled(1e15f, 1e15f, 1, 1e30f), true, 1e-15f},
        {"NaN element", false, scaled(1, 1, 1, nan), false, 0},
        {"NaN pivot", false, scaled(nan, 1, 1, 0), false, 0},
        {"infinite element", false, scaled(1, inf, 1, 0), false, 0},
        {"inverse overflows", false, scaled(1e-39f, 1, 1, 0), false, 0},
        {"large elements, small inverse", false, scaled(1e30f, 1e30f, 1, 0), true, 1e-30f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Preloaded for the same reason as in the singular tests: a rejection has to overwrite it.
        Matrix4x4f out = kGeneral;
        const bool invertible =
            c.affine ? Matrix4x4f::InvertGeneral3D(c.m, out) : InvertMatrix4x4Full(c.m, out);
        EXPECT_EQ(invertible, c.invertible);
        if (c.invertible)
        {
            EXPECT_FLOAT_EQ(out.m_Data[0], c.first);
        }
        else
        {
            EXPECT_TRUE(IsZero(out));
        }
    }
    // The 3x3 inverse follows the same rule, and element 4, which held the NaN, must come back as
    // 0.
    Matrix3x3f withNaN;
    withNaN.SetScale(Vector3f(1, nan, 1));
    EXPECT_FALSE(withNaN.Invert());
    EXPECT_EQ(withNaN.m_Data[4], 0.0f);
}

TEST(MatrixProperties, DeterminantClassificationAndAxisLength)
{
    EXPECT_FLOAT_EQ(MatrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}).GetDeterminant(), 120.0f);
    EXPECT_FLOAT_EQ(kPermutation.GetDeterminant(), -1.0f); // a 3-cycle and a swap: odd
    for (const Matrix4x4f& m : {kGeneral, kNeedsPivoting})
        EXPECT_NEAR(m.GetDeterminant(), ReferenceDeterminant(ReferenceMatrix::From(m)), 1e-4);

    // expected is the class returned: 0 for no scale within the tolerance, 1 for a uniform scale,
    // 2 for a non-uniform one.
    struct Case
    {
        Vector3f scale;
        int expected;
    };
    // 1.00005 is off by 5e-5, inside the tolerance of 1e-4, and counts as unscaled. A scale of
    // zero on all three axes is classed as 2, not as uniform.
    const Case cases[] = {{{1, 1, 1.00005f}, 0}, {{1, 1, 1}, 0}, {{2, 2, 2}, 1},
                          {{1, 2, 1}, 2},        {{1, 0, 1}, 2}, {{0, 0, 0}, 2}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(3, 4, 5), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.4f), c.scale);
        EXPECT_EQ(ClassifyMatrixScale(m, 1e-4f), c.expected)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
    Matrix4x4f m;
    // The x axis (3, 0, 4) has length sqrt(9 + 16) = 5.
    m.SetBasis(Vector3f(3, 0, 4), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(GetMatrixAxisXLength(m), 5.0f);
}

TEST(MatrixProduct, MatchesTheReferenceAndAllowsAliasing)
{
    const ReferenceMatrix expected = ReferenceMatrix::From(kGeneral) * ReferenceMatrix::From(kNeedsPivoting);
    Matrix4x4f out;
    MultiplyMatrices4x4(kGeneral, kNeedsPivoting, out);
    ExpectMatrixNear(out, expected, 1e-5);
    // The output is first the left operand, then the right one. An implementation that wrote
    // elements before it had read all their inputs would fail here. left is restored after each
    // call because the product has replaced it.
    Matrix4x4f left = kGeneral, right = kNeedsPivoting;
    MultiplyMatrices4x4(left, right, left);
    ExpectMatrixNear(left, expected, 1e-5);
    left = kGeneral;
    MultiplyMatrices4x4(left, right, right);
    ExpectMatrixNear(right, expected, 1e-5);
    left = kGeneral;
    left.MultiplyInPlace(kNeedsPivoting);
    ExpectMatrixNear(left, expected, 1e-5);

    // The affine product ignores row 3 and sets it to (0, 0, 0, 1).
    Matrix4x4f a, b, affine;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f), Vector3f(2, 2, 2));
    b.SetTRS(Vector3f(-1, 0, 5), AxisAngleToQuaternion(Vector3f(0, 0, 1), -0.8f), Vector3f(1, 3, 1));
    b.Get(3, 0) = 7.0f;
    MultiplyMatrices3x4(a, b, affine);
    // The reference is a full 4x4 product, so the 7 in row 3 of b has to be cleared there to match
    // a product that ignores it.
    ReferenceMatrix cleanB = ReferenceMatrix::From(b);
    cleanB.e[3][0] = 0.0;
    ExpectMatrixNear(affine, ReferenceMatrix::From(a) * cleanB, 1e-5);
}

TEST(MatrixConstruction, TransformsMatchTheirFactorProducts)
{
    const Vector3f t(1, -2, 3), s(2, 0.5f, -1);
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.9f);
    Matrix4x4f translate, rotate, scale, trs;
    translate.SetTranslate(t);
    QuaternionToMatrix4x4(q, rotate);
    scale.SetScale(s);
    trs.SetTRS(t, q, s);
    // The order is translation * rotation * scale, so with column vectors the scale is applied
    // first and the translation last.
    ExpectMatrixNear(
        trs, ReferenceMatrix::From(translate) * ReferenceMatrix::From(rotate) * ReferenceMatrix::From(scale),
        1e-5);

    Matrix4x4f tr, inverse;
    tr.SetTR(t, q);
    // SetTRInverse takes the arguments of the forward transform, not inverted ones, so its product
    // with tr is the identity.
    inverse.SetTRInverse(t, q);
    ExpectMatrixNear(inverse * tr, ReferenceMatrix(), 1e-5);

    // Scale and Translate are post-multiplications.
    Matrix4x4f scaled = kGeneral, translated = kGeneral;
    scaled.Scale(s);
    translated.Translate(t);
    ExpectMatrixNear(scaled, ReferenceMatrix::From(kGeneral) * ReferenceMatrix::From(scale), 1e-5);
    ExpectMatrixNear(translated, ReferenceMatrix::From(kGeneral) * ReferenceMatrix::From(translate), 1e-5);

    // All components differ, so an axis or element stored in the wrong place cannot match by
    // chance.
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f basis, transposedBasis, axes;
    basis.SetBasis(x, y, z);
    transposedBasis.SetBasisTransposed(x, y, z);
    axes.SetPositionAndAxes(p, x, y, z);
    EXPECT_EQ(basis.GetAxisY(), y);
    EXPECT_EQ(basis.GetPosition(), Vector3f());
    // In the transposed basis the axes are rows: row 1 starts with y.x, where SetBasis would have
    // x.y.
    EXPECT_EQ(transposedBasis.Get(1, 0), y.x);
    EXPECT_EQ(transposedBasis.Get(2, 2), z.z);
    EXPECT_EQ(axes.GetPosition(), p);
    EXPECT_EQ(axes.GetAxisZ(), z);
    EXPECT_EQ(axes.Get(3, 3), 1.0f);
}

TEST(MatrixProjection, ElementsFollowTheProjectionFormulas)
{
    const double pi = 3.14159265358979;
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 2.0f, 1.0f, 101.0f);
    // Half of the 60 degree field of view gives c = 1 / tan(30 degrees), about 1.732. The aspect
    // of 2 halves it for x alone, to about 0.866.
    const double c = 1.0 / std::tan(30.0 * pi / 180.0);
    ReferenceMatrix expected;
    expected.e[0][0] = c / 2.0;
    expected.e[1][1] = c;
    expected.e[2][2] = 102.0 / -100.0;
    expected.e[2][3] = 2.0 * 101.0 / -100.0;
    expected.e[3][2] = -1.0;
    expected.e[3][3] = 0.0;
    ExpectMatrixNear(perspective, expected, 1e-5);
    Matrix4x4f cotan;
    cotan.SetPerspectiveCotan(float(c), 1.0f, 101.0f);
    // SetPerspectiveCotan takes c directly and no aspect, so just this element differs from the
    // matrix above.
    expected.e[0][0] = c;
    ExpectMatrixNear(cotan, expected, 1e-5);

    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 3, -2, 2, 0.5f, 10.5f);
    ReferenceMatrix o;
    // The box is 4 wide, 4 high and 10 deep. Its x centre is at 1, which gives the offset -(3 +
    // -1) / 4 = -0.5, while y is centred and needs none.
    o.e[0][0] = 2.0 / 4.0;
    o.e[1][1] = 2.0 / 4.0;
    o.e[2][2] = -2.0 / 10.0;
    o.e[0][3] = -2.0 / 4.0;
    o.e[1][3] = 0.0;
    o.e[2][3] = -11.0 / 10.0;
    ExpectMatrixNear(ortho, o, 1e-6);

    // The camera passes the top edge before the bottom one.
    Matrix4x4f frustum;
    frustum.SetFrustum(-1, 3, 2, -1, 1, 11);
    ReferenceMatrix f;
    f.e[0][0] = 2.0 / 4.0;
    f.e[0][2] = 2.0 / 4.0;
    // With top 2 and bottom -1 the height is 3 and the sum 1, giving 2 / 3 and 1 / 3. Both would
    // be negative if the two edges were read in the other order, which is the order SetOrtho
    // takes.
    f.e[1][1] = 2.0 / 3.0;
    f.e[1][2] = 1.0 / 3.0;
    f.e[2][2] = -12.0 / 10.0;
    f.e[2][3] = -22.0 / 10.0;
    f.e[3][2] = -1.0;
    f.e[3][3] = 0.0;
    ExpectMatrixNear(frustum, f, 1e-6);
}

TEST(MatrixProjection, DegenerateInputsDivideByZero)
{
    // Nothing is refused: the elements whose denominator is zero come out
    // infinite (or NaN for 0 / 0) and the others stay as the formulas give them.
    Matrix4x4f m;
    m.SetPerspective(60.0f, 0.0f, 1.0f, 100.0f);
    EXPECT_TRUE(std::isinf(m.Get(0, 0)));
    EXPECT_TRUE(std::isfinite(m.Get(1, 1)));
    // Equal depths make far - near zero. They are not 0 themselves, so the numerators stay nonzero
    // and the elements are infinite, not NaN.
    m.SetPerspective(60.0f, 1.0f, 5.0f, 5.0f);
    EXPECT_TRUE(std::isinf(m.Get(2, 2)) && std::isinf(m.Get(2, 3)));
    m.SetOrtho(1, 1, -1, 1, 0, 1);
    EXPECT_TRUE(std::isinf(m.Get(0, 0)) && std::isinf(m.Get(0, 3)));
    EXPECT_FLOAT_EQ(m.Get(1, 1), 1.0f);
    m.SetOrtho(-1, 1, -1, 1, 2, 2);
    EXPECT_TRUE(std::isinf(m.Get(2, 2)) && std::isinf(m.Get(2, 3)));
    // Top and bottom are both 0: the scale is 2 / 0, infinite, while the offset is 0 / 0, NaN.
    m.SetFrustum(-1, 1, 0, 0, 1, 10);
    EXPECT_TRUE(std::isinf(m.Get(1, 1)) && std::isnan(m.Get(1, 2)));
}

TEST(MatrixBatch, TransformsStridedRecordsInPlace)
{
    // Records of 20 bytes: a position and two floats the transform must not touch.
    struct Record
    {
        Vector3f position;
        float u, v;
    };
    std::vector<Record> records = {{{1, 0, 0}, 7, 8}, {{0, 2, 0}, 9, 10}, {{1, 2, 3}, 11, 12}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(5, 6, 7), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f), Vector3f(2, 2, 2));
    // Two copies are transformed, so records keeps the original positions for the expected values
    // below.
    std::vector<Record> points = records, directions = records;
    // Source and destination are the same memory, with the record size as stride on both sides.
    TransformPoints3x4(m, &points[0].position, sizeof(Record), &points[0].position, sizeof(Record),
                       points.size());
    TransformDirections3x3(m, &directions[0].position, sizeof(Record), &directions[0].position,
                           sizeof(Record), directions.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Record 2 as an example: (1, 2, 3) becomes the direction (-4, 2, 6), and as a point it
        // also gets the translation, giving (1, 8, 13).
        const Vector3f p = records[i].position;
        // A quarter turn about z then twice the size: (x, y, z) -> (-2y, 2x, 2z).
        const Vector3f direction(-2 * p.y, 2 * p.x, 2 * p.z);
        EXPECT_NEAR(Magnitude(directions[i].position - direction), 0.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(points[i].position - (direction + Vector3f(5, 6, 7))), 0.0f, 1e-5f);
        EXPECT_EQ(points[i].u, records[i].u);
        EXPECT_EQ(directions[i].v, records[i].v);
    }
    std::vector<Vector3f> packed = {{1, 0, 0}, {0, 0, 1}}, out(2);
    // The packed variant takes no strides: its vectors lie directly one after another.
    TransformDirections3x3Packed(m, packed.data(), out.data(), 2);
    EXPECT_NEAR(Magnitude(out[0] - Vector3f(0, 2, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(out[1] - Vector3f(0, 0, 2)), 0.0f, 1e-5f);
}

TEST(MatrixFromTo, RotatesFromOntoTo)
{
    struct Case
    {
        Vector3f from, to;
    };
    // The vectors are unit length. Opposite pairs are the hard cases, because the cross product
    // that normally gives the axis vanishes, and so it does for the last pair, which is already
    // aligned.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0.6f, 0, 0.8f}},         {{1, 0, 0}, {-1, 0, 0}},
        {{0, 1, 0}, {0, -1, 0}}, {{0, 0.6f, 0.8f}, {0, -0.6f, -0.8f}}, {{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}}};
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        EXPECT_NEAR(Magnitude(m.MultiplyVector3(c.from) - c.to), 0.0f, 1e-5f);
        // Orthonormal with determinant 1: a rotation, not a reflection.
        EXPECT_NEAR(Matrix4x4f(m).GetDeterminant(), 1.0f, 1e-5f);
        // A matrix times its transpose is the identity exactly when its rows are orthonormal.
        Matrix4x4f transposed(m);
        transposed.Transpose();
        ExpectMatrixNear(Matrix4x4f(m) * transposed, ReferenceMatrix(), 1e-5);
    }
    // For opposite vectors many half turns would do. This pins the one chosen for x: about the y
    // axis, diagonal (-1, 1, -1), with no tolerance.
    Matrix3x3f half;
    half.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ReferenceMatrix expected;
    expected.e[0][0] = -1;
    expected.e[2][2] = -1;
    ExpectMatrixNear(half, expected, 0.0);
}

TEST(MatrixSerialize, StoresRowByRowUnderElementNames)
{
    Matrix4x4f m = kGeneral;
    dynamic_array<uint8_t> bytes = WriteToBytes(m);
    ASSERT_EQ(bytes.size(), 64u);
    float stored[16];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    // Memory order is by column, so the stream is not a plain copy of m_Data: stored[1] is element
    // (0, 1), which sits in m_Data[4].
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[i], kGeneral.Get(i / 4, i % 4)) << i; // e00, e01, e02, e03, e10, ...
    TypeTree tree;
    GenerateTypeTree(m, "Matrix4x4f", tree, 0);
    EXPECT_STREQ(tree.Root().FirstChild().Name(), "e00");
    EXPECT_STREQ(tree.Root().FirstChild().NextSibling().Name(), "e01");
    EXPECT_STREQ(tree.Root().LastChild().Name(), "e33");
    // The same bytes are read twice, once by the plain binary reader and once by the tolerant one,
    // which is also given the type tree. Both must restore the matrix exactly.
    Matrix4x4f read, tolerant;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "Matrix4x4f", tree, bytes));
    EXPECT_TRUE(CompareMatricesApproximately(read, kGeneral, 0.0f));
    EXPECT_TRUE(CompareMatricesApproximately(tolerant, kGeneral, 0.0f));
}
