/*
 * Checks the script-side Vector2, Vector3 and Vector4 values: comparison, hashing, normalising,
 * angles, interpolation, indexing and text. Two notions of equality run through the tests: the
 * static Equal and NotEqual work within a tolerance, while Equals takes a boxed object and treats
 * NaN as equal to NaN. Results are mostly copied into std::array, so the checks use plain float
 * equality and not the vectors' own operators.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <cmath>
#include <limits>

namespace
{
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class VectorValueTypes : public ScriptFixture
{
protected:
    // Boxes b as the same type as a, so the type check inside Equals passes and only the
    // components decide.
    template <class T> static bool EqualsBoxed(const T& a, const T& b)
    {
        return a.Equals(calvex::Boxed<T>::New(b).Get());
    }
    static std::string Text(const calvex::Ref<calvex::String>& text) { return text->ToUtf8(); }
};

TEST_F(VectorValueTypes, TheToleranceSitsJustBelowTheSquareOfOneHundredThousandth)
{
    struct Case
    {
        Vector2 a, b;
        // Kept as two flags because NotEqual is not the negation of Equal: with NaN both are
        // false.
        bool equal, notEqual;
    };
    // A gap of 1e-5 squares to about 1e-10 and already counts as different; 9.9e-6 squares to
    // about 9.8e-11 and still counts as equal, so the limit lies between the two.
    const Case cases[] = {
        {{0.0f, 0.0f}, {1e-5f, 0.0f}, false, true},
        {{0.0f, 0.0f}, {9.9e-6f, 0.0f}, true, false},
        {{3.0f, 4.0f}, {3.0f, 4.0f}, true, false},
        {{kNaN, 0.0f}, {kNaN, 0.0f}, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vector2::Equal(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;
        EXPECT_EQ(Vector2::NotEqual(c.a, c.b), c.notEqual) << c.a.x << " " << c.b.x;
    }
}

TEST_F(VectorValueTypes, ANaNVectorIsNeitherEqualNorUnequalYetEqualsItsOwnBox)
{
    const Vector3 v{kNaN, 1.0f, 2.0f};
    EXPECT_FALSE(Vector3::Equal(v, v));
    EXPECT_FALSE(Vector3::NotEqual(v, v));
    EXPECT_TRUE(EqualsBoxed(v, v));
    EXPECT_TRUE(EqualsBoxed(Vector4{kNaN, 0, 0, 0}, Vector4{kNaN, 0, 0, 0}));
    // Only a box of the same type compares.
    EXPECT_FALSE(v.Equals(calvex::Boxed<Vector4>::New(Vector4{kNaN, 1.0f, 2.0f, 0.0f}).Get()));
    // A null object is answered with false and raises nothing.
    EXPECT_FALSE(v.Equals(nullptr));
}

TEST_F(VectorValueTypes, EqualValuesHashAlike)
{
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    const Vector3 negativeZero{-0.0f, -0.0f, -0.0f};
    ASSERT_TRUE(EqualsBoxed(zero, negativeZero));
    EXPECT_EQ(zero.GetHashCode(), negativeZero.GetHashCode());
    // A NaN whose sign and payload differ from kNaN, so hashing raw bits would tell the two apart.
    const float otherNaN = std::bit_cast<float>(0xFFC00001u);
    ASSERT_TRUE(EqualsBoxed(Vector2{kNaN, 1.0f}, Vector2{otherNaN, 1.0f}));
    EXPECT_EQ((Vector2{kNaN, 1.0f}.GetHashCode()), (Vector2{otherNaN, 1.0f}.GetHashCode()));
    // Any other float hashes as its bit pattern, shifted per component.
    EXPECT_EQ((Vector3{1.0f, 2.0f, -4.0f}.GetHashCode()),
              0x3F800000 ^ (0x40000000 << 2) ^ (std::bit_cast<int32_t>(-4.0f) >> 2));
}

TEST_F(VectorValueTypes, NormalisingKeepsOnlyVectorsLongerThanTheThreshold)
{
    struct Case
    {
        Vector3 in, out;
    };
    // Length 1e-6 falls under the threshold and gives the zero vector; 2e-5 is above it and gives
    // a full unit vector. The last case has length 5, so 3 and 4 become 0.6 and 0.8.
    const Case cases[] = {
        {{1e-6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{2e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        const Vector3 n = c.in.Normalized();
        EXPECT_EQ((std::array{n.x, n.y, n.z}), (std::array{c.out.x, c.out.y, c.out.z})) << c.in.x;
    }
    Vector2 small{1e-6f, 0.0f};
    small.NormalizeInPlace();
    EXPECT_EQ(small.x, 0.0f);
}

TEST_F(VectorValueTypes, AnglesInterpolationAndConversions)
{
    // A zero vector has no direction; 90 is the angle whose cosine is 0, matching its zero dot
    // product.
    EXPECT_EQ(Vector3::Angle(Vector3{0, 0, 0}, Vector3{1, 0, 0}), 90.0f);
    EXPECT_NEAR(Vector3::Angle(Vector3{1, 0, 0}, Vector3{0, 1, 0}), 90.0f, 1e-5f);
    EXPECT_EQ(Vector3::Angle(Vector3{1, 0, 0}, Vector3{1, 0, 0}), 0.0f);

    const Vector2 a{1.0f, 2.0f}, b{5.0f, -2.0f};
    struct Case
    {
        float t;
        Vector2 expected;
    };
    // The factor is clamped to 0..1: 2 gives b, -1 gives a, and 0.5 gives the midpoint (3, 0).
    for (const Case& c : {Case{2.0f, b}, Case{-1.0f, a}, Case{0.5f, {3.0f, 0.0f}}})
    {
        const Vector2 v = Vector2::Lerp(a, b, c.t);
        EXPECT_EQ((std::array{v.x, v.y}), (std::array{c.expected.x, c.expected.y})) << c.t;
    }
    const Vector3 v3 = Vector2::ToVector3(Vector2{3, 4});
    EXPECT_EQ((std::array{v3.x, v3.y, v3.z}), (std::array{3.0f, 4.0f, 0.0f}));
    const Vector4 v4 = Vector4::FromVector2(Vector2{3, 4});
    EXPECT_EQ((std::array{v4.x, v4.y, v4.z, v4.w}), (std::array{3.0f, 4.0f, 0.0f, 0.0f}));
    const Vector3 cross = Vector3::Cross(Vector3::AxisX(), Vector3::AxisY());
    EXPECT_EQ((std::array{cross.x, cross.y, cross.z}), (std::array{0.0f, 0.0f, 1.0f}));
}

TEST_F(VectorValueTypes, AnIndexOutsideTheComponentsRaisesAndChangesNothing)
{
    Vector4 v{1, 2, 3, 4};
    EXPECT_EQ(Raised(
                  [] {
                      (void)Vector2{1, 2}.GetAt(2);
                  }),
              "System.IndexOutOfRangeException: Array index is out of range.");
    EXPECT_NE(Raised([&] { v.SetAt(4, 9.0f); }), "<nothing raised>");
    EXPECT_NE(Raised([] { (void)Vector3{}.GetAt(-1); }), "<nothing raised>");
    // Checked before the valid write below, so a refused SetAt that still stored its 9 would show
    // here.
    EXPECT_EQ((std::array{v.x, v.y, v.z, v.w}), (std::array{1.0f, 2.0f, 3.0f, 4.0f}));
    v.SetAt(3, 9.0f);
    EXPECT_EQ(v.GetAt(3), 9.0f);
    EXPECT_EQ((Vector3{5, 6, 7}.GetAt(2)), 7.0f);
}

TEST_F(VectorValueTypes, TextFormsShowOneDecimal)
{
    // Halves round away from zero.
    EXPECT_EQ(Text(Vector2{1.25f, -0.25f}.ToString()), "(1.3, -0.3)");
    EXPECT_EQ(Text(Vector3{1, 2, 3}.ToString()), "(1.0, 2.0, 3.0)");
    // 100.75 is an exact tie and rounds up to 100.8; 0.05f is stored slightly above 0.05, so it
    // reaches 0.1 without the tie rule.
    EXPECT_EQ(Text(Vector4{0.05f, 10, 100.75f, -3}.ToString()), "(0.1, 10.0, 100.8, -3.0)");
}
} // namespace
