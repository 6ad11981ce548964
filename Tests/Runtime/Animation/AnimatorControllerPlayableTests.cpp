/*
 * Checks how a controller playable binds to a controller, answers for its parameters and states,
 * advances frame by frame and clones behaviours. Each case turns manifest text into a controller
 * source, writes that as a controller form and hands the form to an AnimatorController, which the
 * playable binds to in SetController. Binding creates the memories and the mixer graph, so the
 * parameter, state and frame checks come after it. Frames are driven by calling PrepareFrame
 * directly, with no player in between. The fixtures replace the global director manager for the
 * length of a test, and the playable is destroyed before that manager is.
 */
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace trovant;

// Parameters are looked up by the hash of their plain name, such as "Speed". States are looked up
// by the hash of their path with the layer in front, such as "Base.Move".
uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// A base layer Idle -> Move on the trigger Go, and a synced layer over it.
const char kManifest[] = R"([[animatorControllers]]
name = "Ctl"
parameters = [{ name = "Speed", type = "float", default = 0.5 }, { name = "Go", type = "trigger" },
              { name = "Count", type = "int", default = 2 }]
[[animatorControllers.layers]]
name = "Base"
[[animatorControllers.layers.states]]
name = "Idle"
motion = "A"
transitions = [{ destination = "Move", conditions = [{ parameter = "Go", mode = "if" }] }]
[[animatorControllers.layers.states]]
name = "Move"
motion = "A"
[[animatorControllers.layers]]
name = "Top"
syncedLayer = "Base"
weight = 0.5
)";

// The playable starts unbound, so each test chooses when to call SetController and may change the
// controller's clip table first. The controller is a member and is destroyed after TearDown, so it
// outlives the playable that refers to it.
class AnimatorControllerPlayableTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // Remembers whether a manager existed before the test, so that TearDown leaves one behind
        // in just that case. The test itself runs against a fresh manager with no state from
        // earlier tests.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        const toml::table manifest = ParseManifest(kManifest, "ctl.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        // One null reference stands for the one clip name "A" given to the form writer. These
        // tests look at states and parameters, which need no loaded clip.
        clips.push_back(PPtr<AnimationClip>(0));
        controller.SetName("Ctl");
        ASSERT_TRUE(controller.SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));
        playable = new AnimatorControllerPlayable();
    }
    void TearDown() override
    {
        // The tree goes first, while the manager it was created under still exists. DestroyTree
        // also frees the playable, which is why nothing deletes it here.
        playable->DestroyTree();
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        LogTest::TearDown();
    }
    // Runs one frame from previous to now, both in seconds. Passing equal times gives a frame with
    // a zero delta.
    void Frame(double previous, double now)
    {
        DirectorFrameData frame;
        frame.previousTime = previous;
        frame.time = now;
        playable->PrepareFrame(frame);
    }

    bool m_HadManager = false;
    AnimatorController controller;
    AnimatorControllerPlayable* playable = nullptr;
};

TEST_F(AnimatorControllerPlayableTest, BindingBuildsALayerMixerOfTwoPortMixers)
{
    EXPECT_EQ(playable->GetLayerCount(), 0);
    // Starts at 1 so that the 0 expected below proves the getter wrote it, even though nothing is
    // bound yet.
    float value = 1.0f;
    EXPECT_EQ(playable->GetFloat(Hash("Speed"), value), AnimatorControllerPlayable::kParameterUnbound);
    EXPECT_EQ(value, 0.0f);
    playable->SetController(&controller);
    ASSERT_TRUE(playable->IsBound());
    EXPECT_EQ(playable->GetAsset(), &controller);
    // The synced layer counts as a layer of its own and gets its own mixer, though it takes its
    // states from Base.
    EXPECT_EQ(playable->GetLayerCount(), 2);
    ASSERT_EQ(playable->GetInputCount(), 1);
    auto* layers = dynamic_cast<AnimationLayerMixerPlayable*>(playable->GetInput(0));
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->GetInputCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* mixer = dynamic_cast<AnimationMixerPlayable*>(layers->GetInput(i));
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->GetInputCount(), 2) << "current and next state";
    }
    // With no other controller below it, the playable lists just itself.
    dynamic_array<AnimatorControllerPlayable*> found(kMemTempAlloc);
    playable->CollectControllerPlayables(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], playable);
    playable->SetController(nullptr);
    EXPECT_FALSE(playable->IsBound());
    EXPECT_EQ(playable->GetInput(0), nullptr) << "the graph below went with the memories";
}

