#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class ScriptingStackTraces : public testing::Test
{
protected:
    static void SetUpTestSuite() { calvextest::EnsureTestRuntime(); }
    void TearDown() override { calvex::ScriptingFrameSafePoint(); }
};

struct HookCase
{
    uint32_t mode;
    bool otherThread;
};

TEST_F(ScriptingStackTraces, TheLogHookLeavesEntriesAloneWhenItMayNotOrCannotAsk)
{
    // Without the engine API's StackTraceUtility there is nothing to ask either.
    const HookCase cases[] = {{kLogModeError, false},
                              {kLogModeError | kLogModeNoScriptingStackTrace, false},
                              {kLogModeError, true}};
    for (const HookCase& c : cases)
    {
        ::String message("m"), processed("kept"), trace("kept too"), file("f.cpp");
        int32_t line = 3;
        const auto call = [&] { LogStackTraceCallback(message, processed, trace, 0, file, line, c.mode, 0); };
        if (c.otherThread)
            std::thread(call).join();
        else
            call();
        EXPECT_STREQ(processed.c_str(), "kept");
        EXPECT_STREQ(trace.c_str(), "kept too");
        EXPECT_EQ(line, 3);
    }
}

TEST_F(ScriptingStackTraces, ALoggedExceptionNamesItsClassMessageAndFrames)
{
    ScriptingClassPtr component = calvex::ClassOf<calvextest::Component>();
    ScriptingObjectPtr object = calvex::Heap::NewObject(component);
    void* args[] = {NewScriptingString("it broke")};
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(GetScriptingMethodByName(component, "Fail", 1), object, args, &exception, 0);
    ASSERT_NE(exception, nullptr);

    ScriptingExceptionInfo info;
    info.line = 99;
    ExtractScriptingExceptionInfo(exception, info);
    EXPECT_EQ(info.line, 99) << "no extraction method: the record is untouched";

    PrintedLogCapture capture;
    LogScriptingException(exception, 77);
    EXPECT_EQ(capture.Count("ArgumentException: it broke"), 1);
    EXPECT_EQ(capture.Count("CalvexTests.Component:Fail(System.String)"), 1);
}
} // namespace
