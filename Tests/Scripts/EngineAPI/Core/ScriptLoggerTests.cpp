/*
 * Checks how script log calls are filtered, turned into text and written to the log, and how
 * script exceptions carry their code, message and call frames. The fixture gives each test a fresh
 * logger over its own handler, and entries that get through the filter end up in m_Log, where the
 * tests read message, mode and instance ID. Because m_Log accumulates, it is cleared just before
 * the calls whose entries are compared by position or count. Expected failures are compared as
 * text through Raised, or caught as ManagedThrow where the exception object itself is examined.
 */
#include "Scripts/EngineAPI/Core/ScriptLogger.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/DebugLogHandler.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::LogType;
using OrvelEngine::ScriptLogger;

// The argument must be a non-null, zero-terminated string, because string_view measures it by
// scanning for the terminator.
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// Gives a string the object type that message parameters take, while tags and format strings are
// passed as Text.
Ref<MObject> TextObject(const char* text)
{
    // The temporary from Text lives until the end of the full expression, so the string is still
    // held while the second Ref is built from its raw pointer.
    return Ref<MObject>(Text(text).Get());
}

// A logger of its own over the engine's log handler, so no test changes Debug's.
class ScriptLoggerTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Logger = ScriptLogger::New(
            Ref<OrvelEngine::IScriptLogHandler>(calvex::New<OrvelEngine::DebugLogHandler>().Get()));
    }
    void TearDown() override
    {
        // Drops the logger before the base fixture goes down, the reverse of the order in SetUp.
        m_Logger = nullptr;
        ScriptFixture::TearDown();
    }
    // Reduces each entry to its first line, so an exception compares as "Exception: thrown"
    // whatever follows it. With no line break, find returns npos and substr keeps the whole
    // message.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const ScriptLogEntry& entry : m_Log)
            messages.push_back(entry.message.substr(0, entry.message.find('\n')));
        return messages;
    }
    // Logs one message of each type and an exception; what reached the log.
    std::vector<std::string> LogEveryType()
    {
        m_Log.clear();
        // Each message is its own type number, so the returned list shows directly which types
        // passed. The cast selects the interface's overload that takes a type.
        for (int32_t type = 0; type < 5; ++type)
            static_cast<OrvelEngine::IScriptLogger&>(*m_Logger).Log(static_cast<LogType>(type),
                                                                    TextObject(std::to_string(type).c_str()));
        // Goes through LogException rather than Log with type 4, so a full round yields both "4"
        // and "Exception: thrown".
        m_Logger->LogException(calvex::NewException(calvex::SystemExceptionClass("Exception"), "thrown"),
                               nullptr);
        return Messages();
    }

    Ref<ScriptLogger> m_Logger;
};

TEST_F(ScriptLoggerTest, TheTypeFilterAndTheSwitchDecideWhatReachesTheHandler)
{
    EXPECT_EQ(m_Logger->get_filterLogType(), LogType::Log) << "a new logger passes everything";
    EXPECT_TRUE(m_Logger->get_logEnabled());
    using Messages = std::vector<std::string>;
    EXPECT_EQ(LogEveryType(), (Messages{"0", "1", "2", "3", "4", "Exception: thrown"}));
    // Types numbered above the filter are dropped, except 4, the exception type. Warning therefore
    // removes only "3", and the Error filter below also removes "1" and "2".
    m_Logger->set_filterLogType(LogType::Warning);
    EXPECT_EQ(LogEveryType(), (Messages{"0", "1", "2", "4", "Exception: thrown"}))
        << "a warning filter drops logs, never exceptions";
    m_Logger->set_filterLogType(LogType::Error);
    EXPECT_EQ(LogEveryType(), (Messages{"0", "4", "Exception: thrown"}));
    m_Logger->set_logEnabled(false);
    EXPECT_EQ(LogEveryType(), Messages{}) << "a disabled logger drops everything";

    struct Case
    {
        LogType filter;
        LogType type;
        bool allowed;
    };
    // The last row uses 7, a value beyond the five types logged above, and expects it to be
    // refused: being numbered above the filter is not enough to pass, only the exception type is
    // exempt.
    const Case cases[] = {
        {LogType::Warning, LogType::Error, true},        {LogType::Warning, LogType::Assert, true},
        {LogType::Warning, LogType::Warning, true},      {LogType::Warning, LogType::Log, false},
        {LogType::Error, LogType::Exception, true},      {LogType::Log, LogType::Exception, true},
        {LogType::Error, static_cast<LogType>(7), false}};
    // The logger was left disabled by the step before, so it is switched on again and only the
    // filter varies between rows.
    m_Logger->set_logEnabled(true);
    for (const Case& c : cases)
    {
        m_Logger->set_filterLogType(c.filter);
        EXPECT_EQ(m_Logger->IsLogTypeAllowed(c.type), c.allowed)
            << static_cast<int>(c.filter) << " " << static_cast<int>(c.type);
    }
}

