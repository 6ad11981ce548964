/*
 * Plays small hand-built clips through an animator's per-frame update and checks what reaches
 * transforms, scripts and renderers under culling, disabling, root motion, layers, inverse
 * kinematics, optimised skeletons and worker threads. A fixture builds two clips and a two-state
 * controller from a TOML text, then makes animators whose child the clips move. A test advances a
 * graph's time, runs director phases 3 and 4 and compares the results with values worked out from
 * the clips. Two recorder behaviours note their messages in static storage shared by all tests, so
 * set-up empties it. An animator is rebound only once its controller, avatar and hierarchy are in
 * place.
 */
#include "Runtime/Animation/AnimatorUpdate.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarStoredForm.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Scene/AnimatorMoveRecord.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"
#include "Tests/Runtime/Input/VirtualClock.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The hash covers the characters without the terminating zero. Clip bindings, skeleton IDs and
// trigger parameters are all looked up by this number, so a test must hash exactly the name that
// the object or the manifest uses.
uint32_t Hash(const char* text)
{
    return CRC32(text, std::strlen(text));
}

// Records the built-in root motion handed to its object and takes it when told to, as a rigid body does.
class MoveRecorder : public Behaviour
{
public:
    static constexpr int32_t kClassID = 237;
    MoveRecorder(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // Nothing is joined or left here, because the recorder does no work per frame and acts only
    // when a message reaches its handler.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The list is static because the message handler captures nothing and so has no other place to
    // write. It outlives each test, and the fixture's SetUp must clear it.
    static std::vector<AnimatorMoveRecord>& Records()
    {
        static std::vector<AnimatorMoveRecord> records;
        return records;
    }
    // Returns a reference so that a test can assign to it. The value decides what the handler
    // answers to the next offer, and SetUp sets it back to false.
    static bool& Takes()
    {
        static bool takes = false;
        return takes;
    }
    static void Register()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "MoveRecorder", sizeof(MoveRecorder),
                              &ProduceObject<MoveRecorder>, false);
    }
    static void Initialize()
    {
        RegisterClassMessageHandler(
            kClassID, kAnimatorMoveBuiltin,
            [](Object*, int32_t, const MessageData& data)
            {
                // The message carries a pointer to the sender's own record, so what is written to
                // it here is what the sender reads after the call.
                auto& record = *static_cast<AnimatorMoveRecord*>(data.GetPointer());
                // The copy is taken before the answer is written, so the stored handled is the
                // value the record arrived with. A test can then check that an offer starts out
                // unhandled, whatever Takes() says.
                Records().push_back(record);
                record.handled = Takes();
            },
            kMessageParameterAnimatorMove);
    }
};

// A script's stand-in: it asks for "OnAnimatorMove" (0x40) and "OnAnimatorIK" (0x80) as the flags say and
// records what it gets.
class CallbackRecorder : public Behaviour
{
public:
    static constexpr int32_t kClassID = 235;
    CallbackRecorder(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // The flags come from a static, so one assignment to Interest() changes what all instances ask
    // for. Tests set it before they add the component and use one bit at a time, 0x40 for the move
    // message or 0x80 for the inverse-kinematics one.
    uint32_t GetMessageInterestFlags() const override { return Interest(); }

    static uint32_t& Interest()
    {
        static uint32_t interest = 0;
        return interest;
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static void Register()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "CallbackRecorder", sizeof(CallbackRecorder),
                              &ProduceObject<CallbackRecorder>, false);
    }
    static void Initialize()
    {
        // Registered without a parameter, since the message only tells the script that it may move
        // the object. The handler logs one "move" per call, so the length of the log counts the
        // frames that sent it.
        RegisterClassMessageHandler(
            kClassID, kAnimatorMove, [](Object*, int32_t, const MessageData&) { Log().push_back("move"); },
            0);
        // The integer sent with the message is put into the log entry, so a test sees which layer
        // asked as well as how often. The upper of two layers, index 1, gives "ik 1".
        RegisterClassMessageHandler(
            kClassID, kAnimatorIK,
            [](Object*, int32_t, const MessageData& data)
            { Log().push_back("ik " + std::to_string(data.GetInt())); },
            kMessageParameterInt);
    }
};

// Idle plays clip A, Move (on the trigger Go) clip B; A moves "Arm" along x = 1 + 2t, y = 5, B holds it at
// x = -3.
const char kManifest[] = R"([[animatorControllers]]
name = "Walker"
parameters = [{ name = "Go", type = "trigger" }]
[[animatorControllers.layers]]
name = "Base"
[[animatorControllers.layers.states]]
name = "Idle"
motion = "A"
transitions = [{ destination = "Move", conditions = [{ parameter = "Go", mode = "if" }] }]
[[animatorControllers.layers.states]]
name = "Move"
motion = "B"
)";

