#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Input/VirtualClock.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The three stored settings as a file holds them.
struct StoredTime
{
    float fixedTimestep = 0.02f;
    float maximumTimestep = 1.0f / 3.0f;
    float timeScale = 1.0f;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fixedTimestep, "Fixed Timestep");
        transfer.Transfer(maximumTimestep, "Maximum Allowed Timestep");
        transfer.Transfer(timeScale, "m_TimeScale");
    }
};

struct StoredWithoutScale
{
    float fixedTimestep = 0.04f;
    float maximumTimestep = 0.5f;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fixedTimestep, "Fixed Timestep");
        transfer.Transfer(maximumTimestep, "Maximum Allowed Timestep");
    }
};

class TimeManagerTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }

    void TearDown() override
    {
        for (TimeManager* time : m_Produced)
            DestroyObjectInstance(time);
        FreshObjectRegistry::TearDown();
    }

    // A manager loaded from the given settings, then reset for play at the clock's time,
    // as the player's first level load does.
    TimeManager& Load(const StoredTime& stored = StoredTime())
    {
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Produced.push_back(time);
        StoredTime copy = stored;
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*time, WriteToBytes(copy)));
        time->CheckConsistency();
        time->AfterLoad(0);
        time->ResetTime(true);
        return *time;
    }

    // One pass of the player loop at monotonic time now: the update, then the fixed steps
    // (given up after many more than any frame may run, so a loop that never ends fails).
    int32_t Frame(TimeManager& time, double now)
    {
        m_Clock.Set(now);
        time.Update();
        int32_t steps = 0;
        while (steps < 100000 && time.StepFixedTime())
        {
            EXPECT_TRUE(time.IsInsideFixedStep());
            EXPECT_EQ(time.GetCurTime(), time.GetFixedTime()) << "a fixed step reads the fixed clock";
            ++steps;
        }
        EXPECT_FALSE(time.IsInsideFixedStep());
        EXPECT_EQ(time.GetCurTime(), time.GetFrameTime()) << "after the steps the frame clock is active";
        return steps;
    }

    VirtualClock m_Clock{100.0};
    std::vector<TimeManager*> m_Produced;
};