TEST_F(AnimatorControllerPlayableTest, ParametersAnswerByKindAndDriver)
{
    playable->SetController(&controller);
    using P = AnimatorControllerPlayable;
    float f = 0.0f;
    int32_t i = 0;
    bool b = true;
    EXPECT_EQ(playable->GetFloat(Hash("Speed"), f), P::kParameterDone);
    EXPECT_EQ(f, 0.5f) << "the default value";
    EXPECT_EQ(playable->SetFloat(Hash("Speed"), 2.0f), P::kParameterDone);
    EXPECT_EQ(playable->GetFloat(Hash("Speed"), f), P::kParameterDone);
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(playable->GetInteger(Hash("Count"), i), P::kParameterDone);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(playable->GetInteger(Hash("Speed"), i), P::kParameterWrongType);
    // The variable still held 2 from reading Count, so a getter that left its output alone on
    // failure would be caught here.
    EXPECT_EQ(i, 0) << "a failed getter writes 0";
    // A trigger is neither a float nor reachable through the float setter, and the next line shows
    // the reverse: a float can't be reset as a trigger. The value stays as it was in both cases.
    EXPECT_EQ(playable->SetFloat(Hash("Go"), 1.0f), P::kParameterWrongType);
    EXPECT_EQ(playable->ResetTrigger(Hash("Speed")), P::kParameterWrongType);
    EXPECT_EQ(playable->SetTrigger(Hash("Go")), P::kParameterDone);
    EXPECT_EQ(playable->GetBool(Hash("Go"), b), P::kParameterDone) << "a trigger reads as a bool";
    EXPECT_TRUE(b);
    EXPECT_EQ(playable->GetBool(Hash("Jump"), b), P::kParameterMissing);
    // A parameter an animated value drives refuses scripts' values.
    controller.GetClipTable()->parameterIndices[0] = 3;
    // Entry 0 belongs to Speed, the first parameter, and the index 3 set above marks it as driven.
    // The table is the controller's and is read at call time, so no new SetController is needed.
    EXPECT_EQ(playable->SetFloat(Hash("Speed"), 1.0f), P::kParameterAnimated);
    EXPECT_EQ(playable->GetFloat(Hash("Speed"), f), P::kParameterDone) << "reading stays allowed";
}

TEST_F(AnimatorControllerPlayableTest, GotoStateValidatesItsLayerAndState)
{
    playable->SetController(&controller);
    // A reference to the live request array, so the checks below see each later GotoState without
    // fetching it again.
    const auto& requests = playable->GetControllerInput()->m_GotoStateRequests;
    EXPECT_TRUE(playable->GotoState(-1, 0, 0.25f, 0.0f, 0.0f)) << "identifier 0 goes to layer 0";
    EXPECT_EQ(requests[0].m_NormalizedTime, 0.25f);
    EXPECT_EQ(playable->GetMemory()->StateMachine(0).m_ActiveGotoState, 1);
    // With layer -1 the layer is found from the state's identifier. Base.Move belongs to layer 0,
    // so the request lands in slot 0.
    EXPECT_TRUE(playable->GotoState(-1, Hash("Base.Move"), 0.5f, 0.1f, 0.0f));
    EXPECT_EQ(requests[0].m_StateID, Hash("Base.Move"));
    EXPECT_TRUE(m_Capture.entries.empty());

    EXPECT_FALSE(playable->GotoState(-1, Hash("Nowhere"), 0.0f, 0.0f, 0.0f));
    // Two messages come from one call: the search over the layers fails, the layer stays -1, and
    // that index is then refused as well.
    ASSERT_EQ(m_Capture.entries.size(), 2u);
    EXPECT_EQ(m_Capture.entries[0].message, "Animator.GotoState: State could not be found");
    EXPECT_EQ(m_Capture.entries[1].message, "Invalid Layer Index '-1'");
    m_Capture.entries.clear();
    // Layer 1 is Top, which follows Base's state machine, so a state can't be requested there even
    // when its identifier is valid.
    EXPECT_FALSE(playable->GotoState(1, Hash("Base.Move"), 0.0f, 0.0f, 0.0f));
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "Calling Animator.GotoState on Synchronize layer");
    m_Capture.entries.clear();
    // The controller has layers 0 and 1, so 5 is out of range and is reported once.
    EXPECT_FALSE(playable->GotoState(5, 0, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Capture.entries.size(), 1u);

    // Negative infinity to the state that plays already does nothing.
    playable->GetControllerInput()->m_GotoStateRequests[0] = {};
    const float never = -std::numeric_limits<float>::infinity();
    // No frame has run, so the machine is in its first state, Idle. The call succeeds but leaves
    // the cleared request with identifier 0.
    EXPECT_TRUE(playable->GotoState(0, Hash("Idle"), never, 0.0f, 0.0f));
    EXPECT_EQ(requests[0].m_StateID, 0u);
    EXPECT_TRUE(playable->GotoState(0, Hash("Move"), never, 0.0f, 0.0f));
    EXPECT_EQ(requests[0].m_StateID, Hash("Move"));
    // For a state that isn't playing, negative infinity becomes a start at time 0 and is not
    // stored as it is.
    EXPECT_EQ(requests[0].m_NormalizedTime, 0.0f);
}