// An animator on "Body" with a child "Arm" and a controller of two clips of the arm's position, played by a
// director manager of the test's own through phases 3 and 4.
class AnimatorUpdateTest : public RendererFixture
{
protected:
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
        RegisterSkinningSubsystem();
        // Both recorders need their class registration and their message handlers before
        // Object::Produce can make one by its class ID, so they are added together with the
        // subsystems that the animator tests use.
        Object::AddClassRegistration(MoveRecorder::kClassID, &MoveRecorder::Register,
                                     &MoveRecorder::Initialize, nullptr, nullptr);
        Object::AddClassRegistration(CallbackRecorder::kClassID, &CallbackRecorder::Register,
                                     &CallbackRecorder::Initialize, nullptr, nullptr);
    }
    void SetUp() override
    {
        RendererFixture::SetUp();
        MoveRecorder::Records().clear();
        MoveRecorder::Takes() = false;
        CallbackRecorder::Log().clear();
        CallbackRecorder::Interest() = 0;
        // Remembers only whether a director manager existed. That one is destroyed and replaced,
        // so phases run here see no graphs from elsewhere, and TearDown creates a new one if there
        // had been one before.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        // The last two numbers of a key are the curve's slope and its value at t = 0, so {0, 0, 0,
        // 2, 1} is x = 1 + 2t: 1.5 after 0.25 s, 2.0 after 0.5 s and 2.5 after 0.75 s. The
        // constant y = 5 tells this clip from the second one, whose y is 0.
        m_Clips[0] = MakeClip({{0, 0.0f, 0.0f, 2.0f, 1.0f}, {1, 0.0f, 0.0f, 0.0f, 5.0f}, {2, 0, 0, 0, 0}});
        m_Clips[1] = MakeClip({{0, 0.0f, 0.0f, 0.0f, -3.0f}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}});
        m_Controller = MakeController(m_Clips[0], m_Clips[1]);
        ASSERT_NE(m_Controller, nullptr);
    }
    // The walker controller playing a in its first state and b in its second.
    static AnimatorController* MakeController(AnimationClip* a, AnimationClip* b)
    {
        // The controller goes the same way as a built one: the text is parsed, read into a source
        // and written into the stored form that the controller takes. A mistake in the manifest
        // therefore shows up in set-up already.
        const toml::table manifest = ParseManifest(kManifest, "walker.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        auto* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        // The clips must be in the order of the names given to WriteControllerForm, because a
        // state refers to its motion by name and the pointers are matched by position: "A" is the
        // first and "B" the second.
        for (AnimationClip* clip : {a, b})
            clips.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        if (!controller->SetControllerForm(WriteControllerForm(source, {"A", "B"}), std::move(clips)))
        {
            // A controller that refuses its form is destroyed here, as the caller gets only null
            // and could not release it. Callers assert on the result before they use it.
            DestroyObjectInstance(controller);
            return nullptr;
        }
        return controller;
    }
    void TearDown() override
    {
        // The bodies go first, since their animators still refer to the controller and through it
        // to the clips. The controller follows, then the clips, then the manager that played the
        // graphs. A test that destroys a body itself must also take it out of m_Bodies, or it
        // would be destroyed twice.
        for (Orvel::GameObject* body : m_Bodies)
            DestroyObjectImmediate(body, true);
        DestroyObjectInstance(m_Controller);
        for (AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        RendererFixture::TearDown();
    }

    // Curves 0-2 (the arm's x, y, z) as keys from t = 0 over one second.
    static AnimationClip* MakeClip(const std::vector<clip_builder::Key>& keys,
                                   uint32_t attribute = kTransformPosition)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // One binding stands for all three curves, because a position or a scale has an x, a y and
        // a z. The path is the hash of the child's name, so the clip binds to whatever child is
        // called "Arm".
        ClipGenericBinding binding;
        binding.path = Hash("Arm");
        binding.attribute = attribute;
        binding.classID = 4;
        clip->m_GenericBindings.push_back(binding);
        clip_builder::ClipDescription description;
        description.streamedCurves = 3;
        // A single frame of keys at t = 0 is enough: each curve goes on from its key by its slope,
        // so the value at any later time follows from the two numbers given for it.
        description.stream = clip_builder::Stream().Frame(0.0f, keys).Close().Words();
        description.bindingCount = 3;
        // The clip data is built with the clip's own allocator, as the clip keeps it from here on.
        clip->m_MuscleClip = clip_builder::Build(clip->GetAllocator(), description);
        clip->m_MuscleClip->m_StartTime = 0.0f;
        // The clip runs for exactly one second, which makes a state's normalized time equal to the
        // seconds played.
        clip->m_MuscleClip->m_StopTime = 1.0f;
        clip->m_MuscleClipSize = 4096;
        return clip;
    }
    Animator& MakeAnimator(int32_t cullingMode = Animator::kAlwaysAnimate,
                           AnimatorController* controller = nullptr, bool applyRootMotion = false)
    {
        Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Animator"});
        Orvel::GameObject* arm = CreateGameObject("Arm", {"Transform"});
        // The child must hang under the body before Rebind, or the path "Arm" would have nothing
        // to bind to. Keeping the local values means that the position set next is the one the
        // animator finds.
        arm->GetTransform()->SetParentWithFlags(body->GetTransform(), kKeepLocalValues);
        // A value that neither clip produces. An arm still at (7, 7, 7) was never written, and the
        // same value is what WriteDefaultValues should bring back, since it is in place when the
        // animator binds.
        arm->GetTransform()->SetLocalPosition(Vector3f(7.0f, 7.0f, 7.0f));
        m_Bodies.push_back(body);
        auto& animator = *static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
        animator.m_CullingMode = cullingMode;
        animator.CollectRenderers();
        animator.m_ApplyRootMotion = applyRootMotion;
        // Without a controller of its own the animator plays the fixture's. The pointer is an
        // instance ID, so a controller passed in has to stay alive for as long as the animator is
        // bound to it.
        animator.m_Controller = PPtr<RuntimeAnimatorController>(
            (controller != nullptr ? controller : m_Controller)->GetInstanceID());
        // Binding comes last, after the hierarchy, the culling mode, the root motion setting and
        // the controller, since all of these are set up for it to find.
        animator.Rebind();
        return animator;
    }
    static Transform& Arm(Animator& animator)
    {
        // MakeAnimator gives the body exactly one child, so index 0 is the arm. Tests that build
        // their bodies by hand with another hierarchy don't use this.
        return animator.GetGameObject()->GetTransform()->GetChild(0);
    }
    // One frame of delta seconds for every played graph: phases 3 and 4.
    void Frame(Animator& animator, double delta)
    {
        // Only this animator's graph is given the time, while the two phases run for the whole
        // manager. An animator without a graph gets no step, but the phases still run. Phase 3
        // evaluates and phase 4 writes back, so their order matters.
        if (DirectorGraph* graph = animator.GetGraph())
            AdvanceDirectorFrame(*graph, delta, 1.0f);
        GetDirectorManagerPtr()->RunPhase(3);
        GetDirectorManagerPtr()->RunPhase(4);
    }
    // With clips of one second the result reads as seconds: two frames of 0.25 give 0.5. It shows
    // whether the state machine was stepped even when nothing was written to the transform.
    static float StateTime(Animator& animator)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetControllerPlayable()->GetStateInfo(0, 0, info));
        return info.normalizedTime;
    }

    bool m_HadManager = false;
    AnimationClip* m_Clips[2] = {};
    AnimatorController* m_Controller = nullptr;
    std::vector<Orvel::GameObject*> m_Bodies;
};

