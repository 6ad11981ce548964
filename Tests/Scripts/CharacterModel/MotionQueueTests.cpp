/*
 * Plays motions through a queue at chosen clock times and checks what they write, when they fade
 * and when their entries go. The queue tests use probes, which record the weight they are given,
 * and the playback tests use parsed motions and read the model's parameters. A motion's time
 * starts at its first update and not at StartMotion, so most tests update at 0 before they move
 * the clock on. UpdateParam returns true when an entry was there to process, even if that same
 * update removed it.
 */
#include "Tests/Scripts/CharacterModel/MotionFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/MotionQueueEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::MotionQueueEntry;

class MotionQueueTest : public MotionFixture
{
protected:
    // The fade times are set explicitly, so the expected numbers do not rest on a motion's own
    // defaults.
    Ref<ProbeMotion> Probe(int32_t duration, int32_t fadeIn = 1000, int32_t fadeOut = 1000)
    {
        Ref<ProbeMotion> probe = calvex::New<ProbeMotion>(duration);
        probe->SetFadeIn(fadeIn);
        probe->SetFadeOut(fadeOut);
        return probe;
    }
    bool UpdateAt(int64_t millis)
    {
        At(millis);
        return queue->UpdateParam(model);
    }
    Ref<MotionQueueEntry> Entry(int32_t index) { return queue->entries->At(index); }
};

// The ease is 0.5 - 0.5 cos(pi x), with x the faded part. At 250 ms x is 0.25 and the ease 0.1464,
// which the motion's weight of 0.5 halves to 0.0732.
TEST_F(MotionQueueTest, FadeWeightsFollowTheEaseCurvesByClock)
{
    struct Case
    {
        int64_t clock;
        float weight;
    };
    // Duration 3000, fades of 1000 and a weight of 0.5, started at 0.
    const std::vector<Case> cases = {{0, 0.0f},    {250, 0.0732233f}, {500, 0.25f},       {1000, 0.5f},
                                     {2000, 0.5f}, {2500, 0.25f},     {2750, 0.0732233f}, {3000, 0.0f}};
    const Ref<ProbeMotion> probe = Probe(3000);
    probe->SetWeight(0.5f);
    queue->StartMotion(probe, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clock);
        EXPECT_TRUE(UpdateAt(c.clock));
        EXPECT_NEAR(probe->lastFadeWeight, c.weight, 1e-6f);
    }
    EXPECT_EQ(queue->GetEntryCount(), 1);
    // The end itself still belongs to the motion: the entry plays at 3000 with weight 0 and is
    // removed at 3001.
    EXPECT_TRUE(UpdateAt(3001));
    EXPECT_EQ(queue->GetEntryCount(), 0);
    EXPECT_FALSE(UpdateAt(3002));
}

TEST_F(MotionQueueTest, ZeroFadeTimesGiveFullWeight)
{
    const Ref<ProbeMotion> probe = Probe(-1, 0, 0);
    queue->StartMotion(probe, false);
    UpdateAt(0);
    EXPECT_EQ(probe->lastFadeWeight, 1.0f);
    // The second start ends the first motion at 0 + 0 ms, which is the current clock. The first
    // still gets this frame, and its fade-out of 0 must count as full weight.
    queue->StartMotion(Probe(-1), false);
    UpdateAt(0);
    EXPECT_EQ(probe->lastFadeWeight, 1.0f);
}

// A start gives the earlier entries an end at the clock plus their own fade-out, here 2000 + 1000.
// The start at 2500 would put the first entry's end at 3500, so it keeps 3000, while the second
// entry gets 3500.
TEST_F(MotionQueueTest, AStartFadesOutTheEntriesBeforeIt)
{
    const Ref<ProbeMotion> first = Probe(10000);
    const int32_t firstNumber = queue->StartMotion(first, true);
    UpdateAt(0);
    At(2000);
    const int32_t secondNumber = queue->StartMotion(Probe(10000), false);
    EXPECT_EQ(secondNumber, firstNumber + 1);
    EXPECT_EQ(Entry(0)->GetEndMillis(), 3000);
    // An earlier end stays.
    At(2500);
    queue->StartMotion(Probe(10000), false);
    EXPECT_EQ(Entry(0)->GetEndMillis(), 3000);
    EXPECT_EQ(Entry(1)->GetEndMillis(), 3500);
    UpdateAt(3000);
    EXPECT_EQ(queue->GetEntryCount(), 3);
    UpdateAt(3001);
    EXPECT_EQ(queue->GetEntryCount(), 2);
    EXPECT_EQ(Entry(0)->GetSerial(), secondNumber);
}

