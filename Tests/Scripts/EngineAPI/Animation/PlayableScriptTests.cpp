/*
 * Runs script playables through the director: tests connect them into graphs, let a test player
 * play the root and step frames by hand. The traced playables append each callback to the shared
 * list behind Calls(), and DirectorFrame moves that list into a trace after each phase, so a whole
 * frame can be compared as text. Playing a graph already walks it once, before any frame, and
 * those calls stay in the list until they are cleared or drained. Each test gets a director
 * manager of its own, and the players have to be destroyed before it.
 */
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/DirectorScriptTestAssembly.h"

#include <set>

namespace
{
namespace Director = OrvelEngine::Experimental::Director;
using calvex::Ref;
using DirectorScriptTests::Calls;
using DirectorScriptTests::PrepareOnlyPlayable;
using DirectorScriptTests::SilentPlayable;
using DirectorScriptTests::ThrowingPlayable;
using DirectorScriptTests::TracePlayable;
using Trace = std::vector<std::string>;

::Playable* NativeOf(const Ref<Director::Playable>& playable)
{
    // The managed object keeps its native playable as an untyped pointer. The result is borrowed
    // and must not be used once the playable is released.
    return static_cast<::Playable*>(playable->m_Ptr);
}

// The script fixture with "DirectorScriptTests.dll" and a director manager of
// its own. A frame runs the director's hooks where the player loop calls them.
class ScriptPlayables : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one, so the base setup is called explicitly. The
        // test assembly is loaded once for the suite, and SetUp opens it by name for each test.
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(DirectorScriptTests::GetDirectorScriptTestsAssemblyEntry());
    }

    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "DirectorScriptTests.dll"});
        // Noted before the old manager is destroyed, so TearDown can restore a manager only if
        // there was one.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        // Starting with a new manager keeps live playables and prepare entries of other tests out
        // of the counts checked here.
        DestroyDirectorManager();
        CreateDirectorManager();
        Calls().clear();
    }

    void TearDown() override
    {
        // Players go first, while the manager they played on still exists.
        m_Players.clear();
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        Calls().clear();
        ScriptFixture::TearDown();
    }

    template <class T> Ref<T> Make(int32_t tag = 0)
    {
        Ref<T> playable = calvex::New<T>();
        // The tag shows up in the trace as the "p1:" prefix. It is set only for TracePlayable and
        // ignored for the rest; the check at compile time lets the same helper build classes that
        // have no such field.
        if constexpr (std::is_same_v<T, TracePlayable>)
            playable->tag = tag;
        return playable;
    }

    TestDirectorPlayer& NewPlayer()
    {
        // Each player lives in its own allocation, so references returned earlier stay valid when
        // the vector grows. Tests hold up to three at once.
        m_Players.push_back(std::make_unique<TestDirectorPlayer>());
        return *m_Players.back();
    }

    // The director's hooks in the player loop's order, each phase's calls after its marker.
    Trace DirectorFrame(double dt = 1.0 / 30.0)
    {
        DirectorManager& director = *GetDirectorManagerPtr();
        Trace trace;
        // A phase without calls adds no marker, so a silent frame gives an empty trace. Calls left
        // over from before the frame would be listed under the first phase run here, which is why
        // tests that compare a trace clear the list after Play.
        const auto phase = [&](int32_t index)
        {
            director.RunPhase(index);
            if (Calls().empty())
                return;
            trace.push_back("phase " + std::to_string(index));
            trace.insert(trace.end(), Calls().begin(), Calls().end());
            Calls().clear();
        };
        m_Now += dt;
        // The clock moves before the director reads it, so the graphs advance by the delta of this
        // frame and not of the last.
        m_Time->BeginFrame(m_Now);
        director.AdvanceFrameTime();
        const double step = m_Time->GetFixedDeltaTime();
        // Runs as many fixed steps as fit up to the current time, possibly none. With both clocks
        // at 0 and a step of 0.02, a first frame ending at 0.033 runs one step and a second ending
        // at 0.067 runs two, at 0.04 and 0.06. The small tolerance lets a step that is due exactly
        // now run despite rounding.
        while (m_FixedNow + step <= m_Now + 1e-9)
        {
            m_FixedNow += step;
            m_Time->BeginFixedStep(m_FixedNow);
            director.AdvanceFixedTime();
            phase(0);
            phase(1);
        }
        m_Time->EndFixedSteps();
        // Phases 0 and 1 belong to the fixed steps above and may run several times or not at all;
        // the others run once a frame.
        for (int32_t index = 2; index < kDirectorPhaseCount; ++index)
            phase(index);
        return trace;
    }

    std::vector<std::unique_ptr<TestDirectorPlayer>> m_Players;
    // Whether a director manager existed before SetUp replaced it.
    bool m_HadManager = false;
};