// The controller's state plays its clip into the bound child frame by frame; a trigger moves to the other
// state's clip; the engine's own graph changes on the way keep the bindings.
TEST_F(AnimatorUpdateTest, TheControllerMovesTheBoundTransformsThroughThePhases)
{
    Animator& animator = MakeAnimator();
    ASSERT_TRUE(animator.IsReady());
    // The address is kept to notice a rebind: if the same bindings object is still there after
    // further frames, the graph changes made by playing the states did not cause a new one.
    const AnimatorGenericBindings* bindings = animator.GetControllerBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(animator.GetEvalConstant().bindingEntryCount, 2u);
    Frame(animator, 0.25);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 1.5f, 1e-5f);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().y, 5.0f, 1e-5f);
    Frame(animator, 0.25);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_EQ(animator.GetControllerBindings(), bindings)
        << "the state machine's own connections rebind nothing";

    // Clip B is constant, so x = -3 and y = 0 hold at whatever time it is sampled. The first clip
    // would give x above 2 and y = 5 here, so any share of it left in the pose would fail the
    // check.
    EXPECT_EQ(animator.SetTrigger(int32_t(Hash("Go"))), 1);
    Frame(animator, 0.1);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, -3.0f, 1e-5f);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().y, 0.0f, 1e-5f);

    // The arm gets back the values it had when the animator was bound, not those of either clip.
    animator.WriteDefaultValues();
    EXPECT_EQ(Arm(animator).GetLocalPosition(), Vector3f(7.0f, 7.0f, 7.0f)) << "the values before animating";
    EXPECT_EQ(m_Controller->GetUserList().GetEntryCount(), 1);
    // Dropping the bindings makes PrepareForUpdate bind again. The count of users on the
    // controller must not grow through that.
    animator.ClearBindings();
    ASSERT_TRUE(animator.PrepareForUpdate());
    EXPECT_EQ(m_Controller->GetUserList().GetEntryCount(), 1) << "linked once however often it binds";
}

// Culling mode 1 unseen evaluates (the state advances) but writes nothing after its first evaluation; mode 2
// unseen is neither evaluated nor written after its first evaluation. A disabled animator is left out of both
// passes.
TEST_F(AnimatorUpdateTest, CulledAndDisabledAnimatorsLeaveTheirTransforms)
{
    // Nothing has marked the animator visible, so it counts as unseen from the start. The first
    // frame gives x = 1 + 2 * 0.25 = 1.5 and is written all the same. The second moves the state
    // to 0.5 but leaves the arm where it was.
    Animator& updateOnly = MakeAnimator(Animator::kCullUpdateTransforms);
    ASSERT_FALSE(updateOnly.IsVisible());
    Frame(updateOnly, 0.25);
    EXPECT_NEAR(Arm(updateOnly).GetLocalPosition().x, 1.5f, 1e-5f) << "the first evaluation is written";
    Frame(updateOnly, 0.25);
    EXPECT_NEAR(StateTime(updateOnly), 0.5f, 1e-5f) << "evaluated";
    EXPECT_NEAR(Arm(updateOnly).GetLocalPosition().x, 1.5f, 1e-5f) << "not written";
    updateOnly.SetVisible(true);
    // Two unseen or seen frames of 0.25 have been counted before this one, so the state is at 0.75
    // and x = 1 + 2 * 0.75 = 2.5. Had the state stood still while unseen, the result would be 2.0.
    Frame(updateOnly, 0.25);
    EXPECT_NEAR(Arm(updateOnly).GetLocalPosition().x, 2.5f, 1e-5f);

    Animator& complete = MakeAnimator(Animator::kCullCompletely);
    Frame(complete, 0.25);
    EXPECT_EQ(complete.GetAvatarMemory()->m_FirstEval, 0) << "the first evaluation passed";
    EXPECT_NEAR(Arm(complete).GetLocalPosition().x, 1.5f, 1e-5f);
    // For this mode x stays at 1.5 because the second frame is skipped altogether, whereas the
    // mode above only skipped the writing.
    Frame(complete, 0.25);
    EXPECT_NEAR(Arm(complete).GetLocalPosition().x, 1.5f, 1e-5f);

    Animator& disabled = MakeAnimator();
    disabled.SetEnabled(false);
    Frame(disabled, 0.25);
    EXPECT_EQ(Arm(disabled).GetLocalPosition(), Vector3f(7.0f, 7.0f, 7.0f));
}

// Unseen after its first evaluation, mode 1 keeps stepping its state machines and mode 2 stands still; the
// renderer coming into view in a frame of time brings either to this frame's pose at once, mode 2 by
// evaluating the frame's step first.
TEST_F(AnimatorUpdateTest, AnUnseenAnimatorCatchesUpWhenItComesIntoView)
{
    struct Case
    {
        int32_t cullingMode;
        // The state time after two frames of 0.25 out of view: 0.5 where the state machine keeps
        // stepping, 0.25 where it stopped after the first evaluation.
        float unseenStateTime;
    };
    // SetVisible takes no delta, so an animator that has to catch up needs the frame's time from
    // the time manager. The test puts in one of its own, driven by a clock it moves by hand.
    VirtualClock clock(10.0);
    auto* time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_NE(time, nullptr);
    GameManager* previous = GetManagerTable().GetManager(kTimeManagerSlot);
    GetManagerTable().SetManager(kTimeManagerSlot, time);
    time->ResetTime(true);
    time->Update();
    time->Update();
    // The clock moves by the same 0.25 that Frame hands to the graph below, so a step taken from
    // the time manager is as long as the step that the unseen animator missed.
    clock.Advance(0.25);
    time->Update();
    ASSERT_NEAR(time->GetDeltaTime(), 0.25, 1e-6);
    for (const Case& c :
         {Case{Animator::kCullUpdateTransforms, 0.5f}, Case{Animator::kCullCompletely, 0.25f}})
    {
        SCOPED_TRACE(c.cullingMode);
        Animator& animator = MakeAnimator(c.cullingMode);
        Frame(animator, 0.25);
        Frame(animator, 0.25);
        EXPECT_NEAR(StateTime(animator), c.unseenStateTime, 1e-5f);
        EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 1.5f, 1e-5f) << "only the first evaluation written";
        // Mode 1 is at 0.5 already and only has to write its pose. Mode 2 is at 0.25 and first
        // takes the frame's 0.25. Both end at 0.5 with x = 1 + 2 * 0.5 = 2.0, before any phase has
        // run again.
        animator.SetVisible(true);
        EXPECT_NEAR(StateTime(animator), 0.5f, 1e-5f);
        EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 2.0f, 1e-5f) << "written at once";
        EXPECT_EQ(animator.GetAvatarMemory()->m_FirstEval, 0);
        Frame(animator, 0.25);
        EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 2.5f, 1e-5f) << "seen, it goes on frame by frame";
    }
    // The slot gets its former manager back before this one is destroyed, so that it doesn't go on
    // pointing at a dead object.
    GetManagerTable().SetManager(kTimeManagerSlot, previous);
    DestroyObjectInstance(time);
}

