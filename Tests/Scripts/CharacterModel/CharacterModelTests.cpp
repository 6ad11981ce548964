/*
 * Tests how a character chooses and starts motions: priorities, failed loads, voices with their
 * speech lines, idle rules, taps, the delayed motion and the speech handlers. The tests write a
 * small character with the fixture, set the recording services, and drive the model by direct
 * calls or by frames. Results are read from the motion cache, the queue's priorities, the recorded
 * service calls and the speech lines. Those records build up, so a test takes or clears them
 * before the step it wants to check.
 */
#include "Tests/Scripts/CharacterModel/CharacterFixture.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/Time.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::CharacterModel;

// The cache keys of the motions loaded so far, in load order ("idle_0 tap_0").
std::string Loaded(CharacterModel& model)
{
    // Keys in the cache are unique, so starting an already loaded motion again does not show here.
    // An empty cache gives an empty string.
    std::string keys;
    for (int32_t i = 0; i < model.motions->Count(); ++i)
        keys += (keys.empty() ? "" : " ") + model.motions->KeyAt(i)->ToUtf8();
    return keys;
}

using CharacterRules = CharacterFixture;

// Character 5 has no idle rules, so only the test's starts run.
TEST_F(CharacterRules, PrioritiesRefuseStartsAtOrBelowTheRunningOrReservedOneButForcedStartsGoThrough)
{
    AddCharacter(
        {{"idle", "idle.mtn", ""}, {"tap", "tap.mtn", ""}, {"shake", "shake.mtn", ""}, {"unnamed", "", ""}});
    CharacterModel& model = *MakeCharacter(5)->GetModel();
    Puppet::PriorityMotionQueue& queue = *model.GetMainMotionManager();
    // The rows depend on their order, because one queue runs through them and the current column
    // is what the next row meets. Tap at 2 starts over idle at 1, its repeat is refused since 2 is
    // not above 2, and shake at 3 starts even over 3.
    struct Case
    {
        const char* group;
        int32_t priority;
        bool started;
        int32_t current;
    } cases[] = {
        {"none", 3, false, 0},    // a group without motions leaves the priorities untouched
        {"unnamed", 3, false, 0}, // so does an entry without a file
        {"idle", 1, true, 1},
        {"idle", 1, false, 1}, // two idle starts in one frame: the second is
                               // refused
        {"tap", 2, true, 2},
        {"tap", 2, false, 2},
        {"idle", 1, false, 2},
        {"shake", 3, true, 3},
        {"shake", 3, true, 3}, // a forced start during a forced motion goes through
        {"tap", 2, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.group << " at " << c.priority);
        EXPECT_EQ(model.StartRandomMotion(S(c.group), c.priority) >= 0, c.started);
        EXPECT_EQ(queue.GetCurrentPriority(), c.current);
        // Holds after refused and successful starts alike: a reservation left behind would block
        // later starts at or below it.
        EXPECT_EQ(queue.GetReservePriority(), 0);
    }
}

TEST_F(CharacterRules, AMotionFileThatDoesNotLoadIsLoggedAndReleasesItsReservation)
{
    AddCharacter({{"idle", "missing.mtn", ""}, {"tap", "tap.mtn", ""}});
    CharacterModel& model = *MakeCharacter(5)->GetModel();
    calvex::InvocationScope invocation; // the missing file raises inside the start
    // Covers an ordinary start and a forced one, as both have to give up their reservation when
    // the file fails.
    for (int32_t priority : {1, 3})
    {
        SCOPED_TRACE(priority);
        EXPECT_EQ(model.StartMotion(S("idle"), 0, priority), -1);
        EXPECT_EQ(model.GetMainMotionManager()->GetReservePriority(), 0);
    }
    EXPECT_EQ(LogsContaining("The motion missing.mtn could not be loaded").size(), 2u)
        << "logged at each attempt";
    // Priority 1 would be refused if either failed attempt had left its reservation, so this start
    // shows the queue is free again.
    EXPECT_GE(model.StartMotion(S("tap"), 0, 1), 0) << "an idle start still goes through";
}