TEST_F(ScriptPlayables, CallbacksRunInThePhasesOfTheirPlayer)
{
    Ref<TracePlayable> root = Make<TracePlayable>(1);
    Ref<TracePlayable> child = Make<TracePlayable>(2);
    // The source comes first and the target second, so the child becomes an input of the root. The
    // walk starts at the root, hence p1 before p2 in the traces.
    ASSERT_TRUE(Director::Playable::Connect(child, root));
    TestDirectorPlayer& player = NewPlayer();
    player.preparePhase = 3;
    player.callbackPhase = 5;
    // The second argument is the data handed to ProcessFrame, traced as "data" here and as "null"
    // in tests that pass nullptr.
    player.Play(NativeOf(root), root.Get());
    // Play walks the graph at once with frame 0, so the first frame that is stepped has the number
    // 1.
    EXPECT_EQ(Calls(), (Trace{"p1:PrepareFrame(0)", "p2:PrepareFrame(0)"})) << "the bind walk";
    Calls().clear();
    EXPECT_EQ(DirectorFrame(), (Trace{"phase 3", "p1:PrepareFrame(1)", "p2:PrepareFrame(1)", "phase 5",
                                      "p1:ProcessFrame(1, data)", "p2:ProcessFrame(1, data)"}));
    // The flag chooses the list: false is the main thread, true the workers. The two connected
    // playables make one entry, since entries are per graph.
    EXPECT_EQ(GetDirectorManagerPtr()->GetPrepareEntryCount(3, false), 1u) << "script callbacks: main thread";
}

TEST_F(ScriptPlayables, TimeAdvancesByTheScaledOrUnscaledDeltaOrOncePerFixedStep)
{
    Ref<TracePlayable> scaled = Make<TracePlayable>(1);
    Ref<TracePlayable> unscaled = Make<TracePlayable>(2);
    Ref<TracePlayable> fixed = Make<TracePlayable>(3);
    TestDirectorPlayer& scaledPlayer = NewPlayer();
    TestDirectorPlayer& unscaledPlayer = NewPlayer();
    // This mode makes the player follow the unscaled delta; the others keep their default.
    unscaledPlayer.timeMode = 2;
    TestDirectorPlayer& fixedPlayer = NewPlayer();
    // Phase 0 runs inside the fixed loop, so this player advances once per fixed step instead of
    // once per frame.
    fixedPlayer.preparePhase = 0;
    scaledPlayer.Play(NativeOf(scaled), nullptr);
    unscaledPlayer.Play(NativeOf(unscaled), nullptr);
    fixedPlayer.Play(NativeOf(fixed), nullptr);
    double scaledSum = 0.0;
    double unscaledSum = 0.0;
    int32_t fixedSteps = 0;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        const Trace trace = DirectorFrame();
        scaledSum += m_Time->GetDeltaTime();
        unscaledSum += m_Time->GetUnscaledDeltaTime();
        // The fixed player's playable is prepared in phase 0 and leaves a call there on each step,
        // so the number of markers equals the number of fixed steps.
        fixedSteps += int32_t(std::count(trace.begin(), trace.end(), "phase 0"));
    }
    EXPECT_GT(fixedSteps, 0);
    EXPECT_NEAR(scaledPlayer.GetTime(), scaledSum, 1e-9);
    EXPECT_NEAR(unscaledPlayer.GetTime(), unscaledSum, 1e-9);
    // The frame number counts how often a graph has advanced: once per fixed step here, and 30
    // times for the scaled player over 30 frames.
    EXPECT_EQ(fixedPlayer.GetGraph()->frame.frameID, uint32_t(fixedSteps));
    EXPECT_NEAR(fixedPlayer.GetTime(), fixedSteps * double(m_Time->GetFixedDeltaTime()), 1e-6);
    EXPECT_EQ(scaledPlayer.GetGraph()->frame.frameID, 30u);
}

