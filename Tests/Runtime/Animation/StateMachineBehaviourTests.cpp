/*
 * Checks that script behaviours attached to animator states hear the right messages, in order and
 * with the right layer. Recorder classes write what they hear into one list, and the fixture
 * builds a two-state controller from a text manifest, attaches behaviours by state hash and layer,
 * and makes playables from it. A test lists the behaviours first, then makes the playable, then
 * steps it by frames or sends messages directly. The message list, the director manager and the
 * registered messages are global, so the fixture clears or restores them around each test.
 */
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/StateMachineMessages.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Scripts/EngineAPI/Animation/StateMachineBehaviour.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace E = OrvelEngine;
using calvex::Ref;

// Used for full paths such as "Base.Idle", which key the behaviours, as well as for short names
// such as "Idle", which the state info carries. The two hash differently and cannot stand in for
// each other.
uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// One list for all recorders, clones included, so the tests see the order of messages across
// behaviours. It lives as long as the process and has to be cleared between tests.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// Records the state messages it gets, with the state's short name hash and the layer.
class Recorder : public E::StateMachineBehaviour
{
    CALVEX_CLASS(Recorder, E::StateMachineBehaviour)
    {
        constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual;
        r.Method("OnStateEnter", &Recorder::OnStateEnter, kOverride);
        r.Method("OnStateUpdate", &Recorder::OnStateUpdate, kOverride);
        r.Method("OnStateExit", &Recorder::OnStateExit, kOverride);
        r.Method("OnStateMachineEnter", &Recorder::OnStateMachineEnter, kOverride);
    }

public:
    void OnStateEnter(Ref<E::Animator>, E::AnimatorStateInfo info, int32_t layer) override
    {
        Record("enter", info, layer);
    }
    void OnStateUpdate(Ref<E::Animator>, E::AnimatorStateInfo info, int32_t layer) override
    {
        Record("update", info, layer);
    }
    void OnStateExit(Ref<E::Animator>, E::AnimatorStateInfo info, int32_t layer) override
    {
        Record("exit", info, layer);
    }
    void OnStateMachineEnter(Ref<E::Animator>, int32_t node) override
    {
        // The node's hash arrives as a signed number. Without the cast a hash with its top bit set
        // would print as negative and not match the text the test builds from Hash.
        Received().push_back("machine " + std::to_string(uint32_t(node)));
    }

private:
    static void Record(const char* what, const E::AnimatorStateInfo& info, int32_t layer)
    {
        // A name that is neither state becomes "?", which makes the comparison fail with a
        // readable entry instead of dropping the message.
        const char* state = uint32_t(info.m_Name) == Hash("Idle")   ? "Idle"
                            : uint32_t(info.m_Name) == Hash("Move") ? "Move"
                                                                    : "?";
        Received().push_back(std::string(what) + " " + state + " " + std::to_string(layer));
    }
};

// Behaves as Recorder does; the attribute is the one difference, and it decides whether playables
// use the listed object itself or a clone each.
class SharedRecorder : public Recorder
{
    CALVEX_CLASS(SharedRecorder, Recorder) { r.Attr<E::SharedBetweenAnimatorsAttribute>(); }
};

// These names, the empty namespace and the assembly name used at loading have to agree with what
// MakeBehaviour passes to the script, or the class would not be found.
void RegisterBehaviourAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Recorder>("", "Recorder");
    a.Class<SharedRecorder>("", "SharedRecorder");
}

// One layer: Idle -> Move at once on the trigger Go.
const char kManifest[] = R"([[animatorControllers]]
name = "Ctl"
parameters = [{ name = "Go", type = "trigger" }]
[[animatorControllers.layers]]
name = "Base"
[[animatorControllers.layers.states]]
name = "Idle"
motion = "A"
transitions = [{ destination = "Move", duration = 0.0, conditions = [{ parameter = "Go", mode = "if" }] }]
[[animatorControllers.layers.states]]
name = "Move"
motion = "A"
)";

