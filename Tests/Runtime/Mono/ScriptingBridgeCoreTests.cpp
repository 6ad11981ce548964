/*
 * Compares the wrappers, exceptions and logs that native code gets from the scripting bridge with
 * what the engine API's own class tables say. The expected classes are worked out apart from the
 * bridge, by walking the native class hierarchy and looking up names in the managed image. The
 * tests share one fixture, whose manager, log capture and test classes they use. Wrappers made
 * here have no native object behind them, so some checks read raw memory at fixed offsets and
 * depend on the order in which fields are cleared and handles freed.
 */
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/EngineExceptionClass.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The bridge over the scripting core: the class tables of the script
// manager, the engine API's exception class, exception logs and tracked
// wrappers.
namespace
{
using ScriptingBridgeCore = ScriptFixture;

const calvex::ClassInfo* EngineAPIClass(const char* name)
{
    return calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine", name);
}

// The managed class an engine class ID's wrappers have: the engine API's
// class of the same name, or that of the nearest base that has one.
ScriptingClassPtr WrapperClassByName(int32_t classID)
{
    // A class that merely has the right name does not count: it must also derive from this root,
    // otherwise the walk goes on to the next base.
    const calvex::ClassInfo* engineObject = EngineAPIClass("Object");
    // The loop ends at the first match or at the root's ID. The root is tested only after its own
    // lookup, so it can still be the answer for a class with no nearer match.
    for (int32_t id = classID;; id = Object::GetBaseClassID(id))
    {
        const calvex::ClassInfo* klass = EngineAPIClass(Object::ClassNameOfID(id));
        if (klass != nullptr && calvex::IsSubclassOf(klass, engineObject))
            return klass;
        if (id == Object::kClassID)
            return nullptr;
    }
}

TEST_F(ScriptingBridgeCore, EveryEngineClassIDMakesAWrapperOfItsNearestWrappedClass)
{
    // With the root resolvable, a walk that finds nothing nearer still ends in a class, so the
    // loop below can read expected->name without a null check.
    ASSERT_NE(WrapperClassByName(Object::kClassID), nullptr);
    dynamic_array<int32_t> classIDs(kMemTempAlloc);
    Object::CollectDerivedClassIDs(Object::kClassID, classIDs, false);
    int32_t own = 0;
    int32_t inherited = 0;
    for (int32_t id : classIDs)
    {
        if (id == Object::kClassID)
            continue;
        SCOPED_TRACE(std::string(Object::ClassNameOfID(id)) + " " + std::to_string(id));
        const calvex::ClassInfo* expected = WrapperClassByName(id);
        ScriptingObjectPtr wrapper = InstantiateScriptingObjectForClassID(id);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(GetScriptingClassOfObject(wrapper), expected);
        EXPECT_EQ(GetInstanceIDFromScriptingObject(wrapper), 0) << "not linked to anything yet";
        EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper), nullptr);
        // An ID can be got back from a managed class only if that class is the ID's own. A class
        // borrowed from a base would map to the base instead, so the way back is checked for own
        // wrappers alone.
        const bool ownWrapper = expected->name == Object::ClassNameOfID(id);
        (ownWrapper ? own : inherited) += 1;
        if (ownWrapper)
        {
            EXPECT_EQ(GetClassIDOfScriptingClass(expected), id) << "and back";
        }
    }
    // Without these floors the test would pass on an empty list, or on one where just one of the
    // two kinds came up.
    EXPECT_GT(own, 5);
    EXPECT_GT(inherited, 5);
    EXPECT_EQ(InstantiateScriptingObjectForClassID(Object::kClassID), nullptr)
        << "class ID 0 is not looked up";
    calvex::ScriptingFrameSafePoint();
}

TEST_F(ScriptingBridgeCore, TheEngineExceptionIsTheEngineAPIsOwnClass)
{
    ScriptingClassPtr klass = GetEngineExceptionClass();
    ASSERT_NE(klass, nullptr);
    EXPECT_STREQ(GetScriptingClassNamespace(klass), "OrvelEngine");
    EXPECT_STREQ(GetScriptingClassName(klass), "OrvelException");
    EXPECT_STREQ(GetScriptingClassAssemblyName(klass), "OrvelEngine.dll");
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, calvex::SystemExceptionClass("Exception")));

    // Held outside the invocation scope, so the exception can still be examined once the scope and
    // the caught throw are gone. If nothing is thrown it stays null and the assertion stops the
    // test before it is read.
    calvex::Ref<calvex::Exception> raised;
    {
        calvex::InvocationScope invocation;
        try
        {
            RaiseOrvelException("code %d", 7);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            raised = thrown.exception;
        }
    }
    ASSERT_FALSE(raised.IsNull());
    EXPECT_EQ(raised->GetClass(), klass);
    EXPECT_EQ(raised->_message->ToUtf8(), "code 7");
}

struct PrefixCase
{
    const char* prefix;
    const char* start;
};

TEST_F(ScriptingBridgeCore, ExceptionsAreLoggedAgainstTheirInstanceIDAfterTheirPrefix)
{
    // The exception comes from a real managed call because the log is expected to carry that
    // call's stack trace.
    ScriptingInvocation invocation(TestClass("", "Calls10"), "Throw");
    ASSERT_FALSE(invocation.method.IsNull());
    invocation.target = calvex::Heap::NewObject(TestClass("", "Calls10"));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    ASSERT_NE(exception, nullptr);
    calvex::Ref<calvex::MObject> kept(exception);

    // An empty and a null prefix must give the same text, with nothing put before the class name.
    const PrefixCase cases[] = {
        {"", "OrvelException: thrown by Throw"},
        {nullptr, "OrvelException: thrown by Throw"},
        {"While loading: ", "While loading: OrvelException: thrown by Throw"},
    };
    for (const PrefixCase& c : cases)
    {
        SCOPED_TRACE(c.prefix != nullptr ? c.prefix : "(null)");
        m_Log.clear();
        LogScriptingException(exception, 4242, c.prefix);
        const std::vector<ScriptLogEntry> logged = Exceptions();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, 4242);
        EXPECT_EQ(logged[0].mode, 0x20104u);
        // Searching backwards from position 0 can match at index 0 alone, so this means "begins
        // with".
        EXPECT_EQ(logged[0].message.rfind(c.start, 0), 0u) << logged[0].message;
        EXPECT_NE(logged[0].message.find("Calls10:Throw()"), std::string::npos) << "the managed stack trace";
    }
}

