/*
 * Checks where a log entry or a logged exception gets its stack text. Most tests call the callback
 * or the extraction directly, and the last one runs a whole exception log through the callback to
 * the console. The main variable is whether OpenAssemblies loads OrvelEngine.dll: without it the
 * entry or record keeps what it held, with it the engine API supplies the text. Frames come from
 * StackFrameScope objects or from a script method that raises, so a scope has to be alive at the
 * moment the stack is read.
 */
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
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
    // Each row blocks the question on one ground and leaves the other conditions met, so a failing
    // row points at a single check. The second row, for example, has the API and the main thread
    // but carries the no-stack-trace bit.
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
        // Captured by reference so the same call can run here or on another thread. The join comes
        // before the checks, so the strings are not read while the callback may still be writing
        // them. They start non-empty, which makes clearing them as visible as overwriting them.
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
    {
        calvextest::EnsureTestRuntime();
        // Puts Update on the managed stack without running it. The callback has to be called
        // inside these braces, because the frame is gone once the scope ends.
        calvex::StackFrameScope script(
            calvex::FindOwnMethod(calvex::ClassOf<calvextest::Component>(), "Update", 0), "Component.cs", 12);
        LogStackTraceCallback(message, processed, trace, 0, file, line, kLogModeError, 0);
    }
    EXPECT_STREQ(trace.c_str(), "CalvexTests.Component:Update() (at Component.cs:12)\n\n[f.cpp line 3]")
        << "the caller's frames and the entry's location, not the utility's own frame";
    EXPECT_STREQ(processed.c_str(), "CalvexTests.Component:Update() (at Component.cs:12)\n")
        << "the location line is stripped";
}

TEST_F(ScriptingStackTraceHook, WithoutManagedFramesTheEntryGetsNoStackTrace)
{
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
    ::String message("m"), processed, trace, file("f.cpp");
    int32_t line = 3;
    // No StackFrameScope is alive here, so there are no frames to report. The trace stays empty
    // although a file and a line are given: the location is not printed on its own.
    LogStackTraceCallback(message, processed, trace, 0, file, line, kLogModeError, 0);
    EXPECT_STREQ(trace.c_str(), "");
    EXPECT_STREQ(processed.c_str(), "");
}

struct ExtractionCase
{
    const char* what;
    bool engineAPIInProject;
    // Line expected after extraction. 99 is what the test stores beforehand, so it stands for an
    // untouched record; -1 is what the engine API's extraction writes.
    int32_t line;
    const char* message;
};

TEST_F(ScriptingStackTraceHook, ALoggedExceptionNamesItsClassMessageAndFramesWithOrWithoutTheEngineAPI)
{
    calvextest::EnsureTestRuntime();
    ScriptingClassPtr component = calvex::ClassOf<calvextest::Component>();
    ScriptingObjectPtr object = calvex::Heap::NewObject(component);
    // Arguments travel as an array of object pointers, here a single string for the one parameter
    // of Fail.
    void* args[] = {NewScriptingString("it broke")};
    ScriptingExceptionPtr exception = nullptr;
    // The exception comes back through the out parameter instead of unwinding into the test, so
    // the assertion after it is what proves that Fail raised.
    InvokeScriptingMethod(GetScriptingMethodByName(component, "Fail", 1), object, args, &exception, 0);
    ASSERT_NE(exception, nullptr);
    // Held to the end of the test, since both rounds of the loop go on using the raw pointer.
    // Raising once, before the loop, means a difference between the rounds can come only from the
    // opened assemblies.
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
            // With the API the file field holds a fixed text and no path, and it goes with line
            // -1. The round without the API skips these checks.
            EXPECT_STREQ(info.file.c_str(), "currently not available on calvex");
            EXPECT_STREQ(info.stackTrace.c_str(), "CalvexTests.Component:Fail(System.String)\n\n")
                << "the exception's frames, then the caller's (none)";
            EXPECT_STREQ(info.processedStackTrace.c_str(), "CalvexTests.Component:Fail(System.String)\n");
        }

        // Emptied in each round so that the count of one covers this call alone; otherwise the
        // second round would also see the first round's entry.
        m_Log.clear();
        LogScriptingException(exception, 77);
        const std::vector<ScriptLogEntry> logged = Exceptions();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, 77);
        // Checked in both rounds: the logged text names the class, the message and the frame even
        // where extraction left its record untouched.
        EXPECT_NE(logged[0].message.find("ArgumentException: it broke"), std::string::npos)
            << logged[0].message;
        EXPECT_NE(logged[0].message.find("CalvexTests.Component:Fail(System.String)"), std::string::npos)
            << logged[0].message;
    }
}

// A script's Update, whose frame knows its (backslashed) file, calls Fail,
// which raises; Update wraps that in an engine exception of its own, which
// reaches the engine and is logged. Fail's own stack text ends at the
// invocation that caught it, so Update's frame shows once, after the rethrow.
TEST_F(ScriptingStackTraceHook, ALoggedExceptionChainPrintsItsMessageAndEveryFrameInOrder)
{
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
    calvextest::EnsureTestRuntime();
    ScriptingClassPtr component = calvex::ClassOf<calvextest::Component>();
    // The exception class is looked up in the engine's image, so OpenAssemblies has to run before
    // this.
    calvex::Ref<calvex::Exception> outer = calvex::NewException(
        calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine", "OrvelException"),
        "while updating");
    {
        calvex::InvocationScope invocation;
        calvex::StackFrameScope update(calvex::FindOwnMethod(component, "Update", 0),
                                       "Assets\\Scripts\\Component.cs", 12);
        ScriptingObjectPtr object = calvex::Heap::NewObject(component);
        void* args[] = {NewScriptingString("it broke")};
        ScriptingExceptionPtr inner = nullptr;
        InvokeScriptingMethod(GetScriptingMethodByName(component, "Fail", 1), object, args, &inner, 0);
        ASSERT_NE(inner, nullptr);
        // Links the two by hand, as a script's catch and rethrow would. This link is what makes
        // the log begin with the inner exception and go on with "Rethrow as".
        outer->_innerException = calvex::Ref<calvex::Exception>(static_cast<calvex::Exception*>(inner));
        // Raised while the Update scope is still alive, so that Update's frame ends up in the
        // outer exception's stack text. The log call comes after the scopes have closed and works
        // from what was recorded here.
        EXPECT_THROW(calvex::Raise(outer), calvex::ManagedThrow);
    }

    // Static because Current() keeps a pointer to it that this test does not reset; a local would
    // be gone while still pointed at. The assignment after it empties the capture when the test is
    // repeated in one process.
    static LogCapture s_Capture;
    s_Capture = LogCapture{};
    LogCapture::Current() = &s_Capture;
    SetConsolePrintHook(&LogCapture::ConsoleHook);
    // The callback the earlier tests call by hand now runs as part of logging itself.
    SetLogPreprocessCallback(&LogStackTraceCallback);
    LogScriptingException(outer.Get(), 77);
    ASSERT_EQ(s_Capture.console.size(), 1u);
    // The inner exception comes first, then the rethrow line with the outer message and its frame.
    // The backslashes of the file path come out as forward slashes, and the closing line repeats
    // the file text and the -1 that extraction supplies.
    EXPECT_EQ(s_Capture.console[0].text,
              "ArgumentException: it broke\n"
              "CalvexTests.Component:Fail(System.String)\n"
              "Rethrow as OrvelException: while updating\n"
              "CalvexTests.Component:Update() (at Assets/Scripts/Component.cs:12)\n"
              "\n"
              " \n"
              "(Filename: currently not available on calvex Line: -1)\n"
              "\n");
}
} // namespace
