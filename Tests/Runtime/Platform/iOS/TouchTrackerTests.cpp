/*
 * Checks what the touch tracker publishes per frame for given sequences of platform events:
 * phases, positions, deltas, finger ids and the limits on touches and acceleration samples. Most
 * tests send events through the fixture, call Frame and compare the records. A touch lives on
 * after its finger has lifted until its end was published, and several tests depend on that extra
 * frame.
 */
#include "Tests/Runtime/Platform/iOS/TouchTestSupport.h"

#include <cstring>

namespace
{
using appkit::TouchPhase;
// The phase numbers found in published records, as opposed to the platform's TouchPhase that Send
// takes.
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kStationary = 2;
constexpr int32_t kEnded = 3;
constexpr int32_t kCancelled = 4;

TEST(TouchRecordTest, LayoutIsTheSixtyEightBytesScriptsRead)
{
    TouchRecord record;
    record.fingerId = 7;
    record.position = Vector2f(1.5f, 2.5f);
    record.phase = kEnded;
    record.azimuthAngle = 9.0f;
    // Read as raw bytes, so a moved field fails here even where code that uses its name still
    // compiles. The position starts at 4, which puts y at 8, and the azimuth fills the last four
    // bytes, 64 to 67.
    unsigned char bytes[68];
    std::memcpy(bytes, &record, sizeof(bytes));
    int32_t finger;
    float y;
    int32_t phase;
    float azimuth;
    std::memcpy(&finger, bytes + 0, 4);
    std::memcpy(&y, bytes + 8, 4);
    std::memcpy(&phase, bytes + 36, 4);
    std::memcpy(&azimuth, bytes + 64, 4);
    EXPECT_EQ(finger, 7);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(phase, kEnded);
    EXPECT_EQ(azimuth, 9.0f);
}

using TouchTrackerTest = TouchTest;

TEST_F(TouchTrackerTest, ATapBetweenTwoFramesIsPublishedAsBeganThenEnded)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 10.0f, 20.0f, 1.0);
    Send(finger, TouchPhase::kEnded, 12.0f, 20.0f, 1.01);

    // Both events came before this frame, so the end is held back for the next one; otherwise the
    // touch would never be seen to begin. The position already is that of the lift: 12 * 640 / 320
    // = 24.
    auto first = Frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, kBegan);
    EXPECT_EQ(first[0].position.x, kWidth * 12.0f / 320.0f); // the latest position
    auto second = Frame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].fingerId, first[0].fingerId);
    EXPECT_EQ(second[0].phase, kEnded);
    EXPECT_EQ(second[0].positionDelta, Vector2f());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTrackerTest, BeganThenMovedInOneFrameIsBeganWithTheSummedDelta)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Send(finger, TouchPhase::kMoved, 20.0f, 10.0f, 1.005);
    Send(finger, TouchPhase::kMoved, 30.0f, 10.0f, 1.010);
    // The phase stays at began although two moves followed, and their steps of 10 points each are
    // added up. The raw position stays in points, hence 30 beside 60.
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kBegan);
    EXPECT_FLOAT_EQ(touches[0].position.x, 60.0f);
    EXPECT_FLOAT_EQ(touches[0].positionDelta.x, 40.0f); // 20 points, two pixels each
    EXPECT_FLOAT_EQ(touches[0].positionDelta.y, 0.0f);
    EXPECT_FLOAT_EQ(touches[0].rawPosition.x, 30.0f);
}

TEST_F(TouchTrackerTest, ATouchWithoutEventsIsStationaryWithItsTimeDeltaKept)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Frame();
    Send(finger, TouchPhase::kMoved, 15.0f, 10.0f, 1.25);
    auto moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, kMoved);
    EXPECT_FLOAT_EQ(moved[0].timeDelta, 0.25f);

    // With no event since the last frame, the position delta is cleared but the time delta still
    // holds 1.25 - 1.0.
    auto still = Frame();
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].phase, kStationary);
    EXPECT_EQ(still[0].positionDelta, Vector2f());
    EXPECT_FLOAT_EQ(still[0].timeDelta, 0.25f);
}