// At namespace scope because the callback is a plain function with no context argument. The test
// empties it before it logs.
std::vector<std::string> s_Traces;
void RecordTrace(const char*, const char* stackTrace, LogType, bool)
{
    s_Traces.emplace_back(stackTrace);
}

TEST_F(ScriptingBridgeCore, TheManagerInstallsTheStackTraceHookAndItsDestructionRemovesIt)
{
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    GetCallbackRegistry().logMessage.Register(&RecordTrace);
    s_Traces.clear();
    m_Manager->AfterLoad(0);
    {
        // Logged from a script method whose frame knows its file.
        calvex::StackFrameScope script(calvex::FindOwnMethod(TestClass("", "Calls10"), "Zero", 0),
                                       "Assets/Calls10.cs", 7);
        LogString("with the hook", 0, "", 12, kLogModeLog, 0, 0, nullptr);
    }
    // This manager exists just to be destroyed. The fixture's own manager, on which AfterLoad was
    // called, is still alive at the second log, so the hook is one that any manager's destruction
    // clears.
    auto* second = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    DestroyObjectInstance(second);
    LogString("without it", 0, "", 13, kLogModeLog, 0, 0, nullptr);
    // Undone before the assertions: a failing ASSERT returns at once and would leave the recorder
    // registered for later tests.
    GetCallbackRegistry().logMessage.Unregister(&RecordTrace);
    SetStackTraceLogType(kStackTraceLogNone);

    ASSERT_EQ(s_Traces.size(), 2u);
    EXPECT_EQ(s_Traces[0], "Calls10:Zero() (at Assets/Calls10.cs:7)\n")
        << "the script's frame, without the utility's own or the entry's location line";
    EXPECT_EQ(s_Traces[1], "") << "a destroyed manager leaves no hook behind";
}

TEST_F(ScriptingBridgeCore, TrackedRecordsKeepOneWrapperUntilTheirHandleIsGone)
{
    ScriptingClassPtr klass = EngineAPIClass("AsyncOperation");
    ASSERT_NE(klass, nullptr);
    // Handle 0 means that the record has no wrapper yet.
    TrackedScriptingRecord record{0};
    ScriptingObjectPtr first = GetOrCreateTrackedScriptingObject(&record, klass);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(record.gcHandle, 0u);
    void* stored = nullptr;
    std::memcpy(&stored, reinterpret_cast<uint8_t*>(first) + 16, sizeof(stored));
    EXPECT_EQ(stored, &record) << "the wrapper's first field is the record's address";
    // The test holds just a raw pointer to the wrapper here, so the record's handle is what has to
    // carry it through the collection.
    calvex::ScriptingFrameSafePoint();
    CollectScriptingGarbage();
    EXPECT_EQ(GetOrCreateTrackedScriptingObject(&record, klass), first) << "the handle keeps the wrapper";

    // An operation's wrapper releases what its first field holds when finalized; these
    // records are no operations, so each wrapper forgets its record before it can go.
    const auto forget = [](ScriptingObjectPtr wrapper)
    { std::memset(reinterpret_cast<uint8_t*>(wrapper) + 16, 0, sizeof(void*)); };
    forget(first);
    // The old handle value stays in the record. The next call must notice that a nonzero handle no
    // longer leads to an object.
    FreeScriptingGCHandle(static_cast<ScriptingGCHandle>(record.gcHandle));
    ScriptingObjectPtr second = GetOrCreateTrackedScriptingObject(&record, klass);
    ASSERT_NE(second, nullptr) << "a freed handle gives a new wrapper";
    EXPECT_EQ(GetScriptingGCHandleTarget(static_cast<ScriptingGCHandle>(record.gcHandle)), second);

    // The low half alone reads as 1, which could pass for a handle. The whole word does not fit in
    // 32 bits, and that is how it can be told apart.
    TrackedScriptingRecord corrupted{0xFFFFFFFF00000001ull};
    ScriptingObjectPtr fromCorrupted = GetOrCreateTrackedScriptingObject(&corrupted, klass);
    EXPECT_NE(fromCorrupted, nullptr);
    EXPECT_LE(corrupted.gcHandle, 0xFFFFFFFFull) << "a word that is no handle is replaced";

    TrackedScriptingRecord tooSmall{0};
    EXPECT_EQ(GetOrCreateTrackedScriptingObject(&tooSmall, calvex::CorlibClass(calvex::kTypeObject)), nullptr)
        << "no room for the record's address";
    // A refused class must not leave a handle behind in the record.
    EXPECT_EQ(tooSmall.gcHandle, 0u);
    EXPECT_EQ(GetOrCreateTrackedScriptingObject(nullptr, klass), nullptr);

    // The records are locals, so both wrappers drop the address before their handles are freed.
    forget(second);
    forget(fromCorrupted);
    FreeScriptingGCHandle(static_cast<ScriptingGCHandle>(record.gcHandle));
    FreeScriptingGCHandle(static_cast<ScriptingGCHandle>(corrupted.gcHandle));
    calvex::ScriptingFrameSafePoint();
}
} // namespace
