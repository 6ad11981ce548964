/*
 * Checks the kit's number, index, colour, rectangle and spring helpers against worked values,
 * including integer limits, infinities and NaN. Most tests are tables: each row holds the input
 * and the expected result, and the failing input is streamed into the message. The helpers are
 * static functions that take what they need as arguments, so nearly all the tests run without the
 * fixture and in any order. The exception is the test of the functions that return script strings.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <cmath>
#include <limits>

namespace
{
using OrvelEngine::Color;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::WidgetMath;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

using WidgetMathTests = WidgetKitFixture;

// Both 180 and -180 are kept as they are, so a half turn has two valid results. 540 leaves 180
// after one full turn and stays there, while 190 is past the half turn and becomes 190 - 360 =
// -170.
TEST(WidgetMath, AnglesWrapIntoTheHalfTurnKeepingBothEnds)
{
    struct Case
    {
        float angle, wrapped;
    };
    for (const Case& c :
         {Case{540, 180}, Case{-180, -180}, Case{180, 180}, Case{190, -170}, Case{-540, -180}, Case{900, 180},
          Case{-190, 170}, Case{720, 0}, Case{1e30f, std::fmod(1e30f, 360.0f)}})
        EXPECT_FLOAT_EQ(WidgetMath::WrapAngle(c.angle), c.wrapped) << c.angle;
    // A loop of subtractions would never end on these.
    EXPECT_EQ(WidgetMath::WrapAngle(kInf), kInf);
    EXPECT_EQ(WidgetMath::WrapAngle(-kInf), -kInf);
    EXPECT_TRUE(std::isnan(WidgetMath::WrapAngle(kNaN)));
    // The short way from 350 to 10 is 20 degrees upwards through 360. A step of 5 gives 355; a
    // step of 30 is cut to the 20 that remain and gives 370, so the result is not wrapped back to
    // 10.
    EXPECT_FLOAT_EQ(WidgetMath::RotateTowards(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(WidgetMath::RotateTowards(350, 10, 30), 370);
}

TEST(WidgetMath, IndicesWrapAndClamp)
{
    struct Case
    {
        int32_t index, count, repeated, clamped;
    };
    // With a count of zero or less, repeating gives 0 but clamping gives count - 1: 5 of 0 becomes
    // -1 and 3 of -2 becomes -3, so a clamped index into an empty list is not a valid one.
    // Negative indices repeat from the end: kIntMin leaves a remainder of -8 by 10, and adding the
    // count gives 2.
    for (const Case& c :
         {Case{-1, 4, 3, 0}, Case{5, 0, 0, -1}, Case{7, 4, 3, 3}, Case{4, 4, 0, 3}, Case{-8, 4, 0, 0},
          Case{kIntMax, 10, 7, 9}, Case{kIntMin, 10, 2, 0}, Case{3, -2, 0, -3}})
    {
        EXPECT_EQ(WidgetMath::RepeatIndex(c.index, c.count), c.repeated) << c.index << " of " << c.count;
        EXPECT_EQ(WidgetMath::ClampIndex(c.index, c.count), c.clamped) << c.index << " of " << c.count;
    }
}

TEST(WidgetMath, FloatToIntSaturatesAndNaNIsZero)
{
    struct Case
    {
        float value;
        int32_t rounded, halfUp;
    };
    // The two differ on halves: RoundToInt goes to the even neighbour (2.5 to 2, 3.5 to 4),
    // FloorHalfUp goes upwards (2.5 to 3, -2.5 to -2). FloorHalfUp's odd-looking rows come from
    // adding 0.5 in single precision: 0.49999997 + 0.5 rounds to 1, and 8388609 + 0.5 rounds to
    // 8388610. 2147483520 is the largest float below 2^31, so it is the last value converted
    // without saturating.
    for (const Case& c : {Case{2.5f, 2, 3}, Case{-2.5f, -2, -2}, Case{3.5f, 4, 4}, Case{kNaN, 0, 0},
                          Case{kInf, kIntMax, kIntMax}, Case{-kInf, kIntMin, kIntMin},
                          Case{3e9f, kIntMax, kIntMax}, Case{-3e9f, kIntMin, kIntMin}, Case{0.5f, 0, 1},
                          Case{-0.5f, 0, 0}, Case{-1.5f, -2, -1}, Case{0.49999997f, 0, 1},
                          Case{2147483520.0f, 2147483520, 2147483520}, Case{-2147483648.0f, kIntMin, kIntMin},
                          Case{2147483648.0f, kIntMax, kIntMax}, Case{8388609.0f, 8388609, 8388610}})
    {
        EXPECT_EQ(WidgetMath::RoundToInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(WidgetMath::FloorHalfUp(c.value), c.halfUp) << c.value;
    }
}

// Uses the fixture because the text functions return script strings. GoogleTest does not let TEST
// and TEST_F share a suite name, hence WidgetMathTests beside WidgetMath.
TEST_F(WidgetMathTests, HexDigitsAndTexts)
{
    // Characters that are not digits read as 15, including '/' and 'G', the direct neighbours of
    // the ranges 0-9 and A-F. A caller that has to reject bad input needs a check of its own.
    for (char16_t c : {u'G', u' ', u'g', u'/'})
        EXPECT_EQ(WidgetMath::HexDigitValue(c), 15) << char(c);
    EXPECT_EQ(WidgetMath::HexDigitValue(u'a'), 10);
    EXPECT_EQ(WidgetMath::HexDigitValue(u'F'), 15);
    EXPECT_EQ(WidgetMath::HexDigitValue(u'7'), 7);
    EXPECT_EQ(WidgetMath::HexDigitChar(16), u'F');
    EXPECT_EQ(WidgetMath::HexDigitChar(11), u'B');
    EXPECT_EQ(WidgetMath::HexDigitChar(3), u'3');
    // The shorter forms keep the low bits and drop the rest: 0x12ABCDEF loses its 12, 0x1F0 its 1.
    EXPECT_EQ(WidgetMath::ToHex24(0x12ABCDEF)->ToUtf8(), "ABCDEF");
    EXPECT_EQ(WidgetMath::ToHex8(0x1F0)->ToUtf8(), "F0");
    EXPECT_EQ(WidgetMath::ToHex32(-1)->ToUtf8(), "FFFFFFFF");
    // A space precedes each group of eight digits, the first one too; four digits form no full
    // group and get none.
    EXPECT_EQ(WidgetMath::ToBinaryText(0x0105, 16)->ToUtf8(), " 00000001 00000101");
    EXPECT_EQ(WidgetMath::ToBinaryText(5, 4)->ToUtf8(), "0101");
}

TEST(WidgetMath, PackedColoursClampEachChannel)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    // Red is the highest byte and alpha the lowest. 0.5 * 255 = 127.5 becomes 128, or 0x80;
    // anything above 1 becomes FF, and negative or NaN channels become 00.
    for (const Case& c : {Case{{1, 1, 1, 1}, 0xFFFFFFFFu}, Case{{0.5f, 0.5f, 0.5f, 0.5f}, 0x80808080u},
                          Case{{0, 0, 0, 0}, 0u},
                          // Out of range and NaN channels stay in their own byte.
                          Case{{2, -1, 0, 1}, 0xFF0000FFu}, Case{{0, 300, -0.5f, kNaN}, 0x00FF0000u},
                          Case{{0, 0, kInf, 0}, 0xFF00u}})
        EXPECT_EQ(static_cast<uint32_t>(WidgetMath::PackColor(c.color)), c.packed) << std::hex << c.packed;
    EXPECT_EQ(WidgetMath::PackColor(Color{1, 1, 1, 1}), -1);
    const Color back = WidgetMath::UnpackColor(static_cast<int32_t>(0xFF8000FFu));
    EXPECT_EQ(back.r, 1.0f);
    // A packed 0.5 comes back as 128 / 255, about 0.502, so a round trip is exact only for values
    // that fall on a byte.
    EXPECT_NEAR(back.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(back.b, 0.0f);
    EXPECT_EQ(back.a, 1.0f);
}

TEST(WidgetMath, TextureRectanglesConvertBothWays)
{
    // Texture coordinates count y from the bottom and pixels count it from the top. The
    // rectangle's upper edge is at 0.5 + 0.25 = 0.75, so its pixel y is (1 - 0.75) * 32 = 8.
    const Rect pixels = WidgetMath::ConvertToPixels(Rect{0.25f, 0.5f, 0.5f, 0.25f}, 64, 32, false);
    EXPECT_FLOAT_EQ(pixels.x, 16);
    EXPECT_FLOAT_EQ(pixels.y, 8);
    EXPECT_FLOAT_EQ(pixels.width, 32);
    EXPECT_FLOAT_EQ(pixels.height, 8);
    const Rect back = WidgetMath::ConvertToTexCoords(pixels, 64, 32);
    EXPECT_FLOAT_EQ(back.x, 0.25f);
    EXPECT_FLOAT_EQ(back.y, 0.5f);
    EXPECT_FLOAT_EQ(back.width, 0.5f);
    EXPECT_FLOAT_EQ(back.height, 0.25f);
    // A texture without width cannot be divided by, so the rectangle is returned unchanged, height
    // included.
    const Rect unchanged = WidgetMath::ConvertToTexCoords(Rect{3, 4, 5, 6}, 0, 32);
    EXPECT_EQ(unchanged.x, 3);
    EXPECT_EQ(unchanged.height, 6);
    // 0.26 * 10 = 2.6 snaps to pixel 3, which is 0.3 of the width.
    const Rect snapped = WidgetMath::SnapTexCoords(Rect{0.26f, 0, 0.5f, 1}, 10, 10);
    EXPECT_FLOAT_EQ(snapped.x, 0.3f);
}

TEST(WidgetMath, ConstrainingGrowsTheAreaByTheExcess)
{
    struct Case
    {
        Vector2 contentMin, contentMax, areaMin, areaMax, offset;
    };
    // In the first row the content is 200 wide and the area 100, so the area grows by the excess
    // of 100 on each side, to -50..250. The content ends at 260 and moves by -10. Content that
    // fits is moved just far enough to lie inside, or not at all.
    for (const Case& c : {Case{{60, 0}, {260, 10}, {50, 0}, {150, 10}, {-10, 0}},
                          Case{{0, 0}, {10, 10}, {20, 20}, {40, 40}, {20, 20}},
                          Case{{35, 35}, {45, 45}, {20, 20}, {40, 40}, {-5, -5}},
                          Case{{25, 25}, {30, 30}, {20, 20}, {40, 40}, {0, 0}}})
    {
        const Vector2 offset = WidgetMath::ConstrainRect(c.contentMin, c.contentMax, c.areaMin, c.areaMax);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.contentMin.x;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.contentMin.y;
    }
}

TEST(WidgetMath, SpringsSimulateWholeMillisecondsUpToASecond)
{
    // Delta 2 is capped to 1000 steps; 0.0004 rounds to none.
    const float capped = WidgetMath::SpringLerp(1.0f, 2.0f);
    float expected = 0;
    // Each step covers strength * 0.001 of the remaining way, here a thousandth, so the result
    // approaches 1 without reaching it.
    for (int i = 0; i < 1000; ++i)
        expected += (1 - expected) * 0.001f;
    EXPECT_FLOAT_EQ(capped, expected);
    EXPECT_EQ(WidgetMath::SpringLerp(1.0f, 1.0f), capped);
    EXPECT_EQ(WidgetMath::SpringLerp(100.0f, 0.0004f), 0.0f);
    EXPECT_FLOAT_EQ(WidgetMath::SpringLerp(2000.0f, 0.016f), 1.0f); // t clamped to 1
    const Vector3 moved = WidgetMath::SpringLerp(Vector3{0, 0, 0}, Vector3{10, 20, 0}, 10.0f, 0.016f);
    // The vector form moves by the same factor as the scalar one: 16 steps of 0.01 give 1 -
    // 0.99^16, about 0.149, so x moves about 1.49 of its 10.
    const float factor = WidgetMath::SpringLerp(10.0f, 0.016f);
    EXPECT_FLOAT_EQ(moved.x, 10 * factor);
    EXPECT_FLOAT_EQ(moved.y, 20 * factor);
}

TEST(WidgetMath, SpringDampingHasNoNaNAtTheStrengthLimits)
{
    struct Case
    {
        float strength, deltaTime, moved, velocityAfter;
    };
    // The share of the velocity kept per millisecond is 0.99 here; after 16 ms 0.99^16, about
    // 0.851, is left. The distance is the sum of that decay, (total - 1) / log(f), about 14.8
    // instead of 16. At strength 0 the formula would be 0 / 0, and above 1000 the logarithm of a
    // negative number, so these rows pin the limits.
    const float f = 1 - 10 * 0.001f;
    const float total = std::pow(f, 16.0f);
    for (const Case& c : {Case{10, 0.016f, 100 * ((total - 1) / std::log(f)) * 0.06f, 100 * total},
                          // Strength 0: the limit, velocity × ms × 0.06, velocity kept.
                          Case{0, 0.016f, 100 * 16 * 0.06f, 100}, Case{0, 5, 100 * 1000 * 0.06f, 100},
                          // Above 1000 acts as 1000: the velocity stops, nothing moves.
                          Case{1000, 0.016f, 0, 0}, Case{5000, 0.016f, 0, 0}, Case{1e30f, 0.5f, 0, 0},
                          Case{10, 0.0004f, 0, 100}})
    {
        // SpringDampen changes the velocity it is given, so each call starts from a fresh one.
        Vector3 velocity{100, 0, 0};
        const Vector3 moved = WidgetMath::SpringDampen(velocity, c.strength, c.deltaTime);
        EXPECT_FALSE(std::isnan(moved.x)) << c.strength;
        // The tolerance is relative, so the rows that expect no movement demand exactly 0.
        EXPECT_NEAR(moved.x, c.moved, std::fabs(c.moved) * 1e-5f) << c.strength;
        EXPECT_NEAR(velocity.x, c.velocityAfter, 1e-3f) << c.strength;
        Vector2 velocity2{100, 0};
        EXPECT_NEAR(WidgetMath::SpringDampen(velocity2, c.strength, c.deltaTime).x, c.moved,
                    std::fabs(c.moved) * 1e-5f)
            << c.strength;
    }
}

TEST(WidgetMath, DistanceToAQuadFollowsTheEvenOddRule)
{
    const Vector2 square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(WidgetMath::DistanceToRectangle(square, Vector2{5, 5}), 0);
    // The nearest point is the corner (10, 10), 3 and 4 away, which gives 5.
    EXPECT_FLOAT_EQ(WidgetMath::DistanceToRectangle(square, Vector2{13, 14}), 5);
    EXPECT_FLOAT_EQ(WidgetMath::DistanceToRectangle(square, Vector2{-2, 5}), 2);
    // A self-crossing order (a bow tie): a point in a lobe is inside, one between the lobes is not.
    const Vector2 bowTie[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    // A line drawn to the right from (8, 5) crosses one edge, an odd number, so the point is
    // inside. From (5, 8) it crosses two, at x = 8 and x = 10, so the point is outside although it
    // lies within the bounding box.
    EXPECT_EQ(WidgetMath::DistanceToRectangle(bowTie, Vector2{8, 5}), 0);
    EXPECT_GT(WidgetMath::DistanceToRectangle(bowTie, Vector2{5, 8}), 0);
    // Both ends coincide, so there is no direction to project on and the distance is that to the
    // single point.
    EXPECT_FLOAT_EQ(WidgetMath::DistancePointToSegment(Vector2{3, 4}, Vector2{0, 0}, Vector2{0, 0}), 5);
}

TEST(WidgetMath, PivotCodesAndOffsets)
{
    struct Case
    {
        int32_t pivot;
        Vector2 offset;
    };
    // Codes run row by row from the top left, with y = 1 at the top: code 5 is the right end of
    // the middle row, (1, 0.5).
    for (const Case& c :
         {Case{0, {0, 1}}, Case{1, {0.5f, 1}}, Case{2, {1, 1}}, Case{3, {0, 0.5f}}, Case{4, {0.5f, 0.5f}},
          Case{5, {1, 0.5f}}, Case{6, {0, 0}}, Case{7, {0.5f, 0}}, Case{8, {1, 0}}})
    {
        const Vector2 offset = WidgetMath::GetPivotOffset(c.pivot);
        EXPECT_EQ(offset.x, c.offset.x) << c.pivot;
        EXPECT_EQ(offset.y, c.offset.y) << c.pivot;
        EXPECT_EQ(WidgetMath::GetPivot(c.offset), c.pivot);
    }
    // Codes outside 0 to 8 give (0, 0), which is also the offset of code 6, so the offset alone
    // does not show that a code was invalid.
    for (int32_t outside : {-1, 9, kIntMax, kIntMin})
    {
        EXPECT_EQ(WidgetMath::GetPivotOffset(outside).x, 0) << outside;
        EXPECT_EQ(WidgetMath::GetPivotOffset(outside).y, 0) << outside;
    }
    // An offset need not be exact to be recognised: 0.49 still counts as the middle column.
    EXPECT_EQ(WidgetMath::GetPivot(Vector2{0.49f, 0}), 7);
}
} // namespace