TEST_F(ScriptPlayables, TimeAndPlayStateStopAtAClassThatDoesNotTakeThem)
{
    Ref<PrepareOnlyPlayable> stopper = Make<PrepareOnlyPlayable>();
    Ref<TracePlayable> below = Make<TracePlayable>(2);
    ASSERT_TRUE(Director::Playable::Connect(below, stopper));
    // The class of the stopper takes neither time nor play state, so both changes end there. The
    // playable below would trace them if they arrived, and its list stays empty.
    stopper->set_time(2.0);
    stopper->set_state(Director::PlayState::Paused);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(stopper->get_state(), Director::PlayState::Paused) << "its own state is stored";
    EXPECT_EQ(below->get_state(), Director::PlayState::Playing);

    Ref<TracePlayable> passer = Make<TracePlayable>(1);
    Ref<TracePlayable> under = Make<TracePlayable>(3);
    ASSERT_TRUE(Director::Playable::Connect(under, passer));
    // The counterpart: TracePlayable takes both, so each change is traced on the passer and then
    // on its input. The 0 in the trace is the Paused state set here.
    passer->set_time(0.5);
    passer->set_state(Director::PlayState::Paused);
    EXPECT_EQ(Calls(), (Trace{"p1:OnSetTime(0.5)", "p3:OnSetTime(0.5)", "p1:OnSetPlayState(0)",
                              "p3:OnSetPlayState(0)"}));
}

TEST_F(ScriptPlayables, AClassWithoutCallbacksIsPreparedOnWorkers)
{
    Ref<SilentPlayable> root = Make<SilentPlayable>();
    Ref<SilentPlayable> child = Make<SilentPlayable>();
    ASSERT_TRUE(Director::Playable::Connect(child, root));
    // -1 marks a class without callbacks, while a class that has some gets an index of 1 or more,
    // as checked below for the traced one.
    EXPECT_EQ(NativeOf(root)->GetCallbackIndex(), -1);
    TestDirectorPlayer& silent = NewPlayer();
    silent.Play(NativeOf(root), nullptr);
    // No script code has to run for this graph, so it is entered for the workers in phase 2, where
    // the player prepares by default.
    EXPECT_EQ(GetDirectorManagerPtr()->GetPrepareEntryCount(2, true), 1u);

    Ref<TracePlayable> traced = Make<TracePlayable>(1);
    EXPECT_GE(NativeOf(traced)->GetCallbackIndex(), 1);
    // Put at the far end of the chain, under child, root and top. A single playable with callbacks
    // at that depth is enough to move the whole graph to the main thread list.
    ASSERT_TRUE(Director::Playable::Connect(traced, child));
    TestDirectorPlayer& mixed = NewPlayer();
    Ref<SilentPlayable> top = Make<SilentPlayable>();
    ASSERT_TRUE(Director::Playable::Connect(root, top));
    mixed.Play(NativeOf(top), nullptr);
    EXPECT_EQ(GetDirectorManagerPtr()->GetPrepareEntryCount(2, false), 1u)
        << "one script playable in the graph";
}

