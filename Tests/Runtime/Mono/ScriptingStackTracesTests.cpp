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
#include <vector>

namespace
{
// The hook as the engine installs it: a project whose scripting manager may
// or may not open the engine API (whatever other suites loaded before).
class ScriptingStackTraceHook : public ScriptFixture
{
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
            OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
        else
            OpenAssemblies({"ScriptCoreTests"});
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
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
    ::String message("m"), processed("kept"), trace("kept too"), file("f.cpp");
    int32_t line = 3;
    LogStackTraceCallback(message, processed, trace, 0, file, line, kLogModeError, 0);
    EXPECT_NE(std::string(trace.c_str()).find("StackTraceUtility:ExtractStackTrace()"), std::string::npos);
    EXPECT_NE(std::string(trace.c_str()).find("\n[f.cpp line 3]"), std::string::npos);
    EXPECT_STREQ(processed.c_str(), trace.c_str());
}

struct ExtractionCase
{
    const char* what;
    bool engineAPIInProject;
    int32_t line;
    const char* message;
};

TEST_F(ScriptingStackTraceHook, ALoggedExceptionNamesItsClassMessageAndFramesWithOrWithoutTheEngineAPI)
{
    calvextest::EnsureTestRuntime();
    ScriptingClassPtr component = calvex::ClassOf<calvextest::Component>();
    ScriptingObjectPtr object = calvex::Heap::NewObject(component);
    void* args[] = {NewScriptingString("it broke")};
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(GetScriptingMethodByName(component, "Fail", 1), object, args, &exception, 0);
    ASSERT_NE(exception, nullptr);
    calvex::Ref<calvex::MObject> kept(exception);

    const ExtractionCase cases[] = {
        {"no extraction method: the record is untouched", false, 99, ""},
        {"the engine API's extraction", true, -1, "ArgumentException: it broke"},
    };
    for (const ExtractionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.engineAPIInProject)
            OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
        else
            OpenAssemblies({"ScriptCoreTests"});
        ScriptingExceptionInfo info;
        info.line = 99;
        ExtractScriptingExceptionInfo(exception, info);
        EXPECT_EQ(info.line, c.line);
        EXPECT_STREQ(info.message.c_str(), c.message);
        if (c.engineAPIInProject)
        {
            EXPECT_STREQ(info.file.c_str(), "currently not available on calvex");
            EXPECT_NE(std::string(info.stackTrace.c_str()).find("CalvexTests.Component:Fail(System.String)"),
                      std::string::npos);
            EXPECT_STREQ(info.processedStackTrace.c_str(), info.stackTrace.c_str())
                << "the engine API's postprocessing keeps these frames";
        }

        m_Log.clear();
        LogScriptingException(exception, 77);
        const std::vector<ScriptLogEntry> logged = Exceptions();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, 77);
        EXPECT_NE(logged[0].message.find("ArgumentException: it broke"), std::string::npos)
            << logged[0].message;
        EXPECT_NE(logged[0].message.find("CalvexTests.Component:Fail(System.String)"), std::string::npos)
            << logged[0].message;
    }
}
} // namespace