TEST_F(ScriptLoggerTest, EachOperationLogsItsTypeContextAndFormattedText)
{
    Ref<OrvelEngine::GameObject> context(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(MakeObject("Context"))));
    Ref<calvex::Array<Ref<MObject>>> arguments = calvex::Array<Ref<MObject>>::New(2);
    (*arguments)[0] = Ref<MObject>(calvex::Boxed<float>::New(2.5f).Get());
    (*arguments)[1] = TextObject("b");

    m_Log.clear();
    m_Logger->Log(TextObject("plain"));
    m_Logger->Log(Text("Tag"), Ref<MObject>(calvex::Boxed<int32_t>::New(7).Get()));
    m_Logger->LogError(Text("Tag"), nullptr);
    // F2 prints 2.5 with two decimals, and the width 3 pads "b" with two spaces on the left,
    // giving "2.50|  b". The next call takes the same arguments in reverse order without formats,
    // giving "b2.5".
    m_Logger->LogFormat(LogType::Warning, Text("{0:F2}|{1,3}"), arguments);
    m_Logger->LogFormat(LogType::Error, Ref<OrvelEngine::Object>(context.Get()), Text("{1}{0}"), arguments);
    static_cast<OrvelEngine::IScriptLogger&>(*m_Logger).Log(LogType::Assert, TextObject("with context"),
                                                            Ref<OrvelEngine::Object>(context.Get()));
    struct Expected
    {
        const char* message;
        uint32_t mode;
        bool withContext;
    };
    // Rows follow the order of the calls above. The mode depends on the log type and not on the
    // overload: both error rows expect 0x4100, one with a tag and one with a format and context.
    const Expected expected[] = {{"plain", 0x4400u, false},     {"Tag: 7", 0x4400u, false},
                                 {"Tag: Null", 0x4100u, false}, {"2.50|  b", 0x4200u, false},
                                 {"b2.5", 0x4100u, true},       {"with context", 0x204000u, true}};
    // Stops the test on a count mismatch, since the loop indexes both lists together.
    ASSERT_EQ(m_Log.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(m_Log[i].message, expected[i].message);
        EXPECT_EQ(m_Log[i].mode, expected[i].mode) << expected[i].message;
        // An entry logged without a context object carries instance ID 0.
        EXPECT_EQ(m_Log[i].instanceID, expected[i].withContext ? context->GetInstanceID() : 0)
            << expected[i].message;
    }
    // Two arguments make 0 and 1 the valid indexes, so {2} raises instead of logging partial text.
    EXPECT_EQ(
        Raised([&] { m_Logger->LogFormat(LogType::Log, Text("{2}"), arguments); }),
        "System.FormatException: Index (zero based) must be greater than or equal to zero and less than the "
        "size of the argument list.");
    m_Logger->set_logHandler(nullptr);
    EXPECT_EQ(Raised([&] { m_Logger->Log(TextObject("x")); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
    // The filter is consulted before the handler is used, so a dropped message raises nothing even
    // though the handler is still null.
    m_Logger->set_filterLogType(LogType::Error);
    EXPECT_EQ(Raised([&] { m_Logger->Log(TextObject("x")); }), "<nothing raised>") << "a filtered message";
}

TEST_F(ScriptLoggerTest, DebugLogsTheTextFormOfItsMessageThroughItsOneLogger)
{
    Ref<ScriptLogger> logger = OrvelEngine::Debug::get_logger();
    ASSERT_FALSE(logger.IsNull());
    EXPECT_EQ(OrvelEngine::Debug::get_logger().Get(), logger.Get()) << "made once";
    m_Log.clear();
    OrvelEngine::Debug::Log(nullptr);
    OrvelEngine::Debug::Log(Ref<MObject>(calvex::Boxed<int32_t>::New(42).Get()));
    OrvelEngine::Debug::LogWarning(Ref<MObject>(calvex::Boxed<bool>::New(true).Get()));
    OrvelEngine::Debug::DrawLine(OrvelEngine::Vector3{}, OrvelEngine::Vector3{1, 1, 1}, OrvelEngine::Color{});
    OrvelEngine::Debug::LogException(
        calvex::NewException(calvex::SystemExceptionClass("FormatException"), "bad"));
    ASSERT_EQ(Messages(), (std::vector<std::string>{"Null", "42", "True", "FormatException: bad"}))
        << "a boxed value logs its text, not its class name; DrawLine logs nothing";
    // Entry 2 is the LogWarning call, the third to log; the assertion above guarantees that it
    // exists.
    EXPECT_EQ(m_Log[2].mode, 0x4200u);
    EXPECT_FALSE(OrvelEngine::Debug::get_isDebugBuild()) << "no build settings loaded";
}

TEST_F(ScriptLoggerTest, OrvelExceptionCarriesItsResultCodeFromEveryConstructorAndNativeRaises)
{
    // The value does not fit a positive int32_t, so it is written unsigned and cast, which makes
    // the code negative.
    constexpr int32_t kCode = static_cast<int32_t>(0x80004003u);
    using OrvelEngine::OrvelException;
    Ref<calvex::Exception> inner = calvex::NewException(calvex::SystemExceptionClass("Exception"), "cause");
    Ref<OrvelException> plain = calvex::New<OrvelException>();
    Ref<OrvelException> message = calvex::New<OrvelException>(Text("said"));
    Ref<OrvelException> chained = calvex::New<OrvelException>(Text("outer"), inner);
    Ref<OrvelException> serialized =
        calvex::New<OrvelException>(calvex::New<calvex::SerializationInfo>(), calvex::StreamingContext{});
    for (const Ref<OrvelException>& made : {plain, message, chained, serialized})
        EXPECT_EQ(made->get_HResult(), kCode);
    EXPECT_FALSE(plain->_message->ToUtf8().empty()) << "a default message";
    EXPECT_EQ(message->_message->ToUtf8(), "said");
    EXPECT_EQ(chained->_innerException.Get(), inner.Get());
    EXPECT_EQ(
        Raised(
            []
            { calvex::New<OrvelException>(Ref<calvex::SerializationInfo>(), calvex::StreamingContext{}); }),
        "System.ArgumentNullException: Value cannot be null.\nParameter name: info");

    Ref<OrvelEngine::Transform> transform(static_cast<OrvelEngine::Transform*>(
        GetOrCreateScriptingObject(MakeObject("Parent")->GetTransform())));
    Ref<MObject> raised;
    try
    {
        calvex::InvocationScope invocation;
        // The child count is one past the last valid index, so the call is out of bounds however
        // many children there are.
        transform->GetChild(transform->get_childCount());
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Keeps the exception beyond the catch block, so the checks run after the invocation scope
        // has closed. A call that raised nothing leaves this null and fails the assertion below.
        raised = Ref<MObject>(thrown.exception.Get());
    }
    ASSERT_FALSE(raised.IsNull());
    auto* exception = static_cast<calvex::Exception*>(raised.Get());
    EXPECT_EQ(calvex::FullNameOf(exception->GetClass()), "OrvelEngine.OrvelException");
    EXPECT_EQ(exception->_message->ToUtf8(), "Transform child out of bounds");
    EXPECT_EQ(exception->get_HResult(), kCode);
}

// Three script calls, each an invocation of its own: the innermost raises,
// each outer one wraps what its call gave back and raises again.
TEST_F(ScriptLoggerTest, AChainFromThreeNestedScriptCallsShowsEachFrameOnce)
{
    calvextest::EnsureTestRuntime();
    const calvex::ClassInfo* component = calvex::ClassOf<calvextest::Component>();
    const calvex::MethodInfo* frames[] = {calvex::FindOwnMethod(component, "Update", 0),
                                          calvex::FindOwnMethod(component, "Speed", 0),
                                          calvex::FindOwnMethod(component, "Outer", 0)};
    // Receives itself as self because a lambda cannot name itself, and states its return type
    // because the recursive call needs it before the body is complete. Depth 0 runs in Update, 1
    // in Speed and 2 in Outer. Each level ends by raising, and its catch hands the exception back
    // as a plain value after that level's scopes have unwound.
    const auto call = [&](auto&& self, int depth) -> Ref<calvex::Exception>
    {
        try
        {
            calvex::InvocationScope invocation;
            calvex::StackFrameScope frame(frames[depth], "Assets/Tour.cs", 10 + depth);
            if (depth == 2)
                calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"),
                                       "innermost");
            Ref<calvex::Exception> wrapped = calvex::NewException(calvex::SystemExceptionClass("Exception"),
                                                                  depth == 0 ? "outer" : "middle");
            // The deeper call finishes before this level raises, so "middle" wraps "innermost" and
            // "outer" wraps "middle".
            wrapped->_innerException = self(self, depth + 1);
            calvex::Raise(wrapped);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            return thrown.exception;
        }
    };
    const Ref<calvex::Exception> outer = call(call, 0);
    m_Log.clear();
    OrvelEngine::Debug::LogException(outer);
    ASSERT_EQ(m_Log.size(), 1u);
    const std::string& text = m_Log[0].message;
    // The report starts with the deepest cause, although the exception passed in is the outermost
    // one.
    EXPECT_EQ(text.find("InvalidOperationException: innermost"), 0u) << text;
    for (const char* frame : {"Component:Update()", "Component:Speed()", "Component:Outer()"})
    {
        const size_t first = text.find(frame);
        EXPECT_NE(first, std::string::npos) << frame << "\n" << text;
        // If the frame was not found at all, first + 1 wraps to 0 and the search simply covers the
        // whole text again.
        EXPECT_EQ(text.find(frame, first + 1), std::string::npos) << frame << " twice:\n" << text;
    }
    // Expects each exception's own frame ahead of the next rethrow heading: Outer, middle, Speed,
    // outer, Update. A missing piece gives npos, the largest value, so it fails wherever it stands
    // on the left; Update stands only on the right, and the loop above has checked its presence.
    EXPECT_LT(text.find("Component:Outer()"), text.find("Rethrow as Exception: middle")) << text;
    EXPECT_LT(text.find("Rethrow as Exception: middle"), text.find("Component:Speed()")) << text;
    EXPECT_LT(text.find("Component:Speed()"), text.find("Rethrow as Exception: outer")) << text;
    EXPECT_LT(text.find("Rethrow as Exception: outer"), text.find("Component:Update()")) << text;
}
} // namespace
