/*
 * Drives the legacy animation component through real game objects, clips and a hand-set clock, and
 * checks what ends up in its states, bindings and transforms. A typical test fills clips with a
 * few keys, lists them on a component, lets the first lookup build the states, then enables and
 * weighs them and calls an update or a sample. The fixture puts its own time manager in the
 * manager table, so a test moves time by beginning a frame and usually passes the same time to the
 * update. States are built lazily, so whatever the build reads, such as clip lists and wrap modes,
 * has to be set before the first state is asked for. Other tests write older stored forms and read
 * them back, and the last one folds the blended results into hashes that must not change.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/SerializedFileWriter/AnimationVersions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <vector>

namespace
{
// Records the change mask of every "OnTransformChanged" its game object gets.
class TransformChangeProbe : public Behaviour
{
public:
    // Float curves in the tests below carry this id as their class to reach the probe, so the
    // registration and the curves have to agree on it.
    static constexpr int32_t kClassID = 234;
    TransformChangeProbe(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // The probe joins no manager, so it needs no update list and the tests only see its enabled
    // flag and the messages it hears.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // One list is shared by all probes and lives as long as the process, so masks from earlier
    // tests or from setting up a hierarchy stay in it until a test clears it.
    static std::vector<int32_t>& Masks()
    {
        static std::vector<int32_t> masks;
        return masks;
    }
    static void Register()
    {
        // Registered as a kind of Behaviour, which is what lets the tests hold the probe as a
        // Behaviour and a curve drive its enabled flag.
        Object::RegisterClass(kClassID, Behaviour::kClassID, "TransformChangeProbe",
                              sizeof(TransformChangeProbe), &ProduceObject<TransformChangeProbe>, false);
    }
    static void Initialize()
    {
        // The handler ignores which object received the message and appends only its integer. With
        // several probes in a hierarchy the list therefore gives the order of delivery, not the
        // receiver.
        RegisterClassMessageHandler(
            kClassID, kTransformChanged,
            [](Object*, int32_t, const MessageData& data) { Masks().push_back(data.GetInt()); }, 0);
    }
};

// Game objects with Animation components and renderers, legacy clips of a given length, and the time
// manager the states' clocks read.
class AnimationComponentTest : public RendererFixture
{
protected:
    // The base classes go first, then the input classes with the time manager that SetUp produces,
    // then the animation classes. The probe comes last because it exists only for these tests.
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
        Object::AddClassRegistration(TransformChangeProbe::kClassID, &TransformChangeProbe::Register,
                                     &TransformChangeProbe::Initialize, nullptr, nullptr);
    }
    // Each test starts with a fresh clock at time 0, so the times the tests pass can be read as
    // seconds since the start.
    void SetUp() override
    {
        RendererFixture::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Code that looks the time manager up through the table now finds this one, which is why
        // BeginFrame on m_Time is enough to move the clock for the states.
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Time->BeginFrame(0.0);
    }
    // Clips made by MakeClip are destroyed here, ahead of the base tear-down, so tests must not
    // destroy them themselves.
    void TearDown() override
    {
        // Going clips tell the states that play them.
        for (AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        // The slot is emptied before the object goes, so the table never points at a destroyed
        // manager.
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        RendererFixture::TearDown();
    }

    // Builds a clip whose single position curve moves y from 0 at time 0 to 1 at the given length
    // and has no path, so it drives the component's own transform. The fixture keeps the clip.
    // With length 0 both keys sit at time 0, which gives a clip without duration.
    AnimationClip& MakeClip(const char* name, float length, bool legacy = true, int32_t wrapMode = 0)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName(name);
        clip->m_Legacy = legacy;
        // A wrap mode of 0 leaves the choice to the component; any other value given here is the
        // clip's own.
        clip->m_WrapMode = wrapMode;
        ClipVector3Curve record;
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(length, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->m_PositionCurves.push_back(record);
        // Called once the curves are in place, since this is the call that announces a clip's
        // changes.
        clip->MarkModified(false);
        m_Clips.push_back(clip);
        return *clip;
    }
    // Creates a game object with an Animation and lists the clips by instance id; a null clip
    // becomes id 0, an entry that names nothing. The game object owns the returned component, and
    // no state exists yet, so a test can still change fields that the build reads.
    static Animation& MakeAnimated(const char* name, std::initializer_list<AnimationClip*> clips,
                                   bool withRenderer = false)
    {
        // The renderer variant serves the tests that need something to be seen or a material to
        // name; otherwise the object is kept to the two components that animation needs.
        Orvel::GameObject* gameObject =
            withRenderer ? CreateGameObject(name, {"Transform", "MeshFilter", "MeshRenderer", "Animation"})
                         : CreateGameObject(name, {"Transform", "Animation"});
        auto* animation = static_cast<Animation*>(gameObject->FindComponentOfClass(Animation::kClassID));
        // The states are built on first need, from the clips listed by then.
        for (AnimationClip* clip : clips)
            animation->m_Animations.push_back(
                PPtr<AnimationClip>(clip != nullptr ? clip->GetInstanceID() : 0));
        return *animation;
    }

    TimeManager* m_Time = nullptr;
    std::vector<AnimationClip*> m_Clips;
};

// The list walk, run, walk, null gives states 0, 1 and 2: the repeated clip gets a state of its
// own at index 2, while lookups by name and by clip both stop at index 0.
TEST_F(AnimationComponentTest, StatesAreBuiltOncePerEntryAndLookupsFindTheFirst)
{
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop);
    AnimationClip& run = MakeClip("Run", 2.0f);
    Animation& animation = MakeAnimated("Walker", {&walk, &run, &walk, nullptr});
    // Set before GetStateCount, because that call builds the states and Run, whose clip has wrap
    // mode 0, takes the component's mode at that point.
    animation.m_WrapMode = kWrapPingPong;
    ASSERT_EQ(animation.GetStateCount(), 3u) << "a null entry gets no state";
    EXPECT_EQ(animation.GetState("Walk"), animation.GetStateAt(0));
    EXPECT_EQ(animation.FindStateWithClip(&walk), animation.GetStateAt(0));
    EXPECT_STREQ(animation.GetStateAt(2)->GetName().c_str(), "Walk");
    EXPECT_EQ(animation.GetState("walk"), nullptr) << "names compare byte for byte";
    EXPECT_EQ(animation.GetStateAt(0)->GetWrapMode(), kWrapLoop) << "the clip's own wrap mode";
    EXPECT_EQ(animation.GetStateAt(1)->GetWrapMode(), kWrapPingPong) << "the component's for a clip's 0";
    // Building alone puts the component in the update list and leaves a rebind pending; no state
    // has been enabled and nothing has been sampled.
    EXPECT_TRUE(animation.IsInUpdateList());
    EXPECT_NE(animation.GetDirtyFlags() & Animation::kRebindCurves, 0u);
}

// Neither lookup leaves a state behind, so the component does not count as built and the second
// lookup goes through the clip list again. That is where the second warning comes from.
TEST_F(AnimationComponentTest, AClipThatIsNotLegacyIsWarnedAboutAtEveryBuild)
{
    ScopedLogCapture capture;
    AnimationClip& mecanim = MakeClip("Mecanim", 1.0f, false);
    Animation& animation = MakeAnimated("Robot", {&mecanim});
    EXPECT_EQ(animation.GetState("Mecanim"), nullptr);
    EXPECT_EQ(animation.GetStateCount(), 0u);
    // The message names both the clip and the game object, so the whole text is compared and not
    // only a part of it.
    const std::string warning =
        "The AnimationClip 'Mecanim' used by the Animation component 'Robot' must be marked as Legacy.";
    ASSERT_EQ(capture.entries.size(), 2u);
    EXPECT_EQ(capture.entries[0].message, warning);
    EXPECT_EQ(capture.entries[1].message, warning);
    EXPECT_FALSE(animation.IsInUpdateList()) << "nothing to play";
}

// Updates advance the enabled states by the clock's step; a state of a clip of no length is left out of
// a synchronised layer and keeps its own time and speed.
TEST_F(AnimationComponentTest, UpdatesAdvanceEnabledStatesAndSyncLayersSkipClipsWithoutLength)
{
    // The lengths 1, 2 and 0 are chosen so that equal times give different normalised times, and
    // so that one clip has no normalised time at all.
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop);
    AnimationClip& run = MakeClip("Run", 2.0f, true, kWrapLoop);
    AnimationClip& pose = MakeClip("Pose", 0.0f, true, kWrapLoop);
    Animation& animation = MakeAnimated("Walker", {&walk, &run, &pose});
    for (size_t i = 0; i < 3; ++i)
    {
        animation.GetStateAt(i)->SetEnabled(true);
        animation.GetStateAt(i)->SetWeight(1.0f, false);
    }
    // The argument is the time on the clock, not a step. From 0 to 0.5 each enabled state moves
    // half a second, whatever the length of its clip.
    animation.UpdateAnimation(0.5);
    EXPECT_DOUBLE_EQ(animation.GetStateAt(0)->GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(animation.GetStateAt(1)->GetTime(), 0.5);

    // The next update passes 0.5 again, so the clock's step is 0 and whatever changes in the times
    // comes from synchronising alone.
    animation.AddSyncedLayer(0);
    animation.UpdateAnimation(0.5);
    // Normalised times 0.5 and 0.25 average to 0.375: 0.375 s of walk, 0.75 s of run.
    EXPECT_NEAR(animation.GetStateAt(0)->GetTime(), 0.375, 1e-6);
    // Run is 2 s long, so the shared normalised time 0.375 becomes 0.375 * 2 = 0.75 s.
    EXPECT_NEAR(animation.GetStateAt(1)->GetTime(), 0.75, 1e-6);
    // The speeds are averaged in normalised form as well: 1/1 for walk and 1/2 for run average to
    // 0.75 lengths a second, which is 0.75 for walk and 0.75 * 2 = 1.5 for run.
    EXPECT_NEAR(animation.GetStateAt(0)->GetEffectiveSpeed(), 0.75f, 1e-6f);
    EXPECT_NEAR(animation.GetStateAt(1)->GetEffectiveSpeed(), 1.5f, 1e-6f);
    EXPECT_DOUBLE_EQ(animation.GetStateAt(2)->GetTime(), 0.5) << "a clip without length keeps its time";
    EXPECT_FLOAT_EQ(animation.GetStateAt(2)->GetEffectiveSpeed(), 1.0f);
}

// The state here is an ordinary one given the flag by hand. Stopping it does not remove it; the
// following update does, and Run moves from index 1 to index 0.
TEST_F(AnimationComponentTest, AStateMarkedForDestructionIsDeletedAtTheNextUpdate)
{
    AnimationClip& walk = MakeClip("Walk", 1.0f);
    AnimationClip& run = MakeClip("Run", 1.0f);
    Animation& animation = MakeAnimated("Walker", {&walk, &run});
    // The update below deletes this state, so the pointer must not be used after it; the checks go
    // through the list instead.
    AnimationState* clone = animation.GetStateAt(0);
    clone->SetEnabled(true);
    // The flag is set before Stop, so the state is already marked when it stops.
    clone->SetFlag(AnimationState::kDestroyWhenStopped, true);
    clone->Stop();
    animation.UpdateAnimation(0.1);
    ASSERT_EQ(animation.GetStateCount(), 1u);
    EXPECT_STREQ(animation.GetStateAt(0)->GetName().c_str(), "Run") << "the states after it move up";
}

// The stored form: culling types 2 and 3 read as 1; version 2's "m_AnimateOnlyIfVisible" sets the type.
struct OlderAnimation
{
    // Passed to SetVersion, this is what tells the reader which stored form it has in front of it
    // and so which conversion applies.
    int16_t version = 2;
    bool onlyIfVisible = false;
    bool withCullingType = false;
    int32_t cullingType = 0;

    // The stored type name has to be the component's own, since the bytes are read back as an
    // Animation.
    static const char* GetTypeString() { return "Animation"; }
    // The same function yields the type tree and the bytes, so the two cannot disagree. The order
    // of the fields and the alignment after the one-byte flag are part of the stored form.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        transfer.Align();
        // Written only on request, so that a version 2 tree has no such field and the reader must
        // work from the older flag.
        if (withCullingType)
            transfer.Transfer(cullingType, "m_CullingType");
    }
};

// Each case writes the older form, reads it into a fresh component through the tolerant path and
// compares the culling type that results. A last round trip covers the path without a tree.
TEST_F(AnimationComponentTest, StoredCullingTypesReadAsTheTwoKnownOnes)
{
    // The last case sets the old flag to true in a version 3 record with type 0 and still expects
    // 0: from version 3 on the flag is ignored. The first two cases have no type field and take 1
    // or 0 from the flag alone.
    const struct
    {
        const char* name;
        int16_t version;
        bool onlyIfVisible;
        bool withCullingType;
        int32_t stored;
        int32_t read;
    } cases[] = {
        {"version 2, only if visible", 2, true, false, 0, 1}, {"version 2, always", 2, false, false, 0, 0},
        {"version 3, type 2", 3, false, true, 2, 1},          {"version 3, type 3", 3, false, true, 3, 1},
        {"version 3, type 0", 3, true, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OlderAnimation older{c.version, c.onlyIfVisible, c.withCullingType, c.stored};
        TypeTree tree;
        // The tree describes the fields actually written; the tolerant read uses it to match them
        // to the component's, and fields the tree lacks are simply not there to read.
        GenerateTypeTree(older, "Animation", tree, 0);
        auto* animation = static_cast<Animation*>(
            Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        ASSERT_TRUE(ReadTolerantFromBytes(*animation, "Animation", tree, WriteToBytes(older)));
        EXPECT_EQ(animation->m_CullingType, c.read);
        DestroyObjectInstance(animation);
    }
    // The fast pass too.
    auto* written =
        static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // The value 3 is put straight into the field, past any conversion, so the 1 that comes back
    // shows that the round trip without a tree maps it too.
    written->m_CullingType = 3;
    const dynamic_array<uint8_t> bytes = WriteToBytes(*written);
    auto* read =
        static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*read, bytes));
    EXPECT_EQ(read->m_CullingType, 1);
    for (Animation* animation : {written, read})
        DestroyObjectInstance(animation);
}

// A component our writer stores in version 2, in a file with that version's tree, loads through the file's
// tolerant read as the current component: "m_AnimateOnlyIfVisible" gives the culling type, the other fields
// come back as written.
TEST_F(AnimationComponentTest, AVersion2ComponentInAFileLoadsWithItsCullingTypeConverted)
{
    // Version 2 has room for a flag only, and just culling type 1 sets it: 1000 and -7 are stored
    // as false and come back as 0. Version 3 stores the number, so 3 makes the trip and is read as
    // 1.
    const struct
    {
        int16_t version;
        int32_t written;
        int32_t read;
    } cases[] = {{2, 1, 1}, {2, 0, 0}, {2, 1000, 0}, {2, -7, 0}, {3, 1, 1}, {3, 3, 1}, {3, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", culling " + std::to_string(c.written));
        auto* written = static_cast<Animation*>(
            Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // The ids 12 and 14 are only numbers to carry through the file; no clip is made for them,
        // and the test checks that two entries arrive.
        written->m_Animation = PPtr<AnimationClip>(12);
        written->m_Animations.push_back(PPtr<AnimationClip>(12));
        written->m_Animations.push_back(PPtr<AnimationClip>(14));
        written->m_WrapMode = 2;
        written->m_PlayAutomatically = false;
        written->m_AnimatePhysics = true;
        written->m_CullingType = c.written;
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        // The component is stored as object 1, the id that ReadObject asks for below.
        ASSERT_TRUE(AddAnimationVersion(writer, 1, *written, c.version));
        dynamic_array<uint8_t> file(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(file));
        // The file holds its type tree with the field names in plain text, so a search of the raw
        // bytes shows whether the older field was described.
        const std::string text(file.begin(), file.end());
        EXPECT_EQ(text.find("m_AnimateOnlyIfVisible") != std::string::npos, c.version == 2);

        MemoryCacheReader source(file);
        SerializedAssetFile stored;
        ASSERT_EQ(stored.InitializeRead(source, 0, 0, int64_t(file.size())), kSerializedFileOpened);
        auto* read = static_cast<Animation*>(
            Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const TypeTree* tree = nullptr;
        bool tolerant = false;
        // Besides filling the component, the call hands back the tree found in the file and
        // whether the tolerant path was taken, which the checks below compare with the version.
        stored.ReadObject(1, 1, true, &tree, &tolerant, *read);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->Root().GetNode().m_Version, c.version);
        // A version 3 tree matches the current component and takes the fast path; version 2
        // differs from it and has to be matched field by field.
        EXPECT_EQ(tolerant, c.version == 2);
        EXPECT_EQ(read->m_CullingType, c.read);
        EXPECT_EQ(read->m_Animations.size(), 2u);
        EXPECT_EQ(read->m_WrapMode, 2);
        EXPECT_FALSE(read->m_PlayAutomatically);
        EXPECT_TRUE(read->m_AnimatePhysics);
        for (Animation* animation : {written, read})
            DestroyObjectInstance(animation);
    }
    // Versions 1 and 4, on either side of the two that the cases above write, are refused with
    // false.
    Animation* animation =
        static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    TypeTree tree;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_FALSE(WriteAnimationVersion(*animation, 1, tree, bytes));
    EXPECT_FALSE(WriteAnimationVersion(*animation, 4, tree, bytes));
    DestroyObjectInstance(animation);
}

// With culling type 1 the component is listed only while a watched renderer is seen; one that starts being
// seen is updated at once.
TEST_F(AnimationComponentTest, CullingFollowsTheRenderersVisibility)
{
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop);
    Animation& unseen = MakeAnimated("Bare", {&walk});
    // Set before BuildStates, since the build is where the component looks for renderers and
    // decides whether to be listed.
    unseen.m_CullingType = Animation::kCullBasedOnRenderers;
    unseen.BuildStates();
    EXPECT_EQ(unseen.GetWatchedRendererCount(), 0u);
    EXPECT_FALSE(unseen.IsInUpdateList()) << "no renderer: never updated";

    Animation& animation = MakeAnimated("Seen", {&walk}, true);
    Orvel::GameObject* child = CreateGameObject("Child", {"Transform", "MeshFilter", "MeshRenderer"});
    // The child is attached before the build, so its renderer is found along with the component's
    // own, which makes two watched renderers.
    child->GetTransform()->SetParentWithFlags(animation.GetGameObject()->GetTransform(), 0);
    animation.m_CullingType = Animation::kCullBasedOnRenderers;
    animation.BuildStates();
    EXPECT_EQ(animation.GetWatchedRendererCount(), 2u);
    auto* renderer = static_cast<Renderer*>(child->FindComponentOfClass(MeshRenderer::kClassID));
    AnimationState& state = *animation.GetStateAt(0);
    state.SetEnabled(true);
    // No step calls an update. In the second one the renderer's message alone takes the state from
    // 0 to 0.5, the whole time since the start and not just the 0.25 since the step before. In the
    // third the clock moves on to 0.75 and the state stays at 0.5.
    const struct
    {
        const char* step;
        bool visible;
        double time;
        bool listed;
        double stateTime;
    } steps[] = {
        {"starts unseen", false, 0.25, false, 0.0},
        {"seen: updated at once", true, 0.5, true, 0.5},
        {"unseen again: leaves at once", false, 0.75, false, 0.5},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        // The clock moves before the renderer's message, because the update made on becoming
        // visible reads it.
        m_Time->BeginFrame(s.time);
        if (s.visible)
            renderer->RendererBecameVisible();
        else
            renderer->RendererBecameInvisible();
        EXPECT_EQ(animation.IsVisible(), s.visible);
        EXPECT_EQ(animation.IsInUpdateList(), s.listed);
        EXPECT_DOUBLE_EQ(state.GetTime(), s.stateTime);
    }
    // A destroyed renderer is no longer watched.
    DestroyObjectImmediate(child, true);
    // The child took its renderer with it, so the count falls from 2 to 1, the component's own;
    // the renderer pointer above is dead from here on.
    EXPECT_EQ(animation.GetWatchedRendererCount(), 1u);
}

// The class initialisation installs the clip callback and the manager on the animator hook; listed
// components advance from it.
TEST_F(AnimationComponentTest, TheAnimatorHookAdvancesListedComponents)
{
    // The manager was installed when the classes were set up; no test code creates it.
    ASSERT_NE(GetAnimationManagerPtr(), nullptr);
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop);
    Animation& animation = MakeAnimated("Walker", {&walk});
    AnimationState& state = *animation.GetState("Walk");
    state.SetEnabled(true);
    // The test passes no time to the component: the hook takes 0.4 from the clock and hands it on.
    // No weight is set either, as time advances without one.
    m_Time->BeginFrame(0.4);
    CallPlayerLoopHook(kHookAnimatorUpdate);
    EXPECT_NEAR(state.GetTime(), 0.4, 1e-6);
    // Under "m_AnimatePhysics" only the fixed steps advance it.
    animation.m_AnimatePhysics = true;
    // The field was written directly, which moves nothing by itself. Adding the component again is
    // what puts it in the list for fixed steps.
    animation.AddToManager();
    m_Time->BeginFrame(0.6);
    CallPlayerLoopHook(kHookAnimatorUpdate);
    EXPECT_NEAR(state.GetTime(), 0.4, 1e-6) << "not in a frame";
    // The same hook serves frames and fixed steps, and the clock tells it which one is running.
    // The state then goes from 0.4 to 0.7 in one step, as the frame at 0.6 never reached it.
    m_Time->BeginFixedStep(0.7);
    CallPlayerLoopHook(kHookAnimatorUpdate);
    EXPECT_NEAR(state.GetTime(), 0.7, 1e-6);
    // A clip's change reaches the state.
    walk.m_PositionCurves[0].curve.GetKeys().back().time = 3.0f;
    // The key was changed in place, which nobody notices; this call carries the new length to the
    // state, which then reports 3 instead of 1.
    walk.MarkModified(false);
    EXPECT_FLOAT_EQ(state.GetLength(), 3.0f);
}
// A rebind gives one record per identity over every state's clip: a path that names nothing, an Euler curve
// and a class the game object lacks stay unbound; the topmost animated transform and the channels are kept.
TEST_F(AnimationComponentTest, ARebindBindsEachIdentityOnceAndGivesEachStateItsCurves)
{
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop); // position of the root
    // The curves go on different targets on purpose: rotation on the child, position and Euler on
    // the root. That lets the test tell the topmost animated transform from the others.
    ClipRotationCurve turn;
    turn.path = String("Arm");
    turn.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    walk.m_RotationCurves.push_back(turn);
    ClipVector3Curve euler;
    euler.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 90.0f, 0.0f)));
    walk.m_EulerCurves.push_back(euler);
    ClipFloatCurve active;
    active.path = String("Arm");
    active.attribute = String("m_IsActive");
    active.classID = 1;
    active.curve.GetKeys().push_back(Keyframe(0.0f, 1.0f));
    walk.m_FloatCurves.push_back(active);
    // A copy that differs in its path only. Path, class and attribute together make the identity,
    // so this still gets a record of its own, though no child answers to the name.
    ClipFloatCurve lost = active;
    lost.path = String("Nope");
    walk.m_FloatCurves.push_back(lost);
    ClipFloatCurve light = active;
    // The path is good here, but the arm has just a Transform, so there is no component of this
    // class to bind to.
    light.classID = 108;
    light.attribute = String("m_Intensity");
    walk.m_FloatCurves.push_back(light);
    walk.MarkModified(false);
    AnimationClip& run = MakeClip("Run", 2.0f, true, kWrapLoop); // the same root position identity

    Animation& animation = MakeAnimated("Walker", {&walk, &run});
    Orvel::GameObject* arm = CreateGameObject("Arm", {"Transform"});
    arm->GetTransform()->SetParentWithFlags(animation.GetGameObject()->GetTransform(), 0);
    // Limits the state of Run to the arm. Its clip animates only the root, so the state ends up
    // with no curve to play although the record for the root exists.
    animation.GetStateAt(1)->AddMixingTransform(arm->GetTransform()->GetInstanceID(), false);
    for (size_t i = 0; i < 2; ++i)
    {
        animation.GetStateAt(i)->SetEnabled(true);
        animation.GetStateAt(i)->SetWeight(1.0f, false);
    }
    // The sample performs the rebind, so records, channel mask and tables can be read only after
    // it.
    animation.Sample();
    const std::vector<LegacyBoundCurve>& bound = animation.GetBoundCurves();
    // Rotation, Euler, position, then the three float curves.
    ASSERT_EQ(bound.size(), 6u);
    const uint32_t kinds[] = {LegacyBoundCurve::kRotation, LegacyBoundCurve::kUnbound,
                              LegacyBoundCurve::kPosition, LegacyBoundCurve::kActive,
                              LegacyBoundCurve::kUnbound,  LegacyBoundCurve::kUnbound};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(bound[i].GetKind(), kinds[i]) << i;
    EXPECT_EQ(bound[3].targetObject, arm);
    // Two bits are set, for the rotation and the position that were bound. There is no scale
    // curve, and the unbound Euler curve adds no channel of its own.
    EXPECT_EQ(animation.GetChannelMask(), 3);
    ASSERT_EQ(animation.GetAnimatedTransforms().size(), 1u) << "the root covers its animated child";
    EXPECT_EQ(animation.GetAnimatedTransforms()[0], animation.GetGameObject()->GetTransform());
    // Each state has a table that runs parallel to the bound records: entry i is the clip's curve
    // for record i, or null if the state has none. The entries point into the clip's own arrays,
    // so changing those arrays calls for a rebind.
    void** walkTable = animation.GetStateAt(0)->GetCurveBindings();
    void** runTable = animation.GetStateAt(1)->GetCurveBindings();
    ASSERT_TRUE(walkTable != nullptr && runTable != nullptr);
    EXPECT_EQ(walkTable[2], &walk.m_PositionCurves[0].curve);
    EXPECT_EQ(walkTable[3], &walk.m_FloatCurves[0].curve);
    EXPECT_EQ(runTable[2], nullptr) << "the state mixes only the arm";
    EXPECT_EQ(runTable[0], nullptr) << "run has no rotation curve";

    // Destroying the animated child makes the next sample rebind; its curves are then unbound.
    DestroyObjectImmediate(arm, true);
    // Records 0 and 3 aimed at the arm and lose their target, while record 2 on the root stays
    // bound. The identities come from the clips, so the indices do not shift.
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves()[0].GetKind(), LegacyBoundCurve::kUnbound);
    EXPECT_EQ(animation.GetBoundCurves()[3].GetKind(), LegacyBoundCurve::kUnbound);
    EXPECT_EQ(animation.GetBoundCurves()[2].GetKind(), LegacyBoundCurve::kPosition);
}
// Looking states up, as a script does each frame, keeps the binding; children that come or go make the
// next sample rebind, and a child that appears under an animated path is then written.
TEST_F(AnimationComponentTest, LookupsKeepTheBindingAndChangedChildrenRebind)
{
    AnimationClip& wave = MakeClip("Wave", 1.0f); // the root's position
    // Both keys hold y = 3, so whatever time is sampled the arm must get exactly 3.
    ClipVector3Curve raised;
    raised.path = String("Arm");
    raised.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 3.0f, 0.0f)));
    raised.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 3.0f, 0.0f)));
    wave.m_PositionCurves.push_back(raised);
    wave.MarkModified(false);
    Animation& animation = MakeAnimated("Waver", {&wave});
    AnimationState* state = animation.GetState("Wave");
    ASSERT_NE(state, nullptr);
    state->SetEnabled(true);
    state->SetWeight(1.0f, false);
    // Binds for the first time and clears the pending rebind, which the loop below then expects to
    // stay clear.
    animation.Sample();
    ASSERT_EQ(animation.GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation.GetBoundCurves()[1].GetKind(), LegacyBoundCurve::kUnbound) << "no arm yet";
    // The three kinds of lookup are repeated with samples between them. If one of them built the
    // states anew, the pointer would change or the rebind flag would come back, and each frame
    // would pay for a full rebind.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(animation.GetState("Wave"), state);
        EXPECT_EQ(animation.GetStateAt(0), state);
        EXPECT_EQ(animation.FindStateWithClip(&wave), state);
        EXPECT_EQ(animation.GetDirtyFlags() & Animation::kRebindCurves, 0u) << "frame " << frame;
        animation.Sample();
    }

    Orvel::GameObject* arm = CreateGameObject("Arm", {"Transform"});
    // Creating the object is not enough; attaching it below the animated root marks the binding as
    // out of date, before any sample has run.
    arm->GetTransform()->SetParentWithFlags(animation.GetGameObject()->GetTransform(), 0);
    EXPECT_NE(animation.GetDirtyFlags() & Animation::kRebindCurves, 0u);
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves()[1].GetKind(), LegacyBoundCurve::kPosition);
    // The transform was at its default when it was attached, so a y of 3 can only have been
    // written by this sample.
    EXPECT_EQ(arm->GetTransform()->GetLocalPosition().y, 3.0f);

    // The arm lives on without a parent. The path is looked up from the component's transform, so
    // a living object outside the hierarchy is no target.
    arm->GetTransform()->SetParentWithFlags(nullptr, 0);
    EXPECT_NE(animation.GetDirtyFlags() & Animation::kRebindCurves, 0u) << "a child that left";
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves()[1].GetKind(), LegacyBoundCurve::kUnbound);
}

// A target destroyed between samples is noticed at the next one and nothing is written to it, also after
// samples that found every target, some with an unrelated object destroyed in between.
TEST_F(AnimationComponentTest, ADestroyedTargetIsNoticedAtTheNextSample)
{
    AnimationClip& clip = MakeClip("Dim", 1.0f); // the root's position
    // The curve has no path and names the probe's class, so it finds the probe beside the
    // Animation. Its value is 0, so each sample switches the probe off.
    ClipFloatCurve enabled;
    enabled.classID = TransformChangeProbe::kClassID;
    enabled.attribute = String("m_Enabled");
    enabled.curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
    clip.m_FloatCurves.push_back(enabled);
    clip.MarkModified(false);
    // Built by hand because MakeAnimated has no variant with the probe; the clip is listed below,
    // before GetState builds the states.
    Orvel::GameObject* gameObject =
        CreateGameObject("Dimmed", {"Transform", "Animation", "TransformChangeProbe"});
    auto& animation = *static_cast<Animation*>(gameObject->FindComponentOfClass(Animation::kClassID));
    auto* probe = static_cast<Behaviour*>(gameObject->FindComponentOfClass(TransformChangeProbe::kClassID));
    animation.m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
    AnimationState& state = *animation.GetState("Dim");
    state.SetEnabled(true);
    state.SetWeight(1.0f, false);
    // Two plain rounds let the component settle on its binding. The third destroys an unrelated
    // object first, which must neither unbind the curve nor stop the write.
    for (const bool destroyOther : {false, false, true})
    {
        if (destroyOther)
            DestroyObjectImmediate(CreateGameObject("Other", {"Transform"}), true);
        // Switched on again in each round, so that finding it off afterwards shows that this very
        // sample wrote it.
        probe->SetEnabled(true);
        animation.Sample();
        ASSERT_EQ(animation.GetBoundCurves().size(), 2u);
        EXPECT_EQ(animation.GetBoundCurves()[1].GetKind(), LegacyBoundCurve::kByte);
        EXPECT_FALSE(probe->GetEnabled()) << "written";
    }
    // From here on the component holds a record whose target is gone and nobody has told it. The
    // next sample has to find that out before it writes.
    DestroyObjectImmediate(probe, true);
    animation.Sample();
    // Still two records, since they come from the clip's curves; only the kind of the second one
    // changes.
    ASSERT_EQ(animation.GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation.GetBoundCurves()[1].GetKind(), LegacyBoundCurve::kUnbound)
        << "bound anew, to nothing";
    EXPECT_EQ(animation.GetBoundCurves()[0].GetKind(), LegacyBoundCurve::kPosition);
}

// A damaged clip on a hierarchy with a renderer: float curves naming transform channels are not read as
// curves of another type, and unknown fields, material indices past the renderer's, odd paths and missing
// components bind or write nothing, while the sound curve still plays.
TEST_F(AnimationComponentTest, DamagedClipCurvesWriteOnlyWhereTheyBind)
{
    AnimationClip& clip = MakeClip("Broken", 1.0f); // the root's position, y from 0 to 1
    // The bracketed numbers test the material index: 2147483647 is the largest 32-bit signed
    // value, 99999999999 does not fit in 32 bits, and the last bracket is never closed. The paths
    // with only a slash or two dots name no child, and other rows have an empty attribute or one
    // with too many parts.
    const struct
    {
        const char* path;
        int32_t classID;
        const char* attribute;
    } damaged[] = {
        {"", 4, "m_LocalPosition"},
        {"", 4, "m_LocalRotation"},
        {"", 4, "m_LocalScale"},
        {"", 21, "[2147483647]._Color.r"},
        {"", 21, "[99999999999]._Color.r"},
        {"", 21, "["},
        {"", 23, "m_Nope.deeper"},
        {"/", 1, "m_IsActive"},
        {"..", 1, "m_IsActive"},
        {"", 0, ""},
        {"", 114, "m_Enabled"},
        {"", 4, "m_LocalPosition.x.y"},
    };
    for (const auto& d : damaged)
    {
        ClipFloatCurve record;
        record.path = String(d.path);
        record.classID = d.classID;
        record.attribute = String(d.attribute);
        // Both keys hold 5, a value that no sound curve here produces, so a float curve that
        // reached the position or scale would show up at once.
        record.curve.GetKeys().push_back(Keyframe(0.0f, 5.0f));
        record.curve.GetKeys().push_back(Keyframe(1.0f, 5.0f));
        clip.m_FloatCurves.push_back(record);
    }
    clip.MarkModified(false);
    Animation& animation = MakeAnimated("Broken", {&clip}, true);
    AnimationState* state = animation.GetState("Broken");
    ASSERT_NE(state, nullptr);
    state->SetEnabled(true);
    state->SetWeight(1.0f, false);
    // Half way through the clip the sound position curve gives y = 0.5, clearly apart from both
    // the starting value 0 and the 5 of the damaged curves.
    state->SetTime(0.5);
    animation.Sample();

    Transform& root = *animation.GetGameObject()->GetTransform();
    EXPECT_FLOAT_EQ(root.GetLocalPosition().y, 0.5f) << "the position curve, not the float one";
    EXPECT_EQ(root.GetLocalPosition().x, 0.0f);
    // The clip names rotation and scale through float curves only, so both channels must still
    // have their starting values.
    EXPECT_EQ(root.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(root.GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(animation.GetGameObject()->IsActive());
    const std::vector<LegacyBoundCurve>& bound = animation.GetBoundCurves();
    void** table = state->GetCurveBindings();
    ASSERT_NE(table, nullptr);
    // Float curves can share a channel's identity without having its value type. A table entry for
    // such a record would be evaluated as a vector or quaternion curve, so it has to be null
    // unless a curve of the right type exists.
    for (size_t i = 0; i < bound.size(); ++i)
    {
        SCOPED_TRACE(i);
        const uint32_t kind = bound[i].GetKind();
        if (kind == LegacyBoundCurve::kRotation || kind == LegacyBoundCurve::kScale)
        {
            EXPECT_EQ(table[i], nullptr) << "only float curves name this channel";
        }
        if (kind == LegacyBoundCurve::kPosition)
        {
            // Both the sound curve and a float curve name the root's position, and the entry has
            // to be the vector curve.
            EXPECT_EQ(table[i], &clip.m_PositionCurves[0].curve);
        }
    }
}

// A clip holding the root's position at (0, y, 0), or its scale at (y, y, y).
AnimationClip& ConstantClip(std::vector<AnimationClip*>& clips, const char* name, float y, bool scale = false)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    clip->SetName(name);
    clip->m_Legacy = true;
    ClipVector3Curve record;
    const Vector3f value = scale ? Vector3f(y, y, y) : Vector3f(0.0f, y, 0.0f);
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, value));
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, value));
    (scale ? clip->m_ScaleCurves : clip->m_PositionCurves).push_back(record);
    clip->MarkModified(false);
    clips.push_back(clip);
    return *clip;
}

// Layer weights: (layer, weight, y) per state, and the position written.
TEST_F(AnimationComponentTest, StatesBlendByLayerAndWeight)
{
    // One row per state, in the order of the component's clip list.
    struct StateCase
    {
        int32_t layer;
        float weight;
        float y; // NaN: the state animates the scale instead
    };
    // NaN marks the scale case because no real y value can be mistaken for it. It is not equal to
    // itself, so the code below has to ask with isnan.
    const float kScale = std::numeric_limits<float>::quiet_NaN();
    // Weights of one layer are normalised: 0.25 and 0.25 become a half each, so 2 and 4 give 3. A
    // higher layer takes its weight first and leaves the rest: 0.4 * 2 + 0.6 * 4 = 3.2. In the
    // threshold cases y is 10000, so that a weight of 0.0001 would add about 1 if it counted, and
    // the result would be near 3 instead of 2.
    const struct
    {
        const char* name;
        std::vector<StateCase> states;
        float written;
    } cases[] = {
        {"one state at 0.3 writes the whole value", {{0, 0.3f, 2.0f}}, 2.0f},
        {"same layer, 1 and 1", {{0, 1.0f, 2.0f}, {0, 1.0f, 4.0f}}, 3.0f},
        {"same layer, 0.25 and 0.25", {{0, 0.25f, 2.0f}, {0, 0.25f, 4.0f}}, 3.0f},
        {"layer 1 at 1 over layer 0", {{1, 1.0f, 2.0f}, {0, 1.0f, 4.0f}}, 2.0f},
        {"layer 1 at 0.4 over layer 0", {{1, 0.4f, 2.0f}, {0, 1.0f, 4.0f}}, 0.4f * 2.0f + 0.6f * 4.0f},
        {"A (2), B (1, other curve), C (1) count a half each",
         {{2, 1.0f, 2.0f}, {1, 1.0f, kScale}, {1, 1.0f, 4.0f}},
         3.0f},
        // 0.0001 is the weight a state must pass to take part.
        {"a state at exactly the weight threshold counts for nothing beside another",
         {{0, 1.0f, 2.0f}, {0, 0.0001f, 10000.0f}},
         2.0f},
        {"nor over it", {{1, 0.0001f, 10000.0f}, {0, 1.0f, 2.0f}}, 2.0f},
        {"and alone writes nothing", {{0, 0.0001f, 2.0f}}, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<AnimationClip*> clips;
        // Starts with no clips, as the list is filled below before any state is asked for.
        Animation& animation = MakeAnimated("Blended", {});
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            // The letters fall as the index rises: three states are called Sd, Sc and Sb. The
            // names take part in the order of blending, so this ties it to the order of the rows.
            const std::string name = std::string("S") + char('a' + (c.states.size() - i));
            AnimationClip& clip = std::isnan(c.states[i].y)
                                      ? ConstantClip(clips, name.c_str(), 1.0f, true)
                                      : ConstantClip(clips, name.c_str(), c.states[i].y);
            animation.m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
        }
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            // A second loop, because the first GetStateAt builds the states from the clip list,
            // which has to be complete by then.
            AnimationState& state = *animation.GetStateAt(i);
            state.SetLayer(c.states[i].layer);
            state.SetEnabled(true);
            state.SetWeight(c.states[i].weight, false);
        }
        animation.Sample();
        EXPECT_NEAR(animation.GetGameObject()->GetTransform()->GetLocalPosition().y, c.written, 1e-5f);
        // The component goes before its clips, so no state is left playing a clip that is
        // destroyed.
        DestroyObjectImmediate(animation.GetGameObject(), true);
        for (AnimationClip* clip : clips)
            DestroyObjectInstance(clip);
    }
}

// More than 32 active states take the slow path with the same arithmetic; a record no playing state
// animates keeps its value; an additive state with a constant rotation changes nothing; opposite-sign
// quaternions of one rotation blend to it.
TEST_F(AnimationComponentTest, SlowPathKeptRecordsAdditiveAndQuaternionSigns)
{
    std::vector<AnimationClip*> clips;
    Animation& many = MakeAnimated("Many", {});
    // The clips hold y = 0 to 32. With equal weights the result is their mean, 528 / 33 = 16.
    for (int i = 0; i < 33; ++i)
    {
        AnimationClip& clip = ConstantClip(clips, ("Clip" + std::to_string(100 + i)).c_str(), float(i));
        many.m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
    }
    for (size_t i = 0; i < 33; ++i)
    {
        many.GetStateAt(i)->SetEnabled(true);
        many.GetStateAt(i)->SetWeight(1.0f, false);
    }
    many.Sample();
    EXPECT_NEAR(many.GetGameObject()->GetTransform()->GetLocalPosition().y, 16.0f, 1e-4f);

    // Only Grow is enabled. Move's position curve still gets a record, and the test is that a
    // record without a playing state leaves the transform alone instead of writing zero or a
    // default.
    Animation& kept =
        MakeAnimated("Kept", {&ConstantClip(clips, "Move", 2.0f), &ConstantClip(clips, "Grow", 3.0f, true)});
    // Set before the sample to a value that neither clip holds, so an unwanted write cannot go
    // unnoticed.
    kept.GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    AnimationState& grow = *kept.GetState("Grow");
    grow.SetEnabled(true);
    grow.SetWeight(1.0f, false);
    kept.Sample();
    EXPECT_EQ(kept.GetGameObject()->GetTransform()->GetLocalPosition(), Vector3f(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(kept.GetGameObject()->GetTransform()->GetLocalScale(), Vector3f(3.0f, 3.0f, 3.0f));

    // Rotations: a quarter turn about y, stored with both signs, and an additive constant rotation.
    const float s = std::sqrt(0.5f);
    // Makes a clip that holds one rotation throughout and adds it to the same list, so the
    // clean-up at the end covers it too.
    auto rotationClip = [&](const char* name, const Quaternionf& q)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName(name);
        clip->m_Legacy = true;
        ClipRotationCurve record;
        record.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, q));
        record.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, q));
        clip->m_RotationCurves.push_back(record);
        clip->MarkModified(false);
        clips.push_back(clip);
        return clip;
    };
    AnimationClip* plus = rotationClip("Plus", Quaternionf(0.0f, s, 0.0f, s));
    // The negated quaternion stands for the same rotation. Adding the two as they are would give
    // zero and no direction to normalise, so the blend has to bring them to one sign first.
    AnimationClip* minus = rotationClip("Minus", Quaternionf(0.0f, -s, 0.0f, -s));
    // A unit quaternion, as 0.3 squared is 0.09 and the last part is the root of 0.91. Its x
    // differs from 0, so blending it in as an ordinary state would show in q.x.
    AnimationClip* tilt = rotationClip("Tilt", Quaternionf(0.3f, 0.0f, 0.0f, std::sqrt(1.0f - 0.09f)));
    Animation& turned = MakeAnimated("Turned", {plus, minus, tilt});
    for (size_t i = 0; i < 3; ++i)
    {
        turned.GetStateAt(i)->SetEnabled(true);
        turned.GetStateAt(i)->SetWeight(1.0f, false);
    }
    // An additive state contributes its change and not its pose, and a constant curve has no
    // change.
    turned.GetState("Tilt")->SetBlendMode(AnimationState::kAdditive);
    turned.Sample();
    const Quaternionf q = turned.GetGameObject()->GetTransform()->GetLocalRotation();
    // Compared without the sign, since the blend may return either of the two quaternions for the
    // turn.
    EXPECT_NEAR(std::fabs(q.y), s, 1e-5f) << "not a degenerate sum, and the additive delta is the identity";
    EXPECT_NEAR(std::fabs(q.w), s, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    for (AnimationClip* clip : clips)
        DestroyObjectInstance(clip);
}
// The blend follows the playing states from one sample to the next: a weight, a stopped or started state and
// a new layer count at once; on either side of 32 playing states a weight that normalises to 0.0001 or less
// still counts (32) or is dropped (33), on one component going back and forth.
TEST_F(AnimationComponentTest, TheBlendFollowsThePlayingStatesAndTheirCount)
{
    std::vector<AnimationClip*> clips;
    // Samples and returns what was written, so the checks below see the result on the transform
    // and not the weights on the way to it.
    auto sampledY = [](Animation& animation)
    {
        animation.Sample();
        return animation.GetGameObject()->GetTransform()->GetLocalPosition().y;
    };
    Animation& pair =
        MakeAnimated("Pair", {&ConstantClip(clips, "A", 2.0f), &ConstantClip(clips, "B", 4.0f)});
    AnimationState& a = *pair.GetState("A");
    AnimationState& b = *pair.GetState("B");
    for (AnimationState* state : {&a, &b})
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f, false);
    }
    EXPECT_NEAR(sampledY(pair), 3.0f, 1e-5f);
    // Weights 1 and 3 normalise to 0.25 and 0.75, which gives 3.5. No rebind is asked for: the new
    // weight has to count at the next sample by itself.
    b.SetWeight(3.0f, false);
    EXPECT_NEAR(sampledY(pair), 0.25f * 2.0f + 0.75f * 4.0f, 1e-5f);
    b.SetEnabled(false);
    EXPECT_NEAR(sampledY(pair), 2.0f, 1e-5f);
    b.SetEnabled(true);
    // B still has weight 3 here. On a layer of its own above A it leaves nothing for A, so the
    // result is 4 and not the 3.5 of the shared layer.
    b.SetLayer(1);
    EXPECT_NEAR(sampledY(pair), 4.0f, 1e-5f) << "B's layer above A's takes it all";

    // States 0 .. 31 at weight 1 writing their index, and a light one writing 10000.
    Animation& many = MakeAnimated("Many", {});
    for (int i = 0; i < 32; ++i)
    {
        AnimationClip& clip = ConstantClip(clips, ("Clip" + std::to_string(100 + i)).c_str(), float(i));
        many.m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
    }
    many.m_Animations.push_back(PPtr<AnimationClip>(ConstantClip(clips, "Light", 10000.0f).GetInstanceID()));
    for (size_t i = 0; i < 33; ++i)
    {
        // State 31 starts disabled, so 0 to 30 and the light one play, 32 in all. Enabling it
        // later crosses to 33 without touching the clip list.
        many.GetStateAt(i)->SetEnabled(i != 31);
        many.GetStateAt(i)->SetWeight(i == 32 ? 0.001f : 1.0f, false);
    }
    // The names start at 100, so this is state 31, the one left disabled above.
    AnimationState& last = *many.GetState("Clip131");
    // The indices 0 to 30 add up to 465 and the weights to 31.001. The light state adds 10000 *
    // 0.001 = 10, so the result is 475 / 31.001, about 15.32.
    const float withLight = (465.0f + 10000.0f * 0.001f) / 31.001f;
    // With state 31 the sum is 496. The light state's value is dropped but its weight stays in the
    // divisor, 32.001, because it falls out only after normalising. The result is about 15.50;
    // with its value it would be 506 / 32.001, about 15.81.
    const float withoutLight = 496.0f / 32.001f;
    EXPECT_NEAR(sampledY(many), withLight, 1e-3f) << "32 playing: the light state's 0.00003 counts";
    last.SetEnabled(true);
    EXPECT_NEAR(sampledY(many), withoutLight, 1e-3f) << "33 playing: it is dropped";
    // Going back to 32 has to bring the first result back, so nothing may be left over from the
    // blend of 33.
    last.SetEnabled(false);
    EXPECT_NEAR(sampledY(many), withLight, 1e-3f);
    for (AnimationClip* clip : clips)
        DestroyObjectInstance(clip);
}
// CrossFade from A to B over 0.5 s: half way the weights are a half each and the position is their mean; a
// fade of 0.001 s or less is immediate; mode 2 acts as 0 (the other layer keeps playing).
TEST_F(AnimationComponentTest, CrossFadesMoveTheWeightsAndWriteTheirMean)
{
    std::vector<AnimationClip*> clips;
    Animation& animation =
        MakeAnimated("Faded", {&ConstantClip(clips, "A", 2.0f), &ConstantClip(clips, "B", 4.0f)});
    // The states are not built yet, so they pick the mode up without the clips having to be marked
    // as modified. Looping keeps the one-second clips from ending on their own during the test.
    for (AnimationClip* clip : clips)
        clip->m_WrapMode = kWrapLoop;
    EXPECT_TRUE(animation.Play("A", Animation::kPlayStopSameLayer));
    animation.CrossFade("B", Animation::kPlayStopSameLayer, 0.5f);
    // Half of the 0.5 s fade has passed, so A has come down to 0.5 and B has risen to 0.5, and the
    // position is (2 + 4) / 2 = 3. The clock and the argument of the update are moved together.
    m_Time->BeginFrame(0.25);
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(animation.GetState("A")->GetWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(animation.GetState("B")->GetWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(animation.GetGameObject()->GetTransform()->GetLocalPosition().y, 3.0f, 1e-5f);
    // At 0.75 the fade, due to end at 0.5, is over, so A must be stopped and not just at weight 0.
    m_Time->BeginFrame(0.75);
    animation.UpdateAnimation(0.75);
    EXPECT_FALSE(animation.GetState("A")->IsEnabled()) << "faded out and stopped";
    m_Time->BeginFrame(1.0);
    animation.UpdateAnimation(1.0);
    EXPECT_NEAR(animation.GetGameObject()->GetTransform()->GetLocalPosition().y, 4.0f, 1e-5f);

    animation.CrossFade("A", Animation::kPlayStopSameLayer, 0.001f);
    // Checked without an update in between: the call itself sets the weights and stops B.
    EXPECT_EQ(animation.GetState("A")->GetWeight(), 1.0f);
    EXPECT_FALSE(animation.GetState("B")->IsEnabled()) << "an immediate fade stops the others";

    // With B on layer 1 and A on layer 0, stopping the same layer can no longer touch A. The calls
    // below tell the modes apart by whether A still plays.
    animation.GetState("B")->SetLayer(1);
    animation.Play("B", Animation::kPlayStopSameLayer);
    animation.CrossFade("B", 2, 0.0f);
    EXPECT_TRUE(animation.GetState("A")->IsEnabled()) << "mode 2 stops only the same layer";
    animation.CrossFade("B", Animation::kPlayStopAll, 0.0f);
    EXPECT_FALSE(animation.GetState("A")->IsEnabled());
    for (AnimationClip* clip : clips)
        DestroyObjectInstance(clip);
}

// Queued clones start once their layer is free: at once with nothing else playing, behind a clip that ends
// within the fade, never behind a loop; Stop empties the queue and leaves the waiting clones disabled.
TEST_F(AnimationComponentTest, QueuedClonesStartWhenTheirLayerEnds)
{
    ScopedLogCapture capture;
    std::vector<AnimationClip*> clips;
    AnimationClip& once = ConstantClip(clips, "Once", 1.0f);
    once.m_WrapMode = kWrapOnce;
    AnimationClip& loop = ConstantClip(clips, "Loop", 2.0f);
    loop.m_WrapMode = kWrapLoop;
    Animation& animation = MakeAnimated("Queued", {&once, &loop});

    // The fade used below is 0.3 s and the clips last 1 s. At 0.25 the clip has 0.75 s left and
    // the clone waits; at 0.75 only 0.25 s are left, less than the fade, so it starts. The loop at
    // 0.9 is just as near its last key, but it does not end there.
    const struct
    {
        const char* name;
        const char* playing; // null: nothing plays
        double playedFor;
        bool starts;
    } cases[] = {
        {"nothing in the layer: starts at the next update", nullptr, 0.0, true},
        {"behind a wrap once state far from its end", "Once", 0.25, false},
        {"behind a wrap once state within the fade", "Once", 0.75, true},
        {"never behind a loop", "Loop", 0.9, false},
    };
    // Runs on from case to case, because they all use one component and its clock must not go
    // backwards.
    double clock = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left playing or waiting.
        animation.Stop();
        clock += 1.0;
        m_Time->BeginFrame(clock);
        if (c.playing != nullptr)
            animation.Play(c.playing, Animation::kPlayStopSameLayer);
        clock += c.playedFor;
        m_Time->BeginFrame(clock);
        animation.UpdateAnimation(clock);
        ASSERT_TRUE(animation.Play("Loop", Animation::kPlayQueued));
        // A queued play appends its clone to the states, so the last one is the new clone. Looking
        // up "Loop" would find the original.
        AnimationState* queued = animation.GetStateAt(animation.GetStateCount() - 1);
        EXPECT_STREQ(queued->GetName().c_str(), "Loop - Queued Clone");
        EXPECT_STREQ(queued->GetParentName().c_str(), "Loop");
        EXPECT_FALSE(queued->IsEnabled());
        animation.Stop(); // the plain queued clone waits no more
        if (c.playing != nullptr)
            animation.Play(c.playing, Animation::kPlayStopSameLayer);
        animation.GetState(c.playing != nullptr ? c.playing : "Loop")->SetTime(c.playedFor);
        // With nothing to play, the time was set on Loop as a stand-by; stopping it makes sure
        // that the layer is empty.
        if (c.playing == nullptr)
            animation.GetState("Loop")->Stop();
        animation.QueueCrossFade("Loop", false, 0, 0.3f);
        AnimationState* clone = animation.GetStateAt(animation.GetStateCount() - 1);
        // The clock has not moved since the last update, so no state advances and only the
        // decision about the queue is made, exactly at the time given in the case.
        animation.UpdateAnimation(clock);
        EXPECT_EQ(clone->IsEnabled(), c.starts);
    }
    animation.Stop();
    EXPECT_EQ(animation.GetQueueLength(), 0u);
    size_t clones = 0;
    // Stop empties the queue, not the list of states. Clones that never started remain there, and
    // they must not be enabled.
    for (size_t i = 0; i < animation.GetStateCount(); ++i)
        if (animation.GetStateAt(i)->IsClone())
        {
            ++clones;
            EXPECT_FALSE(animation.GetStateAt(i)->IsEnabled());
        }
    EXPECT_GT(clones, 0u) << "waiting clones stay in the list";

    // An unknown name logs and still answers true; no default clip is false and silent.
    capture.entries.clear();
    // The return value does not say whether something plays: an unknown name gives true as well,
    // and only the log tells the difference.
    EXPECT_TRUE(animation.Play("Jump", Animation::kPlayStopSameLayer));
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].message,
              "The animation state Jump could not be played because it couldn't be found!\nPlease attach an "
              "animation clip with the name 'Jump' or call this function only for existing animations.");
    // The default clip was never set on this component. The count of log entries below stays at 1,
    // which shows that this call adds none.
    EXPECT_FALSE(animation.PlayDefaultAnimation(Animation::kPlayStopSameLayer));
    EXPECT_EQ(capture.entries.size(), 1u);
    for (AnimationClip* clip : clips)
        DestroyObjectInstance(clip);
}
// Added clips: the clip itself under its own name and whole range, a copy under another name or a range,
// only "m_Animations" before states exist; a ranged add from a clip of no sample rate adds nothing.
TEST_F(AnimationComponentTest, AddedClipsAreTheClipOrACopy)
{
    ScopedLogCapture capture;
    // The full range of the integer type stands for the whole clip; anything narrower is a range
    // of frames and leads to a copy.
    constexpr int32_t kFirst = std::numeric_limits<int32_t>::min();
    constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
    std::vector<AnimationClip*> clips;
    AnimationClip& walk = ConstantClip(clips, "Walk", 2.0f);
    // Frames are turned into seconds with this rate, so adding a range depends on it.
    walk.m_SampleRate = 30.0f;
    Animation& animation = MakeAnimated("Added", {});
    animation.AddClip(&walk, "Walk", kFirst, kLast, false);
    EXPECT_FALSE(animation.HasBuiltStates()) << "only the clip list changes";
    ASSERT_EQ(animation.m_Animations.size(), 1u);
    EXPECT_EQ(animation.m_Animations[0].GetInstanceID(), walk.GetInstanceID());

    // The range is whole, but the name differs from the clip's own. A clip has a single name, so
    // renaming calls for a copy; the original keeps the name Walk.
    animation.AddClip(&walk, "Stroll", kFirst, kLast, false);
    ASSERT_EQ(animation.GetStateCount(), 2u);
    AnimationClip* stroll = animation.GetState("Stroll")->GetClip();
    ASSERT_NE(stroll, nullptr);
    EXPECT_NE(stroll, &walk);
    EXPECT_STREQ(stroll->GetName(), "Stroll");
    // The component refers to the copy without destroying it, so the test takes it into the list
    // that it cleans up.
    clips.push_back(stroll);

    animation.AddClip(&walk, "Part", 10, 20, false);
    AnimationClip* part = animation.GetState("Part")->GetClip();
    ASSERT_NE(part, nullptr);
    clips.push_back(part);
    ASSERT_EQ(part->m_PositionCurves.size(), 1u);
    // Ten frames at 30 a second last 1/3 s. The end is 1/3 and not 20/30, so the copy starts again
    // at 0 instead of keeping the original's times.
    EXPECT_NEAR(part->GetRange().second, 1.0f / 3.0f, 1e-5f) << "frames 10 to 20 at 30 a second";
    EXPECT_EQ(animation.GetStateCount(), 3u);

    // Without a rate, frames cannot be turned into seconds. The add has to fail as a whole: no
    // state, no list entry and one message naming the source clip rather than the new name.
    walk.m_SampleRate = 0.0f;
    capture.entries.clear();
    animation.AddClip(&walk, "Broken", 0, 10, false);
    EXPECT_EQ(animation.GetState("Broken"), nullptr);
    EXPECT_EQ(animation.m_Animations.size(), 3u);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_NE(capture.entries[0].message.find("'Walk'"), std::string::npos);
    for (AnimationClip* clip : clips)
        DestroyObjectInstance(clip);
}
// A wrap mode 1 state that reaches its end stops and leaves the clip's last frame written; nothing writes
// the transform after that.
TEST_F(AnimationComponentTest, AStateThatStopsOnItsOwnLeavesItsLastFrame)
{
    AnimationClip& once = MakeClip("Once", 1.0f, true, kWrapOnce);
    Animation& animation = MakeAnimated("Jumper", {&once});
    Transform& transform = *animation.GetGameObject()->GetTransform();
    // Play also gives the state its weight, so the updates below write without SetEnabled or
    // SetWeight.
    ASSERT_TRUE(animation.Play("Once", Animation::kPlayStopSameLayer));
    m_Time->BeginFrame(0.5);
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(animation.GetState("Once")->IsEnabled());
    EXPECT_NEAR(transform.GetLocalPosition().y, 0.5f, 1e-5f) << "half way along the flat-ended segment";
    // The clock jumps from 0.5 to 1.25 and so passes the end at 1 without stopping on it. The
    // state must write the clip at 1 before it goes, or the transform would stay at 0.5.
    m_Time->BeginFrame(1.25);
    animation.UpdateAnimation(1.25);
    EXPECT_FALSE(animation.GetState("Once")->IsEnabled()) << "stopped at its end";
    EXPECT_NEAR(transform.GetLocalPosition().y, 1.0f, 1e-6f) << "the last frame, not the time past it";
    // Moved by hand to a value the clip does not hold, so a late write by the stopped state would
    // show.
    transform.SetLocalPosition(Vector3f(0.0f, 7.0f, 0.0f));
    m_Time->BeginFrame(1.5);
    animation.UpdateAnimation(1.5);
    EXPECT_EQ(transform.GetLocalPosition().y, 7.0f) << "a stopped state writes nothing";
}

// Each sample tells every animated transform once, with the channels the curves move, and 16 besides
// under "m_AnimatePhysics" so physics hears the move came from animation.
TEST_F(AnimationComponentTest, SamplesTellTheTransformOnceWithThePhysicsBitUnderAnimatePhysics)
{
    AnimationClip& walk = MakeClip("Walk", 1.0f, true, kWrapLoop);
    Orvel::GameObject* gameObject =
        CreateGameObject("Probed", {"Transform", "Animation", "TransformChangeProbe"});
    auto& animation = *static_cast<Animation*>(gameObject->FindComponentOfClass(Animation::kClassID));
    animation.m_Animations.push_back(PPtr<AnimationClip>(walk.GetInstanceID()));
    AnimationState& state = *animation.GetState("Walk");
    state.SetEnabled(true);
    state.SetWeight(1.0f, false);
    // The field is written without listing the component anew. That is enough here, as Sample is
    // called directly and not through the manager.
    for (const bool physics : {false, true})
    {
        SCOPED_TRACE(physics ? "animating physics" : "animating in frames");
        animation.m_AnimatePhysics = physics;
        // Cleared right before the sample, so the single mask counted below can come only from it.
        TransformChangeProbe::Masks().clear();
        animation.Sample();
        ASSERT_EQ(TransformChangeProbe::Masks().size(), 1u);
        EXPECT_EQ(animation.GetChannelMask(), kPositionChanged);
        // The extra 16 is added to the message alone; the component's own channel mask, checked on
        // the line before, is the same in both rounds.
        EXPECT_EQ(TransformChangeProbe::Masks()[0], kPositionChanged | (physics ? 16 : 0));
    }
}
constexpr int32_t kBlendedBones = 6;
// Six bones give (1 << 6) - 1 = 63, one bit set for each.
constexpr uint32_t kAllBlendedBones = (1u << kBlendedBones) - 1;

// A clip moving, turning and scaling the bones of mask (bit b: "Bone<b>") below the root, variant v shifting
// its values: three position keys with slopes whose x is -0 at both ends, a turn that odd variants store
// with the opposite sign (on bones 1 and 4 a half turn about w, through 0 half way), and by b % 3 a uniform,
// a non-uniform or a mirrored scale.
AnimationClip& BoneClip(std::vector<AnimationClip*>& clips, const std::string& name, uint32_t mask, float v)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    clip->SetName(name.c_str());
    clip->m_Legacy = true;
    // Neighbouring variants store their turns with opposite signs, so blending them exercises the
    // sign handling.
    const float sign = (int(v) % 2) != 0 ? -1.0f : 1.0f;
    for (int32_t b = 0; b < kBlendedBones; ++b)
    {
        // A bone outside the mask gets no curve at all, so for that bone the state has nothing to
        // contribute.
        if ((mask & (1u << b)) == 0)
            continue;
        const String path(("Bone" + std::to_string(b)).c_str());
        const float fb = float(b);
        ClipVector3Curve position;
        position.path = path;
        auto& keys = position.curve.GetKeys();
        // The x of -0 differs from +0 in its sign bit only. It equals 0 in a comparison but not in
        // the hash, so arithmetic that loses the sign is noticed.
        keys.push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(-0.0f, v * 0.5f, fb)));
        keys.push_back(KeyframeTpl<Vector3f>(0.5f, Vector3f(0.3f + v, -1.0f, 2.0f * fb)));
        keys.push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(-0.0f, v, 1.0f)));
        // The slopes on the two sides of the middle key differ, so the segments before and after
        // it have to use the right one.
        keys[1].inSlope = Vector3f(1.0f, -2.0f, 0.5f);
        keys[1].outSlope = Vector3f(0.7f, 3.0f, -0.25f);
        clip->m_PositionCurves.push_back(position);
        ClipRotationCurve rotation;
        rotation.path = path;
        const float half = 0.2f + 0.15f * v + 0.1f * fb;
        rotation.curve.GetKeys().push_back(
            KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, sign)));
        // For bones 1 and 4 the end is the negated start, so all four components pass through 0
        // half way, where no direction is left to normalise. For the others the axis (0.6, 0.8, 0)
        // has length 1, which makes the end a unit quaternion.
        const Quaternionf end = b % 3 == 1
                                    ? Quaternionf(0.0f, 0.0f, 0.0f, -sign)
                                    : Quaternionf(sign * std::sin(half) * 0.6f, sign * std::sin(half) * 0.8f,
                                                  0.0f, sign * std::cos(half));
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, end));
        clip->m_RotationCurves.push_back(rotation);
        ClipVector3Curve scale;
        scale.path = path;
        // A mirrored scale runs from 1 to -1 in x and so passes 0 on the way. Together the three
        // kinds cover the differences that the transform type, which is hashed too, can reflect.
        const Vector3f last = b % 3 == 0   ? Vector3f(1.0f + v * 0.1f, 1.0f + v * 0.1f, 1.0f + v * 0.1f)
                              : b % 3 == 1 ? Vector3f(1.0f + v, 2.0f, 1.0f)
                                           : Vector3f(-1.0f, 1.0f + v * 0.2f, 1.0f);
        scale.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
        scale.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, last));
        clip->m_ScaleCurves.push_back(scale);
    }
    clip->MarkModified(false);
    clips.push_back(clip);
    return *clip;
}

// Every value the blending writes, bit for bit, in every blend of the tests above and past them: lone
// states at any weight, layers, states animating some bones only, 32 and 33 playing states with a light
// one, additive states on one and on four, a byte field beside the transforms, an infinite weight; each
// sampled before, inside and past the keys. Each case's bones' local values, transform types and the
// change masks their objects heard fold into one hash, recorded when the blending had one path for all.
TEST_F(AnimationComponentTest, BlendedValuesStayBitForBitTheSame)
{
    // One row per state, as in the layer test, with defaults for the parts that most cases leave
    // alone.
    struct StateCase
    {
        int32_t layer;
        float weight;
        uint32_t bones = kAllBlendedBones;
        bool additive = false;
        bool mixBone0 = false; // plays on bone 0 alone
    };
    // All states are on layer 0 at weight 1 except the last. With 32 or 33 of them the light one
    // falls on either side of the count at which small weights are dropped.
    auto repeated = [](size_t count, float lightWeight)
    {
        std::vector<StateCase> states(count, StateCase{0, 1.0f});
        states.back().weight = lightWeight;
        return states;
    };
    // Odd states on layer 1 at 0.02 each, over even ones at 1 on layer 0.
    auto layered = [](size_t count)
    {
        std::vector<StateCase> states;
        for (size_t i = 0; i < count; ++i)
            states.push_back(i % 2 != 0 ? StateCase{1, 0.02f} : StateCase{0, 1.0f});
        return states;
    };
    // The first four cases share one hash: a lone state writes its whole value whatever its weight
    // or layer, and a state at weight 0 counts as absent. The bone mask 6 has bits 1 and 2 set, so
    // those states skip the other four bones.
    const struct
    {
        const char* name;
        std::vector<StateCase> states;
        bool byteField;
        uint64_t hash;
    } cases[] = {
        {"one state at 1", {{0, 1.0f}}, false, 0x622c7887b3e5eb39ull},
        {"one state at 0.3", {{0, 0.3f}}, false, 0x622c7887b3e5eb39ull},
        {"one state on layer 2 at 1.7", {{2, 1.7f}}, false, 0x622c7887b3e5eb39ull},
        {"one state beside one at 0", {{0, 1.0f}, {0, 0.0f}}, false, 0x622c7887b3e5eb39ull},
        {"one state at an infinite weight",
         {{0, std::numeric_limits<float>::infinity()}},
         false,
         0xddba66b01f4339e4ull},
        {"one state and a byte field", {{0, 1.0f}}, true, 0x984524ba567ea8ceull},
        {"two states of one layer, 1 and 3", {{0, 1.0f}, {0, 3.0f}}, false, 0x57cebf2ddab223adull},
        {"four states on two layers",
         {{1, 0.4f}, {1, 0.3f}, {0, 1.0f}, {0, 0.2f}},
         false,
         0xfad11eaf0391868full},
        {"four states, two on bones 1 and 2 only",
         {{0, 1.0f}, {0, 0.5f, 6}, {0, 1.0f}, {0, 0.7f, 6}},
         false,
         0x5716f926c9e1a061ull},
        {"three states, one mixing bone 0 alone",
         {{1, 0.8f, kAllBlendedBones, false, true}, {0, 1.0f}, {0, 0.6f}},
         false,
         0x6cc2aa441f0510eeull},
        {"one state and an additive one",
         {{0, 1.0f}, {0, 0.5f, kAllBlendedBones, true}},
         false,
         0xe104178d6a3669baull},
        {"four states and an additive one",
         {{0, 1.0f}, {0, 0.5f}, {1, 0.3f}, {0, 1.0f}, {0, 1.0f, kAllBlendedBones, true}},
         false,
         0x8f26853d2a365cf6ull},
        {"four states and a byte field",
         {{0, 1.0f}, {0, 0.5f}, {1, 0.3f}, {0, 1.0f}},
         true,
         0x1807ff215142640cull},
        {"32 states, a light one", repeated(32, 0.001f), false, 0x67d26ac2f9576aa8ull},
        {"33 states, a light one", repeated(33, 0.001f), false, 0xd397b1008c48ef7dull},
        {"33 states on two layers", layered(33), false, 0xeb58592e1882c8e3ull},
    };
    // State 0 has its keys at 0, 0.5 and 1, so these times hit a key exactly, fall between keys
    // and go past the last one.
    const float times[] = {0.0f, 0.41f, 0.5f, 0.93f, 1.7f};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<AnimationClip*> clips;
        Orvel::GameObject* root = CreateGameObject("Rig", {"Transform", "Animation", "TransformChangeProbe"});
        auto& animation = *static_cast<Animation*>(root->FindComponentOfClass(Animation::kClassID));
        std::vector<Transform*> bones;
        for (int32_t b = 0; b < kBlendedBones; ++b)
        {
            Orvel::GameObject* bone =
                CreateGameObject(("Bone" + std::to_string(b)).c_str(), {"Transform", "TransformChangeProbe"});
            // Attached before the first sample, so the bones are there when the paths of the
            // curves are looked up.
            bone->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
            bones.push_back(bone->GetTransform());
        }
        auto* probe = static_cast<Behaviour*>(root->FindComponentOfClass(TransformChangeProbe::kClassID));
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            // Names in descending order, so the blending order is the list's.
            AnimationClip& clip = BoneClip(clips, "S" + std::to_string(900 - i), c.states[i].bones, float(i));
            // Only the first clip gets the extra curve. It runs from 0 to 1 on the root's probe,
            // so one byte field is blended along with the transforms.
            if (c.byteField && i == 0)
            {
                ClipFloatCurve enabled;
                enabled.classID = TransformChangeProbe::kClassID;
                enabled.attribute = String("m_Enabled");
                enabled.curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
                enabled.curve.GetKeys().push_back(Keyframe(1.0f, 1.0f));
                clip.m_FloatCurves.push_back(enabled);
                // BoneClip has already marked the clip, but this curve came later, so it has to be
                // announced again.
                clip.MarkModified(false);
            }
            animation.m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
        }
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            AnimationState& state = *animation.GetStateAt(i);
            state.SetLayer(c.states[i].layer);
            state.SetEnabled(true);
            state.SetWeight(c.states[i].weight, false);
            if (c.states[i].additive)
                state.SetBlendMode(AnimationState::kAdditive);
            // Mixing goes by the instance id of the bone's transform, so the bones must exist
            // before this point.
            if (c.states[i].mixBone0)
                state.AddMixingTransform(bones[0]->GetInstanceID(), false);
        }
        uint64_t hash = 14695981039346656037ull;
        // Takes the bytes in order, and each one changes the hash that the next is combined with,
        // so the same values in another order give another result. Working on bytes also tells -0
        // from +0 and lets a NaN match itself, which comparing floats would not.
        auto fold = [&](const void* data, size_t bytes)
        {
            for (size_t k = 0; k < bytes; ++k)
                hash = (hash ^ static_cast<const uint8_t*>(data)[k]) * 1099511628211ull;
        };
        // The transforms are not reset between the times, so a value that one sample leaves
        // unwritten enters the next round as it was.
        for (const float time : times)
        {
            // Attaching the bones and earlier samples may have left masks in the shared list; only
            // those of the sample below belong in the hash.
            TransformChangeProbe::Masks().clear();
            // Each state runs 0.05 s ahead of the one before it, so at time 0.93 state 2 is
            // already at 1.03, past its last key, while state 0 is still inside the clip.
            for (size_t i = 0; i < c.states.size(); ++i)
                animation.GetStateAt(i)->SetTime(double(time) + 0.05 * double(i));
            animation.Sample();
            for (Transform* bone : bones)
            {
                fold(&bone->GetLocalPosition(), sizeof(Vector3f));
                fold(&bone->GetLocalRotation(), sizeof(Quaternionf));
                fold(&bone->GetLocalScale(), sizeof(Vector3f));
                // Copied into one byte first, so that exactly one byte enters the hash whatever
                // type the call returns.
                const uint8_t type = bone->GetTransformType();
                fold(&type, 1);
            }
            const bool enabled = probe->GetEnabled();
            fold(&enabled, 1);
            // The masks are folded in the order in which they were delivered, so an extra, missing
            // or reordered message changes the hash even if the values agree.
            fold(TransformChangeProbe::Masks().data(),
                 TransformChangeProbe::Masks().size() * sizeof(int32_t));
        }
        // One value stands for all five times and all bones. A mismatch names the case through the
        // trace but not the sample or bone, so finding it means comparing the values before they
        // are folded.
        EXPECT_EQ(hash, c.hash);
        // Takes the bones along with the root, and only then are the clips destroyed, so each case
        // starts from an empty scene of its own.
        DestroyObjectImmediate(root, true);
        for (AnimationClip* clip : clips)
            DestroyObjectInstance(clip);
    }
}
} // namespace