TEST_F(ScriptPlayables, AThrowingCallbackIsLoggedAndTheWalkGoesOn)
{
    Ref<ThrowingPlayable> root = Make<ThrowingPlayable>();
    Ref<TracePlayable> child = Make<TracePlayable>(2);
    ASSERT_TRUE(Director::Playable::Connect(child, root));
    TestDirectorPlayer& player = NewPlayer();
    player.Play(NativeOf(root), nullptr);
    // The walk made by Play has already called PrepareFrame once, so its calls and its exception
    // are cleared to leave only those of the frame below.
    Calls().clear();
    m_Log.clear();
    const Trace trace = DirectorFrame();
    // The root throws and leaves no line, yet its input is still prepared and processed. Both
    // calls fall in phase 2 because this player keeps its default phases.
    EXPECT_EQ(trace, (Trace{"phase 2", "p2:PrepareFrame(1)", "p2:ProcessFrame(1, null)"}));
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].message.find("thrown by PrepareFrame"), std::string::npos);
}

TEST_F(ScriptPlayables, EqualityFollowsTheNativePlayable)
{
    Ref<TracePlayable> a = Make<TracePlayable>(1);
    Ref<TracePlayable> b = Make<TracePlayable>(2);
    ASSERT_TRUE(Director::Playable::Connect(a, b));
    EXPECT_FALSE(Director::Playable::CompareIntPtr(a, b));
    EXPECT_TRUE(Director::Playable::CompareIntPtr(a, b->GetInput(0))) << "the same native playable";
    EXPECT_TRUE(a->Equals(Ref<calvex::MObject>(b->GetInput(0).Get())));
    EXPECT_FALSE(Director::Playable::CompareIntPtr(a, nullptr));
    a->Dispose();
    EXPECT_TRUE(Director::Playable::CompareIntPtr(a, nullptr)) << "a released playable equals null";
    EXPECT_FALSE(Director::Playable::op_Implicit(a));
    b->Dispose();
    EXPECT_TRUE(Director::Playable::CompareIntPtr(a, b)) << "two released playables are equal";
    // Comparing released playables works, but anything that needs the native one raises.
    EXPECT_EQ(Raised([&] { b->get_inputCount(); }), "System.NullReferenceException: GetRef");
    a->Dispose();
    EXPECT_EQ(Raised([&] { a->ReleaseEnginePlayable(); }), "<nothing raised>")
        << "a second release is harmless";
}

// Identities were the native address cut to 32 bits; they are now unique among live playables.
TEST_F(ScriptPlayables, LivePlayablesHaveDistinctIdentities)
{
    // The playables are kept in the list so that all 200 are alive together, since identities are
    // only promised to differ among live ones. A repeated one would leave the set smaller than the
    // list.
    std::vector<Ref<SilentPlayable>> playables;
    std::set<int32_t> ids;
    for (int32_t i = 0; i < 200; ++i)
    {
        playables.push_back(Make<SilentPlayable>());
        ids.insert(playables.back()->GetUniqueIDInternal());
    }
    EXPECT_EQ(ids.size(), playables.size());
}