class StateMachineBehaviourTest : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        // Loaded once for the suite, while SetUp opens the assemblies again for each test.
        calvex::LoadAssembly(calvex::AssemblyEntry{"BehaviourTests.dll", &RegisterBehaviourAssembly});
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // An unnamed slot is taken to mean that nobody has registered the state machine messages
        // yet. The fixture then registers them and remembers to take them out again; a
        // registration made elsewhere is left alone.
        m_Registered = GetScriptMessageSlotName(21) == nullptr;
        if (m_Registered)
            RegisterStateMachineMessages();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "BehaviourTests.dll"});
        // A new manager keeps players and times of earlier tests out of this one. TearDown makes
        // another if there was one before.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        Received().clear();
        const toml::table manifest = ParseManifest(kManifest, "ctl.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        // The clip list matches the name list {"A"} passed below. Its one entry is a null
        // reference: both states use "A", and the tests need the states and their times, not an
        // animation.
        clips.push_back(PPtr<AnimationClip>(0));
        ASSERT_TRUE(m_Controller.SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));
    }
    void TearDown() override
    {
        for (AnimatorControllerPlayable* playable : m_Playables)
        {
            // The playables go before the behaviours and scripts they were set up from, and within
            // a playable the behaviours go before the tree.
            playable->DestroyStateMachineBehaviours();
            playable->DestroyTree();
        }
        for (Object* object : m_Objects)
            DestroyObjectInstance(object);
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        if (m_Registered)
            UnregisterStateMachineMessages();
        Received().clear();
        ScriptFixture::TearDown();
    }

    MonoBehaviour* MakeBehaviour(const char* className)
    {
        // As a bundle holds it: bound through its script asset, which clones copy.
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "BehaviourTests.dll", false);
        script->AfterLoad(4);
        auto* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
        // The behaviour is listed before its script, and TearDown goes through the list in this
        // order, so the script outlives the behaviour that refers to it.
        m_Objects.push_back(behaviour);
        m_Objects.push_back(script);
        return behaviour;
    }
    // The behaviours listen, in order, to (key, layer 0) for each key.
    void List(std::initializer_list<MonoBehaviour*> behaviours, std::initializer_list<uint32_t> keys)
    {
        dynamic_array<PPtr<MonoBehaviour>> listed(kMemAnimation);
        for (MonoBehaviour* behaviour : behaviours)
            listed.push_back(PPtr<MonoBehaviour>(behaviour->GetInstanceID()));
        dynamic_array<StateMachineBehaviourRange> ranges(kMemAnimation);
        // Each range covers the whole list from 0, so the keys share the same behaviours. One
        // behaviour with two keys gives two ranges, both starting at 0 with a count of 1.
        for (uint32_t key : keys)
            ranges.push_back({key, 0, 0, int32_t(behaviours.size())});
        // Hashes do not follow the order in which a test names its keys, so the ranges are put in
        // order of state and layer before the controller gets them.
        std::sort(ranges.begin(), ranges.end(),
                  [](const auto& a, const auto& b)
                  { return BehaviourRangeLess(a, b.m_StateID, b.m_LayerIndex); });
        m_Controller.SetStateMachineBehaviours(std::move(listed), std::move(ranges));
    }
    // The controller is set first because the behaviours are made from its list. List therefore
    // has to run before this, and a later change to an original is not made for the clones.
    AnimatorControllerPlayable* MakePlayable()
    {
        auto* playable = new AnimatorControllerPlayable();
        m_Playables.push_back(playable);
        playable->SetController(&m_Controller);
        playable->CreateStateMachineBehaviours(nullptr);
        return playable;
    }
    // Plays one frame without a director: evaluate, deliver what the evaluation found, then close
    // the first evaluation. The time that passes is now less previous, so equal times make an
    // empty frame.
    static void Frame(AnimatorControllerPlayable& playable, double previous, double now)
    {
        DirectorFrameData frame;
        frame.previousTime = previous;
        frame.time = now;
        playable.PrepareFrame(frame);
        playable.SendStateMessages(7);
        playable.EndFirstEvaluation();
    }

    AnimatorController m_Controller;
    std::vector<AnimatorControllerPlayable*> m_Playables;
    std::vector<Object*> m_Objects;
    bool m_Registered = false;
    bool m_HadManager = false;
};