TEST_F(TouchTrackerTest, TimeDeltasStayExactAfterHoursOfUptime)
{
    // Forty hours of uptime: a float keeps only steps of 16 ms there.
    const double uptime = 40.0 * 3600.0;
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 10.0f, 10.0f, uptime);
    Frame();
    // The difference has to be taken in double and narrowed afterwards: as floats, 144000.004
    // rounds to 144000 and the delta would be 0.
    Send(finger, TouchPhase::kMoved, 11.0f, 10.0f, uptime + 0.004);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].timeDelta, 0.004f, 1e-6f);
}

TEST_F(TouchTrackerTest, ScreenPositionsCountFromTheBottomLeft)
{
    struct Case
    {
        float x, y, expectedX, expectedY;
    };
    // The y axis is turned over: 120 points from the top are 240 pixels, and 960 - 240 = 720 is
    // three quarters of the height.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, kHeight},
        {320.0f, 480.0f, kWidth, 0.0f},
        {160.0f, 120.0f, kWidth / 2.0f, kHeight * 0.75f},
    };
    for (const Case& c : cases)
    {
        auto finger = Finger();
        Send(finger, TouchPhase::kBegan, c.x, c.y, 1.0);
        auto touches = Frame();
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_FLOAT_EQ(touches[0].position.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(touches[0].position.y, c.expectedY) << c.x << "," << c.y;
        Send(finger, TouchPhase::kEnded, c.x, c.y, 1.1);
        // The first frame publishes the end and the second finds nothing left, so the next case
        // can expect exactly one touch.
        Frame();
        Frame();
    }
}

TEST_F(TouchTrackerTest, RegisteredViewsAreIgnoredOrMeasuredInTheMainView)
{
    ShellCallbacks callbacks;
    // The lambda captures nothing, so the view reaches it through a static.
    static appkit::View* s_Main = nullptr;
    s_Main = &m_View;
    callbacks.mainView = [] { return s_Main; };
    SetShellCallbacks(callbacks);

    // Mode 0 makes the tracker skip the view's touches; mode 1 takes them, measured in the main
    // view.
    SetViewTouchProcessing(&m_OtherView, 0);
    Send(Finger(&m_OtherView), TouchPhase::kBegan, 150.0f, 150.0f, 1.0);
    EXPECT_TRUE(Frame().empty());

    SetViewTouchProcessing(&m_OtherView, 1);
    Send(Finger(&m_OtherView), TouchPhase::kBegan, 160.0f, 240.0f, 1.1);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    // In the 100-point view's own space this would be (60, 140).
    EXPECT_EQ(touches[0].rawPosition, Vector2f(160.0f, 240.0f));
    EXPECT_FLOAT_EQ(touches[0].position.x, kWidth / 2.0f);
}

TEST_F(TouchTrackerTest, ATouchOutsideEveryViewIsIgnored)
{
    auto stray = Finger();
    // Cleared by hand, because Finger() replaces null with the main view.
    stray->view = nullptr;
    Send(stray, TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTrackerTest, The129thTouchIsRefusedAndTheOthersStay)
{
    std::vector<appkit::TouchRef> fingers;
    // Runs one past the limit on purpose. All fingers stay in m_Down, so none of the earlier ones
    // may be taken for stale while the later ones land.
    for (uint32_t i = 0; i <= kMaxTouches; ++i)
    {
        fingers.push_back(Finger());
        Send(fingers.back(), TouchPhase::kBegan, float(i), 10.0f, 1.0);
    }
    EXPECT_EQ(ErrorsLogged("Out of free touches!"), 1u);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), kMaxTouches);
    EXPECT_EQ(touches.back().fingerId, int32_t(kMaxTouches - 1));
    EXPECT_EQ(ErrorsLogged("Stale touch detected!"), 0u);
}

