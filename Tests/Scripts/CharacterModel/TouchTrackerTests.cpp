/*
 * Feeds TouchTracker sequences of touches and checks the position, flick distance, zoom and shift
 * it derives from them. TouchBegan starts a sequence, and TouchesMoved takes one finger or two.
 * Results depend on the moves before, since zoom and shift compare the new points with the
 * recorded ones, so the order of calls in a test matters.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Character/TouchTracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using calvex::Ref;
using Puppet::TouchTracker;

using CharacterTouchTracker = CharacterModelFixture;

TEST_F(CharacterTouchTracker, OneFingerKeepsYNegatedAndMeasuresTheFlickFromTheStart)
{
    Ref<TouchTracker> tracker = calvex::New<TouchTracker>();
    EXPECT_EQ(tracker->lastTouchDistance, -1.0f);
    tracker->TouchBegan(10.0f, 20.0f);
    EXPECT_EQ(tracker->GetStartY(), -20.0f);
    EXPECT_TRUE(tracker->IsSingleTouch());
    EXPECT_TRUE(tracker->IsFlickAvailable());
    // With y negated the finger goes from (10, -20) to (70, 60), and differences of 60 and 80 give
    // the distance 100.
    tracker->TouchesMoved(70.0f, -60.0f);
    EXPECT_EQ(tracker->GetX(), 70.0f);
    EXPECT_EQ(tracker->GetY(), 60.0f);
    EXPECT_FLOAT_EQ(tracker->GetFlickDistance(), 100.0f);
    tracker->DisableFlick();
    EXPECT_FALSE(tracker->IsFlickAvailable());
    // A new touch makes the flick available again.
    tracker->TouchBegan(0.0f, 0.0f);
    EXPECT_TRUE(tracker->IsFlickAvailable());
    EXPECT_EQ(tracker->GetFlickDistance(), 0.0f);
}

TEST_F(CharacterTouchTracker, ShiftsCountOnlyWhenBothFingersMoveOneWay)
{
    // With equal signs the shift nearer to zero wins, so -4 and -2 give -2; opposite signs or a
    // zero give 0.
    struct Case
    {
        float first, second, shift;
    };
    for (const Case& c : {Case{3.0f, 5.0f, 3.0f}, Case{5.0f, 3.0f, 3.0f}, Case{-4.0f, -2.0f, -2.0f},
                          Case{4.0f, -2.0f, 0.0f}, Case{-4.0f, 2.0f, 0.0f}, Case{0.0f, -2.0f, 0.0f}})
        EXPECT_EQ(TouchTracker::CalcShift(c.first, c.second), c.shift) << c.first << " " << c.second;
}

// Two fingers: the first move after a single touch only records them; the
// next one gives the zoom (distance ratio to the power 0.75) and the shift.
TEST_F(CharacterTouchTracker, TwoFingersGiveCentreZoomAndShift)
{
    Ref<TouchTracker> tracker = calvex::New<TouchTracker>();
    tracker->TouchBegan(0.0f, 0.0f);
    tracker->TouchesMoved(0.0f, 0.0f, 10.0f, 0.0f);
    EXPECT_FALSE(tracker->IsSingleTouch());
    EXPECT_EQ(tracker->GetScale(), 1.0f);
    EXPECT_EQ(tracker->GetDeltaX(), 0.0f);
    tracker->TouchesMoved(2.0f, -4.0f, 42.0f, -6.0f);
    // The distance grows from 10 to the root of 1604, about 40.05, so the scale is about 2.83.
    EXPECT_FLOAT_EQ(tracker->GetScale(), std::pow(TouchTracker::Distance(2, -4, 42, -6) / 10.0f, 0.75f));
    // In x the fingers moved by 2 and 32, in negated y by 4 and 6, and the smaller of each pair is
    // the shift.
    EXPECT_EQ(tracker->GetDeltaX(), 2.0f);
    EXPECT_EQ(tracker->GetDeltaY(), 4.0f);
    EXPECT_EQ(tracker->GetCenterX(), 22.0f);
    EXPECT_EQ(tracker->GetCenterY(), 5.0f);
    EXPECT_EQ(tracker->GetY2(), 6.0f);
    // Back to one finger: single again, the distance forgotten.
    tracker->TouchesMoved(1.0f, 1.0f);
    EXPECT_TRUE(tracker->IsSingleTouch());
    EXPECT_EQ(tracker->lastTouchDistance, -1.0f);
}
} // namespace
