/*
 * Checks how a raw trace text, the runtime's live frames and an exception chain are each turned
 * into a formatted stack trace. The fixture sets a fixed project folder, on which the shortening
 * of paths depends, and gives it up again in TearDown. StackFrameScope objects build a call stack
 * by hand, each frame lasting as long as its scope, and Chain builds nested exceptions. The strip
 * switch decides whether the engine's own frames are thinned out.
 */
#include "Scripts/EngineAPI/Core/StackTraceUtility.h"

#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <functional>
#include <string>

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::StackTraceUtility;

// Keeps null apart from the empty string, as both are inputs under test.
Ref<calvex::String> Text(const char* text)
{
    return text == nullptr ? Ref<calvex::String>() : calvex::NewString(std::string_view(text));
}

// The utility over the engine API and the test assemblies, with the project
// folder "/work/Game/"; the engine gives its own folder again afterwards.
class StackTraceUtilityTest : public ScriptFixture
{
protected:
    // The folder is set last, once the base fixture and the test runtime are up.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        calvextest::EnsureTestRuntime();
        StackTraceUtility::SetProjectFolder(Text("/work/Game/"));
    }
    // Undone in reverse: the folder flag is reset before the base fixture goes down.
    void TearDown() override
    {
        ResetScriptingProjectFolderFlag();
        ScriptFixture::TearDown();
    }

    // The result is dereferenced at once, so a null trace has to give an empty string and not a
    // null one.
    static std::string Postprocess(const char* trace, bool strip)
    {
        return StackTraceUtility::PostprocessStacktrace(Text(trace), strip)->ToUtf8();
    }
    // count is the number of parameters: Sum of Calls10 is looked up with 10, Update with 0.
    static const calvex::MethodInfo* Method(const calvex::ClassInfo* klass, const char* name, int32_t count)
    {
        return calvex::FindOwnMethod(klass, name, count);
    }
};

struct PostprocessCase
{
    const char* what;
    const char* trace;
    bool strip;
    const char* expected;
};

// Each kept line ends in a newline, even if the input's last one had none. In the run of engine
// frames, Internal_Log is dropped because another engine frame follows, and Debug:Log stays
// without its location because a game frame follows. With no line after it, an engine frame keeps
// its location. Only the last " in: " becomes "(at ...)", so earlier ones in the line survive.
TEST_F(StackTraceUtilityTest, PostprocessingCleansEachLineAndWithStripDropsTheEnginesOwnFrames)
{
    const PostprocessCase cases[] = {
        {"null", nullptr, true, ""},
        {"empty", "", true, ""},
        {"pieces trimmed, empty ones dropped", "  A:B()  \n\n\tC:D()\r\n", false, "A:B()\nC:D()\n"},
        {"native frames dropped", "(native) memcpy\nA:B()", false, "A:B()\n"},
        {"the stop prefix ends the text",
         "A:B()\nOrvelEngine.SetupCoroutine:InvokeMember(Object,String,Object)\nC:D()", true, "A:B()\n"},
        {"no stop without strip", "A:B()\nOrvelEngine.SetupCoroutine:InvokeMember()\nC:D()", false,
         "A:B()\nOrvelEngine.SetupCoroutine:InvokeMember()\nC:D()\n"},
        {"a run of engine frames keeps its last, cut before its location",
         "OrvelEngine.DebugLogHandler:Internal_Log(LogType,String,Object) (at Debug.cs:3)\n"
         "OrvelEngine.Debug:Log(Object) (at Debug.cs:9)\nGame.Spinner:Update() (at Spinner.cs:4)",
         true, "OrvelEngine.Debug:Log(Object)\nGame.Spinner:Update() (at Spinner.cs:4)\n"},
        {"an engine frame that is the last line stays whole",
         "Game.Spinner:Update()\nOrvelEngine.Debug:Log(Object) (at Debug.cs:9)", true,
         "Game.Spinner:Update()\nOrvelEngine.Debug:Log(Object) (at Debug.cs:9)\n"},
        {"engine frames stay without strip",
         "OrvelEngine.Debug:Log(Object) (at Debug.cs:9)\nGame.Spinner:Update()", false,
         "OrvelEngine.Debug:Log(Object) (at Debug.cs:9)\nGame.Spinner:Update()\n"},
        {"wrapper and unknown-method lines dropped", "(thunk) A:B()\nA:<Module>:C()\n<unknown method>\nA:B()",
         false, "A:B()\n"},
        {"a bracketed line dropped with strip", "A:B()\n[Spinner.cs line 4]", true, "A:B()\n"},
        {"and kept without", "A:B()\n[Spinner.cs line 4]", false, "A:B()\n[Spinner.cs line 4]\n"},
        {"the frame prefix removed", "at Game.Spinner:Update()", false, "Game.Spinner:Update()\n"},
        {"the offset removed", "Game.Spinner:Update() [offset 0x1f] (at Spinner.cs:4)", false,
         "Game.Spinner:Update() (at Spinner.cs:4)\n"},
        {"an offset without its bracket stays", "Game.Spinner:Update() [offset 0x1f", false,
         "Game.Spinner:Update() [offset 0x1f\n"},
        {"an unknown file removed", "Game.Spinner:Update() in: <unknown>:0", false,
         "Game.Spinner:Update()\n"},
        {"the project folder removed, backslashes turned",
         "Game.Spinner:Update() (at /work/Game/Assets\\Scripts\\Spinner.cs:4)", false,
         "Game.Spinner:Update() (at Assets/Scripts/Spinner.cs:4)\n"},
        {"the last in-file part becomes the location", "Game.In: in: Mover:Go() in: Assets/Mover.cs:7", false,
         "Game.In: in: Mover:Go() (at Assets/Mover.cs:7)\n"},
    };
    for (const PostprocessCase& c : cases)
        EXPECT_EQ(Postprocess(c.trace, c.strip), c.expected) << c.what;
}