TEST_F(CharacterRules, AVoiceAnnouncesTheLineOfItsKeyAndAVoiceWithoutOnePlaysUnannounced)
{
    // The sound names vary where the key stands. The key is the part between the '_' after the
    // last '/' and the extension, so "sounds/voice0_HELLO.wav" gives HELLO.
    AddCharacter({{"a", "a.mtn", "sounds/voice0_HELLO.wav"},
                  {"b", "b.mtn", "sounds/voice1.wav"},
                  {"c", "c.mtn", "voice_HELLO.wav"},
                  {"d", "d.mtn", "sounds/voice2_NONE.wav"},
                  {"e", "e.mtn", "sounds/voice3_.wav"}});
    services->texts->Set(S("HELLO"), S("Hello!"));
    CharacterModel& model = *MakeCharacter(5)->GetModel();
    // Drops the calls recorded while the character was being made, so the first row sees its own
    // look-ups alone.
    TakeServiceCalls();
    struct Case
    {
        const char* group;
        const char* clip;
        std::vector<std::string> lookups;
        std::vector<std::string> lines;
    } cases[] = {
        {"a", "chars/c/sounds/voice0_HELLO", {"text HELLO"}, {"Hello!"}},
        {"b", "chars/c/sounds/voice1", {}, {}},                 // no key after the last '/'
        {"c", "chars/c/voice_HELLO", {}, {}},                   // no '/' before the key
        {"d", "chars/c/sounds/voice2_NONE", {"text NONE"}, {}}, // a key without a text
        {"e", "chars/c/sounds/voice3_", {}, {}},                // an empty key
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        // The clip has to exist before the start looks for it, under a lower-case path without
        // extension. The text key keeps its case: the path ends in "voice0_hello" while the
        // look-up is "text HELLO".
        const Ref<OrvelEngine::AudioClip> clip = AddClip(Lowered(c.clip).c_str());
        EXPECT_GE(model.StartMotion(S(c.group), 0, 2), 0);
        EXPECT_EQ(TakeServiceCalls(), c.lookups);
        EXPECT_EQ(TakeSpeech(), c.lines);
        EXPECT_EQ(model.audioSource->get_clip().Get(), clip.Get()) << "the voice plays";
        EXPECT_EQ(model.GetMainMotionManager()->GetCurrentPriority(), 2);
        EXPECT_EQ(model.GetMainMotionManager()->GetReservePriority(), 0)
            << "the start clears its reservation";
        model.StopAllMotions();
        // A priority still at 2 would refuse the next row, which also starts at 2.
        model.GetMainMotionManager()->currentPriority = 0;
    }
}

