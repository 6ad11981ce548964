/*
 * Builds a small script assembly whose classes declare state machine messages with various
 * parameter lists, then checks which of them a script cache keeps. The fixture loads the assembly
 * once for the suite and opens it before each test. The test acquires a cache for each class and
 * reads its method table at slots 21 to 27. It ends by taking the message slots out and putting
 * them back, because that registration is shared with other tests.
 */
#include "Runtime/Animation/StateMachineMessages.h"

#include "Runtime/Mono/MonoScriptCache.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace E = OrvelEngine;
using calvex::Ref;

// Message functions of the parameter lists the slots take or refuse.
class Machine : public E::MonoBehaviour
{
    CALVEX_CLASS(Machine, E::MonoBehaviour)
    {
        r.Method("OnStateEnter", &Machine::OnStateEnter);
        r.Method("OnStateExit", &Machine::OnStateExit);
        // OnStateUpdate has no entry between these, which is why its slot 23 is expected to be
        // null.
        r.Method("OnStateMove", &Machine::OnStateMove);
        r.Method("OnStateIK", &Machine::OnStateIK);
        r.Method("OnStateMachineEnter", &Machine::OnStateMachineEnter);
        r.Method("OnStateMachineExit", &Machine::OnStateMachineExit);
    }

public:
    void OnStateEnter(Ref<E::Object>, int32_t) {}                        // two: kept unchecked
    void OnStateExit(Ref<E::Object>, float, int32_t) {}                  // three of other types: refused
    void OnStateMove(Ref<E::Animator>, E::AnimatorStateInfo, int32_t) {} // the full list: kept
    void OnStateIK() {}                                                  // none: kept unchecked
    void OnStateMachineEnter(Ref<E::Object>, int32_t) {}                 // an animator and an int: kept
    void OnStateMachineExit(Ref<E::Object>, float) {}                    // refused
};

// Declares none of the messages itself.
class Heir : public Machine
{
    CALVEX_CLASS(Heir, Machine) { (void)r; }
};

void RegisterMachineAssembly(calvex::AssemblyBuilder& a)
{
    // The names given here must match those the test passes to FindClassInImage.
    a.Class<Machine>("", "Machine");
    a.Class<Heir>("", "Heir");
}

class StateMachineMessagesTest : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(calvex::AssemblyEntry{"StateMachineTests.dll", &RegisterMachineAssembly});
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The last name must equal the one in the AssemblyEntry above, or the test finds no image.
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "StateMachineTests.dll"});
    }
};

// The slots' names, and which of a script's functions each keeps.
TEST_F(StateMachineMessagesTest, SlotsKeepTheFunctionsOfTheParameterListsTheyTake)
{
    // Order matters: index i stands for slot 21 + i, so "OnStateUpdate" at index 2 is slot 23.
    const char* names[] = {"OnStateEnter", "OnStateExit",         "OnStateUpdate",     "OnStateMove",
                           "OnStateIK",    "OnStateMachineEnter", "OnStateMachineExit"};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(GetScriptMessageSlotName(21 + i), names[i]);

    for (const char* className : {"Machine", "Heir"})
    {
        SCOPED_TRACE(className);
        // Clearing per class keeps the counts below at one; otherwise the pass for Heir would also
        // count the lines logged for Machine.
        m_Log.clear();
        ScriptingClassPtr klass =
            calvex::FindClassInImage(calvex::FindImage("StateMachineTests.dll"), "", className);
        ASSERT_NE(klass, nullptr);
        MonoScriptCache* cache = AcquireMonoScriptCache(klass, nullptr);
        ASSERT_NE(cache, nullptr);
        // Slot 27 is the highest one read, so the table needs at least 28 entries before any
        // indexing.
        ASSERT_GT(cache->methods.size(), 27u);
        EXPECT_FALSE(cache->methods[21].IsNull()) << "two parameters";
        EXPECT_TRUE(cache->methods[22].IsNull()) << "(Object, Single, Int32)";
        EXPECT_TRUE(cache->methods[23].IsNull()) << "not declared";
        EXPECT_FALSE(cache->methods[24].IsNull()) << "(Animator, AnimatorStateInfo, Int32)";
        EXPECT_FALSE(cache->methods[25].IsNull()) << "no parameters";
        EXPECT_FALSE(cache->methods[26].IsNull()) << "(Object, Int32)";
        EXPECT_TRUE(cache->methods[27].IsNull()) << "(Object, Single)";
        // Each refused function is reported once. "OnStateExit" is not a substring of
        // "OnStateMachineExit", so the two counts stay separate.
        EXPECT_EQ(LogsContaining("OnStateExit").size(), 1u);
        EXPECT_EQ(LogsContaining("OnStateMachineExit").size(), 1u);
        ReleaseMonoScriptCache(cache);
    }

    UnregisterStateMachineMessages();
    EXPECT_EQ(GetScriptMessageSlotName(21), nullptr);
    RegisterStateMachineMessages();
}
} // namespace