// The pre pass evaluates; an animator disabled before the post pass keeps its transforms this frame.
TEST_F(AnimatorUpdateTest, AnAnimatorDisabledBetweenThePassesIsNotWrittenBack)
{
    Animator& animator = MakeAnimator();
    AdvanceDirectorFrame(*animator.GetGraph(), 0.25, 1.0f);
    GetDirectorManagerPtr()->RunPhase(3);
    // The entry is built by hand and the post pass called directly, so that the animator can be
    // disabled after the evaluation and the callback still gets it. This tests the callback's own
    // check and not just the choice of who is put in the batch.
    const DirectorBatchEntry entry{animator.GetGraph(), &animator, 0, animator.GetRootPlayable(), 0};
    animator.SetEnabled(false);
    AnimatorPostPassCallback(&entry, 1);
    EXPECT_EQ(Arm(animator).GetLocalPosition(), Vector3f(7.0f, 7.0f, 7.0f));
    // Nothing is evaluated between the two calls. The pose from phase 3 is still held, so once the
    // animator is enabled again the same entry writes x = 1.5.
    animator.SetEnabled(true);
    AnimatorPostPassCallback(&entry, 1);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 1.5f, 1e-5f);
}

// The avatar memory's first-evaluation mark survives passes of no time and goes with the first that has.
TEST_F(AnimatorUpdateTest, TheFirstEvaluationEndsWithTheFirstPassOfTime)
{
    Animator& animator = MakeAnimator();
    EXPECT_EQ(animator.GetAvatarMemory()->m_FirstEval, 1);
    // Two passes of zero seconds are run, to show that the mark depends on time having passed and
    // not on the number of evaluations.
    Frame(animator, 0.0);
    Frame(animator, 0.0);
    EXPECT_EQ(animator.GetAvatarMemory()->m_FirstEval, 1);
    Frame(animator, 0.1);
    EXPECT_EQ(animator.GetAvatarMemory()->m_FirstEval, 0);
}

// A script's Update steps the controller and writes at once, outside the player loop, even when disabled.
TEST_F(AnimatorUpdateTest, UpdateStepsAndWritesAtOnce)
{
    Animator& animator = MakeAnimator();
    animator.SetEnabled(false);
    // No phase is run here: both the step and the write to the arm have to happen inside this
    // call. With 0.25 s the state is at 0.25 and x is 1.5.
    animator.Update(0.25f);
    EXPECT_NEAR(StateTime(animator), 0.25f, 1e-5f);
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 1.5f, 1e-5f);
}
// On unscaled time a script's Update takes the frame's unscaled delta, not the one it is given; on the
// other modes the given one.
TEST_F(AnimatorUpdateTest, UpdateOnUnscaledTimeTakesTheFramesUnscaledDelta)
{
    VirtualClock clock(10.0);
    auto* time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_NE(time, nullptr);
    GameManager* previous = GetManagerTable().GetManager(kTimeManagerSlot);
    GetManagerTable().SetManager(kTimeManagerSlot, time);
    time->ResetTime(true);
    time->Update();
    time->Update();
    // The frame's delta of 0.1 differs from the 0.25 passed to Update below, so the state time
    // tells which of the two was used.
    clock.Advance(0.1);
    time->Update();
    ASSERT_NEAR(time->GetUnscaledDeltaTime(), 0.1, 1e-9);
    for (const int32_t mode : {Animator::kUpdateNormal, Animator::kUpdateUnscaledTime})
    {
        SCOPED_TRACE(mode);
        // A new animator in each round starts its state at 0, so the time read afterwards is
        // exactly the one step that was taken.
        Animator& animator = MakeAnimator();
        animator.m_UpdateMode = mode;
        animator.Update(0.25f);
        EXPECT_NEAR(StateTime(animator), mode == Animator::kUpdateUnscaledTime ? 0.1f : 0.25f, 1e-5f);
    }
    GetManagerTable().SetManager(kTimeManagerSlot, previous);
    DestroyObjectInstance(time);
}

