// Controllers written from manifest text, played by a director player and stepped at fixed deltas: the
// state each layer is in, its normalized time, the transition's progress and the weights of the graph
// below the controller, frame by frame.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace trovant;

// Marks an expected value that a case leaves unchecked. It has to be tested with std::isnan,
// because NaN compares unequal even to itself.
constexpr float kSkip = std::numeric_limits<float>::quiet_NaN();

uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// One controller "Ctl" with the given parameters and layers (each "[[animatorControllers.layers]]" table
// is written by the case), over the clips A (1 s), B (2 s) and C (3 s).
std::string Controller(const std::string& parameters, const std::string& layers)
{
    // The parameters are inline tables separated by commas and go in as they are; an empty string
    // gives an empty list.
    return "[[animatorControllers]]\nname = \"Ctl\"\nparameters = [" + parameters + "]\n" + layers;
}
// A controller of one layer "Base"; more of the layer's keys may follow its states.
std::string OneLayer(const std::string& parameters, const std::string& states, const std::string& more = "")
{
    // The text in more comes after the closing bracket of states but still inside the layer's
    // table, so keys such as defaultState and nodes belong to this layer.
    return Controller(parameters, "[[animatorControllers.layers]]\nname = \"Base\"\nstates = [\n" + states +
                                      "\n]\n" + more);
}

