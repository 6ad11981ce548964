/*
 * Checks the game's small tools one by one: the state machine and its runner, the constant mover,
 * the real-time countdown, the seeded random source and the click relay. The state machine tests
 * watch order through a log: RecordingState's hooks append to the vector its static pointer names,
 * which SetUp aims at the running fixture's m_Calls and TearDown clears. The two helper classes
 * must be registered as an assembly of their own before a test can create one, which the suite's
 * set-up does after the game's library is loaded. Time-dependent tests step the clock by hand with
 * Frame and StillFrame instead of waiting.
 */
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/CallbackRelay.h"
#include "Scripts/Game/ConstantMover.h"
#include "Scripts/Game/RandomSource.h"
#include "Scripts/Game/RealTimeCountdown.h"
#include "Scripts/Game/StateMachine.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <string>
#include <vector>

// A state that logs its hooks and finishes by itself after a number of updates (0: never).
class RecordingState : public TouchGame::MachineState
{
    CALVEX_CLASS(RecordingState, TouchGame::MachineState);

public:
    // Borrowed, not owned: it points into the running fixture and is null between tests, when Note
    // drops its line.
    static inline std::vector<std::string>* calls = nullptr;
    std::string label;
    int32_t finishAfter = 0;
    // Counts updates since the last enter, and only while finishAfter is above 0, because the test
    // in OnUpdate stops before the increment otherwise.
    int32_t updates = 0;

    void OnEnter(const calvex::Ref<calvex::MObject>& argument) override
    {
        // Starting from zero again lets a state that is entered a second time run its full number
        // of updates.
        updates = 0;
        Note(argument.IsNull() ? "enter" : "enter with argument");
    }
    void OnExit() override { Note("exit"); }
    void OnUpdate() override
    {
        Note("update");
        // With finishAfter 3 the counter reads 1, 2, 3 and Finish is called within the third
        // update, after that update was logged. Because the comparison is for equality, a state
        // updated past its end does not finish again by itself.
        if (finishAfter > 0 && ++updates == finishAfter)
            Finish();
    }
    void OnAbort() override { Note("abort"); }

private:
    void Note(const char* what)
    {
        if (calls != nullptr)
            calls->push_back(label + " " + what);
    }
};

// A machine that takes events of id 1.
class PickyMachine : public TouchGame::StateMachine
{
    CALVEX_CLASS(PickyMachine, TouchGame::StateMachine);

public:
    // Reads the id without a null test, so it depends on the runner keeping a null event away from
    // it; the event test posts one to this machine.
    bool HandleEvent(const calvex::Ref<TouchGame::MachineEvent>& event) override { return event->id == 1; }
};

void RecordingState::Reflect(calvex::ClassBuilder<RecordingState>&)
{
}
void PickyMachine::Reflect(calvex::ClassBuilder<PickyMachine>&)
{
}

namespace
{
using calvex::Ref;
using TouchGame::MachineEvent;
using TouchGame::StateMachine;
using TouchGame::StateMachineRunner;

// The same name is looked up by FindImage and given to LoadAssembly; if the two differed, the
// guard against a second load would not hold.
constexpr const char* kTestAssembly = "GameToolsTests.dll";

void RegisterGameToolsTests(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingState>("GameToolsTests", "RecordingState");
    a.Class<PickyMachine>("GameToolsTests", "PickyMachine");
}

// Keeps its value from test to test in the process, so a test sets it to 0 before counting.
int s_Relayed = 0;
void Relayed()
{
    ++s_Relayed;
}

class GameTools : public TweenFixture
{
protected:
    // Runs once for the suite, while the assemblies stay loaded in the process. The FindImage test
    // keeps a repeated run of the suite from loading the test assembly twice.
    static void SetUpTestSuite()
    {
        TweenFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
        if (calvex::FindImage(kTestAssembly) == nullptr)
            calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterGameToolsTests});
    }
    void SetUp() override
    {
        TweenFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName});
        EnableScriptComponents();
        // GoogleTest makes a new fixture object for each test, so the log starts empty and the
        // pointer has to be set again each time.
        RecordingState::calls = &m_Calls;
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so a hook that runs during or after it cannot write
        // into a vector about to be destroyed.
        RecordingState::calls = nullptr;
        TweenFixture::TearDown();
    }
    // Makes a state owned by the transform of a new object named after the label. The label is
    // assigned after construction, so a hook logged from the constructor would appear without a
    // name.
    Ref<RecordingState> State(const char* label, int32_t finishAfter = 0)
    {
        Ref<RecordingState> state = calvex::New<RecordingState>(
            Ref<calvex::MObject>(), Ref<OrvelEngine::Component>(Object(label)->get_transform().Get()));
        state->label = label;
        state->finishAfter = finishAfter;
        return state;
    }
    std::vector<std::string> m_Calls;
};

