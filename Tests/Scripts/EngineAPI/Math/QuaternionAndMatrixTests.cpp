/*
 * Checks quaternion and matrix conventions: component signs, rotation direction, storage order and
 * the order of multiplication. Hand-worked cases cover the conventions, while a pseudo-random loop
 * compares the products with formulas written out in the test. Comparisons are exact where the
 * arithmetic allows it and use a tolerance where trigonometry or roots come in. The look rotation
 * test also counts log entries, so its calls and counts depend on their order.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <array>
#include <cmath>

namespace
{
using OrvelEngine::Matrix4x4;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

std::array<float, 4> Components(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
// The signs are compared as they stand, so a fully negated quaternion fails here although it
// describes the same rotation.
void ExpectNear(const Quaternion& q, std::array<float, 4> expected)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Components(q)[i], expected[i], 1e-6f) << i;
}

using RotationValueTypes = ScriptFixture;

TEST_F(RotationValueTypes, ANegatedQuaternionIsUnequalAndInversionOnlyFlipsSigns)
{
    const Quaternion q = Quaternion::FromEulerDegrees(10.0f, 20.0f, 30.0f);
    EXPECT_FALSE(Quaternion::NotEqual(q, q));
    EXPECT_TRUE(Quaternion::NotEqual(q, Quaternion{-q.x, -q.y, -q.z, -q.w}));
    // Inverse only negates x, y and z and does not divide by the squared length: w stays 2, where
    // a full inverse would give 0.5. It is therefore a true inverse for unit quaternions only.
    const Quaternion inverse = Quaternion::Inverse(Quaternion{0, 0, 0, 2});
    EXPECT_EQ(Components(inverse), (std::array{-0.0f, -0.0f, -0.0f, 2.0f}));
    // The array comparison above accepts either zero, so the sign bits are needed to show that the
    // negation took place.
    EXPECT_TRUE(std::signbit(inverse.x) && std::signbit(inverse.y) && std::signbit(inverse.z));
}

TEST_F(RotationValueTypes, LookRotationFallsBackToTheShortestTurnAndLogsOnlyAZeroForward)
{
    ExpectNear(Quaternion::LookRotation(Vector3{0, 0, 0}), {0, 0, 0, 1});
    const std::vector<ScriptLogEntry> logged = LogsContaining("Look rotation viewing vector is zero");
    // A failed count ends the test here, before the first entry is read.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].mode, 4u);

    const float half = std::sqrt(0.5f);
    // Straight up is parallel to the usual up vector, which leaves no sideways axis to build from.
    // The result is the shortest turn from +z to +y, -90 degrees about x, so x is -sin(45
    // degrees).
    ExpectNear(Quaternion::LookRotation(Vector3{0, 1, 0}), {-half, 0, 0, half});
    // A forward vector of length 3 gives the same result as a unit one, so its length does not
    // matter.
    ExpectNear(Quaternion::LookRotation(Vector3{0, 0, 3}), {0, 0, 0, 1});
    EXPECT_EQ(LogsContaining("Look rotation").size(), 1u) << "only the zero forward logs";
}

TEST_F(RotationValueTypes, EulerAnglesAndInterpolation)
{
    const Quaternion quarter = Quaternion::FromEulerDegrees(Vector3{0, 90, 0});
    // The components hold half the angle: sin(45 degrees) and cos(45 degrees) for a turn of 90
    // degrees about y.
    ExpectNear(quarter, {0, 0.7071068f, 0, 0.7071068f});
    const Vector3 back = quarter.GetEulerDegrees();
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_NEAR(back.y, 90.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
    const Vector3 zero = Quaternion::ToEulerRadians(Quaternion{0, 0, 0, 0});
    EXPECT_EQ((std::array{zero.x, zero.y, zero.z}), (std::array{0.0f, 0.0f, 0.0f}))
        << "zero length: identity";

    const Quaternion a = Quaternion::Identity();
    // The factor is held to 0..1, so 2 gives the same bits as 1 and -1 the same as 0.
    EXPECT_EQ(Components(Quaternion::Slerp(a, quarter, 2.0f)),
              Components(Quaternion::Slerp(a, quarter, 1.0f)));
    EXPECT_EQ(Components(Quaternion::Slerp(a, quarter, -1.0f)),
              Components(Quaternion::Slerp(a, quarter, 0.0f)));

    // A positive quarter turn about y takes +z to +x, which fixes the handedness of rotations.
    const Vector3 turned = Quaternion::RotateVector(quarter, Vector3{0, 0, 1});
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
    EXPECT_EQ(Quaternion::Identity().ToString()->ToUtf8(), "(0.0, 0.0, 0.0, 1.0)");
}

// The products run in lanes; each must equal its scalar formula bit for bit.
TEST_F(RotationValueTypes, ProductsAndRotationsEqualTheirScalarFormulas)
{
    // The fixed seed makes a failure repeat with the same index i. The unsigned arithmetic wraps
    // at 32 bits by definition.
    uint32_t seed = 11;
    auto next = [&]
    {
        seed = seed * 1103515245u + 12345u;
        // The upper 24 bits are shifted to run from -2^23 to 2^23 - 1 and divided by 2^20, giving
        // values from -8 up to but not including 8. Each fits a float exactly.
        return float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 20);
    };
    for (int i = 0; i < 2000; ++i)
    {
        // Braced initializers are evaluated left to right, so each component gets the same draw on
        // every compiler.
        const Quaternion a{next(), next(), next(), next()}, b{next(), next(), next(), next()};
        const Vector3 v{next(), next(), next()};
        // The brackets fix the order of the additions. Float addition is not associative, so
        // regrouping the terms could change the last bit and fail the exact comparison.
        const std::array<float, 4> product = {((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y,
                                              ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
                                              ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x,
                                              ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z};
        ASSERT_EQ(Components(Quaternion::Multiply(a, b)), product) << i;

        const float x2 = a.x * 2.0f, y2 = a.y * 2.0f, z2 = a.z * 2.0f;
        const float xx = a.x * x2, yy = a.y * y2, zz = a.z * z2, xy = a.x * y2, xz = a.x * z2, yz = a.y * z2;
        const float wx = a.w * x2, wy = a.w * y2, wz = a.w * z2;
        // These are the rows of the rotation matrix of a, applied to v. The quaternion is not unit
        // length here and nothing normalizes it, so the function must not do so either.
        const std::array<float, 3> rotated = {((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y) + (xz + wy) * v.z,
                                              ((xy + wz) * v.x + (1.0f - (xx + zz)) * v.y) + (yz - wx) * v.z,
                                              ((xz - wy) * v.x + (yz + wx) * v.y) + (1.0f - (xx + yy)) * v.z};
        const Vector3 r = Quaternion::RotateVector(a, v);
        ASSERT_EQ((std::array{r.x, r.y, r.z}), rotated) << i;
    }
}

TEST_F(RotationValueTypes, MatricesAreColumnMajorWithTheTranslationInColumnThree)
{
    const Matrix4x4 trs = Matrix4x4::FromTRS(Vector3{1, 2, 3}, Quaternion::Identity(), Vector3{1, 1, 1});
    EXPECT_EQ(trs.GetAt(0, 3), 1.0f);
    // The flat index is row + 4 * column, so row 0 of column 3 is element 12.
    EXPECT_EQ(trs.GetAt(12), trs.GetAt(0, 3));
    const Vector4 column = trs.GetColumn(3);
    EXPECT_EQ((std::array{column.x, column.y, column.z, column.w}), (std::array{1.0f, 2.0f, 3.0f, 1.0f}));
    // Valid flat indices end at 15 and valid columns at 3; one past either raises.
    EXPECT_NE(Raised([&] { (void)trs.GetAt(16); }), "<nothing raised>");
    EXPECT_NE(Raised([&] { (void)trs.GetColumn(4); }), "<nothing raised>");

    // The bottom row is ignored by point transforms: no division by w.
    Matrix4x4 projective = Matrix4x4::Multiply(trs, Matrix4x4::Identity());
    // Elements 3 and 15 lie in the bottom row. With them w would be 0.5 * 1 + 2 = 2.5, and a
    // division would give (0.8, 1.2, 1.6) in place of (2, 3, 4).
    projective.SetAt(3, 0.5f);
    projective.SetAt(15, 2.0f);
    const Vector3 p = projective.MultiplyPointAffine(Vector3{1, 1, 1});
    EXPECT_EQ((std::array{p.x, p.y, p.z}), (std::array{2.0f, 3.0f, 4.0f}));
    // Directions leave out the translation as well, so the vector comes back unchanged.
    const Vector3 d = projective.MultiplyDirection(Vector3{1, 1, 1});
    EXPECT_EQ((std::array{d.x, d.y, d.z}), (std::array{1.0f, 1.0f, 1.0f}));

    const Matrix4x4 scaled = Matrix4x4::FromTRS(Vector3{0, 0, 0}, Quaternion::Identity(), Vector3{2, 3, 4});
    // The right factor acts first: the scale is applied and then the translation, which stays 2 at
    // row 1. With the factors swapped it would be scaled to 2 * 3 = 6.
    const Matrix4x4 product = Matrix4x4::Multiply(trs, scaled);
    EXPECT_EQ(product.GetAt(1, 1), 3.0f);
    EXPECT_EQ(product.GetAt(1, 3), 2.0f);
    EXPECT_TRUE(product.Equals(calvex::Boxed<Matrix4x4>::New(product).Get()));
    EXPECT_FALSE(product.Equals(calvex::Boxed<Matrix4x4>::New(trs).Get()));
}
} // namespace
