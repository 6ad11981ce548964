/*
 * Checks the animation module from three sides: its start-up and shutdown, its answers about an
 * animator's skeleton, and the network records of legacy animation states. The lifecycle tests run
 * the module creation and destruction callbacks and watch which custom bindings the binding cache
 * accepts in between. The fixture tests use a module and a provider directly, with animator
 * forwarders that are either empty or backed by FakeAnimator. Global lists and forwarders are
 * saved first and put back afterwards, because they are shared by the whole process.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/SkinPoseJob.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightPropertyBinding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The process-wide module lists as at start-up, given back as they were after the test.
struct ModuleListsRestore
{
    // Declaration order matters here: the reference is bound first, the copy is then taken through
    // it, and only after that does the constructor body clear the lists.
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    const ModuleLifecycleCallbacks saved = callbacks;
    ModuleListsRestore() { callbacks = ModuleLifecycleCallbacks{}; }
    // Running from a destructor, this also happens when a failed ASSERT leaves the test early.
    ~ModuleListsRestore() { callbacks = saved; }
};

// Follows one full cycle: no interface before creation, bindings accepted while the module runs,
// and nothing accepted after destruction. The renderer bindings are cleaned up before the module
// stops, then initialised once more to show that they cope with its absence.
TEST(AnimationModule, AnswersBetweenStartUpAndShutdownAndTakesTheRendererBindings)
{
    ModuleListsRestore restore;
    EXPECT_EQ(GetIAnimation(), nullptr);
    RunModuleCreation();
    ASSERT_NE(GetIAnimation(), nullptr);
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    ASSERT_NE(cache, nullptr) << "the cache starts with the initialisers, before the modules";
    InitializeRendererAnimationBindings();
    EXPECT_NE(cache->GetCustomBinding(21), nullptr);
    EXPECT_NE(cache->GetCustomBinding(22), nullptr);
    ASSERT_GE(cache->GetRegistrations().size(), 2u);
    // The renderer registers type 22 after 21, so the newest entry must be 22. Looking at the end,
    // and asking for at least two entries above, allows for others registered earlier.
    const auto& last = cache->GetRegistrations().back();
    EXPECT_EQ(last.classID, Renderer::kClassID);
    EXPECT_EQ(last.customType, 22);
    CleanupRendererAnimationBindings();
    EXPECT_EQ(cache->GetCustomBinding(21), nullptr) << "the clean-up empties the slots";
    EXPECT_NE(GetSkinningPoseHook(), nullptr);
    RunModuleDestruction();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetSkinningPoseHook(), nullptr);
    InitializeRendererAnimationBindings();
    EXPECT_EQ(cache->GetCustomBinding(21), nullptr) << "without the module the renderer skips it";
    CleanupRendererAnimationBindings();
}

// Goes one step further than the renderer test: besides finding the slot filled, it uses the
// binding to resolve a property name.
TEST(AnimationModule, TakesTheLightBindingUnderItsOwnType)
{
    ModuleListsRestore restore;
    RunModuleCreation();
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    ASSERT_NE(cache, nullptr);
    InitializeLightPropertyBinding();
    const IAnimationBinding* binding = cache->GetCustomBinding(25);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(cache->GetRegistrations().back().classID, Light::kClassID);
    GenericBinding generic;
    // GenerateBinding fills generic from the property path, and BindValueType then works from that
    // result, so the two calls must stay in this order.
    EXPECT_TRUE(binding->GenerateBinding("m_Color.g", false, generic));
    BoundCurve bound;
    EXPECT_EQ(binding->BindValueType(generic, bound), 100002);
    CleanupLightPropertyBinding();
    EXPECT_EQ(cache->GetCustomBinding(25), nullptr);
    RunModuleDestruction();
    InitializeLightPropertyBinding();
    EXPECT_EQ(cache->GetCustomBinding(25), nullptr) << "without the module lights are not animatable";
    CleanupLightPropertyBinding();
}

// An avatar constant of three named skeleton nodes.
struct ThreeBoneAvatar
{
    // The avatar is given the addresses of the skeleton and names held beside it, so the whole
    // object has to stay alive while a test queries it. A bone's index is its position in names:
    // 0x11 is 0, 0x22 is 1 and 0x33 is 2.
    trovant::AvatarConstant avatar;
    trovant::Skeleton skeleton;
    uint32_t names[3] = {0x11, 0x22, 0x33};
    ThreeBoneAvatar()
    {
        skeleton.m_NodeCount = 3;
        avatar.m_AvatarSkeleton.Set(&skeleton);
        avatar.m_SkeletonNameIDCount = 3;
        avatar.m_SkeletonNameIDArray.Set(names);
    }
};

// The animator as the fake forwarders describe it.
struct FakeAnimator
{
    // One static instance is the channel between a test and the forwarder: the test edits it
    // through the reference, and SkeletonFacts copies its current content on every call. It
    // outlives a test, so the fixture's SetUp resets it.
    static AnimatorSkeletonFacts& Facts()
    {
        static AnimatorSkeletonFacts facts;
        return facts;
    }
    static bool SkeletonFacts(Object&, AnimatorSkeletonFacts& facts)
    {
        facts = Facts();
        return true;
    }
    // Returns the same address each time, whatever the object, so a test can compare pointers to
    // see that the module passed the fence through.
    static JobFence* Fence(Object&)
    {
        static JobFence fence;
        return &fence;
    }
};

// Legacy components with clips, avatars and the time manager; the forwarders and the provider are the
// test's and go with it.
class AnimationModuleTest : public RendererFixture
{
protected:
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
    }
    void SetUp() override
    {
        RendererFixture::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Time->BeginFrame(0.0);
        FakeAnimator::Facts() = AnimatorSkeletonFacts{};
        // Saved before the empty set is installed, otherwise TearDown would put back the empty
        // one. Tests therefore start with no forwarders and opt in through InstallFakeAnimator.
        m_SavedForwarders = GetAnimatorForwarders();
        SetAnimatorForwarders({});
    }
    void TearDown() override
    {
        SetAnimatorForwarders(m_SavedForwarders);
        // The fixture owns the clips made by MakeClip, and destroys them before the base class
        // tears down.
        for (AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        RendererFixture::TearDown();
    }
    static void InstallFakeAnimator()
    {
        AnimatorForwarders forwarders;
        forwarders.skeletonFacts = &FakeAnimator::SkeletonFacts;
        forwarders.jobFence = &FakeAnimator::Fence;
        SetAnimatorForwarders(forwarders);
    }
    // Makes a legacy clip with one position curve whose keys lie at 0 and 2, so the state time of
    // 1.5 used below falls between them. The clip is recorded in m_Clips for destruction, and
    // callers must not destroy it.
    AnimationClip& MakeClip(const char* name)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName(name);
        clip->m_Legacy = true;
        ClipVector3Curve record;
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(2.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->m_PositionCurves.push_back(record);
        clip->MarkModified(false);
        m_Clips.push_back(clip);
        return *clip;
    }
    Animation& MakeAnimated(const char* name)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"Transform", "Animation"});
        auto* animation = static_cast<Animation*>(gameObject->FindComponentOfClass(Animation::kClassID));
        // Each call makes its own two clips. The order fixes the state indices the tests rely on:
        // 0 is Walk and 1 is Run. No states are built here, which lets a test see who builds them.
        for (const char* clip : {"Walk", "Run"})
            animation->m_Animations.push_back(PPtr<AnimationClip>(MakeClip(clip).GetInstanceID()));
        return *animation;
    }

    TimeManager* m_Time = nullptr;
    AnimatorForwarders m_SavedForwarders;
    std::vector<AnimationClip*> m_Clips;
    TrovantAnimation m_Module;
    AnimationStateNetworkProvider m_Provider;
};

// Without the animator's forwarders every animator question has no answer.
TEST_F(AnimationModuleTest, NothingInstalledAnswersFalseAndNull)
{
    Orvel::GameObject* animator = CreateGameObject("Animator", {"Transform"});
    // An arbitrary starting value that shows the output is left alone when the question has no
    // answer.
    int32_t index = 5;
    const uint32_t hash = 0x11;
    EXPECT_FALSE(m_Module.GetBoneIndices(*animator, &hash, 1, &index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(m_Module.GetSkinPoseFence(*animator), nullptr);
    EXPECT_EQ(m_Module.GetSkeletonPoseJob(), nullptr);
}

// Bone indices need an optimised animator with a skeleton; the first unknown hash writes -1, logs the
// avatar's name and stops.
TEST_F(AnimationModuleTest, BoneIndicesComeFromTheAvatarSkeletonOfAnOptimisedAnimator)
{
    InstallFakeAnimator();
    Orvel::GameObject* animator = CreateGameObject("Animator", {"Transform"});
    ThreeBoneAvatar bones;
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    avatar->SetName("Hero");
    // The middle hash is not in the skeleton. The lookup gives 2 for 0x33, writes -1 for 0x99 and
    // stops, so 0x11 is not resolved although it is known.
    const uint32_t hashes[3] = {0x33, 0x99, 0x11};

    AnimatorSkeletonFacts& facts = FakeAnimator::Facts();
    // The facts are, in order, whether the animator has a transform hierarchy, the avatar constant
    // to search, and the asset that gives the error its name. Each of the next two calls has one
    // reason to refuse.
    facts = {true, &bones.avatar, avatar};
    int32_t out[3] = {7, 7, 7};
    EXPECT_FALSE(m_Module.GetBoneIndices(*animator, hashes, 3, out)) << "a transform hierarchy";
    facts = {false, nullptr, avatar};
    EXPECT_FALSE(m_Module.GetBoneIndices(*animator, hashes, 3, out)) << "no skeleton";
    facts = {false, &bones.avatar, avatar};
    // With usable facts a count of zero succeeds. The 7 checked after it also shows that the two
    // refused calls left the first output alone.
    EXPECT_TRUE(m_Module.GetBoneIndices(*animator, hashes, 0, out));
    EXPECT_EQ(out[0], 7) << "count 0 touches nothing";

    const std::string mismatch =
        "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if "
        "the Avatar is generated in optimized mode, or if the Avatar is valid for the "
        "attached SkinnedMeshRenderer.";
    // Builds the expected log text by putting the name where "%s" stands.
    auto named = [&](const char* name)
    {
        std::string text = mismatch;
        return text.replace(text.find("%s"), 2, name);
    };
    // The asset serves only the message: without it the same indices come out, and the name is
    // logged as "NULL".
    for (const Object* asset : {static_cast<const Object*>(avatar), static_cast<const Object*>(nullptr)})
    {
        ScopedLogCapture capture;
        // Since facts refers to the fake's static instance, this assignment reaches the module on
        // its next question.
        facts.avatarAsset = asset;
        int32_t indices[3] = {7, 7, 7};
        EXPECT_FALSE(m_Module.GetBoneIndices(*animator, hashes, 3, indices));
        EXPECT_EQ(indices[0], 2);
        EXPECT_EQ(indices[1], -1);
        EXPECT_EQ(indices[2], 7) << "nothing after the first unknown hash";
        EXPECT_EQ(capture.Messages(kLogTypeError), std::vector<std::string>{named(asset ? "Hero" : "NULL")});
    }
    // Given out of skeleton order, to show that results follow the order of the request. The asset
    // is still null from the loop, which does not stop a successful lookup.
    const uint32_t known[2] = {0x22, 0x11};
    EXPECT_TRUE(m_Module.GetBoneIndices(*animator, known, 2, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);

    EXPECT_EQ(m_Module.GetSkinPoseFence(*animator), FakeAnimator::Fence(*animator));
    // The pose job comes from a hook that the module's start-up installs, not from the animator
    // forwarders, so it needs this pair of calls.
    InitializeAnimationModule();
    EXPECT_EQ(m_Module.GetSkeletonPoseJob(), &ComputeSkinPose);
    CleanupAnimationModule();
    EXPECT_EQ(m_Module.GetSkeletonPoseJob(), nullptr) << "no hook once the module stops";
    // Made by the test rather than by MakeClip, so the fixture does not destroy it.
    DestroyObjectInstance(avatar);
}

// Records follow "m_Animations"; states are built first; the count stops at the states, however large.
TEST_F(AnimationModuleTest, WriteStatesBuildsTheStatesAndStopsAtTheirCount)
{
    Animation& animation = MakeAnimated("Runner");
    ASSERT_FALSE(animation.HasBuiltStates());
    AnimationStateNetworkRecord records[4];
    // A recognisable fill makes unwritten records detectable: the enabled byte of a record that
    // was skipped still reads 0xAB.
    std::memset(records, 0xAB, sizeof(records));
    // Room for one record still builds both states, as the code below goes on to use state 1.
    m_Provider.WriteStates(animation, records, 1);
    ASSERT_TRUE(animation.HasBuiltStates());
    animation.GetStateAt(1)->SetEnabled(true);
    // Both 0.25 and 1.5 are exact in binary, so they can be compared for equality after passing
    // through the float fields of the record.
    animation.GetStateAt(1)->SetWeight(0.25f, false);
    animation.GetStateAt(1)->SetTime(1.5);
    // Four records are offered for two states, so two are written and the third keeps its fill.
    m_Provider.WriteStates(animation, records, 4);
    EXPECT_EQ(m_Provider.GetStateCount(animation), 2);
    EXPECT_EQ(records[0].enabled, 0);
    EXPECT_EQ(records[0].weight, 0.0f);
    EXPECT_EQ(records[1].enabled, 1);
    EXPECT_EQ(records[1].weight, 0.25f);
    EXPECT_EQ(records[1].time, 1.5f);
    EXPECT_EQ(records[2].enabled, 0xAB) << "records past the states are not written";
    // A negative count must be tolerated. No check follows; it is enough that the call returns.
    m_Provider.WriteStates(animation, records, -3);
}

// Only the enabled byte's lowest bit counts; the weight is set without a fade; a stale count stops at the
// states.
TEST_F(AnimationModuleTest, ReadStatesSetsEnabledWeightAndTime)
{
    Animation& animation = MakeAnimated("Runner");
    // An enabled byte of 3 is binary 11, so its lowest bit enables Walk, while 2 is binary 10 and
    // disables Run. The third record has no state to go to.
    AnimationStateNetworkRecord records[3] = {
        {3, {}, 0.75f, 0.5f}, {2, {}, 0.5f, 1.25f}, {1, {}, 1.0f, 9.0f}};
    animation.BuildStates();
    // Puts both states in the opposite condition first: Walk is in the middle of a fade that the
    // read must end, and Run is enabled so that being disabled shows as a change.
    animation.GetStateAt(0)->SetWeightTarget(1.0f, 0.5f, false);
    animation.GetStateAt(1)->SetEnabled(true);
    m_Provider.ReadStates(animation, records, 3);
    ASSERT_EQ(animation.GetStateCount(), 2u);
    const AnimationState& walk = *animation.GetStateAt(0);
    const AnimationState& run = *animation.GetStateAt(1);
    EXPECT_TRUE(walk.IsEnabled());
    EXPECT_EQ(walk.GetWeight(), 0.75f);
    EXPECT_FALSE(walk.IsFading());
    EXPECT_EQ(walk.GetTime(), 0.5);
    EXPECT_FALSE(run.IsEnabled()) << "an enabled byte of 2 disables";
    EXPECT_EQ(run.GetWeight(), 0.5f);
    EXPECT_EQ(run.GetTime(), 1.25);
}
} // namespace
