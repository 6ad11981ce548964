/*
 * Checks the orientation functions against fixed tables: which rotation belongs to an orientation
 * number, which number a rotation leads to, and how a view is turned to match. RotationDegrees
 * builds the expected transforms, so the tables can state plain degrees. The case that expects a
 * logged failure runs on a LogTest fixture, which gives it the captured entries and console text.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Classes/OrvelOrientation.h"
#include "Platform/AppKitLinux/SystemVersion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
appkit::AffineTransform RotationDegrees(double degrees)
{
    return appkit::AffineTransformMakeRotation(degrees * std::numbers::pi / 180.0);
}

TEST(OrvelOrientationTest, EachOrientationHasItsRotation)
{
    struct Case
    {
        int64_t orientation;
        double degrees;
    };
    // The values 0, 5 and -1 lie outside 1 to 4 and must give the identity.
    const Case cases[] = {{1, 0.0}, {2, 180.0}, {3, 90.0}, {4, -90.0}, {0, 0.0}, {5, 0.0}, {-1, 0.0}};
    for (const Case& c : cases)
    {
        const appkit::AffineTransform t = TransformForOrientation(c.orientation);
        const appkit::AffineTransform expected = RotationDegrees(c.degrees);
        // Compared with a tolerance because in doubles the cosine of 90 degrees comes out near
        // 6e-17, not exactly zero.
        EXPECT_NEAR(t.a, expected.a, 1e-12) << c.orientation;
        EXPECT_NEAR(t.b, expected.b, 1e-12) << c.orientation;
        EXPECT_NEAR(t.c, expected.c, 1e-12) << c.orientation;
        EXPECT_NEAR(t.d, expected.d, 1e-12) << c.orientation;
    }
}

TEST(OrvelOrientationTest, ARotationTurnsEachOrientationAsTheTableSays)
{
    // Columns: from 1, 2, 3, 4.
    struct Case
    {
        double degrees;
        int64_t to[4];
    };
    // A turn adds to the angle of the starting orientation: from 2, 180 + 90 = 270, the same as
    // -90, which is orientation 4. The rows for 89.6 and -90.4 repeat those for 90 and -90, so a
    // slightly inexact angle must still find its quarter turn.
    const Case cases[] = {
        {0.0, {1, 2, 3, 4}},    {90.0, {3, 4, 2, 1}}, {-90.0, {4, 3, 1, 2}}, {180.0, {2, 1, 4, 3}},
        {-180.0, {2, 1, 4, 3}}, {89.6, {3, 4, 2, 1}}, {-90.4, {4, 3, 1, 2}},
    };
    for (const Case& c : cases)
        for (int64_t from = 1; from <= 4; ++from)
            EXPECT_EQ(OrientationAfterTransform(from, RotationDegrees(c.degrees)), c.to[from - 1])
                << c.degrees << " degrees from " << from;
}

TEST(OrvelOrientationTest, BetweenTwoOrientationsIsTheRotationThatTakesOneToTheOther)
{
    // The round trip ties the two functions to one direction of turning: with the sign swapped,
    // going from 1 to 3 would end at 4.
    for (int64_t from = 1; from <= 4; ++from)
        for (int64_t to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to)
                << from << " to " << to;
}

class OrvelOrientationLogTest : public LogTest
{
};

TEST_F(OrvelOrientationLogTest, AnAngleOffTheTableIsReportedAndChangesNothing)
{
    EXPECT_EQ(OrientationAfterTransform(3, RotationDegrees(45.0)), 3);
    // Asserted rather than expected, since the next check indexes entries[0].
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message,
              "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    // A turn of an orientation that has none to turn from is printed.
    EXPECT_EQ(OrientationAfterTransform(0, RotationDegrees(90.0)), 0);
    EXPECT_EQ(ConsoleTexts().back(), "rotation unhandled: 90\n");
    EXPECT_EQ(OrientationAfterTransform(7, RotationDegrees(0.0)), 7);
}

TEST(OrvelOrientationTest, ValuesAboveFourCountAsPortrait)
{
    const int64_t cases[][2] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {100, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ClampOrientation(int32_t(c[0])), c[1]);
        EXPECT_EQ(ClampInterfaceOrientation(c[0]), c[1]);
    }
}
TEST(OrvelOrientationTest, OrientViewTurnsTheBoundsAndKeepsTheFrame)
{
    appkit::ComputeSystemVersionFlags();
    struct Case
    {
        int32_t controllerOrientation;
        appkit::Size frame;
        int64_t orientation;
        double degrees;
        appkit::Size bounds;
    };
    // The degrees are the wanted orientation's turn less the controller's: from 3 to 1 it is 0 -
    // 90 = -90. A quarter turn swaps the width and height of the bounds, a half turn leaves them.
    const Case cases[] = {
        {1, {320, 480}, 1, 0.0, {320, 480}},   {1, {320, 480}, 3, 90.0, {480, 320}},
        {1, {320, 480}, 4, -90.0, {480, 320}}, {1, {320, 480}, 2, 180.0, {320, 480}},
        {3, {480, 320}, 3, 0.0, {480, 320}},   {3, {480, 320}, 1, -90.0, {320, 480}},
        {0, {320, 480}, 3, 90.0, {480, 320}}, // an unknown interface orientation counts as portrait
    };
    for (const Case& c : cases)
    {
        appkit::ViewController controller;
        controller.SetInterfaceOrientation(c.controllerOrientation);
        appkit::View view({{10, 20}, c.frame});
        for (int pass = 0; pass < 2; ++pass) // a second call from the turned state changes nothing
        {
            OrientView(controller, &view, c.orientation);
            const appkit::AffineTransform expected = RotationDegrees(c.degrees);
            EXPECT_NEAR(view.GetTransform().a, expected.a, 1e-9) << c.orientation;
            EXPECT_NEAR(view.GetTransform().b, expected.b, 1e-9) << c.orientation;
            EXPECT_FLOAT_EQ(view.GetBounds().size.width, c.bounds.width) << c.orientation;
            EXPECT_FLOAT_EQ(view.GetBounds().size.height, c.bounds.height) << c.orientation;
            EXPECT_FLOAT_EQ(view.GetFrame().origin.x, 10.0f) << c.orientation;
            EXPECT_FLOAT_EQ(view.GetFrame().size.width, c.frame.width) << c.orientation;
            EXPECT_FLOAT_EQ(view.GetFrame().size.height, c.frame.height) << c.orientation;
        }
    }
    // A null view must be accepted; returning without a crash is the whole check.
    appkit::ViewController controller;
    OrientView(controller, nullptr, 3);
}
} // namespace