TEST_F(TimeManagerTest, ResetStartsAtZeroAndTheFirstFrameOnlyCounts)
{
    TimeManager& time = Load();
    EXPECT_EQ(time.GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(time.GetInvDeltaTime(), 50.0f);
    EXPECT_EQ(time.GetFrameCount(), 0);

    EXPECT_EQ(Frame(time, 100.7), 1) << "the first fixed step after a reset runs at fixed time 0";
    EXPECT_EQ(time.GetFixedTime(), 0.0);
    EXPECT_EQ(time.GetCurTime(), 0.0);
    EXPECT_EQ(time.GetFrameCount(), 1);
    EXPECT_EQ(time.GetRenderFrameCount(), 1);
    EXPECT_NEAR(time.GetUnscaledTime(), 0.7, 1e-12);

    EXPECT_EQ(Frame(time, 105.0), 1) << "a step whose time equals the frame time runs in that frame";
    EXPECT_EQ(time.GetCurTime(), double(0.02f)) << "a 0.02 s step, not the 4.3 s that passed";
    EXPECT_EQ(time.GetFixedTime(), double(0.02f));
    EXPECT_NEAR(time.GetUnscaledDeltaTime(), 4.3, 1e-12);
    EXPECT_NEAR(time.GetRealtimeSinceStartup(), 5.0, 1e-12);
}

// Frames at the given monotonic times after the two start frames; each row gives
// the frame's expected time, delta, smoothed delta and fixed-step count.
struct FrameCase
{
    double now;
    double time;
    float delta;
    float smoothDelta;
    int32_t fixedSteps;
};

TEST_F(TimeManagerTest, FrameSequenceAtTimeScaleOne)
{
    TimeManager& time = Load();
    Frame(time, 100.0);
    Frame(time, 100.5); // time 0.02; zero time now 100.48
    const double third = double(1.0f / 3.0f);
    const FrameCase frames[] = {
        // Exactly now minus zero time; the smoothing restarted after the pause step.
        {100.53, 0.05, 0.03f, 0.03f, 1},
        // A 2 s stall is cut to the maximum step, and 17 fixed steps catch up (0.06 .. 0.38).
        {102.53, 0.05 + third, float(third), 0.03f * 4 / 9 + float(third) * 5 / 9, 17},
        // No time passed: the smallest step.
        {102.53, 0.05 + third + 1e-5, 1e-5f, -1.0f, 0},
        // The stall's lost time does not come back: measured from the previous frame's end.
        {102.54, 0.06 + third + 1e-5, 0.01f, -1.0f, 0},
    };
    for (const FrameCase& f : frames)
    {
        SCOPED_TRACE(f.now);
        EXPECT_EQ(Frame(time, f.now), f.fixedSteps);
        EXPECT_NEAR(time.GetCurTime(), f.time, 1e-9);
        EXPECT_NEAR(time.GetDeltaTime(), f.delta, 1e-7f);
        if (f.smoothDelta >= 0.0f)
        {
            EXPECT_NEAR(time.GetSmoothDeltaTime(), f.smoothDelta, 1e-6f);
        }
        if (f.delta > 1e-4f)
        {
            EXPECT_FLOAT_EQ(time.GetInvDeltaTime(), 1.0f / time.GetDeltaTime());
        }
    }
}

TEST_F(TimeManagerTest, TimeScaleScalesEveryKindOfStep)
{
    const struct
    {
        float scale;
        int32_t stepsAfterStall;
    } scales[] = {{0.0f, 0}, {0.5f, 8}, {2.0f, 17}}; // 33 are due at 2, more than a frame runs
    for (const auto& s : scales)
    {
        SCOPED_TRACE(s.scale);
        StoredTime stored;
        stored.timeScale = s.scale;
        TimeManager& time = Load(stored);
        m_Clock.Set(100.0);
        time.ResetTime(true);
        EXPECT_EQ(Frame(time, 100.0), 1) << "the step after a reset runs at any scale";
        Frame(time, 100.5);
        EXPECT_EQ(time.GetCurTime(), double(s.scale * 0.02f)) << "the pause step is scaled";
        double expected = time.GetCurTime();

        Frame(time, 100.535);
        expected += s.scale * float((100.535 - (100.5 - expected)) - expected);
        EXPECT_EQ(time.GetCurTime(), expected) << "the scaled advance is rounded to single precision";

        const int32_t steps = Frame(time, 110.0);
        expected += s.scale * (1.0f / 3.0f);
        EXPECT_EQ(time.GetCurTime(), expected);
        EXPECT_EQ(steps, s.stepsAfterStall);

        Frame(time, 110.0);
        expected += s.scale * 1e-5f;
        EXPECT_EQ(time.GetCurTime(), expected);
        if (s.scale == 0.0f)
        {
            EXPECT_EQ(time.GetDeltaTime(), 0.0f);
            EXPECT_EQ(time.GetInvDeltaTime(), 1.0f);
            EXPECT_LT(time.GetSmoothDeltaTime(), 0.01f);
        }
    }
}

TEST_F(TimeManagerTest, FixedStepsCatchUpWithTheFrameClock)
{
    TimeManager& time = Load();
    Frame(time, 100.0);
    Frame(time, 100.5); // frame 0.02, fixed 0.02
    const struct
    {
        double now;
        int32_t steps;
    } frames[] = {{100.53, 1}, {100.58, 3}, {100.581, 0}, {100.6, 1}};
    // Frame times 0.05, 0.10, 0.101, 0.12: fixed steps to 0.04, then 0.06 0.08 0.10, none, 0.12.
    for (const auto& f : frames)
        EXPECT_EQ(Frame(time, f.now), f.steps) << f.now;
    EXPECT_NEAR(time.GetFixedTime(), 0.12, 1e-6);
}

TEST_F(TimeManagerTest, PauseAndLevelLoadStepOverTheTimeThatPassed)
{
    TimeManager& time = Load();
    Frame(time, 100.0);
    Frame(time, 100.5);
    Frame(time, 100.53);
    const double before = time.GetCurTime();

    time.MarkFirstFrameAfterPause();
    Frame(time, 160.0);
    EXPECT_NEAR(time.GetCurTime() - before, 0.02, 1e-7) << "a minute paused is one short step";
    Frame(time, 160.01);
    EXPECT_NEAR(time.GetDeltaTime(), 0.01f, 1e-6f);
    EXPECT_NEAR(time.GetSmoothDeltaTime(), 0.01f, 1e-6f) << "the smoothing restarts after a pause";

    const double loadedAt = time.GetCurTime();
    time.OnLevelLoaded();
    EXPECT_NEAR(time.GetTimeSinceLevelLoad(), 0.0, 1e-12);
    Frame(time, 170.0);
    EXPECT_EQ(time.GetCurTime(), loadedAt) << "the frame after a level load does not advance";
    Frame(time, 175.0);
    EXPECT_NEAR(time.GetTimeSinceLevelLoad(), 0.02, 1e-7);
}

TEST_F(TimeManagerTest, StoredSettingsAreKeptInRange)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float third = 1.0f / 3.0f;
    const struct
    {
        StoredTime stored;
        float fixed;
        float maximum;
        float scale;
        int warnings; // one per setting that was not a finite number
    } cases[] = {
        {{0.0f, 0.5f, 1.0f}, 0.0001f, 0.5f, 1.0f, 0},  {{20.0f, 0.5f, 1.0f}, 10.0f, 10.0f, 1.0f, 0},
        {{0.02f, 0.01f, 1.0f}, 0.02f, 0.02f, 1.0f, 0}, {{0.05f, 0.1f, 1.0f}, 0.05f, 0.1f, 1.0f, 0},
        {{nan, 0.5f, 1.0f}, 0.02f, 0.5f, 1.0f, 1},     {{-inf, 0.01f, 1.0f}, 0.02f, 0.02f, 1.0f, 1},
        {{0.05f, inf, 1.0f}, 0.05f, third, 1.0f, 1},   {{0.5f, nan, 2.0f}, 0.5f, 0.5f, 2.0f, 1},
        {{0.02f, 0.5f, nan}, 0.02f, 0.5f, 1.0f, 1},    {{0.02f, 0.5f, -inf}, 0.02f, 0.5f, 1.0f, 1},
        {{inf, -inf, nan}, 0.02f, third, 1.0f, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored.fixedTimestep << " " << c.stored.maximumTimestep << " "
                                        << c.stored.timeScale);
        PrintedLogCapture log;
        TimeManager& time = Load(c.stored);
        EXPECT_EQ(time.GetFixedDeltaTime(), c.fixed);
        EXPECT_EQ(time.GetMaximumDeltaTime(), c.maximum);
        EXPECT_EQ(time.GetTimeScale(), c.scale);
        EXPECT_FLOAT_EQ(time.GetFixedClock().inverseDelta, 1.0f / c.fixed);
        EXPECT_EQ(time.GetFixedClock().smoothDelta, c.fixed);
        EXPECT_EQ(log.Count("not a finite number; using its default"), c.warnings);
    }
}