TEST_F(StateMachineBehaviourTest, AStateBehaviourHearsEnterUpdateAndExitWithItsLayer)
{
    List({MakeBehaviour("Recorder")}, {Hash("Base.Idle"), Hash("Base.Move")});
    AnimatorControllerPlayable& playable = *MakePlayable();
    ASSERT_TRUE(playable.HasBehaviours());
    Frame(playable, 0.0, 0.0);
    EXPECT_TRUE(Received().empty()) << "no time passed: not evaluated yet";
    Frame(playable, 0.0, 0.1);
    Frame(playable, 0.1, 0.2);
    playable.SetTrigger(Hash("Go"));
    Frame(playable, 0.2, 0.3);
    Frame(playable, 0.3, 0.4);
    // The frame to 0.1 enters Idle and the one to 0.2 updates it. The trigger then takes effect in
    // the frame to 0.3: the transition has no duration, so Idle's exit and Move's enter come
    // together and neither state gets an update. The frame to 0.4 updates Move.
    const std::vector<std::string> expected = {"enter Idle 0", "update Idle 0", "exit Idle 0", "enter Move 0",
                                               "update Move 0"};
    EXPECT_EQ(Received(), expected);

    // A state-machine message carries the node's identifier.
    Received().clear();
    playable.SendStateMachineMessage(32, Hash("Base.Idle"), 0);
    EXPECT_EQ(Received(), std::vector<std::string>{"machine " + std::to_string(Hash("Base.Idle"))});
    Received().clear();
    // The same state has a range on layer 0, so it is the layer that makes this fail; the result
    // is false and nobody is called.
    EXPECT_FALSE(playable.SendBehaviourMessage(Hash("Base.Idle"), 1, 1, nullptr)) << "no range on layer 1";
    EXPECT_TRUE(Received().empty());
}

TEST_F(StateMachineBehaviourTest, AnUnknownMessageIsLoggedAndTheOthersStillReceiveTheirs)
{
    MonoBehaviour* first = MakeBehaviour("Recorder");
    MonoBehaviour* disabled = MakeBehaviour("Recorder");
    // Has to come before MakePlayable, which clones the behaviours as they are at that moment.
    disabled->SetEnabled(false);
    List({first, disabled, MakeBehaviour("Recorder")}, {Hash("Base.Idle")});
    AnimatorControllerPlayable& playable = *MakePlayable();
    AnimatorStateInfo info;
    // No frame has run yet; the info is built for the first state, Idle, as the messages received
    // below show.
    ASSERT_TRUE(playable.BuildStateInfo(0, 0, info));
    // Drops what the setup logged, so the count below is that of this one message. Of three
    // behaviours two are enabled, which gives 2.
    m_Log.clear();
    EXPECT_FALSE(playable.SendBehaviourMessage(Hash("Base.Idle"), 0, 3, &info));
    EXPECT_EQ(LogsContaining("Unknow Message ID: 3").size(), 2u) << "once per enabled behaviour";
    EXPECT_TRUE(playable.SendBehaviourMessage(Hash("Base.Idle"), 0, 1, &info));
    EXPECT_EQ(Received(), (std::vector<std::string>{"enter Idle 0", "enter Idle 0"}))
        << "the disabled one not";
}