// Owns the clips, the controller, the playable and the player of the running case. Play replaces
// all but the clips, which are shared by the cases of a test, and the accessors below read the
// memories and the graph of whatever was played last.
class ControllerThroughPlayer : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        // The clips carry nothing but a length. Because the three lengths differ, a state's
        // duration shows which clips it blends and by how much.
        const float lengths[] = {1.0f, 2.0f, 3.0f};
        for (int i = 0; i < 3; ++i)
        {
            m_Clips[i] = std::make_unique<AnimationClip>();
            m_Clips[i]->m_MuscleClip = CreateClipMuscleConstant(m_Clips[i]->GetAllocator());
            m_Clips[i]->m_MuscleClip->m_StopTime = lengths[i];
            m_Clips[i]->m_MuscleClipSize = 4096;
        }
    }
    void TearDown() override
    {
        // Has to come before the clips are released, since the controller's clip table points at
        // them without owning them. The manager goes later still, because Finish runs one of its
        // phases.
        Finish();
        for (auto& clip : m_Clips)
            clip.reset();
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        ScriptFixture::TearDown();
    }
    // Takes down the current case from the player to the controller. It does nothing when nothing
    // has been played, so both Play and TearDown may call it at any time.
    void Finish()
    {
        if (m_Player != nullptr)
        {
            m_Player->Stop();
            // Runs the phase once more after Stop and while the player object still exists, so the
            // manager handles the stop before the player is freed.
            GetDirectorManagerPtr()->RunPhase(m_Player->preparePhase);
            m_Player.reset();
        }
        // The playable goes after the player that was playing it and before the controller it is
        // bound to.
        if (m_Playable != nullptr)
            m_Playable->DestroyTree();
        // DestroyTree frees the playable, so the pointer is cleared to keep a second Finish from
        // destroying it again.
        m_Playable = nullptr;
        m_Controller.reset();
    }

    // Writes the manifest's controller, binds its clip list to A, B and C and plays it.
    void Play(const std::string& manifestText)
    {
        // Lets a test call Play once per case in a loop without cleaning up in between.
        Finish();
        const toml::table manifest = ParseManifest(manifestText, "ctl.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        // Three null references, one for each name given to the form writer. The real clips are
        // put into the clip table further down.
        dynamic_array<PPtr<AnimationClip>> list(kMemAnimation);
        for (int i = 0; i < 3; ++i)
            list.push_back(PPtr<AnimationClip>(0));
        m_Controller = std::make_unique<AnimatorController>();
        ASSERT_TRUE(
            m_Controller->SetControllerForm(WriteControllerForm(source, {"A", "B", "C"}), std::move(list)));
        // As the animator's binding fills the table from the loaded clips.
        ClipTable* table = m_Controller->GetClipTable();
        ASSERT_NE(table, nullptr);
        // Writes plain pointers into the table, by position: entry 0 is A, 1 is B and 2 is C. The
        // entry count bounds the loop in case the table is shorter than the list.
        for (uint32_t i = 0; i < 3 && i < table->entryCount; ++i)
            table->entries[i].clip = m_Clips[i].get();
        m_Playable = new AnimatorControllerPlayable();
        // Binding comes after the table has been filled, so the clips are in place before the
        // player evaluates anything.
        m_Playable->SetController(m_Controller.get());
        ASSERT_TRUE(m_Playable->IsBound());
        m_Player = std::make_unique<TestDirectorPlayer>();
        m_Player->Play(m_Playable, nullptr);
    }
    // One frame of dt seconds. The clock has to move first, then the manager takes the new time,
    // and then the player's prepare phase updates the layers. The clock is not set back by Play,
    // so a later case starts at a later absolute time and depends on deltas alone.
    void Step(float dt)
    {
        m_Now += dt;
        m_Time->BeginFrame(m_Now);
        GetDirectorManagerPtr()->AdvanceFrameTime();
        GetDirectorManagerPtr()->RunPhase(m_Player->preparePhase);
        // Ends the playable's first evaluation by hand after the phase, so that the next step
        // counts as an ordinary frame.
        m_Playable->EndFirstEvaluation();
    }
    // Finds the parameter's kind by trying: each setter refuses a parameter of another kind, and
    // the next one is tried. Triggers are set through SetBool. For an int the value is truncated,
    // and an unknown name is refused by all three and fails the assertion.
    void Set(const std::string& name, float value)
    {
        if (m_Playable->SetFloat(Hash(name), value) == AnimatorControllerPlayable::kParameterDone)
            return;
        if (m_Playable->SetBool(Hash(name), value != 0.0f) == AnimatorControllerPlayable::kParameterDone)
            return;
        ASSERT_EQ(m_Playable->SetInteger(Hash(name), int32_t(value)),
                  AnimatorControllerPlayable::kParameterDone)
            << name;
    }
    // Memories are kept per state machine and not per layer, so the layer's constant gives the
    // index. Layer 0 is the default because most cases have just one layer.
    const StateMachineMemory& Layer(uint32_t layer = 0) const
    {
        return m_Playable->GetMemory()->StateMachine(
            m_Controller->GetAsset()->Layer(layer).m_StateMachineIndex);
    }
    // The layer's two-port mixer: input 0 the current state's playable, 1 the next state's.
    Playable* LayerMixer(uint32_t layer = 0) const
    {
        return m_Playable->GetInput(0)->GetInput(int32_t(layer));
    }
    // Gives null on port 1 while there is no next state in the graph.
    Playable* StatePlayable(bool isCurrent, uint32_t layer = 0) const
    {
        return LayerMixer(layer)->GetInput(isCurrent ? 0 : 1);
    }
    // The cast isn't checked, so this suits only a state whose inputs are clips. Ports follow the
    // order of the children in the motion, and a plain motion has its clip on port 0.
    AnimationClipPlayable* Clip(int32_t port, bool isCurrent = true, uint32_t layer = 0) const
    {
        return static_cast<AnimationClipPlayable*>(StatePlayable(isCurrent, layer)->GetInput(port));
    }
    std::vector<float> StateWeights(bool isCurrent = true) const
    {
        std::vector<float> weights;
        const Playable* state = StatePlayable(isCurrent);
        for (int32_t i = 0; i < state->GetInputCount(); ++i)
            weights.push_back(state->GetInputWeightAt(i));
        return weights;
    }

    std::unique_ptr<AnimationClip> m_Clips[3];
    std::unique_ptr<AnimatorController> m_Controller;
    AnimatorControllerPlayable* m_Playable = nullptr;
    std::unique_ptr<TestDirectorPlayer> m_Player;
    bool m_HadManager = false;
};

// The sizes are asserted first because the loop indexes both lists; a mismatch ends this function
// and not the calling test.
void ExpectWeights(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f) << "port " << i;
}