TEST_F(MotionQueueTest, ANullMotionGivesMinusOneAndStillFadesOutTheOthers)
{
    queue->StartMotion(Probe(-1), false);
    UpdateAt(0);
    At(1000);
    // No entry is added for the null motion, but the running one gets its end at 1000 + 1000.
    EXPECT_EQ(queue->StartMotion(Ref<Puppet::PuppetMotion>(), false), -1);
    EXPECT_EQ(queue->GetEntryCount(), 1);
    EXPECT_EQ(Entry(0)->GetEndMillis(), 2000);
}

TEST_F(MotionQueueTest, AnEndlessMotionRunsUntilStopped)
{
    queue->StartMotion(Probe(-1), false);
    for (int64_t clock : {0LL, 1000000000LL})
    {
        // A duration of -1 sets no end, so even a clock of a billion milliseconds leaves the entry
        // in place.
        EXPECT_TRUE(UpdateAt(clock));
        EXPECT_FALSE(queue->IsFinished());
    }
    queue->StopAllMotions();
    EXPECT_TRUE(queue->IsFinished());
    EXPECT_FALSE(UpdateAt(1000000001LL));
}

TEST_F(MotionQueueTest, AnEntryThatRaisesIsLoggedOnceAndFinished)
{
    const Ref<ProbeMotion> failing = Probe(-1);
    failing->raises = true;
    const Ref<ProbeMotion> after = Probe(-1);
    queue->StartMotion(failing, false);
    // Added straight to the list because StartMotion would also give the failing entry an end, and
    // its removal must come from the raise alone.
    queue->entries->Add(calvex::New<MotionQueueEntry>(Ref<Puppet::PuppetMotion>(after)));
    // The exception must not leave UpdateParam, and the entry after the failing one must still get
    // its frame in the same update.
    std::string raised = Raised([&] { EXPECT_TRUE(UpdateAt(0)); });
    EXPECT_EQ(raised, "<nothing raised>");
    EXPECT_EQ(after->frames, 1);
    EXPECT_EQ(queue->GetEntryCount(), 1);
    // A second update shows that the failed entry is gone: its frame count and its log line both
    // stay at one.
    UpdateAt(10);
    EXPECT_EQ(failing->frames, 1);
    EXPECT_EQ(LogsContaining("probe failed").size(), 1u);
}

TEST_F(MotionQueueTest, TheDebugFlagLogsStartsFadeOutsAndRemovals)
{
    // The second start sets the first entry's end from the clock: the test's, not the process's stopwatch.
    At(0);
    queue->StartMotion(Probe(100), false);
    EXPECT_TRUE(LogsContaining("Motion queue").empty());
    queue->SetMotionDebugMode(true);
    // The fade-out line is written before the new entry is added and the start line after it,
    // hence the counts of 1 and 2. Serials rise by one, so the first motion is second - 1.
    const int32_t second = queue->StartMotion(Probe(100), false);
    const std::string number = std::to_string(second);
    EXPECT_EQ(LogsContaining("(2 entries): started motion " + number).size(), 1u);
    EXPECT_EQ(LogsContaining("(1 entries): motion " + std::to_string(second - 1) + " fades out").size(), 1u);
    UpdateAt(0);
    // Both motions are past their ends by now, and the second is the last to go, which leaves 0
    // entries.
    UpdateAt(2000);
    EXPECT_EQ(LogsContaining("(0 entries left): motion " + number + " finished").size(), 1u);
}

class KeyframePlayback : public MotionQueueTest
{
protected:
    // Plays the motion from clock 0 and returns the named parameter at the clock.
    float PlayedAt(const Ref<Puppet::KeyframeMotion>& motion, int64_t clock, const char* name)
    {
        queue->StartMotion(motion, false);
        // Fixes the motion's start at 0; with one update alone the motion would start at the given
        // clock and play its first frame.
        UpdateAt(0);
        UpdateAt(clock);
        return Param(name);
    }
};