TEST_F(GameTools, AMachineRunsItsDefaultStateAndFallsBackToItWhenTheCurrentFinishes)
{
    Ref<StateMachine> machine = calvex::New<StateMachine>(Ref<calvex::MObject>(), Ref<calvex::MObject>());
    Ref<RecordingState> idle = State("Idle");
    Ref<RecordingState> blink = State("Blink", 3);
    EXPECT_TRUE(idle->IsFinished()) << "finished until entered";
    EXPECT_EQ(machine->states->Count(), 0) << "its users fill the states";
    machine->states->Add(Ref<TouchGame::MachineState>(idle.Get()));
    machine->states->Add(Ref<TouchGame::MachineState>(blink.Get()));
    machine->defaultState = idle;
    // Creating the runner already enters the default state, which puts "Idle enter" in the log
    // before the first Update.
    Ref<StateMachineRunner> runner =
        calvex::New<StateMachineRunner>(machine, Ref<calvex::MObject>(), Ref<calvex::MObject>());
    EXPECT_TRUE(runner->active);
    EXPECT_EQ(runner->GetCurrentState().Get(), idle.Get());

    // Setting the field alone switches nothing: the next update still goes to Idle and gives the
    // log its "Idle update".
    machine->pendingState = blink;
    runner->Update();
    EXPECT_EQ(runner->GetCurrentState().Get(), idle.Get()) << "a pending state waits for ApplyPending";
    // The machine serves as a handy non-null argument, which is what turns Blink's entry into
    // "enter with argument".
    machine->ApplyPending(Ref<calvex::MObject>(machine.Get()));
    EXPECT_TRUE(machine->pendingState.IsNull());
    EXPECT_TRUE(idle->IsFinished()) << "the replaced state is finished";
    // Three of the four updates go to Blink, whose third finishes it; the fourth reaches Idle,
    // entered again without an argument.
    for (int i = 0; i < 4; ++i)
        runner->Update();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"Idle enter", "Idle update", "Idle exit",
                                                 "Blink enter with argument", "Blink update", "Blink update",
                                                 "Blink update", "Blink exit", "Idle enter", "Idle update"}));
    machine->ApplyPending(Ref<calvex::MObject>());
    EXPECT_EQ(m_Calls.size(), 10u) << "nothing pending: nothing happens";
}

TEST_F(GameTools, StoppingAbortsAnUnfinishedStateOnceAndHoldsTheUpdates)
{
    Ref<StateMachine> machine = calvex::New<StateMachine>(Ref<calvex::MObject>(), Ref<calvex::MObject>());
    Ref<RecordingState> idle = State("Idle");
    machine->defaultState = idle;
    Ref<StateMachineRunner> runner =
        calvex::New<StateMachineRunner>(machine, Ref<calvex::MObject>(), Ref<calvex::MObject>());
    // Stop aborts the unfinished state at once. The Abort and Update after it must add nothing,
    // which leaves two entries in the log.
    runner->Stop();
    EXPECT_FALSE(runner->active);
    runner->Abort();
    runner->Update();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"Idle enter", "Idle abort"})) << "aborted once, then held";
    runner->Resume();
    runner->Update();
    EXPECT_EQ(m_Calls.back(), "Idle update") << "the finished state is entered again";
    // Third from the end: after Resume the aborted state gets its exit before the update that
    // closes the log. The entry between them is not compared.
    EXPECT_EQ(m_Calls[m_Calls.size() - 3], "Idle exit");
}