// One frame of 0.1 s into a state playing the tree: the weights of its clips, the state's duration in
// seconds and the first clip's playback speed.
TEST_F(ControllerThroughPlayer, BlendTreesWeightTheStateClips)
{
    // An expected duration or speed of kSkip is left unchecked. Speed defaults to it, so a case
    // names one only when the tree changes it.
    struct Case
    {
        const char* what;
        std::string parameters;
        std::string motion;
        std::vector<float> weights;
        float duration;
        float speed = kSkip;
    };
    // Left open after "default = " so that each case adds its own value and the closing brace; two
    // parameters are joined by the comma a case writes between them.
    const std::string x = "{ name = \"X\", type = \"float\", default = ";
    const std::string d = "{ name = \"D0\", type = \"float\", default = ";
    const std::string e = "{ name = \"D1\", type = \"float\", default = ";
    const std::string oneD =
        R"({ type = "1D", parameter = "X", children = [{ motion = "A", threshold = 0.0 }, { motion = "B", threshold = 1.0 }] })";
    // Just the tail of a direct tree. Each case writes the head, which is where normalize = false
    // goes when the weights are to stay as given.
    const std::string direct =
        R"(children = [{ motion = "A", parameter = "D0" }, { motion = "B", parameter = "D1" }] })";
    // Children A, B and C at the given positions.
    auto Directional = [](const char* a, const char* b, const char* c)
    {
        return std::string(
                   R"({ type = "simpleDirectional", parameter = "X", parameterY = "Y", children = [)") +
               "{ motion = \"A\", position = " + a + " }, { motion = \"B\", position = " + b +
               " }, { motion = \"C\", position = " + c + " }] }";
    };
    const std::string y = "{ name = \"Y\", type = \"float\", default = ";
    // Durations are the mean of the clip lengths by weight. For "1D inside", X = 0.25 lies a
    // quarter of the way from A to B, giving 0.75 * 1 + 0.25 * 2 = 1.25 s. For "direct
    // normalised", 0.8 and 0.6 are divided by 1.4 into 0.571 and 0.429, giving 1.4286 s. Values
    // outside the 1D thresholds are clamped to the nearest child, and a direct tree with no weight
    // at all falls back to 1 s.
    const Case kCases[] = {
        {"1D inside", x + "0.25 }", oneD, {0.75f, 0.25f}, 1.25f},
        {"1D below", x + "-3.0 }", oneD, {1, 0}, 1.0f},
        {"1D above", x + "5.0 }", oneD, {0, 1}, 2.0f},
        {"direct normalised",
         d + "0.8 }, " + e + "0.6 }",
         R"({ type = "direct", )" + direct,
         {0.571f, 0.429f},
         1.4286f},
        {"direct as given",
         d + "0.8 }, " + e + "0.6 }",
         R"({ type = "direct", normalize = false, )" + direct,
         {0.8f, 0.6f},
         kSkip},
        // The negative value lists nothing but still lowers the total to 1.1.
        {"direct negative",
         d + "1.6 }, " + e + "-0.5 }",
         R"({ type = "direct", )" + direct,
         {1.6f / 1.1f, 0},
         kSkip},
        // Weights 0.25 + 0.25 over 1 s and 2 s: (0.25 + 0.5) / 0.5.
        {"direct half",
         d + "0.25 }, " + e + "0.25 }",
         R"({ type = "direct", normalize = false, )" + direct,
         {0.25f, 0.25f},
         1.5f},
        {"direct nothing", d + "0.0 }, " + e + "0.0 }", R"({ type = "direct", )" + direct, {0, 0}, 1.0f},
        // One leaf of the 3 s clip at time scale 2: weight 1, 1.5 s.
        {"one leaf",
         x + "0.0 }",
         R"({ type = "1D", parameter = "X", children = [{ motion = "C", threshold = 0.0, timeScale = 2.0 }] })",
         {1},
         1.5f,
         2.0f},
        {"centre child",
         x + "0.0 }, " + y + "0.0 }",
         Directional("[0.0, 0.0]", "[1.0, 0.0]", "[0.0, 1.0]"),
         {1, 0, 0},
         1.0f},
        // Opposite candidates: a zero determinant gives the centre child everything, never infinities.
        {"opposite pair",
         x + "0.0 }, " + y + "1.0 }",
         Directional("[0.0, 0.0]", "[1.0, 0.0]", "[-1.0, 0.0]"),
         {1, 0, 0},
         1.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Play(OneLayer(c.parameters, "{ name = \"S\", motion = " + c.motion + " }"));
        Step(0.1f);
        ExpectWeights(StateWeights(), c.weights);
        if (!std::isnan(c.duration))
        {
            EXPECT_NEAR(Layer().m_CurrentStateDuration, c.duration, 1e-3f);
        }
        // Checks that a child's time scale reaches the clip's playback speed as well as the
        // state's duration: C runs at speed 2 and its 3 s take 1.5 s.
        if (!std::isnan(c.speed))
        {
            EXPECT_FLOAT_EQ(Clip(0)->GetPlaybackSpeed(), c.speed);
        }
        // One step of 0.1 s has to advance the normalized time by 0.1 over the duration, so 0.08
        // for a 1.25 s state. The measured duration is used, which covers the cases that skip the
        // check above.
        EXPECT_NEAR(Layer().m_CurrentStatePreviousTime, 0.1f / Layer().m_CurrentStateDuration, 1e-5f);
    }
}

// Frame by frame: the current state's index and normalized time and the running transition's progress
// (0 when none), after each step of dt with a parameter set before it.
TEST_F(ControllerThroughPlayer, TransitionsFireAsTheirTestsSay)
{
    // The fields follow the order in which the cases list them: delta, parameter to set, expected
    // state, normalized time, progress, value. Progress and value come last because most frames
    // leave them at their defaults.
    struct Frame
    {
        float dt;
        const char* set;
        uint32_t state;
        float time;
        float progress = 0.0f;
        float value = 1.0f; // what set takes
    };
    struct Case
    {
        const char* what;
        std::string parameters;
        std::string states;
        std::vector<Frame> frames;
        std::string more = "";
    };
    const std::string go = R"({ name = "Go", type = "bool" })";
    // S comes first and is therefore the state the machine starts in. Both states play the 1 s
    // clip, so seconds and normalized time are the same number.
    auto TwoStates = [](const std::string& transition)
    {
        return R"({ name = "S", motion = "A", transitions = [)" + transition + R"(] },
                  { name = "T", motion = "A" })";
    };
    // Four frames to 0.9 of the 1 s state.
    const std::vector<Frame> toNine = {
        {0.25f, "", 0, 0.25f}, {0.25f, "", 0, 0.5f}, {0.25f, "", 0, 0.75f}, {0.15f, "", 0, 0.9f}};
    // Takes the list by value, so toNine and toTwo can be extended by several cases without
    // changing for the others.
    auto Then = [](std::vector<Frame> frames, std::initializer_list<Frame> more)
    {
        frames.insert(frames.end(), more);
        return frames;
    };
    // Normalized time keeps counting over loops: 0.9 goes on to 1.0, 1.5 and 2.0 and doesn't wrap
    // back to 0.
    const std::vector<Frame> toTwo =
        Then(toNine, {{0.1f, "", 0, 1.0f}, {0.5f, "", 0, 1.5f}, {0.5f, "", 0, 2.0f}});
    // The machine starts in T, and T leaves for the node N at 0.5 with no other condition. The
    // expected indices are 0 for S, 1 for T and 2 for U.
    const std::string state3 = R"({ name = "S", motion = "A" },
            { name = "T", motion = "A", transitions = [{ destination = "N", exitTime = 0.5 }] },
            { name = "U", motion = "A" })";
    const std::string node = R"(defaultState = "T"