TEST_F(CharacterRules, TheIdleRulesPickTheGroupByCharacterFlagsSeasonAndDayPeriod)
{
    // With one motion in each group the random pick is settled, so the cache key always ends in
    // "_0" and names the group that was chosen.
    std::vector<Motion> motions;
    for (const char* group : {"idle", "morning", "midday", "evening", "night", "springSummer", "autumn",
                              "winter", "greetingStage1", "greetingStage2", "bonusStage1", "bonusStage2"})
        motions.push_back({group, std::string(group) + ".mtn", ""});
    AddCharacter(motions);
    CharacterModel& model = *MakeCharacter(0)->GetModel();
    // Rows follow the order of the rules. Character 1 plays stage one, then stage two, then a
    // group by season, where 3 is winter, 2 autumn and the other values tried springSummer.
    // Character 0 looks at the bonus first and then at the day period. When the timer is not due
    // the plain idle group is used, and character 2 starts nothing when it is due.
    struct Case
    {
        int32_t number;
        bool bonus, first, second, due;
        int32_t season, period;
        const char* started; // "" for none
        std::vector<std::string> writes;
    } cases[] = {
        {1, false, false, false, true, 3, 0, "greetingStage1_0", {"first stage true"}},
        {1, false, true, false, true, 3, 0, "greetingStage2_0", {"second stage true"}},
        {1, false, true, true, true, 3, 0, "winter_0", {}},
        {1, false, true, true, true, 2, 0, "autumn_0", {}},
        {1, false, true, true, true, 1, 0, "springSummer_0", {}},
        {1, false, true, true, true, -1, 0, "springSummer_0", {}},
        {1, true, true, true, false, 3, 0, "idle_0", {}}, // bonus is character 0's
        {0, true, false, false, true, 0, 1, "bonusStage1_0", {"first stage true"}},
        {0, true, true, false, true, 0, 1, "bonusStage2_0", {"second stage true", "bonus false"}},
        {0, true, true, true, true, 0, 1, "", {}}, // bonus pending after both stages: nothing
        {0, false, false, false, true, 0, 0, "morning_0", {}},
        {0, false, false, false, true, 0, 3, "night_0", {}},
        {0, false, false, false, false, 0, 3, "idle_0", {}},
        {2, false, false, false, true, 0, 0, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "character " << c.number << " bonus " << c.bonus << " stages "
                                        << c.first << c.second << " due " << c.due);
        // The model was made once for character 0, and the rows change its number through the
        // services, which the idle rules read at the update.
        services->characterNumber = c.number;
        services->bonusPending = c.bonus;
        services->firstStagePlayed = c.first;
        services->secondStagePlayed = c.second;
        services->season = c.season;
        services->dayPeriod = c.period;
        // Clears what the row before left: its running motion, its priority, which could refuse an
        // idle start, and its cached keys, which Loaded would list again.
        model.StopAllMotions();
        model.GetMainMotionManager()->currentPriority = 0;
        model.motions = Puppet::OrderedMap::New();
        // The update below is called without a frame, so the scene time stays at this value. A
        // nextIdleTime equal to it already counts as due.
        const float now = OrvelEngine::Time::get_timeSinceLevelLoad();
        model.nextIdleTime = c.due ? now : now + 1.0f;
        TakeServiceCalls();
        TakeSpeech();
        model.Update();
        EXPECT_EQ(Loaded(model), c.started);
        EXPECT_EQ(TakeServiceCalls(), c.writes);
        EXPECT_EQ(TakeSpeech(), std::vector<std::string>{""}) << "the empty line comes first";
        // The timer is checked for due rows that start a seasonal or day-period motion. Greeting
        // and bonus groups have "Stage" in their names and are left out, as are rows that start
        // nothing.
        const bool timed = c.due && std::string(c.started).find("Stage") == std::string::npos && *c.started;
        if (timed)
        {
            EXPECT_FLOAT_EQ(model.nextIdleTime, now + 20.0f) << "the next idle is due an interval later";
        }
    }
}

TEST_F(CharacterRules, TheEmptyLineComesEveryFrameWhileNothingCanStart)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    CharacterModel& model = *MakeCharacter(0)->GetModel();
    services->bonusPending = true;
    // A bonus still pending after both stages is the state in which character 0 starts nothing, so
    // even the existing idle group stays unused.
    services->firstStagePlayed = services->secondStagePlayed = true;
    for (int64_t t : {0, 100, 200})
        Step(model, t);
    EXPECT_EQ(TakeSpeech(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Loaded(model), "");
}

TEST_F(CharacterRules, CharacterOnePlaysBothGreetingStagesBeforeTheIdleTimerRuns)
{
    AddCharacter({{"idle", "idle.mtn", ""},
                  {"winter", "winter.mtn", ""},
                  {"greetingStage1", "g1.mtn", ""},
                  {"greetingStage2", "g2.mtn", ""}});
    CharacterModel& model = *MakeCharacter(1)->GetModel();
    services->season = 3;
    model.nextIdleTime = 0.0f; // due from the start: the greetings come first anyway
    // Eleven frames of 0.1 seconds give the short greetings time to finish one after the other,
    // yet stay far below an idle interval. That is why plain idle follows and not winter.
    for (int64_t t = 0; t <= 1000; t += 100)
        Step(model, t);
    EXPECT_EQ(Loaded(model), "greetingStage1_0 greetingStage2_0 idle_0")
        << "the second stage resets the timer, so the season's idle waits";
}