TEST_F(StackTraceUtilityTest, AnUnsetProjectFolderRaisesOnceALineNeedsIt)
{
    // The folder is the text searched for in a string replace, which refuses an empty one.
    StackTraceUtility::SetProjectFolder(Text(""));
    // Blank lines and, with strip, bracketed ones are dropped before the folder is used, so
    // nothing raises here. A:B() below gets as far as the replace and does.
    EXPECT_EQ(Raised([] { Postprocess("\n  \n[Spinner.cs line 4]", true); }), "<nothing raised>")
        << "no line gets as far";
    EXPECT_EQ(Raised([] { Postprocess("A:B()", true); }),
              "System.ArgumentException: String cannot be of zero length.\nParameter name: oldValue");
}

// Frames come out innermost first, the reverse of the order in which the scopes open. Add has no
// file and so no location; /work/Game/ is cut from the path of Component.cs, while /elsewhere/
// stays whole. The Debug and StackTraceUtility frames show no location although they are given a
// file.
TEST_F(StackTraceUtilityTest, FramesAreFormattedWithTheirParameterTypesAndWhereKnownTheirFile)
{
    const calvex::ClassInfo* component = calvex::ClassOf<calvextest::Component>();
    // Outermost first: each scope is the caller of the next.
    calvex::StackFrameScope outside(Method(TestClass("", "Calls10"), "Sum", 10), "/elsewhere/Calls10.cs", 3);
    calvex::StackFrameScope add(Method(component, "Add", 2));
    calvex::StackFrameScope fail(Method(component, "Fail", 1), "/work/Game/Assets/Component.cs", 30);
    calvex::StackFrameScope log(Method(calvex::ClassOf<OrvelEngine::Debug>(), "Log", 1), "Debug.cs", 9);
    // This frame has a name but no method, and the expected text holds no line for it.
    calvex::StackFrameScope internalCall("OrvelEngine.DebugLogHandler::Internal_Log(System.Int32)");
    calvex::StackFrameScope extract(
        Method(calvex::ClassOf<StackTraceUtility>(), "ExtractStringFromExceptionInternal", 3), "Utility.cs",
        1);
    EXPECT_EQ(StackTraceUtility::ExtractFormattedStackTrace(calvex::CurrentStackFrame()),
              "OrvelEngine.StackTraceUtility:ExtractStringFromExceptionInternal(Object,String&,String&)\n"
              "OrvelEngine.Debug:Log(Object)\n"
              "CalvexTests.Component:Fail(String) (at Assets/Component.cs:30)\n"
              "CalvexTests.Component:Add(Int32,Int32)\n"
              "Calls10:Sum(Int32,Int32,Int32,Int32,Int32,Int32,Int32,Int32,Int32,Int32) (at "
              "/elsewhere/Calls10.cs:3)\n");
    EXPECT_EQ(StackTraceUtility::ExtractFormattedStackTrace(nullptr), "");
}

TEST_F(StackTraceUtilityTest, TheStackTraceLeavesOutOnlyItsOwnFrame)
{
    // The invoke below puts a frame for ExtractStackTrace itself on top of this one, and that
    // frame must be missing from the text.
    calvex::StackFrameScope script(Method(calvex::ClassOf<calvextest::Component>(), "Update", 0), "Update.cs",
                                   5);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr managed = InvokeScriptingMethod(
        GetScriptingMethodByName(calvex::ClassOf<StackTraceUtility>(), "ExtractStackTrace", 0), nullptr,
        nullptr, &exception, 0);
    // The returned object is dereferenced next, so the test stops here if the call raised.
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<calvex::String*>(managed)->ToUtf8(),
              "CalvexTests.Component:Update() (at Update.cs:5)\n");
    // A direct call pushes no frame, so Update is already the innermost and must not be dropped in
    // its place.
    EXPECT_EQ(StackTraceUtility::ExtractStackTrace()->ToUtf8(),
              "CalvexTests.Component:Update() (at Update.cs:5)\n")
        << "called from native code it has no frame of its own to leave out";
}

