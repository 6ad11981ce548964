/*
 * Exercises the object that gathers a managed method, its target, its arguments and its exception
 * options, and then makes the call. An invocation is filled in first and then run through the form
 * that suits its result: int, bool, object, checked or logged. A managed raise comes back through
 * an exception pointer and is also logged unless that is switched off. The test class supplies
 * methods with known results, the fixture's captured log shows what was reported, and the count of
 * live heap objects shows whether a result was boxed.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
using ScriptingInvocationTest = ScriptFixture;

ScriptingMethodPtr Method(const char* name)
{
    // -1 accepts any parameter count, so the name alone has to identify the method.
    return GetScriptingMethodByName(ScriptFixture::TestClass("", "Calls10"), name, -1);
}
} // namespace

TEST_F(ScriptingInvocationTest, StaticCallsTakeZeroToTenArgumentsInOrder)
{
    ScriptingInvocation none(Method("Zero"));
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(none.InvokeInt(&exception), 42);

    ScriptingInvocation sum(Method("Sum"));
    // Sum weights each argument by its position, so a mix-up shows in the total: with the first
    // two swapped, 1*2 + 2*1 = 4 would replace 1 + 4 = 5 and give 384.
    for (int32_t i = 1; i <= 10; ++i)
        sum.arguments.AddInt(i);
    EXPECT_TRUE(sum.Check());
    // 1*1 + 2*2 + ... + 10*10: the order of the add calls is the parameter order.
    EXPECT_EQ(sum.InvokeInt(&exception), 385);
    EXPECT_EQ(exception, nullptr);

    ScriptingInvocation nothing(Method("Nothing"));
    // A null result alone therefore does not mean failure; the exception pointer has to be looked
    // at too.
    EXPECT_EQ(nothing.Invoke(&exception), nullptr) << "a void method returns null";
    EXPECT_EQ(exception, nullptr);
}

TEST_F(ScriptingInvocationTest, InstanceCallWithAValueArgument)
{
    calvex::Ref<ScriptCoreTests::Calls10> target = calvex::New<ScriptCoreTests::Calls10>();
    target->factor = 3.0f;
    ScriptingInvocation scale(Method("Scale"));
    scale.target = target.Object();
    scale.arguments.AddFloat(1.5f);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = scale.Invoke(&exception);
    ASSERT_NE(result, nullptr);
    // 3.0 * 1.5 = 4.5 is exact in binary, so the floats can be compared for equality.
    EXPECT_EQ(*static_cast<float*>(UnboxScriptingObject(result)), 4.5f);
}

TEST_F(ScriptingInvocationTest, ExceptionIsKeptReportedAndLoggedOnlyWhenAsked)
{
    calvex::Ref<ScriptCoreTests::Calls10> target = calvex::New<ScriptCoreTests::Calls10>();
    // The caller gets the exception in both rounds; the option changes just the logging.
    for (bool logged : {true, false})
    {
        // Drops the first round's entry, which would otherwise count in the second.
        m_Log.clear();
        ScriptingInvocation invocation(Method("Throw"));
        invocation.target = target.Object();
        invocation.objectInstanceIDContextForException = 1234;
        invocation.logException = logged;
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.exception, exception);
        const std::vector<ScriptLogEntry> entries = Exceptions();
        if (!logged)
        {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].instanceID, 1234);
        EXPECT_NE(entries[0].message.find("OrvelException: thrown by Throw"), std::string::npos)
            << entries[0].message;
        EXPECT_NE(entries[0].message.find("Calls10:Throw()"), std::string::npos)
            << "with the managed stack trace";
    }
}

TEST_F(ScriptingInvocationTest, BoolResultIsFalseWhenTheMethodRaises)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvocation truth(Method("Truth"));
    EXPECT_TRUE(truth.InvokeBool(&exception));
    ScriptingInvocation raising(Method("ThrowTruth"));
    raising.logException = false;
    // False is also an ordinary result, so the exception pointer is what tells a raise from a
    // method that answered false.
    EXPECT_FALSE(raising.InvokeBool(&exception));
    EXPECT_NE(exception, nullptr);
}

// Enumerators are stepped through InvokeBool every frame: the result is read
// without a box, arguments and a raise work as for any call.
TEST_F(ScriptingInvocationTest, BoolResultsAreReadWithoutMakingAManagedObject)
{
    calvex::Ref<ScriptCoreTests::Calls10> target = calvex::New<ScriptCoreTests::Calls10>();
    target->factor = 2.0f;
    struct Case
    {
        const char* method;
        bool onInstance;
        // Passed only when the case calls on the instance.
        float limit;
        bool expected;
    };
    // The target's factor is 2.0: it exceeds 1.5 but not 2.0, so an equal limit gives false.
    const Case cases[] = {
        {"Truth", false, 0.0f, true},
        {"Exceeds", true, 1.5f, true},
        {"Exceeds", true, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(Method(c.method));
        if (c.onInstance)
        {
            invocation.target = target.Object();
            invocation.arguments.AddFloat(c.limit);
        }
        // Counted after the target and arguments are in place, so just the call itself can change
        // the number.
        const size_t before = calvex::Heap::LiveObjectCount();
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(invocation.InvokeBool(&exception), c.expected) << c.method << " " << c.limit;
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(calvex::Heap::LiveObjectCount(), before) << c.method;
    }

    ScriptingInvocation onNull(Method("Exceeds"));
    onNull.arguments.AddFloat(1.0f);
    onNull.objectInstanceIDContextForException = 55;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_FALSE(onNull.InvokeBool(&exception));
    ASSERT_NE(exception, nullptr) << "an instance method without a target raises";
    // The single entry also shows that the cases above logged no exception.
    const std::vector<ScriptLogEntry> logged = Exceptions();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].instanceID, 55);
}

TEST_F(ScriptingInvocationTest, CheckedCallDropsNothingUntilAdjusted)
{
    ScriptingInvocation invocation(Method("Zero"));
    // Zero takes no parameters, so this argument is one too many. InvokeChecked refuses the call
    // and leaves the arguments as they are; AdjustArgumentCount then cuts them from one to none,
    // and the same invocation runs.
    invocation.arguments.AddInt(7);
    EXPECT_FALSE(invocation.Check());
    EXPECT_EQ(invocation.InvokeChecked(), nullptr) << "not called: one argument too many";
    invocation.AdjustArgumentCount();
    ScriptingObjectPtr result = invocation.InvokeChecked();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxScriptingObject(result)), 42);
}

TEST_F(ScriptingInvocationTest, NameLookupsLogOnlyInTheirLoggingForm)
{
    m_Log.clear();
    EXPECT_EQ(FindScriptingClass("ScriptCoreTests.dll", "", "NoSuchClass"), nullptr);
    EXPECT_TRUE(LogsContaining("Unable to find").empty());
    EXPECT_EQ(FindScriptingClassOrLog("ScriptCoreTests.dll", "Game", "NoSuchClass"), nullptr);
    EXPECT_EQ(LogsContaining("Unable to find type [ScriptCoreTests.dll]Game.NoSuchClass").size(), 1u);
    EXPECT_TRUE(FindScriptingMethodOrLog("ScriptCoreTests.dll", "", "Calls10", "Missing").IsNull());
    // With an empty namespace the dot before the class name stays.
    EXPECT_EQ(LogsContaining("Unable to find method Missing in [ScriptCoreTests.dll].Calls10").size(), 1u);
}

TEST_F(ScriptingInvocationTest, AnUnreadValueResultIsNotBoxedButARaiseIsStillCaught)
{
    calvex::Ref<ScriptCoreTests::Calls10> target = calvex::New<ScriptCoreTests::Calls10>();
    target->factor = 2.0f;
    for (bool unused : {false, true})
    {
        ScriptingInvocation scale(Method("Scale"));
        scale.target = target.Object();
        scale.arguments.AddFloat(1.5f);
        scale.resultUnused = unused;
        const size_t before = calvex::Heap::LiveObjectCount();
        ScriptingObjectPtr result = scale.InvokeLogged();
        EXPECT_EQ(result == nullptr, unused);
        // The returned box adds one object. With the result marked unused no box is made and the
        // caller gets null, although the method still runs.
        EXPECT_EQ(calvex::Heap::LiveObjectCount() - before, unused ? 0u : 1u)
            << "the box is the one new object";
    }

    // The method returns a bool but raises. Leaving out the box must not leave out the exception
    // handling, and since null is now the normal result, the exception pointer is the sign of
    // failure.
    ScriptingInvocation raising(Method("ThrowTruth"));
    raising.resultUnused = true;
    raising.objectInstanceIDContextForException = 77;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(raising.Invoke(&exception), nullptr);
    EXPECT_NE(exception, nullptr);
    const std::vector<ScriptLogEntry> logged = Exceptions();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].instanceID, 77);
}