// A frame runs at most the maximum timestep over the fixed timestep (rounded up)
// fixed steps, even when the frame clock ran far ahead: at a time scale above 1
// or one so large that the fixed clock could never catch up. The rest is caught
// up in later frames.
TEST_F(TimeManagerTest, FixedStepsPerFrameAreBoundedWhateverTheClocksSay)
{
    const struct
    {
        StoredTime stored;
        int32_t mostSteps;
        int32_t stepsInTheStall;
        int32_t stepsAfterTheStall; // in a 0.01 s frame
    } cases[] = {
        {{0.02f, 1.0f / 3.0f, 1.0f}, 17, 16, 1},
        {{0.02f, 1.0f / 3.0f, 2.0f}, 17, 17, 17}, // 34 steps due: the rest is left to the next frame
        {{0.0625f, 0.25f, 1e30f}, 4, 4, 4},       // an exact quotient
        {{0.0625f, 0.3f, 1e30f}, 5, 5, 5},        // 4.8 rounded up
        {{0.0001f, 0.0001f, 3e38f}, 1, 1, 1},     // the largest time scale, one step a frame
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.timeScale);
        TimeManager& time = Load(c.stored);
        EXPECT_EQ(time.GetMaximumFixedStepsPerFrame(), c.mostSteps);
        Frame(time, 100.0);
        Frame(time, 100.5);
        EXPECT_EQ(Frame(time, 110.0), c.stepsInTheStall) << "a stall";
        EXPECT_EQ(Frame(time, 110.01), c.stepsAfterTheStall);
        EXPECT_LE(Frame(time, 110.01), c.mostSteps) << "no time passed";
    }
}

TEST_F(TimeManagerTest, StoredFormIsThreeFloatsInEveryPass)
{
    TimeManager& time = Load();
    time.Reset();
    dynamic_array<uint8_t> bytes = WriteToBytes(time);
    ASSERT_EQ(bytes.size(), 12u);
    uint32_t maximumBits;
    std::memcpy(&maximumBits, bytes.data() + 4, 4);
    EXPECT_EQ(maximumBits, 0x3EAAAAABu) << "one third exactly as a float";

    StoredTime stored{0.01f, 0.25f, 1.5f};
    dynamic_array<uint8_t> stream = WriteToBytes(stored);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "TimeManager", tree, 0);
    ReverseByTree(tree.Root(), stream, 0);
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(time, stream));
    EXPECT_EQ(time.GetFixedDeltaTime(), 0.01f);
    EXPECT_EQ(time.GetMaximumDeltaTime(), 0.25f);
    EXPECT_EQ(time.GetTimeScale(), 1.5f);

    // Data stored without the time scale keeps the value the manager has.
    StoredWithoutScale partial;
    TypeTree partialTree(kMemTypeTree);
    GenerateTypeTree(partial, "TimeManager", partialTree, 0);
    ASSERT_TRUE(ReadTolerantFromBytes(time, "TimeManager", partialTree, WriteToBytes(partial)));
    EXPECT_EQ(time.GetFixedDeltaTime(), 0.04f);
    EXPECT_EQ(time.GetMaximumDeltaTime(), 0.5f);
    EXPECT_EQ(time.GetTimeScale(), 1.5f);
}
} // namespace