// The match starts at the first character, so a leading space or another namespace fails it. The
// whole class name counts: DebugX begins with the letters of Debug and is still no system type.
TEST_F(StackTraceUtilityTest, SystemTypesAreTheEnginesLoggingAndStackCaptureFrames)
{
    const std::pair<const char*, bool> lines[] = {
        {"OrvelEngine.Debug:Log(Object)", true},
        {"OrvelEngine.DebugLogHandler:Internal_Log(LogType,String,Object)", true},
        {"OrvelEngine.StackTraceUtility:ExtractStackTrace()", true},
        {"OrvelEngine.UnhandledExceptionHandler:HandleUnhandledException(Object)", true},
        {"System.Environment:get_StackTrace()", true},
        {"System.Diagnostics.StackTrace:.ctor()", true},
        {"OrvelEngine.DebugX:Log()", false},
        {"Game.Debug:Log(Object)", false},
        {" OrvelEngine.Debug:Log(Object)", false},
        {"", false},
    };
    for (const auto& [line, system] : lines)
        EXPECT_EQ(StackTraceUtility::IsSystemStacktraceType(Text(line)), system) << line;
    // rfind with position 0 returns 0 only if the text starts with the given type, which leaves
    // the message open. The parameter is a plain object, so a non-string raises a cast error and a
    // null a null reference error.
    EXPECT_EQ(Raised([] { StackTraceUtility::IsSystemStacktraceType(calvex::New<calvextest::Node>()); })
                  .rfind("System.InvalidCastException: ", 0),
              0u);
    EXPECT_EQ(Raised([] { StackTraceUtility::IsSystemStacktraceType(Ref<MObject>()); })
                  .rfind("System.NullReferenceException: ", 0),
              0u);
}

// The first pair becomes the outermost exception and each later one the inner exception of the one
// before. For outer, middle, inner, the result is outer, and inner is two _innerException links
// away. An empty list gives a null reference.
Ref<calvex::Exception> Chain(std::initializer_list<std::pair<const char*, const char*>> outerToInner)
{
    Ref<calvex::Exception> outermost;
    Ref<calvex::Exception> last;
    for (const auto& [message, trace] : outerToInner)
    {
        Ref<calvex::Exception> made =
            calvex::NewException(calvex::SystemExceptionClass("InvalidOperationException"), message);
        // The fields are written directly, so a null in the list gives an exception whose message
        // or trace really is null.
        made->_message = Text(message);
        made->_stackTrace = Text(trace);
        if (last.IsNull())
            outermost = made;
        else
            last->_innerException = made;
        last = made;
    }
    return outermost;
}

struct ExtractionCase
{
    const char* what;
    Ref<calvex::Exception> exception;
    const char* message;
    const char* stackTrace;
};

// The message comes from the innermost exception: its type, a colon and its text, with the
// trailing space of "inner " kept. A null or blank text leaves the type name alone. A newline
// follows each trace, so a null trace gives just "\n", and each outer trace is headed by a Rethrow
// line with its own type and message.
TEST_F(StackTraceUtilityTest, AnExceptionChainGivesTheInnermostMessageAndEveryTraceInnermostFirst)
{
    const ExtractionCase cases[] = {
        {"a bare type name for a blank message", Chain({{" \t\r\n", "A:Throw()\n"}}),
         "InvalidOperationException", "A:Throw()\n\n"},
        {"a null message and trace", Chain({{nullptr, nullptr}}), "InvalidOperationException", "\n"},
        {"three nested exceptions",
         Chain({{"outer", "A:Outer()\n"}, {"middle", "B:Middle()\n"}, {"inner ", "C:Inner()\n"}}),
         "InvalidOperationException: inner ",
         "C:Inner()\n\nRethrow as InvalidOperationException: middle\nB:Middle()\n\n"
         "Rethrow as InvalidOperationException: outer\nA:Outer()\n\n"},
    };
    for (const ExtractionCase& c : cases)
    {
        // Declared inside the loop, so no case sees the results of the one before.
        Ref<calvex::String> message;
        Ref<calvex::String> stackTrace;
        StackTraceUtility::ExtractStringFromExceptionInternal(Ref<MObject>(c.exception.Get()), message,
                                                              stackTrace);
        EXPECT_EQ(message->ToUtf8(), c.message) << c.what;
        EXPECT_EQ(stackTrace->ToUtf8(), c.stackTrace) << c.what;
    }

    Ref<calvex::String> message;
    Ref<calvex::String> stackTrace;
    // Null and an object of another class both raise ArgumentException; only the message tells
    // them apart.
    EXPECT_EQ(
        Raised([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, stackTrace); }),
        "System.ArgumentException: ExtractStringFromExceptionInternal called with null exception");
    EXPECT_EQ(
        Raised(
            [&]
            {
                StackTraceUtility::ExtractStringFromExceptionInternal(calvex::New<calvextest::Node>(),
                                                                      message, stackTrace);
            }),
        "System.ArgumentException: ExtractStringFromExceptionInternal called with an exception that was not "
        "of type System.Exception");
}
} // namespace