TEST_F(TouchTrackerTest, AFingerIdIsFreeAgainOnceItsEndWasPublished)
{
    auto first = Finger();
    auto second = Finger();
    Send(first, TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Send(second, TouchPhase::kBegan, 20.0f, 10.0f, 1.0);
    Frame();
    Send(first, TouchPhase::kEnded, 10.0f, 10.0f, 1.1);
    auto third = Finger();
    Send(third, TouchPhase::kBegan, 30.0f, 10.0f, 1.1); // slot 0 still holds the ending touch
    auto ending = Frame();
    ASSERT_EQ(ending.size(), 3u);
    EXPECT_EQ(ending[0].phase, kEnded);
    EXPECT_EQ(ending[2].fingerId, 2);

    auto fourth = Finger();
    // The end in slot 0 has been published by the frame above, so this finger gets id 0 again
    // while second and third keep 1 and 2.
    Send(fourth, TouchPhase::kBegan, 40.0f, 10.0f, 1.2);
    auto after = Frame();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].fingerId, 0);
    EXPECT_EQ(after[0].phase, kBegan);
}

TEST_F(TouchTrackerTest, ATouchTheSystemForgotIsCancelledAsStale)
{
    auto lost = Finger();
    Send(lost, TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Frame();
    m_Down.clear(); // the system no longer lists it, and sends no end
    Send(Finger(), TouchPhase::kBegan, 20.0f, 10.0f, 1.1);
    // The error is there before any frame runs: the comparison with the touches still down is made
    // when an event arrives. The cancelled touch is then published once and is gone in the
    // following frame.
    EXPECT_EQ(ErrorsLogged("Stale touch detected!"), 1u);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, kCancelled);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(TouchTrackerTest, GetTouchAnswersOnlyBelowTheCount)
{
    Send(Finger(), TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Frame();
    TouchRecord record;
    EXPECT_TRUE(GetTouch(0, record));
    EXPECT_FALSE(GetTouch(GetTouchCount(), record));
    // The largest index must be refused as well, not wrap round to a valid slot.
    EXPECT_FALSE(GetTouch(0xffffffffu, record));
}

TEST_F(TouchTrackerTest, AccelerationSamplesOfOneFrameAreCappedAndStartWithNoDelta)
{
    // One sample over the limit: 0 to 119 are listed, while number 120 is left out of the list.
    for (int i = 0; i < 121; ++i)
        QueueAccelerationEvent(float(i), 0.0f, -1.0f, 5.0 + 0.01 * i);
    ASSERT_EQ(GetAccelerationEventCount(), kMaxAccelerationEventsPerFrame);
    EXPECT_EQ(GetAccelerationEvent(0).deltaTime, 0.0f);
    EXPECT_NEAR(GetAccelerationEvent(1).deltaTime, 0.01f, 1e-6f);
    EXPECT_EQ(GetAccelerationEvent(119).x, 119.0f);
    EXPECT_EQ(GetAcceleration().x, 120.0f); // the dropped sample is still the current value

    Frame();
    QueueAccelerationEvent(1.0f, 2.0f, 3.0f, 7.0);
    EXPECT_EQ(GetAccelerationEventCount(), 1u); // a new frame starts a new list

    // The next sample is stamped 2.0, before the 7.0 above; a time kept across the restart would
    // give a delta of -5.
    ShutdownTouchInput();
    InitTouchInput();
    QueueAccelerationEvent(1.0f, 2.0f, 3.0f, 2.0);
    EXPECT_EQ(GetAccelerationEvent(0).deltaTime, 0.0f) << "no delta to a sample before the restart";
}

TEST_F(TouchTrackerTest, ResetDropsEveryTouchWithoutAnEnd)
{
    Send(Finger(), TouchPhase::kBegan, 10.0f, 10.0f, 1.0);
    Frame();
    // Unlike a lift or a stale touch, a reset publishes no last phase: the count is zero at once.
    ResetTouches();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_TRUE(Frame().empty());
}
} // namespace
