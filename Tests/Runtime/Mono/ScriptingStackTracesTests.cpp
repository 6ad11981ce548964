#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <thread>

namespace
{
class ScriptingStackTraces : public testing::Test
{
protected:
    static void SetUpTestSuite() { calvextest::EnsureTestRuntime(); }
    void TearDown() override { calvex::ScriptingFrameSafePoint(); }
};

// The hook as the engine installs it: a project whose scripting manager may
// or may not open the engine API (whatever other suites loaded before).
class ScriptingStackTraceHook : public ScriptFixture
{
protected:
    void OpenOnly(std::initializer_list<const char*> assemblies)
    {
        StringVector names(kMemTempAlloc);
        for (const char* name : assemblies)
            names.push_back(String(name));
        m_Manager->SetAssemblyNames(names);
        m_Manager->AfterLoad(0);
    }
};

struct HookCase
{
    const char* what;
    uint32_t mode;
    bool otherThread;
    bool engineAPIInProject;
};

TEST_F(ScriptingStackTraceHook, LeavesEntriesAloneWhenItMayNotOrCannotAsk)
{
    const HookCase cases[] = {
        {"no StackTraceUtility to ask", kLogModeError, false, false},
        {"entry asks for no stack trace", kLogModeError | kLogModeNoScriptingStackTrace, false, true},
        {"not the main thread", kLogModeError, true, true},
    };
    for (const HookCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.engineAPIInProject)
            OpenOnly({"OrvelEngine.dll", "ScriptCoreTests"});
        else
            OpenOnly({"ScriptCoreTests"});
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

TEST_F(ScriptingStackTraceHook, AsksTheEngineAPIWhenTheProjectHasIt)
{
    OpenOnly({"OrvelEngine.dll", "ScriptCoreTests"});
    ::String message("m"), processed("kept"), trace("kept too"), file("f.cpp");
    int32_t line = 3;
    LogStackTraceCallback(message, processed, trace, 0, file, line, kLogModeError, 0);
    EXPECT_NE(std::string(trace.c_str()).find("StackTraceUtility:ExtractStackTrace()"), std::string::npos);
    EXPECT_NE(std::string(trace.c_str()).find("\n[f.cpp line 3]"), std::string::npos);
    EXPECT_STREQ(processed.c_str(), trace.c_str());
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