nodes = [{ name = "N", transitions = [{ destination = "U", conditions = [{ parameter = "Go", mode = "if" }] }] }])";
    // An exit time below 1 comes round in each loop: with 0.05, the step from 0.9 to 1.1 passes
    // 1.05 and leaves 0.05 for T, while with 0.95 it leaves 0.15. An exit time above 1 is met
    // once, so 2.5 fires between 2.25 and 2.55 and leaves 0.05. In the transition case, 0.4 to 0.6
    // passes 0.5 by 0.1, which is progress 0.1 / 0.5 = 0.2; then come 0.6 and completion, with T
    // at 0.1 + 0.2 + 0.2 = 0.5.
    const Case kCases[] = {
        {"neither exit time nor conditions",
         "",
         TwoStates(R"({ destination = "T" })"),
         {{0.5f, "", 0, 0.5f}, {0.5f, "", 0, 1.0f}, {0.5f, "", 0, 1.5f}}},
        // Fired from 0.4 to 0.6 with 0.1 left, which the destination starts with.
        {"exit time 0.5",
         "",
         TwoStates(R"({ destination = "T", exitTime = 0.5 })"),
         {{0.2f, "", 0, 0.2f}, {0.2f, "", 0, 0.4f}, {0.2f, "", 1, 0.1f}}},
        {"exit 0.05 over a loop", go,
         TwoStates(
             R"({ destination = "T", exitTime = 0.05, conditions = [{ parameter = "Go", mode = "if" }] })"),
         Then(toNine, {{0.2f, "Go", 1, 0.05f}})},
        {"exit 0.95 over a loop", go,
         TwoStates(
             R"({ destination = "T", exitTime = 0.95, conditions = [{ parameter = "Go", mode = "if" }] })"),
         Then(toNine, {{0.2f, "Go", 1, 0.15f}})},
        {"exit 2.5 in its own loop", "", TwoStates(R"({ destination = "T", exitTime = 2.5 })"),
         Then(toTwo, {{0.25f, "", 0, 2.25f}, {0.3f, "", 1, 0.05f}})},
        // Once past, an exit time above 1 never comes again.
        {"exit 2.5 only once", go,
         TwoStates(
             R"({ destination = "T", exitTime = 2.5, conditions = [{ parameter = "Go", mode = "if" }] })"),
         Then(toTwo,
              {{0.55f, "", 0, 2.55f}, {0.25f, "Go", 0, 2.8f}, {0.5f, "", 0, 3.3f}, {0.25f, "", 0, 3.55f}})},
        {"greater 3 with 3",
         R"({ name = "Lives", type = "int", default = 3 })",
         TwoStates(
             R"({ destination = "T", conditions = [{ parameter = "Lives", mode = "greater", threshold = 3 }] })"),
         {{0.1f, "", 0, 0.1f}}},
        {"greater 3 with 4",
         R"({ name = "Lives", type = "int", default = 4 })",
         TwoStates(
             R"({ destination = "T", conditions = [{ parameter = "Lives", mode = "greater", threshold = 3 }] })"),
         {{0.1f, "", 1, 0.1f}}}, // fired at the player's first evaluation, at time 0; T then played 0.1
        // Set to 4 after a frame: T starts at 0 and the zero-duration transition completes at once.
        {"greater 3 with 3 then 4",
         R"({ name = "Lives", type = "int", default = 3 })",
         TwoStates(
             R"({ destination = "T", conditions = [{ parameter = "Lives", mode = "greater", threshold = 3 }] })"),
         {{0.1f, "", 0, 0.1f}, {0.1f, "Lives", 1, 0.0f, 0.0f, 4.0f}}},
        {"a self transition is ignored",
         "",
         TwoStates(R"({ destination = "S", exitTime = 0.5 })"),
         {{0.3f, "", 0, 0.3f}, {0.3f, "", 0, 0.6f}}},
        {"unless allowed",
         "",
         TwoStates(R"({ destination = "S", exitTime = 0.5, canTransitionToSelf = true })"),
         {{0.3f, "", 0, 0.3f}, {0.3f, "", 0, 0.1f}}},
        // A normalized 0.5 transition over the 1 s state: 0.2 s steps add 0.4.
        {"a transition in progress",
         "",
         TwoStates(R"({ destination = "T", exitTime = 0.5, duration = 0.5 })"),
         {{0.2f, "", 0, 0.2f},
          {0.2f, "", 0, 0.4f},
          {0.2f, "", 0, 0.6f, 0.2f},
          {0.2f, "", 0, 0.8f, 0.6f},
          {0.2f, "", 1, 0.5f}}}, // T began at 0.1 with the 0.1 s left
        // From T into the node N: its one transition fails, so the machine goes to its state 0.
        {"an entry node whose transitions fail",
         go,
         state3,
         {{0.3f, "", 1, 0.3f}, {0.3f, "", 0, 0.1f}},
         node},
        {"an entry node whose transition holds",
         go,
         state3,
         {{0.3f, "Go", 1, 0.3f}, {0.3f, "", 2, 0.1f}},
         node},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Play(OneLayer(c.parameters, c.states, c.more));
        // Numbers the frames in failure messages, since frames of one case often look alike.
        int32_t index = 0;
        for (const Frame& frame : c.frames)
        {
            SCOPED_TRACE(index++);
            // An empty name means no parameter changes before this step. A parameter set earlier
            // keeps its value through the frames that follow.
            if (*frame.set != 0)
                Set(frame.set, frame.value);
            Step(frame.dt);
            // While a transition runs, the current state is still the one being left; the index
            // changes when the transition completes.
            EXPECT_EQ(Layer().m_CurrentStateIndex, frame.state);
            EXPECT_NEAR(Layer().m_CurrentStatePreviousTime, frame.time, 1e-4f);
            // The transition time is read only while a transition runs, so whatever the memory
            // holds afterwards isn't compared.
            EXPECT_NEAR(Layer().m_InTransition != 0 ? Layer().m_TransitionTime : 0.0f, frame.progress, 1e-4f);
        }
    }
}