TEST_F(ScriptPlayables, ManagedChecksRaiseWhereTheNativeCallsWouldNot)
{
    Ref<TracePlayable> source = Make<TracePlayable>(1);
    Ref<TracePlayable> target = Make<TracePlayable>(2);
    // The ports follow as output, then input. The source has no inputs, so even output port 0 is
    // refused with a count of 0.
    EXPECT_EQ(Raised([&] { Director::Playable::Connect(source, target, 0, -1); }),
              "System.IndexOutOfRangeException: Port 0 is not below the input count (0)")
        << "an explicit output port is held against the source's inputs";
    // -1 asks for no particular port and passes the check, so only the -2 is reported as negative.
    EXPECT_EQ(Raised([&] { Director::Playable::Connect(source, target, -1, -2); }),
              "System.IndexOutOfRangeException: Port -2 is negative");
    // Raised returns only the text of an exception, so the result of Connect is carried out
    // through this variable.
    bool connected = false;
    EXPECT_EQ(Raised([&] { connected = Director::Playable::Connect(source, target, -1, -1); }),
              "<nothing raised>");
    EXPECT_TRUE(connected);

    EXPECT_TRUE(target->SetInputWeight(0, 0.25f));
    // A negative weight is ignored: the call reports true, but the weight stays at the 0.25 set
    // before.
    EXPECT_TRUE(target->SetInputWeight(0, -1.0f)) << "always true";
    EXPECT_FLOAT_EQ(target->GetInputWeight(0), 0.25f);
    // The internal getter answers -1 for a port that does not exist, where the public one checks
    // first and raises. The count in that message is 1 because of the connection made above.
    EXPECT_FLOAT_EQ(target->GetInputWeightInternal(3), -1.0f);
    EXPECT_EQ(Raised([&] { target->GetInputWeight(3); }),
              "System.IndexOutOfRangeException: Port 3 is not below the input count (1)");
    Ref<TracePlayable> released = Make<TracePlayable>(3);
    released->Dispose();
    EXPECT_EQ(Raised([&] { Director::Playable::Connect(released, target); })
                  .rfind("System.NullReferenceException: ", 0),
              0u)
        << "a released source";
    // Unlike GetInputWeight, GetInput returns null for a port outside the range on either side and
    // does not raise.
    EXPECT_EQ(target->GetInput(-1).Get(), nullptr);
    EXPECT_EQ(target->GetInput(5).Get(), nullptr);
    EXPECT_EQ(Raised([&] { target->GetInputsInternal(nullptr); }),
              "System.ArgumentException: The results list cannot be null");
}

TEST_F(ScriptPlayables, PortListsAreFilledInPlace)
{
    Ref<TracePlayable> target = Make<TracePlayable>(0);
    std::vector<Ref<TracePlayable>> sources;
    for (int32_t i = 1; i <= 3; ++i)
    {
        sources.push_back(Make<TracePlayable>(i));
        ASSERT_TRUE(Director::Playable::Connect(sources.back(), target));
    }
    Ref<Director::Playable::PlayableList> list = Director::Playable::PlayableList::New();
    // Eight null entries give the list an item array longer than the three inputs need, so
    // GetInputs can fill it without a new one, and the count must drop from 8 to 3.
    for (int32_t i = 0; i < 8; ++i)
        list->Add(Ref<Director::Playable>());
    calvex::ArrayBase* items = list->Items();
    target->GetInputs(list);
    EXPECT_EQ(list->Items(), items) << "a long enough item array is kept";
    ASSERT_EQ(list->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Director::Playable::CompareIntPtr(list->At(i), sources[size_t(i)])) << i;

    Ref<Director::Playable::PlayableList> small = Director::Playable::PlayableList::New();
    target->GetInputs(small);
    EXPECT_EQ(small->Count(), 3);
    EXPECT_EQ(small->Items()->Length(), 3u) << "a short array is replaced by one of the exact length";
    EXPECT_EQ(target->GetInputs()->Length(), 3u);
    // The target has one output port with nothing connected to it, so the list shrinks from three
    // entries to a single null one.
    target->GetOutputs(small);
    EXPECT_EQ(small->Count(), 1);
    EXPECT_EQ(small->At(0).Get(), nullptr);
}

