/*
 * Exercises animation clips in memory: their time range and length, muscle clip, events, rotation
 * curve packing, and the messages they send to users and states. Small builders make curves and
 * muscle clips from a few times, and most tests fill a clip directly through its fields. The clip
 * reports through plain function pointers, so the callbacks record into file-level variables,
 * which a test or its fixture has to clear before use. Callbacks are set on the class and not on
 * one clip, so they are also reset afterwards to keep them from reaching later tests.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/SceneManager/UserListTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Each key has its own time as its y value. The scale curve case uses this builder as well, since
// both kinds share the record type.
ClipVector3Curve PositionCurve(std::initializer_list<float> times)
{
    ClipVector3Curve record;
    record.path = String("Hips");
    for (float time : times)
        record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(time, Vector3f(0.0f, time, 0.0f)));
    return record;
}

ClipRotationCurve RotationCurve(std::initializer_list<float> times)
{
    ClipRotationCurve record;
    record.path = String("Hips/Spine");
    for (float time : times)
    {
        float half = time * 0.5f;
        record.curve.GetKeys().push_back(
            KeyframeTpl<Quaternionf>(time, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
    }
    return record;
}

// Takes the memory from the clip's allocator and records a non-zero size, without which
// GetMuscleClip would answer null. The reference lets a test set further fields; it is valid as
// long as the clip keeps its muscle clip, so not after ClearCurves.
trovant::ClipMuscleConstant& GiveMuscleClip(AnimationClip& clip, float start, float stop)
{
    trovant::ClipMuscleConstant* muscle = trovant::CreateClipMuscleConstant(clip.GetAllocator());
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    clip.m_MuscleClip = muscle;
    clip.m_MuscleClipSize = sizeof(trovant::ClipMuscleConstant);
    return *muscle;
}

// Range and length by what the clip holds; each case is a fresh clip after a read.
TEST(AnimationClipRange, ComesFromEveryCurveKindAndTheEvents)
{
    const struct
    {
        const char* name;
        std::function<void(AnimationClip&)> fill;
        // The length is not simply last - first. For a legacy clip, or one without a muscle clip,
        // it is the end of the range: keys from 2 to 5 give 5, not 3. Otherwise it is the muscle
        // clip's stop minus its start.
        float first, last, length;
    } cases[] = {
        {"nothing", [](AnimationClip& clip) { clip.m_Legacy = true; }, 0.0f, 1.0f, 1.0f},
        {"legacy, keys between 2 and 5",
         [](AnimationClip& clip)
         {
             clip.m_Legacy = true;
             clip.m_PositionCurves.push_back(PositionCurve({2.0f, 3.0f}));
             clip.m_RotationCurves.push_back(RotationCurve({2.5f, 5.0f}));
         },
         2.0f, 5.0f, 5.0f},
        {"non-legacy muscle clip 0.5 to 2, whatever the curves say",
         [](AnimationClip& clip)
         {
             // The range still comes from the curves, 0 to 4, while the length comes from the
             // muscle clip, 2.0 - 0.5 = 1.5. The two answers are independent of each other for a
             // non-legacy clip.
             clip.m_PositionCurves.push_back(PositionCurve({0.0f, 4.0f}));
             GiveMuscleClip(clip, 0.5f, 2.0f);
         },
         0.0f, 4.0f, 1.5f},
        {"legacy with a muscle clip: the range",
         [](AnimationClip& clip)
         {
             clip.m_Legacy = true;
             clip.m_ScaleCurves.push_back(PositionCurve({1.0f, 3.0f}));
             GiveMuscleClip(clip, 0.5f, 2.0f);
         },
         1.0f, 3.0f, 3.0f},
        {"object references hold one sample past their last key",
         [](AnimationClip& clip)
         {
             clip.m_Legacy = true;
             // At 10 samples a second one sample lasts 0.1, so the last reference at 1.0 holds
             // until 1.1. The second record has no keys and must not disturb the range.
             clip.m_SampleRate = 10.0f;
             ClipPPtrCurve record;
             record.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>()});
             record.curve.push_back(PPtrKeyframe{1.0f, PPtr<Object>()});
             clip.m_PPtrCurves.push_back(record);
             clip.m_PPtrCurves.push_back(ClipPPtrCurve()); // no keys: nothing
         },
         0.0f, 1.1f, 1.1f},
        {"events and float curves widen it",
         [](AnimationClip& clip)
         {
             clip.m_Legacy = true;
             ClipFloatCurve record;
             record.curve.GetKeys().push_back(Keyframe(1.0f, 0.0f));
             record.curve.GetKeys().push_back(Keyframe(2.0f, 1.0f));
             clip.m_FloatCurves.push_back(record);
             clip.m_EulerCurves.push_back(ClipVector3Curve()); // empty: nothing
             AnimationEvent early, late;
             // One event lies before the first float key and the other after the last, so the
             // range grows at both ends to -0.5 and 2.5. The length stays at the end, 2.5, and
             // doesn't count the part before zero.
             early.time = -0.5f;
             late.time = 2.5f;
             clip.m_Events.push_back(early);
             clip.m_Events.push_back(late);
         },
         -0.5f, 2.5f, 2.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip clip;
        c.fill(clip);
        clip.AfterLoad(0);
        std::pair<float, float> range = clip.GetRange();
        EXPECT_FLOAT_EQ(range.first, c.first);
        EXPECT_FLOAT_EQ(range.second, c.last);
        EXPECT_FLOAT_EQ(clip.GetLength(), c.length);
    }
}

// The range is kept until the clip is told it changed; dropping the muscle clip drops its length too.
TEST(AnimationClipRange, IsCachedUntilTheClipIsMarkedModified)
{
    AnimationClip clip;
    clip.m_PositionCurves.push_back(PositionCurve({0.5f, 2.0f}));
    // Filled in code, never read: the range is still the curves'.
    EXPECT_FLOAT_EQ(clip.GetRange().first, 0.5f);
    EXPECT_FLOAT_EQ(clip.GetRange().second, 2.0f);
    // Appending to the array directly tells the clip nothing, so GetRange still answers 2.0 from
    // its cache. After MarkModified it looks at the curves again and finds 7.0.
    clip.m_PositionCurves.push_back(PositionCurve({0.0f, 7.0f}));
    EXPECT_FLOAT_EQ(clip.GetRange().second, 2.0f);
    clip.MarkModified(false);
    EXPECT_FLOAT_EQ(clip.GetRange().second, 7.0f);

    // The new length shows without another MarkModified, so the muscle clip's length is not part
    // of the cached range. Once the size is 0, the length falls back to the end of the range, 7.0,
    // even though the pointer is still set.
    GiveMuscleClip(clip, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(clip.GetLength(), 3.0f);
    clip.m_MuscleClipSize = 0; // a pointer without a recorded size is no muscle clip
    EXPECT_EQ(clip.GetMuscleClip(), nullptr);
    EXPECT_FLOAT_EQ(clip.GetLength(), 7.0f);
}

TEST(AnimationClipMuscle, SpeedsAndLoopComeFromTheMuscleClipOrAreZero)
{
    AnimationClip clip;
    // Without a muscle clip these getters answer zero or false, so a caller may ask them of any
    // clip.
    EXPECT_EQ(clip.GetDuration(), 0.0f);
    EXPECT_EQ(clip.GetTurnScaledSpeed(), 0.0f);
    EXPECT_FALSE(clip.GetLoopTime());
    trovant::ClipMuscleConstant& muscle = GiveMuscleClip(clip, 0.25f, 1.25f);
    // The speed is the length of (3, 0, 4), which is 5. Counting w = 9 as well would give about
    // 10.3 and upset the scaled speed below.
    muscle.m_AverageSpeed = {3.0f, 0.0f, 4.0f, 9.0f}; // w is not part of the speed
    muscle.m_AverageAngularSpeed = 2.0f;
    muscle.m_LoopTime = true;
    EXPECT_FLOAT_EQ(clip.GetDuration(), 1.0f);
    EXPECT_FLOAT_EQ(clip.GetAverageSpeed().z, 4.0f);
    EXPECT_FLOAT_EQ(clip.GetTurnScaledSpeed(), 10.0f); // 5 x (1 + 1^2)
    EXPECT_TRUE(clip.GetLoopTime());

    clip.m_RotationCurves.push_back(RotationCurve({0.0f, 1.0f}));
    AnimationEvent event;
    clip.m_Events.push_back(event);
    // Drops the curves and the muscle clip, and gives the allocator's blocks back with them. The
    // events stay, as they are not curve data. The reference taken from GiveMuscleClip above must
    // not be used from here on.
    clip.ClearCurves();
    EXPECT_EQ(clip.GetMuscleClip(), nullptr);
    EXPECT_EQ(clip.GetAllocator().GetBlockCount(), 0u);
    EXPECT_TRUE(clip.m_RotationCurves.empty());
    EXPECT_EQ(clip.m_Events.size(), 1u);
}

TEST(AnimationClipMuscle, AFreshConstantHasItsDefaults)
{
    trovant::memory::ChainedAllocator allocator;
    trovant::ClipMuscleConstant* muscle = trovant::CreateClipMuscleConstant(allocator);
    ASSERT_NE(muscle, nullptr);
    // The constant has to lie inside the allocator it was given, because it is released together
    // with that allocator and not on its own.
    EXPECT_TRUE(allocator.Owns(muscle));
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    // The defaults are not plain zeros: rotations start with w = 1, scales with 1 and the stop
    // time with 1. Memory that was merely cleared would fail here.
    EXPECT_EQ(muscle->m_StartX.q.w, 1.0f);
    EXPECT_EQ(muscle->m_DeltaPose.m_GoalArray[3].m_X.s.y, 1.0f);
    EXPECT_TRUE(muscle->m_Clip.IsNull());
    // An unset index is -1, because 0 would already point at the first value.
    for (int32_t index : muscle->m_IndexArray)
        EXPECT_EQ(index, -1);
    EXPECT_TRUE(muscle->m_KeepOriginalPositionY);
    EXPECT_FALSE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_ValueArrayDeltaCount, 0u);
}

// Root curves alone do not make a clip humanoid; a goal, muscle or finger curve of the Animator does, and so
// does an Animator binding of its muscle clip.
TEST(AnimationClipMuscle, HumanoidCurvesAreThoseBeyondTheRoot)
{
    InitializeAnimationClipClass();
    // Both the name and the class decide. LeftFootT.x counts on class 95 but not on class 4, and a
    // name that is no muscle doesn't count even on 95.
    const struct
    {
        const char* attribute;
        int32_t classID;
        bool humanoid;
    } cases[] = {
        {"RootT.x", 95, false},    {"MotionQ.w", 95, false},  {"LeftFootT.x", 95, true},
        {"LeftFootT.x", 4, false}, {"NotAMuscle", 95, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + " of class " + std::to_string(c.classID));
        AnimationClip clip;
        ClipFloatCurve record;
        record.attribute = String(c.attribute);
        record.classID = c.classID;
        clip.m_FloatCurves.push_back(record);
        EXPECT_EQ(clip.HasHumanoidCurves(), c.humanoid);
    }

    AnimationClip bound;
    ClipGenericBinding binding;
    binding.classID = 95;
    bound.m_GenericBindings.push_back(binding);
    EXPECT_FALSE(bound.HasHumanoidCurves()); // bindings count only with a muscle clip
    GiveMuscleClip(bound, 0.0f, 1.0f);
    EXPECT_TRUE(bound.HasHumanoidCurves());
}

// Holds what one call of the dispatcher received. The time is copied out of the event, so the
// record doesn't depend on how long the event lives.
struct FiredEvent
{
    float time;
    Object* target;
    void* state;
    void* caller;
    void* callerData;
};
// At file level because the dispatcher is a plain function pointer and cannot carry a test's own
// container.
std::vector<FiredEvent> s_Fired;

void RecordEvent(const AnimationEvent& event, Object* target, void* state, void* caller, void* callerData)
{
    s_Fired.push_back({event.time, target, state, caller, callerData});
}

// Without a dispatcher nothing fires; with one, each crossed event reaches it with the caller's records.
TEST(AnimationClipEvents, GoToTheDispatcherWithTheCallersRecords)
{
    AnimationClip clip;
    for (float time : {0.05f, 0.2f, 0.5f, 0.95f})
    {
        AnimationEvent event;
        event.time = time;
        clip.m_Events.push_back(event);
    }
    s_Fired.clear();
    // The span from 0 to 1 covers all four events, so the empty result is due to the missing
    // dispatcher and not to the times.
    clip.FireEvents(nullptr, nullptr, nullptr, false, 0.0f, 1.0f);
    EXPECT_TRUE(s_Fired.empty());

    AnimationClip::SetEventDispatcher(&RecordEvent);
    int caller = 0, callerData = 0;
    // The time runs from 0.9 to 0.05, which means it passed the end and started over. That crosses
    // 0.95 first and then 0.05, in this order, with the end time itself included, while 0.2 and
    // 0.5 are not reached.
    clip.FireEvents(&clip, &caller, &callerData, false, 0.9f, 0.05f);
    // Reset before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // dispatcher would stay set for the tests that follow.
    AnimationClip::SetEventDispatcher(nullptr);
    ASSERT_EQ(s_Fired.size(), 2u);
    EXPECT_FLOAT_EQ(s_Fired[0].time, 0.95f);
    EXPECT_FLOAT_EQ(s_Fired[1].time, 0.05f);
    EXPECT_EQ(s_Fired[1].target, &clip);
    EXPECT_EQ(s_Fired[1].state, nullptr);
    EXPECT_EQ(s_Fired[1].caller, &caller);
    EXPECT_EQ(s_Fired[1].callerData, &callerData);
}

class AnimationClipCompression : public LogTest
{
protected:
    // Counts over everything captured since the test began, so a second call of the tested
    // function adds to the first count.
    size_t NegativeTimeMessages() const
    {
        size_t count = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.message.find("contains negative time keys") != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(AnimationClipCompression, NegativeFirstKeysLogOncePerCall)
{
    AnimationClip clip;
    clip.SetName("Walk");
    // Two curves begin before zero, yet one call may log just one message. The curve without keys
    // has no first key to look at, but it still gets its record, which makes three.
    clip.m_RotationCurves.push_back(RotationCurve({-1.0f, 0.0f}));
    clip.m_RotationCurves.push_back(RotationCurve({-1.0f, 1.0f}));
    clip.m_RotationCurves.push_back(ClipRotationCurve());
    dynamic_array<CompressedAnimationCurve> compressed;
    clip.CompressRotationCurves(compressed);
    EXPECT_EQ(compressed.size(), 3u);
    ASSERT_EQ(NegativeTimeMessages(), 1u);
    EXPECT_NE(m_Capture.entries.back().message.find("Animation Clip Walk contains"), std::string::npos);
    // A second call logs again, so the total goes to 2: the message is limited to one per call,
    // not to one per clip.
    clip.CompressRotationCurves(compressed);
    EXPECT_EQ(NegativeTimeMessages(), 2u);
}

// Packed and unpacked again, keys come back within the packing's error and the records keep their paths.
TEST_F(AnimationClipCompression, RotationCurvesSurviveARoundTrip)
{
    AnimationClip clip;
    clip.m_RotationCurves.push_back(RotationCurve({0.0f, 0.5f, 1.0f}));
    clip.m_RotationCurves.push_back(RotationCurve({0.25f, 2.0f}));
    dynamic_array<CompressedAnimationCurve> compressed;
    clip.CompressRotationCurves(compressed);
    EXPECT_EQ(NegativeTimeMessages(), 0u);

    // A damaged record leaves its curve empty, not with the keys it had before.
    AnimationClip damaged;
    // The clip starts with a curve of two keys, so a reader that gave up without touching the
    // curve would leave these behind and be noticed.
    damaged.m_RotationCurves.push_back(RotationCurve({0.0f, 1.0f}));
    dynamic_array<CompressedAnimationCurve> broken = compressed;
    // One record is kept and its packed values are replaced by an empty vector, while its other
    // packed data stays as it was. The values then no longer fit the rest of the record.
    broken.resize(1);
    broken[0].m_Values = PackedBitVectorQuat();
    EXPECT_FALSE(damaged.DecompressRotationCurves(broken));
    ASSERT_EQ(damaged.m_RotationCurves.size(), 1u);
    EXPECT_EQ(damaged.m_RotationCurves[0].curve.GetKeyCount(), 0u);

    AnimationClip read;
    ASSERT_TRUE(read.DecompressRotationCurves(compressed));
    ASSERT_EQ(read.m_RotationCurves.size(), 2u);
    // Compared with the curves before packing, with the same bounds the stored form tests use:
    // 0.01 for a time and 4/511, about 0.0078, for a value. The two curves have 3 and 2 keys, so
    // mixing them up fails on the key count.
    for (size_t c = 0; c < 2; ++c)
    {
        const QuaternionCurve& original = clip.m_RotationCurves[c].curve;
        const QuaternionCurve& unpacked = read.m_RotationCurves[c].curve;
        EXPECT_EQ(std::string(read.m_RotationCurves[c].path.c_str()), "Hips/Spine");
        ASSERT_EQ(unpacked.GetKeyCount(), original.GetKeyCount());
        for (size_t k = 0; k < original.GetKeyCount(); ++k)
        {
            EXPECT_NEAR(unpacked.GetKey(k).time, original.GetKey(k).time, 0.01f);
            EXPECT_NEAR(unpacked.GetKey(k).value.y, original.GetKey(k).value.y, 4.0f / 511.0f);
            EXPECT_NEAR(unpacked.GetKey(k).value.w, original.GetKey(k).value.w, 4.0f / 511.0f);
        }
    }
}

// Filled by the callbacks below, which are plain functions without access to the fixture. SetUp
// sets them back for each test.
int s_Modified = 0;
int s_Deleted = 0;
std::vector<std::pair<AnimationClip*, AnimationClipStateLink*>> s_Changed;

void CountModified(Object*, int32_t, const MessageData&)
{
    ++s_Modified;
}
void CountDeleted(Object*, int32_t, const MessageData&)
{
    ++s_Deleted;
}
// A null clip means that the clip is going away. The states form a ring whose head points at
// itself when it is empty, hence the test before detaching. Just the first state is detached, so a
// second one is left for the clip to take out itself.
void RecordChange(AnimationClip* clip, AnimationClipStateLink& states)
{
    s_Changed.emplace_back(clip, &states);
    // A state that drops the clip when it goes, as the legacy states do.
    if (clip == nullptr && states.next != &states)
        states.next->Detach();
}

class AnimationClipUsers : public FreshObjectRegistry
{
protected:
    // The order matters: the registry comes first, then the classes with their message handlers,
    // and then the user object, which is made from a registered class. Linking the user into the
    // clip's user list is what makes the clip's messages arrive at the two counters.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterClassesWithTestThingUsers(
            {{kDidModifyMotion, &CountModified}, {kDidDeleteMotion, &CountDeleted}});
        s_Modified = 0;
        s_Deleted = 0;
        s_Changed.clear();
        user = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        link = std::make_unique<UserListNode>(user);
        link->SetTarget(clip.GetUserList());
        AnimationClip::SetClipChangedCallback(&RecordChange);
    }
    // Undoes SetUp in reverse. The callback is cleared first because the clip is a member and is
    // destroyed after TearDown, when it should no longer report here. The node refers to the user,
    // so it goes before the user does.
    void TearDown() override
    {
        AnimationClip::SetClipChangedCallback(nullptr);
        link.reset();
        DestroyObjectInstance(user);
        FreshObjectRegistry::TearDown();
    }

    AnimationClip clip;
    Object* user = nullptr;
    std::unique_ptr<UserListNode> link;
};

TEST_F(AnimationClipUsers, ReadsChangesAndRenamesTellTheUsers)
{
    // A new name sends one message, and setting the same name again sends none. AfterLoad and
    // MarkModified then add one each, which makes 3 messages, while the changed callback has run
    // just twice.
    clip.SetName("Run");
    EXPECT_EQ(s_Modified, 1);
    clip.SetName("Run");
    EXPECT_EQ(s_Modified, 1);
    clip.AfterLoad(0);
    clip.MarkModified(true);
    EXPECT_EQ(s_Modified, 3);
    ASSERT_EQ(s_Changed.size(), 2u);
    EXPECT_EQ(s_Changed[1].first, &clip);
    EXPECT_EQ(s_Changed[1].second, &clip.GetStates());
    EXPECT_EQ(s_Deleted, 0);

    // A plain clip collects itself alone; the list holds its own instance ID.
    dynamic_array<int32_t> ids = clip.CollectClipIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], clip.GetInstanceID());
}

// Before it goes, the clip lets its states drop it, detaches the rest and tells its users.
TEST_F(AnimationClipUsers, GoingAwayDetachesStatesAndTellsTheUsers)
{
    // The ring is now the clip's head, then first, then second. RecordChange detaches first when
    // it is called with null, and PrepareForDestroy has to detach second, so the test covers both
    // ways a state can be released.
    AnimationClipStateLink first, second;
    first.InsertAfter(clip.GetStates());
    second.InsertAfter(first);
    clip.PrepareForDestroy();
    ASSERT_EQ(s_Changed.size(), 1u);
    EXPECT_EQ(s_Changed[0].first, nullptr);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_FALSE(second.IsAttached());
    // The head points at itself again, so the ring is empty. The user list is emptied as well and
    // the user's node unlinked, so neither keeps a pointer to a clip that is about to go.
    EXPECT_EQ(clip.GetStates().next, &clip.GetStates());
    EXPECT_EQ(s_Deleted, 1);
    EXPECT_EQ(clip.GetUserList().GetEntryCount(), 0);
    EXPECT_FALSE(link->IsLinked());
}

using AnimationClipClass = FreshObjectRegistry;

// The build's class list registers the clip under an abstract Motion.
TEST_F(AnimationClipClass, RegistersUnderAnAbstractMotion)
{
    // The classes have to be registered before the registry is set up from them, and the names can
    // be looked up after that.
    RegisterIncludedClasses();
    Object::SetUpClassRegistry();
    EXPECT_EQ(Object::ClassIDOfName("AnimationClip"), AnimationClip::kClassID);
    EXPECT_EQ(Object::ClassIDOfName("Motion"), Motion::kClassID);
    Object* produced = Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(produced, nullptr);
    // Motion has a class ID and a name but cannot be produced, so asking for one gives null and
    // there is nothing to destroy. The produced clip belongs to the test and is destroyed at its
    // end.
    EXPECT_EQ(Object::Produce(Motion::kClassID, 0, kMemBaseObject, kCreationModeNormal), nullptr);
    DestroyObjectInstance(produced);
}

} // namespace