// With root motion applied the object is offered the motion once a frame, with its rotation and the gravity
// weight; taken, the animator leaves the transform to the receiver, else it places the object itself.
TEST_F(AnimatorUpdateTest, BuiltInRootMotionIsOfferedToTheObjectFirst)
{
    Animator& animator = MakeAnimator();
    animator.GetGameObject()->AddComponentInternal(static_cast<MoveRecorder*>(
        Object::Produce(MoveRecorder::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    Frame(animator, 0.25);
    EXPECT_TRUE(MoveRecorder::Records().empty()) << "without root motion nothing is offered";

    animator.m_ApplyRootMotion = true;
    Transform& body = *animator.GetGameObject()->GetTransform();
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    // A turn of 0.5 radians about y gives the quaternion y = sin(0.25), about 0.247, so a target
    // rotation left at identity would be noticed.
    body.SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), turned);
    Frame(animator, 0.25);
    ASSERT_EQ(MoveRecorder::Records().size(), 1u);
    // This refers to an element of the shared list, so it is read only before the next Frame.
    // Another record pushed there may move the elements.
    const AnimatorMoveRecord& offered = MoveRecorder::Records()[0];
    EXPECT_EQ(offered.deltaPosition, Vector3f(0.0f, 0.0f, 0.0f)) << "the clips carry no root motion";
    EXPECT_NEAR(offered.targetRotation.y, turned.y, 1e-6f);
    EXPECT_EQ(offered.gravityWeight, 0.0f) << "no motion record";
    EXPECT_FALSE(offered.handled);
    EXPECT_NEAR(body.GetPosition().y, 2.0f, 1e-5f) << "placed where the avatar is";

    // From now on the handler answers that it has moved the object. The body is then put at x = 4
    // by hand: the animator must not overwrite that place, and must take it over as the avatar's
    // own.
    MoveRecorder::Takes() = true;
    body.SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    Frame(animator, 0.25);
    EXPECT_EQ(MoveRecorder::Records().size(), 2u);
    EXPECT_EQ(body.GetPosition(), Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_NEAR(animator.GetAvatarMemory()->m_AvatarX.t.x, 4.0f, 1e-6f) << "the avatar follows the object";
}

// Without an avatar, a clip's motion curves alone carry root motion onto the object (here curve 0, x = 2t +
// 1, also drives the motion's z); without them nothing moves.
TEST_F(AnimatorUpdateTest, GenericMotionCurvesMoveAnObjectWithoutAnAvatar)
{
    for (const bool motionCurves : {false, true})
    {
        SCOPED_TRACE(motionCurves);
        AnimationClip* clip =
            MakeClip({{0, 0.0f, 0.0f, 2.0f, 1.0f}, {1, 0.0f, 0.0f, 0.0f, 5.0f}, {2, 0, 0, 0, 0}});
        // Points one motion index at curve 0, which still drives the arm's x too. It is set before
        // the animator binds, because whether there is any root motion is settled in the
        // evaluation constant checked below.
        if (motionCurves)
            clip->m_MuscleClip->m_IndexArray[2] = 0;
        // The manifest's second state needs a motion as well, so the fixture's second clip fills
        // the place. No trigger is set, so it is never played.
        AnimatorController* controller = MakeController(clip, m_Clips[1]);
        ASSERT_NE(controller, nullptr);
        Animator& animator = MakeAnimator(Animator::kAlwaysAnimate, controller, true);
        ASSERT_TRUE(animator.IsReady());
        EXPECT_EQ(animator.GetEvalConstant().rootMotion, motionCurves);
        Frame(animator, 0.25);
        Frame(animator, 0.25);
        // Root motion adds up differences, not values: from t = 0 to 0.5 the curve goes from 1 to
        // 2, so z moves by 1.0. The starting value of 1 does not shift the object.
        EXPECT_NEAR(animator.GetGameObject()->GetTransform()->GetPosition().z, motionCurves ? 1.0f : 0.0f,
                    1e-5f);
        EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 2.0f, 1e-5f) << "the pose is written as before";
        // The animator lets go of the controller before the objects of this round are destroyed.
        // The body is also taken off m_Bodies, so TearDown doesn't destroy it again, and the
        // controller goes before the clip it refers to.
        animator.ClearBindings();
        DestroyObjectImmediate(animator.GetGameObject(), true);
        m_Bodies.pop_back();
        DestroyObjectInstance(controller);
        DestroyObjectInstance(clip);
    }
}

// An "OnAnimatorMove" receiver moves the object itself: the built-in root motion is not offered.
TEST_F(AnimatorUpdateTest, AnAnimatorMoveHandlerSuppressesTheBuiltInRootMotion)
{
    Animator& animator = MakeAnimator();
    animator.m_ApplyRootMotion = true;
    Orvel::GameObject& body = *animator.GetGameObject();
    body.AddComponentInternal(static_cast<MoveRecorder*>(
        Object::Produce(MoveRecorder::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    // Set before the component is added, so the object sees the interest when the component joins
    // it. The assertion below makes sure that the object reports the bit, without which the test
    // would prove nothing.
    CallbackRecorder::Interest() = 0x40;
    body.AddComponentInternal(static_cast<CallbackRecorder*>(
        Object::Produce(CallbackRecorder::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    ASSERT_NE(body.GetMessageInterestFlags() & 0x40u, 0u);
    Frame(animator, 0.25);
    Frame(animator, 0.25);
    EXPECT_EQ(CallbackRecorder::Log(), (std::vector<std::string>{"move", "move"}));
    // The move recorder is on the same object and would have stored any offer. An empty list next
    // to two "move" entries shows that the script's message took the place of the built-in one.
    EXPECT_TRUE(MoveRecorder::Records().empty());
    EXPECT_NEAR(Arm(animator).GetLocalPosition().x, 2.0f, 1e-5f) << "the pose is still written";
}

// A full-weight upper layer playing B: over every transform it replaces A; masked to another transform it
// leaves the arm to the base layer.
TEST_F(AnimatorUpdateTest, ALayersTransformMaskKeepsItOffTheOtherTransforms)
{
    for (const bool maskedOff : {false, true})
    {
        SCOPED_TRACE(maskedOff);
        // The mask line comes right after the name "Top", so it belongs to the upper layer's
        // table. It names "Leg", a transform the body doesn't have, so the arm is outside the mask
        // and that layer may not touch it.
        const std::string text = std::string(R"([[animatorControllers]]
name = "Layered"
[[animatorControllers.layers]]
name = "Base"
states = [{ name = "Idle", motion = "A" }]
[[animatorControllers.layers]]
name = "Top"
)") + (maskedOff ? "mask = { transforms = [\"Leg\"] }\n" : "") +
                                 "states = [{ name = \"Idle\", motion = \"B\" }]\n";
        const toml::table manifest = ParseManifest(text, "layered.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        for (AnimationClip* clip : m_Clips)
            clips.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        // The fixture's controller is given the layered form in place of the walker's, in each
        // round before a new animator binds to it. The clips are the fixture's two in the same
        // order as the names.
        ASSERT_TRUE(
            m_Controller->SetControllerForm(WriteControllerForm(source, {"A", "B"}), std::move(clips)));
        Animator& animator = MakeAnimator();
        Frame(animator, 0.25);
        // After 0.25 s clip A alone gives 1.5 and clip B gives -3. The unmasked result is -3
        // exactly, so nothing of the base layer is blended in.
        EXPECT_NEAR(Arm(animator).GetLocalPosition().x, maskedOff ? 1.5f : -3.0f, 1e-5f);
    }
}

// Two layers over clip A, only the upper one with its inverse-kinematics pass.
const char kIKManifest[] = R"([[animatorControllers]]
name = "Reacher"
[[animatorControllers.layers]]
name = "Base"
states = [{ name = "Idle", motion = "A" }]
[[animatorControllers.layers]]
name = "Arms"
ikPass = true
states = [{ name = "Idle", motion = "A" }]
)";

// A humanoid animator runs the retarget, IK and pose jobs, and each frame tells its scripts "OnAnimatorIK"
// once, for the one layer with the IK pass.
TEST_F(AnimatorUpdateTest, AHumanoidGetsOnAnimatorIKForEachLayerWithItsPass)
{
    // The avatar is made from the test rig in steps: a runtime constant is built from its skeleton
    // and human, turned into the stored form, and that form is moved into the avatar object.
    human_rig::HumanRig rig{human_rig::RigShape()};
    trovant::memory::TrovantAllocator temporary(kMemTempAlloc);
    trovant::AvatarConstant* human = trovant::CreateAvatarConstant(
        const_cast<trovant::Skeleton*>(&rig.skeleton()), rig.human().m_SkeletonPose.Get(), nullptr,
        &rig.human(), nullptr, -1, trovant::math::xform(), temporary);
    trovant::StoredAvatarConstant form;
    trovant::StoreAvatarConstant(*human, form);
    // Only the stored form goes on to the avatar. The constant is given back to the same temporary
    // allocator that it was built from.
    trovant::DestroyAvatarConstant(human, temporary);
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_TRUE(avatar->SetStoredForm(std::move(form)));
    ASSERT_TRUE(avatar->IsHuman());

    const toml::table manifest = ParseManifest(kIKManifest, "reacher.toml");
    const ControllerSource source =
        ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    // Both layers play "A", so the controller needs just one clip pointer to go with the one name.
    clips.push_back(PPtr<AnimationClip>(m_Clips[0]->GetInstanceID()));
    ASSERT_TRUE(controller->SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));

    CallbackRecorder::Interest() = 0x80;
    Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Animator"});
    m_Bodies.push_back(body);
    body->AddComponentInternal(static_cast<CallbackRecorder*>(
        Object::Produce(CallbackRecorder::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    auto& animator = *static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
    // The avatar has to be set before Rebind, since being humanoid comes from it. This body has no
    // child at all, so what is tested is the message and not a position.
    animator.m_Avatar = PPtr<Avatar>(avatar->GetInstanceID());
    animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
    animator.Rebind();
    ASSERT_TRUE(animator.IsReady());
    ASSERT_TRUE(animator.IsHumanoid());
    Frame(animator, 0.25);
    Frame(animator, 0.25);
    // Two frames give two entries, both with layer index 1. The base layer, index 0, has no pass
    // and must not show up.
    EXPECT_EQ(CallbackRecorder::Log(), (std::vector<std::string>{"ik 1", "ik 1"}));
    // The body lives on until TearDown, so the animator has to drop the controller and the avatar
    // before these are destroyed here.
    animator.ClearBindings();
    DestroyObjectInstance(controller);
    DestroyObjectInstance(avatar);
}

// Without bone objects the skeleton's world matrices come from the evaluated values, the root at the
// object's place, and the pose is marked ready for the skin-pose job; the next evaluation clears the mark
// until it is written again.
TEST_F(AnimatorUpdateTest, WithoutBoneObjectsTheSkeletonMatricesAreComposed)
{
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    trovant::StoredAvatarConstant form;
    // Two nodes are enough: the first number of a node is its parent's index, -1 for the root and
    // 0 for the arm. Nodes, IDs and poses run in parallel, so each list needs one entry per node,
    // and the second ID matches the clip's path.
    form.m_AvatarSkeleton.m_Node.push_back({-1, -1});
    form.m_AvatarSkeleton.m_Node.push_back({0, -1});
    form.m_AvatarSkeleton.m_ID.push_back(0);
    form.m_AvatarSkeleton.m_ID.push_back(Hash("Arm"));
    form.m_AvatarSkeletonPose.m_X.push_back(trovant::math::xform());
    form.m_AvatarSkeletonPose.m_X.push_back(trovant::math::xform());
    ASSERT_TRUE(avatar->SetStoredForm(std::move(form)));
    Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Animator"});
    m_Bodies.push_back(body);
    body->GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    auto& animator = *static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
    // Tells the animator that there are no bone objects. It is set before Rebind, which then ties
    // skeleton nodes to clip values, as the node value indices checked below show.
    animator.m_HasTransformHierarchy = false;
    animator.m_Avatar = PPtr<Avatar>(avatar->GetInstanceID());
    animator.m_Controller = PPtr<RuntimeAnimatorController>(m_Controller->GetInstanceID());
    animator.Rebind();
    ASSERT_TRUE(animator.IsReady());
    ASSERT_NE(animator.GetEvalConstant().nodeValueIndices, nullptr);
    Frame(animator, 0.25);
    const trovant::SkeletonMatrixPose* pose = animator.GetAvatarWorkspace()->m_SkeletonMatrixPose;
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(animator.GetAvatarMemory()->m_SkeletonPoseOutputReady, 1);
    EXPECT_NEAR(pose->m_Matrices.Get()[0].t.x, 10.0f, 1e-5f);
    // The arm's matrix is composed with its parent's: the root stands at x = 10 and the clip gives
    // 1 + 2 * 0.25 = 1.5, which makes 11.5. The height of 5 comes from the clip alone.
    EXPECT_NEAR(pose->m_Matrices.Get()[1].t.x, 11.5f, 1e-5f);
    EXPECT_NEAR(pose->m_Matrices.Get()[1].t.y, 5.0f, 1e-5f);

    // Out of view in the mode that evaluates without writing, the mark has to go: the matrices
    // still there belong to the frame before, and the skin-pose job must not take them for the new
    // pose.
    animator.SetVisible(false);
    animator.m_CullingMode = Animator::kCullUpdateTransforms;
    Frame(animator, 0.25);
    EXPECT_EQ(animator.GetAvatarMemory()->m_SkeletonPoseOutputReady, 0) << "evaluated, not written";
    animator.ClearBindings();
    DestroyObjectInstance(avatar);
}
// An optimised animator places its exposed skin from the composed pose relative to its root; the scale
// only where a clip animates it, else the transform keeps its own.
TEST_F(AnimatorUpdateTest, ExposedTransformsTakeTheScaleOnlyWhereItIsAnimated)
{
    struct Case
    {
        uint32_t attribute;
        Vector3f position;
        Vector3f scale;
        uint8_t transformType;
    };
    // The clip used for both cases has x = 2 + 2t, y = 3 and z = 4, so after 0.25 s its value is
    // (2.5, 3, 4). It is read as a position in the first case and as a scale in the second, and
    // the other quantity keeps its value.
    const Case cases[] = {
        {kTransformPosition, Vector3f(2.5f, 3.0f, 4.0f), Vector3f(3.0f, 3.0f, 3.0f), 1},
        {kTransformScale, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.5f, 3.0f, 4.0f), 2},
    };
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    trovant::StoredAvatarConstant form;
    form.m_AvatarSkeleton.m_Node.push_back({-1, -1});
    form.m_AvatarSkeleton.m_Node.push_back({0, -1});
    form.m_AvatarSkeleton.m_ID.push_back(0);
    form.m_AvatarSkeleton.m_ID.push_back(Hash("Arm"));
    form.m_AvatarSkeletonPose.m_X.push_back(trovant::math::xform());
    form.m_AvatarSkeletonPose.m_X.push_back(trovant::math::xform());
    ASSERT_TRUE(avatar->SetStoredForm(std::move(form)));
    Mesh& skin = MakeMesh("skin");
    const uint32_t bones[1] = {Hash("Arm")};
    // The mesh names its bone by the same hash as the skeleton's second node, which ties the
    // renderer below to that node.
    skin.SetBoneNameHashes(bones, 1, Hash("Arm"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        AnimationClip* clip =
            MakeClip({{0, 0.0f, 0.0f, 2.0f, 2.0f}, {1, 0.0f, 0.0f, 0.0f, 3.0f}, {2, 0.0f, 0.0f, 0.0f, 4.0f}},
                     c.attribute);
        AnimatorController* controller = MakeController(clip, m_Clips[1]);
        ASSERT_NE(controller, nullptr);
        Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Animator"});
        m_Bodies.push_back(body);
        // The body is set away from the origin, so that a world position written by mistake would
        // show as 12.5 and not as the expected 2.5.
        body->GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Orvel::GameObject* arm = CreateGameObject("Arm", {"Transform", "SkinnedMeshRenderer"});
        arm->GetTransform()->SetParentWithFlags(body->GetTransform(), kKeepLocalValues);
        // Neither the skeleton's pose nor the clip has a scale of 3. If it is still there
        // afterwards, the animator left the scale alone.
        arm->GetTransform()->SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
        static_cast<SkinnedMeshRenderer*>(arm->FindComponentOfClass(SkinnedMeshRenderer::kClassID))
            ->SetMesh(PPtr<Mesh>(skin.GetInstanceID()));
        auto& animator = *static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
        animator.m_HasTransformHierarchy = false;
        animator.m_Avatar = PPtr<Avatar>(avatar->GetInstanceID());
        animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
        animator.Rebind();
        ASSERT_TRUE(animator.IsReady());
        ASSERT_EQ(animator.GetAvatarBindings()->exposedCount, 1u);
        Frame(animator, 0.25);
        const Transform& exposed = *arm->GetTransform();
        EXPECT_NEAR(Magnitude(exposed.GetLocalPosition() - c.position), 0.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(exposed.GetLocalScale() - c.scale), 0.0f, 1e-5f);
        // The expected type goes with the scale: 1 where it is the same on all three axes, 2 where
        // the clip makes the axes differ.
        EXPECT_EQ(exposed.GetTransformType(), c.transformType);
        animator.ClearBindings();
        DestroyObjectImmediate(body, true);
        m_Bodies.pop_back();
        DestroyObjectInstance(controller);
        DestroyObjectInstance(clip);
    }
    DestroyObjectInstance(avatar);
}
// The renderers whose shader properties the clips animate are listed once however often the animator binds,
// written through their own property values, and given back those values when the animator is deactivated.
TEST_F(AnimatorUpdateTest, AnimatedRenderersGetTheirOwnPropertiesBackOnDeactivation)
{
    RendererMaterialAnimationBinding material;
    GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
    // The cache is shared and keeps a pointer to a local object, so the registration is replaced
    // by null at the end of the test, before that object goes out of scope.
    cache.RegisterIAnimationBinding(Renderer::kClassID, 22, &material);
    GenericBinding colour;
    ASSERT_TRUE(material.GenerateBinding("material._Color.r", false, colour));
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ClipGenericBinding binding;
    // The generated binding is copied over the base part first. Path, class and custom type are
    // set afterwards, so the copy cannot overwrite them.
    static_cast<GenericBinding&>(binding) = colour;
    binding.path = Hash("Paint");
    binding.classID = uint16_t(Renderer::kClassID);
    binding.customType = 22;
    clip->m_GenericBindings.push_back(binding);
    clip_builder::ClipDescription description;
    description.streamedCurves = 1;
    // A single curve with the value t, which is 0.25 after the frame below. The test only asks
    // whether the renderer was given values of its own, not what they are.
    description.stream = clip_builder::Stream().Frame(0.0f, {{0, 0.0f, 0.0f, 1.0f, 0.0f}}).Close().Words();
    description.bindingCount = 1;
    clip->m_MuscleClip = clip_builder::Build(clip->GetAllocator(), description);
    clip->m_MuscleClip->m_StopTime = 1.0f;
    clip->m_MuscleClipSize = 4096;
    AnimatorController* controller = MakeController(clip, m_Clips[1]);
    ASSERT_NE(controller, nullptr);

    Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Animator"});
    m_Bodies.push_back(body);
    MeshRenderer& paint = MakeRenderer("Paint");
    // The renderer becomes a child of the body before Rebind, since the clip's path is the hash of
    // the child's name "Paint".
    paint.GetGameObject()->GetTransform()->SetParentWithFlags(body->GetTransform(), kKeepLocalValues);
    auto& animator = *static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
    animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
    animator.Rebind();
    ASSERT_TRUE(animator.IsReady());
    // A second bind over the first. A list that was only added to would now hold the renderer
    // twice.
    animator.Rebind();
    EXPECT_EQ(std::vector<int32_t>(animator.GetMaterialPropertyTargets().begin(),
                                   animator.GetMaterialPropertyTargets().end()),
              std::vector<int32_t>{paint.GetInstanceID()});
    Frame(animator, 0.25);
    EXPECT_NE(paint.GetCustomProperties(), nullptr) << "written into the renderer's own values";
    // Deactivating the object has to do both things: take the animated values off the renderer and
    // empty the list of targets, so that nothing is given back a second time.
    body->SetActive(false);
    EXPECT_EQ(paint.GetCustomProperties(), nullptr);
    EXPECT_TRUE(animator.GetMaterialPropertyTargets().empty());

    cache.RegisterIAnimationBinding(Renderer::kClassID, 22, nullptr);
    DestroyObjectImmediate(body, true);
    m_Bodies.pop_back();
    DestroyObjectInstance(controller);
    DestroyObjectInstance(clip);
}

// The update's job groups on the engine's workers: 200 animators evaluated and written in parallel, with
// a trigger and a rebind between frames, each ending where one animator alone would.
class AnimatorThreaded : public AnimatorUpdateTest
{
protected:
    void SetUp() override
    {
        AnimatorUpdateTest::SetUp();
        // Checked before the queue is created, so that TearDown destroys it only if there was none
        // before this test.
        m_OwnQueue = GetJobQueue() == nullptr;
        CreateJobQueue();
    }
    void TearDown() override
    {
        if (m_OwnQueue)
            DestroyJobQueue();
        AnimatorUpdateTest::TearDown();
    }
    void FrameAll(double delta)
    {
        // All graphs get their time first, then each phase runs once. Calling Frame for every
        // animator would run the phases once per animator, and no batch would have them all to
        // share out among the workers.
        for (Animator* animator : m_Animators)
            AdvanceDirectorFrame(*animator->GetGraph(), delta, 1.0f);
        GetDirectorManagerPtr()->RunPhase(3);
        GetDirectorManagerPtr()->RunPhase(4);
    }
    bool m_OwnQueue = false;
    std::vector<Animator*> m_Animators;
};

// Arm positions and state times of every animator after each frame.
std::vector<float> Trace(const std::vector<Animator*>& animators, std::vector<float> trace)
{
    for (Animator* animator : animators)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator->GetControllerPlayable()->GetStateInfo(0, 0, info));
        const Vector3f arm = animator->GetGameObject()->GetTransform()->GetChild(0).GetLocalPosition();
        // Three values per animator are added to the trace passed in, in the order x, y, state
        // time. The failure message of the comparing test works out its indices from this layout.
        trace.insert(trace.end(), {arm.x, arm.y, info.normalizedTime});
    }
    return trace;
}

TEST_F(AnimatorThreaded, TwoHundredAnimatorsEvaluateAndWriteOnTheWorkers)
{
    for (int32_t i = 0; i < 200; ++i)
        m_Animators.push_back(&MakeAnimator());
    FrameAll(0.25);
    // The even ones are triggered and number 1 is unbound, so the second frame mixes three kinds
    // of animator: one changing state, one binding again, and the rest simply going on.
    for (size_t i = 0; i < m_Animators.size(); i += 2)
        m_Animators[i]->SetTrigger(int32_t(Hash("Go")));
    m_Animators[1]->ClearBindings();
    FrameAll(0.25);
    for (size_t i = 0; i < m_Animators.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The rebound one starts its controller afresh.
        const float expected = i % 2 == 0 ? -3.0f : i == 1 ? 1.5f : 2.0f;
        EXPECT_NEAR(Arm(*m_Animators[i]).GetLocalPosition().x, expected, 1e-5f);
    }
}

// State machines that run no script are stepped on the workers, their graphs' changes handed to the animators
// afterwards; a phase with one animator that must be prepared on the main thread (here one left unbound,
// which rebinds in the pass) prepares them all there. Through a transition, whose new state playables change
// the graph, both ways end every frame in the same place.
TEST_F(AnimatorThreaded, StateMachinesSteppedOnWorkersEndWhereTheMainThreadEnds)
{
    constexpr size_t kStepped = 40;
    std::vector<float> traces[2];
    for (int32_t run = 0; run < 2; ++run)
    {
        m_Animators.clear();
        for (size_t i = 0; i < kStepped; ++i)
            m_Animators.push_back(&MakeAnimator());
        // Copied before the unbound animator is added, so both runs trace the same 40 animators
        // and the traces come out equally long.
        const std::vector<Animator*> stepped = m_Animators;
        Animator* unbound = run == 1 ? &MakeAnimator() : nullptr;
        if (unbound != nullptr)
            m_Animators.push_back(unbound);
        // Eight frames of 0.1 stop at 0.8 s, inside the one-second clip, so the end of the clip
        // plays no part. An untriggered animator finishes at x = 1 + 2 * 0.8 = 2.6.
        for (int32_t frame = 0; frame < 8; ++frame)
        {
            // The trigger comes after two ordinary frames, and every third animator gets it: 14 of
            // the 40. Each worker run thus has to handle machines that change their graph
            // alongside ones that don't.
            if (frame == 2)
                for (size_t i = 0; i < kStepped; i += 3)
                    stepped[i]->SetTrigger(int32_t(Hash("Go")));
            // Cleared again before every frame, as each pass binds it anew. Done just once, it
            // would send only the first frame to the main thread.
            if (unbound != nullptr)
                unbound->ClearBindings();
            FrameAll(0.1);
            traces[run] = Trace(stepped, traces[run]);
        }
        // The triggered ones moved to the second clip, the others still play the first.
        EXPECT_NEAR(Arm(*stepped[0]).GetLocalPosition().x, -3.0f, 1e-5f);
        EXPECT_GT(Arm(*stepped[1]).GetLocalPosition().x, 1.0f);
        // The bodies of this run are destroyed before the next, or their animators would take part
        // in its phases as well. Clearing the list keeps TearDown from destroying them again.
        for (Orvel::GameObject* body : m_Bodies)
            DestroyObjectImmediate(body, true);
        m_Bodies.clear();
    }
    // The pointers left from the last run refer to animators that are gone by now.
    m_Animators.clear();
    ASSERT_EQ(traces[0].size(), traces[1].size());
    // Each frame adds 40 animators of 3 values, 120 in all. Index 245, for example, is value 245 %
    // 3 = 2, the state time, of animator 81 % 40 = 1 in frame 245 / 120 = 2.
    for (size_t i = 0; i < traces[0].size(); ++i)
        ASSERT_NEAR(traces[0][i], traces[1][i], 1e-6f)
            << "value " << i % 3 << " of animator " << i / 3 % kStepped << " in frame " << i / (3 * kStepped);
}
} // namespace