TEST_F(AnimatorControllerPlayableTest, FramesRunTheLayersAndConsumeFiredTriggers)
{
    playable->SetController(&controller);
    Frame(0.0, 0.0);
    EXPECT_EQ(playable->GetMemory()->m_FirstEval, 0u) << "only a non-zero delta marks the first evaluation";
    // Settles the machine in Idle before Go is set, so the change of state checked below can only
    // come from the trigger.
    Frame(0.0, 0.1);
    EXPECT_EQ(playable->GetMemory()->m_FirstEval, 1u);
    EXPECT_EQ(playable->GetMemory()->StateMachine(0).m_CurrentStateIndex, 0u);
    playable->SetTrigger(Hash("Go"));
    Frame(0.1, 0.2);
    // The manifest gives the transition no duration, so it starts and completes within this one
    // frame, and Move (index 1) is already current.
    EXPECT_EQ(playable->GetMemory()->StateMachine(0).m_CurrentStateIndex, 1u);
    bool go = true;
    playable->GetBool(Hash("Go"), go);
    EXPECT_FALSE(go) << "the trigger of the transition that fired is reset after the frame";
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetStateInfo(0, 0, info));
    // Slot 2 holds the path with the layer's name and slot 0 the state's short name; each is a
    // different hash of the same state.
    EXPECT_EQ(uint32_t(info.ids[2]), Hash("Base.Move"));
    EXPECT_EQ(uint32_t(info.ids[0]), Hash("Move"));
    EXPECT_FALSE(playable->GetStateInfo(0, 1, info)) << "no transition runs";
    auto* layers = static_cast<AnimationLayerMixerPlayable*>(playable->GetInput(0));
    EXPECT_EQ(layers->GetInputWeightAt(0), 1.0f) << "the first layer keeps weight 1";
}

// Replacing the form gives the controller a new constant under a playable that is already bound.
// PrepareFrame notices this and binds again without a SetController call, which drops the 3 set
// before and brings back the default 0.5.
TEST_F(AnimatorControllerPlayableTest, AChangedConstantRebindsOnTheNextFrame)
{
    playable->SetController(&controller);
    playable->SetFloat(Hash("Speed"), 3.0f);
    const toml::table manifest = ParseManifest(kManifest, "ctl.toml");
    const ControllerSource source =
        ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(0));
    ASSERT_TRUE(controller.SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));
    Frame(0.0, 0.1);
    float speed = 0.0f;
    playable->GetFloat(Hash("Speed"), speed);
    EXPECT_EQ(speed, 0.5f) << "fresh memories start from the defaults";
    EXPECT_TRUE(playable->IsBound());
}