TEST_F(StateMachineBehaviourTest, ASharedBehaviourIsOneObjectForTwoPlayablesOthersAreClones)
{
    MonoBehaviour* shared = MakeBehaviour("SharedRecorder");
    MonoBehaviour* own = MakeBehaviour("Recorder");
    List({shared, own}, {Hash("Base.Idle")});
    AnimatorControllerPlayable& a = *MakePlayable();
    AnimatorControllerPlayable& b = *MakePlayable();
    ASSERT_EQ(a.GetBehaviours().size(), 2u);
    ASSERT_EQ(b.GetBehaviours().size(), 2u);
    // The playable's list keeps the order given to List: entry 0 is the shared behaviour under its
    // own instance ID, entry 1 a clone with a new one.
    EXPECT_EQ(a.GetBehaviours()[0], shared->GetInstanceID());
    EXPECT_EQ(b.GetBehaviours()[0], shared->GetInstanceID());
    EXPECT_NE(a.GetBehaviours()[1], own->GetInstanceID());
    EXPECT_NE(a.GetBehaviours()[1], b.GetBehaviours()[1]);
    for (AnimatorControllerPlayable* playable : {&a, &b})
    {
        auto* clone = static_cast<MonoBehaviour*>(DereferenceInstanceID(playable->GetBehaviours()[1]));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetHideFlags(), 61u);
        EXPECT_NE(clone->GetInstance(), nullptr) << "the clone has its own script instance";
    }
    AnimatorStateInfo info;
    ASSERT_TRUE(a.BuildStateInfo(0, 0, info));
    EXPECT_TRUE(a.SendBehaviourMessage(Hash("Base.Idle"), 0, 1, &info));
    // Sent through a alone. A count of 3 would mean that b's clone had heard it too.
    EXPECT_EQ(Received().size(), 2u) << "the shared one and a's clone";
    a.DestroyStateMachineBehaviours();
    // b still lists the shared object, so a may destroy its own clone but not this.
    EXPECT_NE(DereferenceInstanceID(shared->GetInstanceID()), nullptr) << "a shared one is never destroyed";
}
// Played by a director player and stepped at fixed deltas, the controller walks its states as its
// transition says and its behaviour hears each state change in the frame it happens.
TEST_F(StateMachineBehaviourTest, ADirectorPlayerStepsTheControllerFrameByFrame)
{
    List({MakeBehaviour("Recorder")}, {Hash("Base.Idle"), Hash("Base.Move")});
    AnimatorControllerPlayable& playable = *MakePlayable();
    TestDirectorPlayer player;
    player.Play(&playable, nullptr);
    struct Step
    {
        bool trigger;
        // States are numbered in the order of the manifest: 0 is Idle, 1 is Move.
        uint32_t state;
        float normalizedTime;
        std::vector<std::string> heard;
    };
    // The steps are 0.25 apart and the normalized time grows by 0.25, so one pass through these
    // states takes one second. In the third step the change of state uses the frame up: Move
    // starts at 0 and reaches 0.25 a step later.
    const Step kSteps[] = {
        {false, 0, 0.25f, {"enter Idle 0"}},
        {false, 0, 0.5f, {"update Idle 0"}},
        {true, 1, 0.0f, {"exit Idle 0", "enter Move 0"}}, // entered at its start
        {false, 1, 0.25f, {"update Move 0"}},
    };
    double now = 0.0;
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(now);
        // Set before the time advances, so the evaluation of this same step sees it.
        if (step.trigger)
            playable.SetTrigger(Hash("Go"));
        now += 0.25;
        // The order matters: the frame's time is set, the manager takes it over, and the prepare
        // phase then evaluates the playable with it. The messages are sent by hand afterwards, as
        // in Frame.
        m_Time->BeginFrame(now);
        GetDirectorManagerPtr()->AdvanceFrameTime();
        GetDirectorManagerPtr()->RunPhase(player.preparePhase);
        playable.SendStateMessages(7);
        playable.EndFirstEvaluation();
        AnimatorStateInfo info;
        ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
        EXPECT_EQ(playable.GetMemory()->StateMachine(0).m_CurrentStateIndex, step.state);
        EXPECT_FLOAT_EQ(info.normalizedTime, step.normalizedTime);
        EXPECT_EQ(Received(), step.heard);
        // Cleared after each step, so that heard lists the messages of one frame and not those of
        // the frames before.
        Received().clear();
    }
    player.Stop();
    // One more run of the phase after Stop, while the player and the playable both still exist;
    // TearDown destroys the playable later.
    GetDirectorManagerPtr()->RunPhase(player.preparePhase);
}
} // namespace
