/*
 * Checks the managed Animator, its state and transition records, animation events and the class
 * cache without a working animator component. Animator calls leave the bindings through a table of
 * function pointers, and a test can install a recording table that writes each call down as text
 * and returns answers the test has chosen. The recorder's data is static and outlives a test, so
 * the fixture resets it before each one and puts the default table back afterwards. The records
 * and events are tested by writing their fields directly, with no animator involved.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Scripts/EngineAPI/Animation/AnimationEvent.h"
#include "Scripts/EngineAPI/Animation/Animator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
namespace E = OrvelEngine;
using calvex::Ref;

Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

// Every call the bindings make on an animator, and the answers a test gives.
struct RecordingAnimator
{
    // The table holds plain function pointers with no room for a context, so the recorder keeps
    // its data in statics. Returning a reference lets the fixture clear the list and lets tests
    // compare it in call order.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // The answer given by both SetTrigger and ResetTrigger, so one assignment sets the outcome of
    // the two.
    static int32_t& Status()
    {
        static int32_t status = kAnimatorParameterOK;
        return status;
    }
    // What GetController returns; null stands for an animator without a controller.
    static Object*& Controller()
    {
        static Object* controller = nullptr;
        return controller;
    }
    static int32_t SetTrigger(Object&, int32_t hash)
    {
        Calls().push_back("SetTrigger " + std::to_string(hash));
        return Status();
    }
    static int32_t ResetTrigger(Object&, int32_t hash)
    {
        Calls().push_back("ResetTrigger " + std::to_string(hash));
        return Status();
    }
    // Fills the record even when it is about to return false. Layer 1 therefore receives the path
    // 7 and length 2.5 just as layer 0 does, which lets a test show that the binding discards them
    // when the answer is false.
    static bool StateInfo(Object&, int32_t layer, E::ManagedAnimatorStateInfo& info)
    {
        Calls().push_back("GetCurrentAnimatorStateInfo " + std::to_string(layer));
        info.m_FullPath = 7;
        info.m_Length = 2.5f;
        return layer == 0;
    }
    // Here the layer comes before the hash, while the managed Play takes the state first.
    // std::to_string prints six decimals, so a time of 0.5 is recorded as "0.500000".
    static void Play(Object&, int32_t layer, int32_t hash, float time)
    {
        Calls().push_back("Play " + std::to_string(layer) + " " + std::to_string(hash) + " " +
                          std::to_string(time));
    }
    static Object* GetController(Object&) { return Controller(); }
    static void Update(Object&, float dt) { Calls().push_back("Update " + std::to_string(dt)); }

    // The entries are matched to the fields of AnimatorScriptCalls by position, so their order
    // must follow that struct. The last one is not a recorder: refused triggers go to the real
    // reporting function and the tests can read its log.
    static constexpr AnimatorScriptCalls kTable{&SetTrigger,
                                                &ResetTrigger,
                                                &StateInfo,
                                                &Play,
                                                &GetController,
                                                &Update,
                                                &ReportAnimatorParameterError};
};

// A managed Animator over a stand-in native object (the animator component routes nothing yet); the
// animator calls go to the default table unless a test installs the recording one.
class AnimatorScript : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // These statics still hold what the previous test left in them, so all three are reset
        // before a test can install the table.
        RecordingAnimator::Calls().clear();
        RecordingAnimator::Status() = kAnimatorParameterOK;
        RecordingAnimator::Controller() = nullptr;
    }
    void TearDown() override
    {
        // Null selects the default table again. This is done after every test, whether or not it
        // installed the recorder, so that no later test reaches it by accident.
        SetAnimatorScriptCalls(nullptr);
        ScriptFixture::TearDown();
    }
    Ref<E::Animator> MakeAnimator()
    {
        m_Native = MakeObject("Animated");
        ScriptingObjectPtr animator = NewScriptingObject(GetAnimationScriptingClasses().animator);
        EXPECT_NE(animator, nullptr);
        // Links the managed object to its native one by hand. Without this link the animator calls
        // raise a null reference, as the test without a controller shows at its end.
        SetCachedPtrOnScriptingObject(animator, m_Native);
        return Ref<E::Animator>(static_cast<E::Animator*>(animator));
    }
    // The native object behind the latest animator made; null until MakeAnimator runs. Logged
    // instance IDs are compared with its own.
    Orvel::GameObject* m_Native = nullptr;
};

// Names hash as their UTF-8 bytes, so a state path and a non-ASCII name match what the builder stores.
TEST_F(AnimatorScript, StringToHashIsTheChecksumOfTheNameAndZeroForNothing)
{
    struct Case
    {
        const char* name; // null for a null string
        uint32_t hash;
    };
    // The last name ends in the two UTF-8 bytes C3 A9, which form a single character, so its hash
    // matches only if it is taken over bytes and not over characters.
    const Case cases[] = {
        {nullptr, 0u},
        {"", 0u},
        {"abc", 0x352441C2u},
        {"Base Layer.Idle", 0x55694079u},
        {"Saut\xC3\xA9", 0xDF4E8AE4u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name == nullptr ? "null" : c.name);
        // A default Ref is a null string, so the first case passes null while the second passes a
        // real string of length zero. Both must hash to 0.
        calvex::Ref<calvex::String> name;
        if (c.name != nullptr)
            name = calvex::String::FromUtf8(c.name);
        // StringToHash returns a signed number. A hash such as 0xDF4E8AE4 is above the signed
        // 32-bit range and comes back negative, so it is converted before the comparison.
        EXPECT_EQ(uint32_t(OrvelEngine::Animator::StringToHash(name)), c.hash);
    }
}

// Without a controller every call is quiet and answers nothing.
TEST_F(AnimatorScript, AnAnimatorWithoutAControllerAnswersNothingAndLogsNothing)
{
    Ref<E::Animator> animator = MakeAnimator();
    // Cleared after the animator is made, so the final check covers only the calls below.
    m_Log.clear();
    animator->SetTrigger(Text("Jump"));
    animator->ResetTrigger(Text("Jump"));
    animator->Play(Text("Idle"), 0, 0.5f);
    animator->Update(0.1f);
    const E::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.get_fullPathHash(), 0);
    EXPECT_EQ(info.get_length(), 0.0f);
    EXPECT_FALSE(info.get_loop());
    EXPECT_TRUE(animator->get_runtimeAnimatorController().IsNull());
    EXPECT_TRUE(m_Log.empty());

    // Separates two cases: a native object without a controller is silent, but a managed animator
    // with no native object raises. The expected text ends after the colon and space because the
    // exception carries no message.
    SetCachedPtrOnScriptingObject(animator.Get(), nullptr);
    EXPECT_EQ(Raised([&] { animator->SetTrigger(Text("Jump")); }), "System.NullReferenceException: ");
}

// What reaches the animator: hashed names, the layer and time in the animator's order, and the refused
// triggers' reports.
TEST_F(AnimatorScript, CallsReachTheAnimatorAndRefusedTriggersAreReported)
{
    SetAnimatorScriptCalls(&RecordingAnimator::kTable);
    Ref<E::Animator> animator = MakeAnimator();
    // The expected hashes come from the same public function a script would use, so the comparison
    // below shows that calls by name hash the name in that way.
    const int32_t jump = E::Animator::StringToHash(Text("Jump"));
    const int32_t idle = E::Animator::StringToHash(Text("Idle"));
    animator->SetTrigger(Text("Jump"));
    animator->ResetTrigger(Text("Jump"));
    animator->Play(Text("Idle"), 1, 0.5f);
    // This overload already takes a hash and must pass it on unchanged, so it is recorded as "Play
    // 2", then the hash, then 0.250000.
    animator->Play(idle, 2, 0.25f);
    animator->Update(0.125f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).get_fullPathHash(), 7);
    const E::AnimatorStateInfo refused = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(refused.get_fullPathHash(), 0) << "what a false answer wrote is dropped";
    EXPECT_EQ(refused.get_length(), 0.0f);
    // The whole list is compared, so a missing, repeated or reordered call fails as well as a
    // wrong argument.
    EXPECT_EQ(RecordingAnimator::Calls(),
              (std::vector<std::string>{"SetTrigger " + std::to_string(jump),
                                        "ResetTrigger " + std::to_string(jump),
                                        "Play 1 " + std::to_string(idle) + " 0.500000",
                                        "Play 2 " + std::to_string(idle) + " 0.250000", "Update 0.125000",
                                        "GetCurrentAnimatorStateInfo 0", "GetCurrentAnimatorStateInfo 1"}));
    EXPECT_TRUE(m_Log.empty());

    // The first three statuses each have their own message. The fourth is also a refusal, but a
    // missing controller is not reported.
    const struct
    {
        int32_t status;
        const char* logged; // null: nothing
    } cases[] = {
        {kAnimatorParameterNotFound, "Parameter 'Jump' does not exist."},
        {kAnimatorParameterTypeMismatch, "Parameter type 'Jump' does not match."},
        {kAnimatorParameterControlledByCurve, "Parameter 'Jump' is controlled by a curve."},
        {kAnimatorNoController, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        RecordingAnimator::Status() = c.status;
        m_Log.clear();
        animator->SetTrigger(Text("Jump"));
        animator->ResetTrigger(Text("Jump"));
        if (c.logged == nullptr)
        {
            EXPECT_TRUE(m_Log.empty());
            continue;
        }
        const std::vector<ScriptLogEntry> logged = LogsContaining(c.logged);
        // One entry from SetTrigger and one from ResetTrigger, since both were given the same
        // status. The size is asserted before the first entry is read.
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(logged[0].message, c.logged);
        EXPECT_EQ(logged[0].instanceID, m_Native->GetInstanceID());
    }

    // Any native object will do as the controller, because the test only checks that the getter
    // returns the managed object of whatever the table answered. The cast brings both pointers to
    // the same type.
    RecordingAnimator::Controller() = m_Native;
    EXPECT_EQ(static_cast<calvex::MObject*>(animator->get_runtimeAnimatorController().Get()),
              GetOrCreateScriptingObject(m_Native));
}

// A state matches its short name, its path and its full path; a transition its name and full path.
TEST_F(AnimatorScript, StateAndTransitionRecordsMatchTheirNames)
{
    // The hashes are stored directly, so IsName and IsTag are tested without an animator filling
    // the record.
    E::AnimatorStateInfo state;
    state.m_Name = E::Animator::StringToHash(Text("Idle"));
    state.m_FullPath = E::Animator::StringToHash(Text("Base Layer.Idle"));
    state.m_Path = E::Animator::StringToHash(Text("Base Layer"));
    state.m_Tag = E::Animator::StringToHash(Text("Rest"));
    for (const char* name : {"Idle", "Base Layer.Idle", "Base Layer"})
        EXPECT_TRUE(state.IsName(Text(name))) << name;
    EXPECT_FALSE(state.IsName(Text("Run")));
    EXPECT_FALSE(state.IsName(Ref<calvex::String>())) << "null hashes as 0, no hash here is";
    EXPECT_TRUE(state.IsTag(Text("Rest")));
    EXPECT_FALSE(state.IsTag(Text("Idle")));

    E::AnimatorTransitionInfo transition;
    transition.m_Name = E::Animator::StringToHash(Text("Idle -> Run"));
    transition.m_FullPath = E::Animator::StringToHash(Text("Base Layer.Idle -> Base Layer.Run"));
    // The user name is matched by IsUserName alone: "Start" is refused by IsName below even though
    // it is stored here.
    transition.m_UserName = E::Animator::StringToHash(Text("Start"));
    // With only this bit set, get_exit must be true and get_entry false.
    transition.m_TransitionType = 1 << 2;
    EXPECT_TRUE(transition.IsName(Text("Idle -> Run")));
    EXPECT_TRUE(transition.IsName(Text("Base Layer.Idle -> Base Layer.Run")));
    EXPECT_FALSE(transition.IsName(Text("Start")));
    EXPECT_TRUE(transition.IsUserName(Text("Start")));
    EXPECT_FALSE(transition.get_entry());
    EXPECT_TRUE(transition.get_exit());
}

// An event answers the records of its own source quietly and logs for the other source's.
TEST_F(AnimatorScript, AnEventLogsWhenAskedForTheOtherSourcesRecords)
{
    // A new event answers empty strings rather than null ones, and belongs to neither source until
    // m_Source is set.
    Ref<E::AnimationEvent> event = calvex::New<E::AnimationEvent>();
    EXPECT_EQ(event->get_functionName()->ToUtf8(), "");
    EXPECT_EQ(event->get_stringParameter()->ToUtf8(), "");
    EXPECT_TRUE(event->get_objectReferenceParameter().IsNull());
    EXPECT_FALSE(event->get_isFiredByLegacy());
    EXPECT_FALSE(event->get_isFiredByAnimator());

    event->m_Source = E::kAnimationEventSourceAnimator;
    event->m_AnimatorStateInfo.m_FullPath = 11;
    event->m_AnimatorClipInfo.m_Weight = 0.75f;
    m_Log.clear();
    EXPECT_EQ(event->get_animatorStateInfo().get_fullPathHash(), 11);
    EXPECT_EQ(event->get_animatorClipInfo().get_weight(), 0.75f);
    EXPECT_TRUE(m_Log.empty());
    // The event comes from an animator, so asking for the legacy state gives null and exactly one
    // log entry.
    EXPECT_TRUE(event->get_animationState().IsNull());
    EXPECT_EQ(LogsContaining("AnimationEvent.animationState").size(), 1u);

    // Only the source changes. The animator records written above stay in place and are still
    // returned, but each of the two reads now logs, which gives the two entries expected below.
    event->m_Source = E::kAnimationEventSourceLegacy;
    m_Log.clear();
    EXPECT_EQ(event->get_animatorStateInfo().get_fullPathHash(), 11) << "what is stored";
    event->get_animatorClipInfo();
    EXPECT_EQ(LogsContaining("not fired by Animator").size(), 2u);

    // This event keeps its default source and records while the other holds 11 and 0.75 from
    // above. Equal hash codes after setting the same name and time therefore show that source and
    // records do not enter the hash; moving the time from 0.5 to 0.55 must change it.
    Ref<E::AnimationEvent> same = calvex::New<E::AnimationEvent>();
    event->set_functionName(Text("OnStep"));
    same->set_functionName(Text("OnStep"));
    event->set_time(0.5f);
    same->set_time(0.5f);
    EXPECT_EQ(event->GetHashCode(), same->GetHashCode());
    same->set_time(0.55f);
    EXPECT_NE(event->GetHashCode(), same->GetHashCode());
}

// The module's class cache holds the engine API's classes.
TEST_F(AnimatorScript, TheClassCacheFindsTheEngineClasses)
{
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const struct
    {
        ScriptingClassPtr klass;
        const char* name;
    } entries[] = {
        {classes.animationEvent, "OrvelEngine.AnimationEvent"},
        {classes.animationState, "OrvelEngine.AnimationState"},
        {classes.animator, "OrvelEngine.Animator"},
        {classes.animatorClipInfo, "OrvelEngine.AnimatorClipInfo"},
        {classes.animatorStateInfo, "OrvelEngine.AnimatorStateInfo"},
        {classes.animatorTransitionInfo, "OrvelEngine.AnimatorTransitionInfo"},
        {classes.humanBone, "OrvelEngine.HumanBone"},
        {classes.skeletonBone, "OrvelEngine.SkeletonBone"},
        {classes.animatorControllerPlayable, "OrvelEngine.Experimental.Director.AnimatorControllerPlayable"},
    };
    for (const auto& entry : entries)
    {
        // Asserted so that the test stops here on a missing class instead of passing null to
        // FullNameOf.
        ASSERT_NE(entry.klass, nullptr) << entry.name;
        EXPECT_EQ(calvex::FullNameOf(entry.klass), entry.name);
    }
    EXPECT_TRUE(LogsContaining("Unable to find type").empty());
}
} // namespace