TEST_F(KeyframePlayback, ValueLinesBlendByFrameFractionAndWeight)
{
    struct Case
    {
        const char* text;
        int64_t clock;
        const char* param;
        float expected;
    };
    // At 10 frames per second, 50 ms is frame 0.5. The step from 0 to 1 is the whole range of
    // "unit", so the old value holds, but a tenth of the range of "ten", so it blends to 0.5.
    // Eight values last 800 ms, which keeps the motion running at 500. An own fade-in of 500 is
    // half done at 250, giving 4. Visibility ignores both the fade and the blend: 0.25 stays,
    // where blending would give 0.5.
    const std::vector<Case> cases = {
        // A step over 0.4 of the range is a jump, not blended.
        {"$fps=10\n$fadein=0\n$fadeout=0\nunit=0,1,1", 50, "unit", 0.0f},
        {"$fps=10\n$fadein=0\n$fadeout=0\nten=0,1,1", 50, "ten", 0.5f},
        {"$fps=10\n$fadein=0\n$fadeout=0\nten=0,1,1", 150, "ten", 1.0f},
        // Half faded in: half way from the current value.
        {"$fps=10\n$fadeout=0\nten=8,8,8,8,8,8,8,8", 500, "ten", 4.0f},
        // An own fade-in of 0 plays at full weight; one of -1 uses the motion's.
        {"$fps=10\n$fadeout=0\n$fadein:ten=0\nten=8,8,8,8,8,8,8,8", 500, "ten", 8.0f},
        {"$fps=10\n$fadeout=0\n$fadein:ten=-1\nten=8,8,8,8,8,8,8,8", 500, "ten", 4.0f},
        {"$fps=10\n$fadein=1000\n$fadeout=0\n$fadein:ten=500\nten=8,8,8,8,8,8,8,8", 250, "ten", 4.0f},
        // Visibility is written whole; layout entries apply nothing.
        {"$fps=10\nVISIBLE:ARM=0.25,0.75", 50, "VISIBLE:ARM", 0.25f},
        {"$fps=10\n$fadein=0\nLAYOUT:X=1\nLAYOUT:ANCHOR_Y=1", 50, "X", 0.0f},
        {"$fps=10\n$fadein=0\nLAYOUT:X=1\nLAYOUT:ANCHOR_Y=1", 50, "ANCHOR_Y", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A faded motion moves the parameter from its current value, so each case has to start
        // from 0.
        model->SetParamFloat(calvex::NewString(std::string_view(c.param)), 0.0f);
        // Without this the previous case's motion could still be in the queue and write in the
        // same updates.
        queue->StopAllMotions();
        EXPECT_NEAR(PlayedAt(Motion(c.text), c.clock, c.param), c.expected, 1e-5f);
    }
}

TEST_F(KeyframePlayback, AFileMotionEndsPastItsFramesOrLoops)
{
    const char* text = "$fps=10\n$fadein=0\n$fadeout=0\nten=0,2,4,6,8";
    queue->StartMotion(Motion(text), false);
    UpdateAt(0);
    UpdateAt(499);
    EXPECT_FALSE(queue->IsFinished());
    // Five frames of 100 ms end at 500 exactly. A file motion finishes once its frames are used
    // up, one millisecond sooner than a probe, which still plays at its end time.
    UpdateAt(500);
    EXPECT_TRUE(queue->IsFinished());

    const Ref<Puppet::KeyframeMotion> looping = Motion(text);
    looping->SetLoop(true);
    queue->StartMotion(looping, false);
    UpdateAt(1000);
    UpdateAt(1500);
    // 650 ms after the first update is 150 ms into the second round of 500 ms. That is frame 1.5,
    // half way between 2 and 4.
    UpdateAt(1650);
    EXPECT_FALSE(queue->IsFinished());
    EXPECT_FLOAT_EQ(Param("ten"), 3.0f);
    EXPECT_EQ(looping->GetLastWeight(), 1.0f);
}

TEST_F(KeyframePlayback, AMotionWithoutLinesEndsOnItsFirstUpdate)
{
    queue->StartMotion(Motion("# nothing but a comment\n"), false);
    // The update finds the entry and so returns true, but with zero frames the motion is finished
    // in that same call.
    EXPECT_TRUE(UpdateAt(0));
    EXPECT_TRUE(queue->IsFinished());
}

TEST_F(KeyframePlayback, ALineWithoutValuesAppliesNothingAndTheMotionStillEnds)
{
    // The empty line comes first, so the line after it shows that it did not stop the rest from
    // being applied.
    queue->StartMotion(Motion("$fps=10\n$fadein=0\n$fadeout=0\nunit=\nten=4,4"), false);
    UpdateAt(0);
    EXPECT_FLOAT_EQ(Param("ten"), 4.0f);
    EXPECT_FLOAT_EQ(Param("unit"), 0.0f);
    // The two values of "ten" give two frames, so the motion is over at 200 ms.
    UpdateAt(200);
    EXPECT_TRUE(queue->IsFinished());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(KeyframePlayback, ParameterIndicesFollowAReloadedModel)
{
    const Ref<Puppet::KeyframeMotion> motion = Motion("$fadein=0\n$fadeout=0\nten=6");
    queue->StartMotion(motion, false);
    UpdateAt(0);
    EXPECT_FLOAT_EQ(Param("ten"), 6.0f);
    PuppetWriter::PuppetData data = OnePart({}, {Triangle("a", Puppet::kRootDeformerName)});
    data.parameters = {{"first", 0.0f, 1.0f, 0.0f}, {"ten", 0.0f, 10.0f, 0.0f}};
    // UpdateAt and Param go through this member, so from here on they work on the new model, where
    // "ten" starts at 0 again.
    model = Make(data);
    queue->StartMotion(motion, false);
    // With no fade-in the value arrives whole on the first update, so the 6 must come from the
    // motion played on the new model.
    UpdateAt(1);
    EXPECT_FLOAT_EQ(Param("ten"), 6.0f);
    EXPECT_FLOAT_EQ(Param("first"), 0.0f);
}
} // namespace