TEST_F(GameTools, EventsTheMachineRefusesAreMarkedAndRefusedOnesAreIgnored)
{
    Ref<RecordingState> idle = State("Idle");
    // The plain machine takes no event, so both end refused, which is status 2. The picky one
    // leaves event 1 at its initial status 0 and refuses event 2. The idle state is shared by both
    // rounds, since its log is not examined here.
    for (bool picky : {false, true})
    {
        Ref<StateMachine> machine =
            picky ? Ref<StateMachine>(
                        calvex::New<PickyMachine>(Ref<calvex::MObject>(), Ref<calvex::MObject>()).Get())
                  : calvex::New<StateMachine>(Ref<calvex::MObject>(), Ref<calvex::MObject>());
        machine->defaultState = idle;
        Ref<StateMachineRunner> runner =
            calvex::New<StateMachineRunner>(machine, Ref<calvex::MObject>(), Ref<calvex::MObject>());
        Ref<MachineEvent> taken = calvex::New<MachineEvent>(1);
        Ref<MachineEvent> other = calvex::New<MachineEvent>(2);
        runner->Post(taken);
        runner->Post(other);
        // A null event has to be passed over without raising, by either machine.
        runner->Post(nullptr);
        EXPECT_EQ(taken->status, picky ? 0 : 2) << picky;
        EXPECT_TRUE(other->IsRefused()) << picky;
    }
    Ref<MachineEvent> event = calvex::New<MachineEvent>(7);
    // Accept, Complete, Reset and Refuse each return the event, which is what lets the calls be
    // chained.
    EXPECT_EQ(event->Accept()->status, 1);
    EXPECT_TRUE(event->Complete()->IsDone());
    EXPECT_TRUE(event->Reset()->Refuse()->IsRefused());
    // A state needs an owner component, and a null one raises in the constructor. The text is cut
    // to 30 characters, the length of the expected prefix, so the rest of the message does not
    // matter.
    EXPECT_EQ(
        Raised([] { calvex::New<RecordingState>(Ref<calvex::MObject>(), Ref<OrvelEngine::Component>()); })
            .substr(0, 30),
        "System.NullReferenceException:");
}

TEST_F(GameTools, AMoverGoesTenUnitsASecondOfGameTimeOnEachAxisAndHoldsAtTimeScaleZero)
{
    Ref<OrvelEngine::GameObject> object = Object("Mover");
    Ref<TouchGame::ConstantMover> mover = object->AddComponent<TouchGame::ConstantMover>();
    // One frame passes before the start is read, so the distance covers just the 25 frames that
    // follow: 25 × 0.02 s is 0.5 s, and at 10 units a second that is 5 units.
    Frame(0.02);
    const OrvelEngine::Vector3 start = object->get_transform()->get_position();
    for (int i = 0; i < 25; ++i)
        Frame(0.02);
    const OrvelEngine::Vector3 moved = object->get_transform()->get_position();
    EXPECT_NEAR(moved.x - start.x, 5.0f, 1e-3f);
    EXPECT_NEAR(moved.y - start.y, 5.0f, 1e-3f);
    EXPECT_NEAR(moved.z - start.z, 5.0f, 1e-3f);
    for (int i = 0; i < 5; ++i)
        StillFrame(0.1);
    // Compared exactly, since a mover that is given no game time must not shift by even a rounding
    // error.
    EXPECT_EQ(object->get_transform()->get_position().x, moved.x) << "no game time, no move";
    m_Time->SetTimeScale(0.0f);
    Frame(0.1); // the clock measures the real time the still frames took too
    // Read after the frame that absorbs the still frames' half second, so the difference below is
    // the five frames of 0.1 s alone.
    const double unscaled = m_Time->GetUnscaledTime();
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    EXPECT_NEAR(m_Time->GetUnscaledTime() - unscaled, 0.5, 1e-6) << "real time runs on";
    const OrvelEngine::Vector3 still = object->get_transform()->get_position();
    EXPECT_EQ(still.x, moved.x) << "at time scale 0";
    EXPECT_EQ(still.y, moved.y);
    EXPECT_EQ(still.z, moved.z);
    m_Time->SetTimeScale(0.5f);
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    // Five frames of 0.1 s at scale 0.5 make 0.25 s of game time, hence 2.5 units.
    EXPECT_NEAR(object->get_transform()->get_position().y - moved.y, 2.5f, 1e-3f) << "at half speed";
}