TEST_F(ScriptPlayables, ALevelLoadReleasesEveryScriptPlayable)
{
    Ref<TracePlayable> a = Make<TracePlayable>(1);
    Ref<SilentPlayable> b = Make<SilentPlayable>();
    DirectorFrame();
    EXPECT_EQ(GetDirectorManagerPtr()->GetLiveScriptPlayableCount(), 2u);
    // Invoking the callback directly has the effect of a level load on the director without
    // loading a scene. The managed objects survive it but are released, so they compare equal to
    // null and raise when used.
    GetCallbackRegistry().previousScenesDestroyed.Invoke();
    EXPECT_EQ(GetDirectorManagerPtr()->GetLiveScriptPlayableCount(), 0u);
    EXPECT_TRUE(Director::Playable::CompareIntPtr(a, nullptr));
    EXPECT_EQ(Raised([&] { b->ClearInputs(); }), "System.NullReferenceException: GetRef");
}
} // namespace

namespace
{
TEST_F(ScriptPlayables, AReleasedRootLeavesItsGraphWalkingNothing)
{
    Ref<TracePlayable> root = Make<TracePlayable>(1);
    Ref<TracePlayable> child = Make<TracePlayable>(2);
    ASSERT_TRUE(Director::Playable::Connect(child, root));
    TestDirectorPlayer& player = NewPlayer();
    player.Play(NativeOf(root), nullptr);
    // Runs the graph once with its root and drains the calls left by Play, so the empty trace
    // below can only come from the released root.
    DirectorFrame();
    root->Dispose();
    EXPECT_EQ(DirectorFrame(), Trace{}) << "the graph plays on, with no root";
    // The child keeps its output port, but nothing is connected to it any more.
    EXPECT_EQ(child->get_outputCount(), 1);
    EXPECT_EQ(child->GetOutput(0).Get(), nullptr) << "the released root left no port on its input";
    player.Stop();
    EXPECT_EQ(DirectorFrame(), Trace{});
}
} // namespace

namespace
{
TEST_F(ScriptPlayables, TheFirstPlayableOfARunDrawsIdentifierOne)
{
    Ref<SilentPlayable> first = Make<SilentPlayable>();
    Ref<SilentPlayable> second = Make<SilentPlayable>();
    // Identifiers are drawn in order of creation, so no other playable may be made before these
    // two. The hash code is the identifier itself.
    EXPECT_EQ(first->m_UniqueId, 1);
    EXPECT_EQ(second->m_UniqueId, 2);
    EXPECT_EQ(first->GetHashCode(), 1);
    Ref<Director::Playable> unbound = calvex::New<Director::Playable>(false);
    EXPECT_EQ(unbound->m_Ptr, nullptr) << "built with false: no native playable";
    EXPECT_TRUE(Director::Playable::CompareIntPtr(unbound, nullptr));
}
} // namespace

namespace
{
TEST_F(ScriptPlayables, AnEngineMadePlayableGetsAManagedObjectWithoutItsConstructor)
{
    // Built in place in director memory, as opposed to calvex::New, so no managed constructor
    // takes part. The test does not free it; the playable is given up through Dispose on its
    // managed object.
    void* memory = ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(::Playable), 16);
    auto* native = new (memory)::Playable(calvex::ClassOf<Director::AnimatorControllerPlayable>());
    Ref<Director::Playable> managed(static_cast<Director::Playable*>(native->GetScriptingObject()));
    ASSERT_FALSE(managed.IsNull());
    EXPECT_EQ(managed->m_Ptr, native) << "the script side reaches it";
    // Constructed playables draw identifiers from 1 upwards, so 0 shows that none was drawn.
    EXPECT_EQ(managed->m_UniqueId, 0) << "no constructor ran";
    EXPECT_EQ(native->GetCallbackIndex(), -1);
    EXPECT_EQ(managed->get_outputCount(), 1);
    DirectorFrame();
    EXPECT_EQ(GetDirectorManagerPtr()->GetLiveScriptPlayableCount(), 1u);
    // Releasing through the managed object must also end the native playable the engine made; the
    // live count is read after the next frame.
    managed->Dispose();
    DirectorFrame();
    EXPECT_EQ(GetDirectorManagerPtr()->GetLiveScriptPlayableCount(), 0u);
}
} // namespace