// A parameter an animated value drives takes that value after each evaluation, when the kinds agree.
TEST_F(AnimatorControllerPlayableTest, EvaluationCopiesAnimatedValuesIntoTheParametersTheyDrive)
{
    memory::TrovantAllocator allocator(kMemAnimation);
    // Two animated floats with different defaults, 7 and 9, so that taking the wrong index would
    // show up as a different number.
    ValueArrayConstant* animated = BuildValueConstant({kFloatType, kFloatType}, allocator);
    ValueArray* defaults = CreateValueArray(*animated, allocator);
    defaults->m_FloatValues[0] = 7.0f;
    defaults->m_FloatValues[1] = 9.0f;
    PlayableEvalConstant constant;
    constant.valueConstant = animated;
    constant.defaults = defaults;
    PlayableEvalOutput* output = CreatePlayableEvalOutput(*animated, false, false, true, allocator);
    ClipTable& table = *controller.GetClipTable();
    table.parameterIndices[0] = 1; // Speed (float) from value 1
    table.parameterIndices[2] = 0; // Count (int) from a float: kinds differ, left alone
    playable->SetController(&controller);
    Frame(0.0, 0.1);
    // Memory has to be allocated for the tree before PreProcess and Process use it, and the graph
    // has to exist before that, which SetController and the frame above see to.
    AnimationPlayable::AllocateMemoryRecursive(*playable, constant);
    playable->PreProcess(constant, output);
    auto* layers = static_cast<AnimationLayerMixerPlayable*>(playable->GetInput(0));
    for (int32_t l = 0; l < 2; ++l)
        EXPECT_NE(layers->GetLayer(l).humanMask, nullptr) << "each layer evaluates under its own human mask";
    playable->Process(constant, PlayableEvalInput{}, *output);
    float speed = 0.0f;
    int32_t count = 0;
    playable->GetFloat(Hash("Speed"), speed);
    playable->GetInteger(Hash("Count"), count);
    // Compared with the output and not with 9, because the rule under test is that the parameter
    // equals whatever the evaluation left in value 1.
    EXPECT_EQ(speed, output->values->m_FloatValues[1]);
    EXPECT_NE(speed, 0.5f) << "the default was replaced";
    EXPECT_EQ(count, 2);
    // Marks both parameters as undriven again before the animated values they pointed into are
    // released.
    table.parameterIndices[0] = -1;
    table.parameterIndices[2] = -1;
    // Released in the reverse order of creation; the constant goes last because the output and the
    // defaults were both built from it.
    AnimationPlayable::DeallocateMemoryRecursive(*playable);
    DestroyPlayableEvalOutput(output, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(animated, allocator);
}

// Behaviours are per animator: each listed one cloned with hide flags 61, made once, the clones destroyed.
class AnimatorControllerPlayableBehaviours : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The class registry has to be filled before the test can produce MonoBehaviour objects by
        // class id.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
    }
    void TearDown() override
    {
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        FreshObjectRegistry::TearDown();
    }
    bool m_HadManager = false;
};

TEST_F(AnimatorControllerPlayableBehaviours, EachAnimatorGetsClonesWithHideFlags61)
{
    const toml::table manifest = ParseManifest(kManifest, "ctl.toml");
    const ControllerSource source =
        ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(0));
    AnimatorController controller;
    ASSERT_TRUE(controller.SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));
    Object* listed[2] = {};
    dynamic_array<PPtr<MonoBehaviour>> behaviours(kMemAnimation);
    for (Object*& object : listed)
    {
        object = Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        ASSERT_NE(object, nullptr);
        behaviours.push_back(PPtr<MonoBehaviour>(object->GetInstanceID()));
    }
    behaviours.push_back(PPtr<MonoBehaviour>(987654)); // resolves to nothing
    dynamic_array<StateMachineBehaviourRange> ranges(kMemAnimation);
    // The 3 covers all the references listed above, the one that resolves to nothing included.
    ranges.push_back({Hash("Base.Idle"), 0, 0, 3});
    controller.SetStateMachineBehaviours(std::move(behaviours), std::move(ranges));
    ASSERT_NE(controller.GetAsset(), nullptr);

    auto* playable = new AnimatorControllerPlayable();
    EXPECT_FALSE(playable->CreateStateMachineBehaviours(nullptr)) << "no controller, nothing made";
    playable->SetController(&controller);
    ASSERT_TRUE(playable->CreateStateMachineBehaviours(nullptr));
    // Copied by value, since the playable's own list is emptied by DestroyStateMachineBehaviours
    // and the identifiers are needed afterwards.
    const dynamic_array<int32_t> made = playable->GetBehaviours();
    // Three references were listed, but the one that resolves to nothing is skipped and leaves no
    // empty slot.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(playable->HasBehaviours());
    for (size_t i = 0; i < 2; ++i)
    {
        Object* clone = DereferenceInstanceID(made[i]);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, listed[i]);
        EXPECT_EQ(clone->GetHideFlags(), 61u);
    }
    // A repeated call still reports success, so the return value says that behaviours exist and
    // not that this call made them.
    EXPECT_TRUE(playable->CreateStateMachineBehaviours(nullptr));
    EXPECT_EQ(playable->GetBehaviours().size(), 2u) << "made once";
    playable->DestroyStateMachineBehaviours();
    EXPECT_FALSE(playable->HasBehaviours());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(DereferenceInstanceID(made[i]), nullptr) << "a clone is destroyed at once";
        EXPECT_NE(DereferenceInstanceID(listed[i]->GetInstanceID()), nullptr) << "the controller's own stays";
    }
    // The playable goes while the local controller is still alive. The listed objects were
    // produced by the test and belong to it, so it destroys them itself.
    playable->DestroyTree();
    for (Object* object : listed)
        DestroyObjectInstance(object);
}
} // namespace