TEST_F(GameTools, ACountdownExpiresOnlyAfterItsEndInRealTime)
{
    Ref<TouchGame::RealTimeCountdown> countdown = calvex::New<TouchGame::RealTimeCountdown>();
    // 0.25 and 0.5 are exact in binary, so two steps land precisely on the end and show that the
    // comparison is strict: reaching the end is not yet expiry.
    countdown->Begin(0.5f);
    StillFrame(0.25);
    EXPECT_FALSE(countdown->IsExpired());
    StillFrame(0.25);
    EXPECT_FALSE(countdown->IsExpired()) << "exactly at its end";
    StillFrame(0.01);
    EXPECT_TRUE(countdown->IsExpired()) << "game time stood still all along";
}

TEST_F(GameTools, SeededSourcesShareTheEnginesOneGenerator)
{
    Ref<TouchGame::RandomSource> first = calvex::New<TouchGame::RandomSource>(5);
    std::vector<int32_t> fresh;
    for (int i = 0; i < 3; ++i)
        fresh.push_back(first->Next());
    for (int32_t value : fresh)
        EXPECT_TRUE(value >= 0 && value < 10000) << value;
    first = calvex::New<TouchGame::RandomSource>(5);
    EXPECT_EQ(first->Next(), fresh[0]);
    // Constructing a source reseeds the shared generator. With seed 5 again, second draws
    // fresh[0], and first, which has drawn fresh[0] before, goes on with fresh[1] instead of a
    // sequence of its own.
    Ref<TouchGame::RandomSource> second = calvex::New<TouchGame::RandomSource>(5);
    EXPECT_EQ(second->Next(), fresh[0]) << "the second reseeds the one generator";
    EXPECT_EQ(first->Next(), fresh[1]) << "the first draws on from the second's sequence";
    EXPECT_EQ(second->seed, 5);
    EXPECT_EQ(calvex::New<TouchGame::RandomSource>()->seed, 0);
    for (int i = 0; i < 50; ++i)
    {
        // Range leaves out its upper bound, so 3 to 6 yields 3, 4 or 5, while Between accepts
        // equal bounds and returns that value.
        const int32_t ranged = first->Range(3, 6);
        EXPECT_TRUE(ranged >= 3 && ranged < 6) << ranged;
        EXPECT_EQ(first->Between(4, 4), 4);
    }
}

TEST_F(GameTools, ARelayCallsItsCallbackOnAClickWhenOneIsSet)
{
    Ref<TouchGame::CallbackRelay> relay = Object("Relay")->AddComponent<TouchGame::CallbackRelay>();
    s_Relayed = 0;
    // A click before a callback is set must pass quietly; the final count of 2 comes from the two
    // later clicks.
    relay->OnClick();
    relay->SetCallback(TouchGame::CallbackRelay::Callback::Bind<&Relayed>());
    relay->OnClick();
    relay->OnClick();
    EXPECT_EQ(s_Relayed, 2);
}
} // namespace