TEST_F(CharacterRules, ATapOnTheHeadChangesTheExpressionEvenDuringAForcedMotionAndOneOnTheBodyResetsTheTimer)
{
    AddCharacter({{"tap", "tap.mtn", ""}, {"shake", "shake.mtn", ""}});
    CharacterModel& model = *MakeCharacter(5)->GetModel();
    Step(model, 0);
    ASSERT_GE(model.StartMotion(S("shake"), 0, 3), 0);
    // Counted just before the tap, so the check depends on the one entry the tap adds and not on
    // how many were there.
    const size_t expressions = model.GetExpressionManager()->entries->Count();
    // The 400-pixel canvas spans 2 units with y upwards, so 200 pixels make one unit: y = (200 -
    // 50) / 200 = 0.75 and, for the body, (200 - 250) / 200 = -0.25.
    model.OnTap(0.0f, 0.75f); // canvas (200, 50): the head
    EXPECT_EQ(model.GetExpressionManager()->entries->Count(), int32_t(expressions) + 1);
    // A value the timer would not reach by itself, so the check below shows that the body tap
    // wrote it although its motion was refused.
    model.nextIdleTime = -1.0f;
    model.OnTap(0.0f, -0.25f); // canvas (200, 250): the body
    EXPECT_EQ(Loaded(model), "shake_0") << "the tap motion is refused during the forced one";
    EXPECT_FLOAT_EQ(model.nextIdleTime, OrvelEngine::Time::get_timeSinceLevelLoad() + 20.0f);
    services->inputReady = false;
    model.StopAllMotions();
    // With the forced motion's 3 still set the tap would be refused for its priority, and the next
    // check would say nothing about input readiness.
    model.GetMainMotionManager()->currentPriority = 0;
    model.OnTap(0.0f, -0.25f);
    EXPECT_EQ(Loaded(model), "shake_0") << "no tap while input is not ready";
    services->inputReady = true;
    model.OnTap(0.0f, -0.25f);
    EXPECT_EQ(Loaded(model), "shake_0 tap_0");
}

TEST_F(CharacterRules, TheDelayedMotionWaitsThenStartsForcedAndItsEnumeratorCannotReset)
{
    AddCharacter({{"delayed", "delayed.mtn", ""}, {"idle", "idle.mtn", ""}});
    const Ref<Puppet::CharacterModelComponent> component = MakeCharacter(5);
    CharacterModel& model = *component->GetModel();
    // An idle motion is running during the wait, so the delayed one has to start over it.
    ASSERT_GE(model.StartMotion(S("idle"), 0, 1), 0);
    component->StartDelayedMotion(0.5f);
    // The first frame brings the wait to 0.3 of 0.5 seconds, and the second to 0.6, which passes
    // it.
    RunFrame(0.3);
    EXPECT_EQ(Loaded(model), "idle_0");
    RunFrame(0.3);
    EXPECT_EQ(Loaded(model), "idle_0 delayed_0");
    EXPECT_EQ(model.GetMainMotionManager()->GetCurrentPriority(), 3);
    // This enumerator is made directly and never run as a coroutine; it serves to show that Reset
    // raises.
    calvex::Enumerator routine = component->DelayedMotion(1.0f);
    EXPECT_EQ(Raised([&] { routine.Object()->Reset(); }),
              "System.NotSupportedException: Reset is not supported by compiled iterators.");
}
} // namespace

namespace
{
// The handlers are bound as plain functions without an object, so they need a file-level list to
// write to.
std::vector<std::string> s_Order;
void First(Ref<calvex::String> line)
{
    s_Order.push_back("first " + line->ToUtf8());
}
void Second(Ref<calvex::String> line)
{
    s_Order.push_back("second " + line->ToUtf8());
}

TEST_F(CharacterRules, SpeechHandlersRunInTheOrderAddedUntilRemoved)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    CharacterModel& model = *MakeCharacter(5)->GetModel();
    using Handler = CharacterModel::SpeechHandler;
    s_Order.clear();
    // Second is added before First, so the expected order can come from the order of adding alone.
    CharacterModel::AddSpeechHandler(Handler::Bind<&Second>());
    CharacterModel::AddSpeechHandler(Handler::Bind<&First>());
    // Character 5 starts nothing by itself, so a frame sends just the empty line, and the recorded
    // entries end after the handler's name and a space.
    Step(model, 0);
    CharacterModel::RemoveSpeechHandler(Handler::Bind<&Second>());
    Step(model, 100);
    CharacterModel::RemoveSpeechHandler(Handler::Bind<&First>());
    // The first frame reaches both handlers, the second just the one that is left, which gives
    // three entries.
    EXPECT_EQ(s_Order, (std::vector<std::string>{"second ", "first ", "first "}));
    EXPECT_EQ(TakeSpeech(), (std::vector<std::string>{"", ""}))
        << "the fixture's handler, added first, stays";
}
} // namespace