// Both triggers are conditions of the same transition, and both have to be set for it to fire. A
// trigger that was tested by a transition that did not fire must survive the frame, or Also would
// be lost before Go arrives.
TEST_F(ControllerThroughPlayer, AFiredTransitionsTriggersAreResetAfterTheFrameOthersStay)
{
    Play(OneLayer(
        R"({ name = "Go", type = "trigger" }, { name = "Also", type = "trigger" })",
        R"({ name = "S", motion = "A", transitions = [{ destination = "T", conditions = [{ parameter = "Go", mode = "if" }, { parameter = "Also", mode = "if" }] }] },
                     { name = "T", motion = "A" })"));
    // With Also set and Go not, the transition is tested but fails, so the machine stays in S.
    Set("Also", 1.0f);
    Step(0.1f);
    bool value = false;
    EXPECT_EQ(m_Playable->GetBool(Hash("Also"), value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_TRUE(value) << "its transition did not fire";
    EXPECT_EQ(Layer().m_CurrentStateIndex, 0u);
    Set("Go", 1.0f);
    Step(0.1f);
    EXPECT_EQ(Layer().m_CurrentStateIndex, 1u);
    // Firing consumes each trigger among the conditions, including Also, which was set a frame
    // earlier.
    for (const char* name : {"Go", "Also"})
    {
        ASSERT_EQ(m_Playable->GetBool(Hash(name), value), AnimatorControllerPlayable::kParameterDone);
        EXPECT_FALSE(value) << name;
    }
}

// The layer update's bookkeeping of the graph, each case driving a written controller through the player.
TEST_F(ControllerThroughPlayer, TheLayerUpdateKeepsTheGraphInStep)
{
    const std::string go = R"({ name = "Go", type = "trigger" })";
    const std::string byGo = R"(conditions = [{ parameter = "Go", mode = "if" }])";
    // The run function is called after the manifest has been played, so it reads the members that
    // Play has just replaced and must not hold on to a playable from an earlier case.
    struct Case
    {
        const char* what;
        std::string manifest;
        std::function<void()> run;
    };
    // The lambdas capture by reference and are called within this test, while the fixture and the
    // strings above are alive. Each starts with its controller played but not yet stepped.
    const Case kCases[] = {
        {"the first evaluation enters, later frames play", OneLayer("", R"({ name = "S", motion = "A" })"),
         [&]
         {
             Step(0.1f);
             // The mode differs between the first step and the next because Step ends the first
             // evaluation after running the phase.
             EXPECT_EQ(Clip(0)->GetEventMode(), 25);
             Step(0.1f);
             EXPECT_EQ(Clip(0)->GetEventMode(), 28);
         }},
        {"a zero-duration transition completes at once, its playables move next frame",
         OneLayer(go, R"({ name = "S", motion = "A", transitions = [{ destination = "T", )" + byGo + R"( }] },
                         { name = "T", motion = "B" })"),
         [&]
         {
             // A first frame in S without the trigger, so that the transition fires in an ordinary
             // later frame.
             Step(0.1f);
             Set("Go", 1.0f);
             Step(0.1f);
             EXPECT_EQ(Layer().m_CurrentStateIndex, 1u);
             EXPECT_EQ(Layer().m_InTransition, 0);
             // State memory and graph are out of step for one frame here: T is already the current
             // state, but its playable moves from port 1 to port 0 at the next update. Code that
             // reads the graph right after a frame has to allow for this.
             EXPECT_EQ(Clip(0, false)->GetClip(), m_Clips[1].get()) << "T's playable still on input 1";
             Step(0.1f);
             EXPECT_EQ(Clip(0)->GetClip(), m_Clips[1].get());
             EXPECT_EQ(StatePlayable(false), nullptr);
         }},
        // 0.1 s frames over a fixed 0.25 s transition from a 2 s state: 0.4 each.
        {"a fixed transition advances by seconds",
         OneLayer(
             go,
             R"({ name = "S", motion = "B", transitions = [{ destination = "T", duration = 0.25, fixedDuration = true, )" +
                 byGo + R"( }] }, { name = "T", motion = "A" })"),
         [&]
         {
             // Set after Play, so the transition fires in the first step and starts at 0 with no
             // time left over. Each later step adds 0.1 / 0.25 = 0.4.
             Set("Go", 1.0f);
             for (float progress : {0.0f, 0.4f, 0.8f})
             {
                 Step(0.1f);
                 EXPECT_NEAR(Layer().m_TransitionTime, progress, 1e-5f);
                 // The next state's port carries the progress as its weight, so the blend follows
                 // the transition time exactly.
                 EXPECT_NEAR(LayerMixer()->GetInputWeightAt(1), progress, 1e-5f);
             }
             // From 0.8 this would reach 1.2; the transition completes at 1 and T becomes the
             // current state.
             Step(0.1f);
             EXPECT_EQ(Layer().m_CurrentStateIndex, 1u);
         }},
        // ...and a normalized 0.25 one by the state's 2 s: 0.2 each.
        {"a normalized transition advances by the state's duration",
         OneLayer(go, R"({ name = "S", motion = "B", transitions = [{ destination = "T", duration = 0.25, )" +
                          byGo + R"( }] }, { name = "T", motion = "A" })"),
         [&]
         {
             // The transition lasts 0.25 of the 2 s state, which is 0.5 s, so each 0.1 s step adds
             // 0.2. The same number with fixedDuration would have added 0.4.
             Set("Go", 1.0f);
             for (float progress : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f})
             {
                 Step(0.1f);
                 EXPECT_NEAR(Layer().m_TransitionTime, progress, 1e-5f);
             }
         }},
        // Fired 0.1 past exit time 0.5 of the 2 s state: T (3 s) starts at its offset plus 0.2 s.
        {"the remainder starts the destination",
         OneLayer(
             "",
             R"({ name = "S", motion = "B", transitions = [{ destination = "T", exitTime = 0.5, duration = 0.5, offset = 0.1 }] },
                         { name = "T", motion = "C" })"),
         [&]
         {
             // Three steps reach 0.9 s, or 0.45 of the state; the fourth reaches 1.2 s, or 0.6,
             // and passes the exit at 1.0 s with 0.2 s left.
             for (int i = 0; i < 4; ++i)
                 Step(0.3f);
             ASSERT_EQ(Layer().m_InTransition, 1);
             // The remainder is carried over in seconds and divided by the destination's own
             // length: 0.1 + 0.2 / 3 is about 0.167.
             EXPECT_NEAR(Layer().m_NextStatePreviousTime, 0.1f + 0.2f / 3.0f, 1e-5f);
         }},
        {"speed -1 plays backwards",
         OneLayer(R"({ name = "Sp", type = "float", default = -1.0 })",
                  R"({ name = "S", motion = "B", speedParameter = "Sp" })"),
         [&]
         {
             Step(0.5f);
             // Half a second backwards over 2 s gives -0.25. The time goes below 0 without
             // wrapping, and the duration stays positive, so the direction shows only in the time.
             EXPECT_NEAR(Layer().m_CurrentStatePreviousTime, -0.25f, 1e-5f);
             EXPECT_FLOAT_EQ(Layer().m_CurrentStateDuration, 2.0f);
         }},
        {"speed 0 freezes",
         OneLayer(R"({ name = "Sp", type = "float", default = 0.0 })",
                  R"({ name = "S", motion = "B", speedParameter = "Sp" })"),
         [&]
         {
             Step(0.5f);
             // At speed 0 the duration is infinite, and a finite step divided by it is 0, so the
             // normalized time stays put and never becomes NaN.
             EXPECT_EQ(Layer().m_CurrentStatePreviousTime, 0.0f);
             EXPECT_TRUE(std::isinf(Layer().m_CurrentStateDuration));
         }},
        {"a mirror parameter shifts the cycle offset by half",
         OneLayer(R"({ name = "M", type = "bool", default = true })",
                  R"({ name = "S", motion = "A", mirrorParameter = "M", cycleOffset = 0.25 })"),
         [&]
         {
             Step(0.1f);
             EXPECT_TRUE(Clip(0)->IsMirrored());
             // Mirroring adds half a cycle to the state's own offset: 0.25 + 0.5 = 0.75.
             EXPECT_FLOAT_EQ(Clip(0)->GetExtraCycleOffset(), 0.75f);
         }},
        {"an interruption freezes the blend in a pose",
         OneLayer(
             go + R"(, { name = "Cut", type = "trigger" })",
             R"({ name = "S", motion = "A", transitions = [{ destination = "T", duration = 0.5, interruptionSource = "next", )" +
                 byGo + R"( }] },
                     { name = "T", motion = "B", transitions = [{ destination = "U", duration = 0.5, conditions = [{ parameter = "Cut", mode = "if" }] }] },
                     { name = "U", motion = "C" })"),
         [&]
         {
             // Starts the transition from S to T. Its interruption source is "next", so T's own
             // transitions are tested while it runs, and this is what lets Cut take over.
             Set("Go", 1.0f);
             Step(0.1f);
             ASSERT_EQ(Layer().m_InTransition, 1);
             EXPECT_NE(dynamic_cast<AnimationClipPlayable*>(Clip(0)), nullptr);
             Set("Cut", 1.0f);
             Step(0.1f);
             EXPECT_EQ(Layer().m_NextStateIndex, 2u);
             // The half-finished blend of S and T can't go on as two playables, because port 1 is
             // needed for U. It is held as a pose on port 0, and the new transition blends from
             // there.
             EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(StatePlayable(true)), nullptr);
             EXPECT_EQ(Clip(0, false)->GetClip(), m_Clips[2].get());
         }},
        // The base layer's 1 s clip and the timing-synced layer's 3 s one at weight 0.5: 2 s.
        {"a timing-synced layer weighs the duration", Controller("", R"([[animatorControllers.layers]]
name = "Base"
states = [{ name = "S", motion = "A" }]
[[animatorControllers.layers]]
name = "Top"
syncedLayer = "Base"
syncedTiming = true
weight = 0.5
motions = { S = "C" }
)"),
         [&]
         {
             Step(0.1f);
             // The length is taken between the two layers by weight: 1 + 0.5 * (3 - 1) = 2. A
             // weighted mean of the two would give about 1.67, so the two rules can be told apart.
             EXPECT_FLOAT_EQ(Layer().m_CurrentStateDuration, 2.0f);
             // The synced layer shares Base's state but has its own mixer, and there S plays the
             // clip that motions names for it.
             EXPECT_EQ(Clip(0, true, 1)->GetClip(), m_Clips[2].get());
         }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a new controller and playable, so no trigger, state or transition
        // carries over from the case before.
        Play(c.manifest);
        c.run();
    }
}
} // namespace
