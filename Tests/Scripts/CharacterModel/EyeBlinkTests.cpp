/*
 * Plays an eye blink motion through chosen clock times and compares its state and both eye
 * parameters with expected values. Most tests first schedule a blink, put a fixed due time in
 * place of the random one, then run a table of steps in rising clock order on the same blink
 * object. The others check the spread of the random schedule and the override of the model clock.
 */
#include "Tests/Scripts/CharacterModel/MotionFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using calvex::Ref;
using Puppet::EyeBlinkMotion;

class EyeBlink : public MotionFixture
{
protected:
    void SetUp() override
    {
        MotionFixture::SetUp();
        blink = calvex::New<EyeBlinkMotion>();
    }
    struct Step
    {
        int64_t clock;
        int32_t state;
        float eye;
    };
    // Each step continues from the state the step before it left, so the rows of a table cannot be
    // reordered.
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.clock);
            At(step.clock);
            blink->UpdateParam(model);
            EXPECT_EQ(blink->state, step.state);
            EXPECT_NEAR(Param(Puppet::kEyeOpenLeftId), step.eye, 1e-6f);
            EXPECT_NEAR(Param(Puppet::kEyeOpenRightId), step.eye, 1e-6f);
        }
    }
    // The first update, which only schedules and writes the eyes open; then
    // the blink is due after 'due'.
    void ScheduleAt(int64_t clock, int64_t due, float open = 1.0f)
    {
        Run({{clock, EyeBlinkMotion::kWaiting, open}});
        EXPECT_GE(blink->nextBlinkTime, clock);
        // The wait is below 2 × interval − 1; with an interval of 4000 the longest is 7998 ms.
        EXPECT_LT(blink->nextBlinkTime, clock + 2 * 4000 - 1);
        blink->nextBlinkTime = due;
    }

    Ref<EyeBlinkMotion> blink;
};

TEST_F(EyeBlink, ABlinkClosesStaysShutAndOpensOnTheClock)
{
    ScheduleAt(0, 1000);
    // The blink starts once the clock is past the due time: 1000 still waits, 1001 closes. Closing
    // takes 100 ms, staying shut 50 and opening 150, so 1051 is half closed and 1226, 75 ms into
    // opening, is half open.
    Run({
        {1000, EyeBlinkMotion::kWaiting, 1.0f},
        {1001, EyeBlinkMotion::kClosing, 1.0f},
        {1051, EyeBlinkMotion::kClosing, 0.5f},
        {1101, EyeBlinkMotion::kClosed, 0.0f},
        {1126, EyeBlinkMotion::kClosed, 0.0f},
        {1151, EyeBlinkMotion::kOpening, 0.0f},
        {1226, EyeBlinkMotion::kOpening, 0.5f},
        {1301, EyeBlinkMotion::kWaiting, 1.0f},
    });
    EXPECT_GE(blink->nextBlinkTime, 1301);
}

TEST_F(EyeBlink, ALongFrameMakesOneStateChangeAtATime)
{
    ScheduleAt(0, 0);
    // Each phase is timed from the update that entered it, so time left over from a long frame is
    // not carried into the next phase.
    Run({
        {10, EyeBlinkMotion::kClosing, 1.0f},
        {100000, EyeBlinkMotion::kClosed, 0.0f},
        {200000, EyeBlinkMotion::kOpening, 0.0f},
        {300000, EyeBlinkMotion::kWaiting, 1.0f},
    });
}

TEST_F(EyeBlink, SetDurationsAndNegatedValuesAreWritten)
{
    blink->closeIfZero = false;
    blink->SetEyeMotion(200, 10, 100);
    ScheduleAt(0, 0, -1.0f);
    // Closing now takes 200 ms: at 51 the eye has closed by 50 / 200, which leaves 0.75, written
    // negated. At 236 it is 25 / 100 open.
    Run({
        {1, EyeBlinkMotion::kClosing, -1.0f},
        {51, EyeBlinkMotion::kClosing, -0.75f},
        {201, EyeBlinkMotion::kClosed, 0.0f},
        {211, EyeBlinkMotion::kOpening, 0.0f},
        {236, EyeBlinkMotion::kOpening, -0.25f},
    });
}

TEST_F(EyeBlink, TheNextBlinkFallsWithinTwiceTheInterval)
{
    At(500);
    blink->SetInterval(1);
    // An interval of 1 leaves 2 × 1 − 1 = 1 possible offset, which is 0.
    EXPECT_EQ(blink->CalcNextBlink(), 500);
    blink->SetInterval(100);
    for (int i = 0; i < 50; ++i)
    {
        const int64_t next = blink->CalcNextBlink();
        EXPECT_GE(next, 500);
        EXPECT_LT(next, 500 + 199);
    }
}

TEST_F(EyeBlink, TheClockOverrideReplacesTheStopwatchUntilCleared)
{
    At(123456789012LL);
    EXPECT_EQ(Puppet::ModelClock::GetTimeMillis(), 123456789012LL);
    Puppet::ModelClock::SetOverride(Puppet::ModelClock::kNoOverride);
    const int64_t first = Puppet::ModelClock::GetTimeMillis();
    // The overridden time is nearly four years in milliseconds, far above what the stopwatch is
    // expected to read.
    EXPECT_LT(first, 123456789012LL);
    EXPECT_GE(Puppet::ModelClock::GetTimeMillis(), first);
}
} // namespace
