/*
 * Filters log calls and hands what passes to a log handler. The Log overloads and LogError turn
 * their message into text with GetString, pack it into an object array and reach the handler
 * through LogWithFormat, while LogFormat forwards the caller's own format and arguments.
 * Exceptions take a separate path that asks only whether logging is enabled. ScriptLogger
 * implements the handler interface too, so one logger can sit behind another, and each then
 * applies its own switch and type filter.
 */
#include "Scripts/EngineAPI/Core/ScriptLogger.h"

using calvex::Array;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Abstract;
using calvex::MA::Public;
using calvex::MA::Static;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
// The message alone, and a tag before it.
constexpr const char* kMessageFormat = "{0}";
// The tag fills {0} and the message {1}: tag "Net" with message "lost" gives "Net: lost".
constexpr const char* kTaggedFormat = "{0}: {1}";

// The handler takes a runtime array, so the list is copied into one of exactly its length; the
// order must match the numbers in the format.
Ref<Array<Ref<MObject>>> ArgumentsOf(std::initializer_list<Ref<MObject>> arguments)
{
    Ref<Array<Ref<MObject>>> array = Array<Ref<MObject>>::New(static_cast<int64_t>(arguments.size()));
    uint32_t i = 0;
    for (const Ref<MObject>& argument : arguments)
        (*array)[i++] = argument;
    return array;
}

// Returns a plain reference that owns nothing. Callers use it within one expression, where the Ref
// returned by get_logHandler still holds the handler.
IScriptLogHandler& HandlerOrThrow(const Ref<IScriptLogHandler>& handler)
{
    if (handler.IsNull())
        calvex::RaiseNullReference();
    return *handler.Get();
}
} // namespace

void IScriptLogHandler::Reflect(calvex::ClassBuilder<IScriptLogHandler>& r)
{
    r.Method("LogFormat", &IScriptLogHandler::LogFormat, Public | Virtual | Abstract);
    r.Method("LogException", &IScriptLogHandler::LogException, Public | Virtual | Abstract);
}

// The casts choose between the two Log overloads, since the bare member name is ambiguous.
void IScriptLogger::Reflect(calvex::ClassBuilder<IScriptLogger>& r)
{
    using Plain = void (IScriptLogger::*)(LogType, Ref<MObject>);
    using WithContext = void (IScriptLogger::*)(LogType, Ref<MObject>, Ref<Object>);
    r.Method("Log", static_cast<Plain>(&IScriptLogger::Log), Public | Virtual | Abstract);
    r.Method("Log", static_cast<WithContext>(&IScriptLogger::Log), Public | Virtual | Abstract);
}

// Each alias spells out one overload's signature, so a new Log or LogFormat overload needs an
// alias and a cast of its own to be registered.
void ScriptLogger::Reflect(calvex::ClassBuilder<ScriptLogger>& r)
{
    r.Implements<IScriptLogger>();
    r.Implements<IScriptLogHandler>();
    r.Field("m_LogHandler", &ScriptLogger::m_LogHandler, calvex::FA::Private);
    r.Field("m_LogEnabled", &ScriptLogger::m_LogEnabled, calvex::FA::Private);
    r.Field("m_FilterLogType", &ScriptLogger::m_FilterLogType, calvex::FA::Private);
    r.Method("get_logHandler", &ScriptLogger::get_logHandler, Public | Virtual);
    r.Method("set_logHandler", &ScriptLogger::set_logHandler, Public | Virtual);
    r.Method("get_logEnabled", &ScriptLogger::get_logEnabled, Public | Virtual);
    r.Method("set_logEnabled", &ScriptLogger::set_logEnabled, Public | Virtual);
    r.Method("get_filterLogType", &ScriptLogger::get_filterLogType, Public | Virtual);
    r.Method("set_filterLogType", &ScriptLogger::set_filterLogType, Public | Virtual);
    r.Method("IsLogTypeAllowed", &ScriptLogger::IsLogTypeAllowed, Public | Virtual);
    r.Method("GetString", &ScriptLogger::GetString, Static);
    using TypedLog = void (ScriptLogger::*)(LogType, Ref<MObject>);
    using TypedContextLog = void (ScriptLogger::*)(LogType, Ref<MObject>, Ref<Object>);
    using MessageLog = void (ScriptLogger::*)(Ref<MObject>);
    using TaggedLog = void (ScriptLogger::*)(Ref<String>, Ref<MObject>);
    using Format = void (ScriptLogger::*)(LogType, Ref<String>, Ref<Array<Ref<MObject>>>);
    using ContextFormat = void (ScriptLogger::*)(LogType, Ref<Object>, Ref<String>, Ref<Array<Ref<MObject>>>);
    r.Method("Log", static_cast<TypedLog>(&ScriptLogger::Log), Public | Virtual);
    r.Method("Log", static_cast<TypedContextLog>(&ScriptLogger::Log), Public | Virtual);
    r.Method("Log", static_cast<MessageLog>(&ScriptLogger::Log));
    r.Method("Log", static_cast<TaggedLog>(&ScriptLogger::Log));
    r.Method("LogError", &ScriptLogger::LogError);
    r.Method("LogFormat", static_cast<Format>(&ScriptLogger::LogFormat));
    r.Method("LogFormat", static_cast<ContextFormat>(&ScriptLogger::LogFormat), Public | Virtual);
    r.Method("LogException", &ScriptLogger::LogException, Public | Virtual);
}

// The fields have no initialisers in the class, so all three are set here before the logger is
// handed out.
Ref<ScriptLogger> ScriptLogger::New(Ref<IScriptLogHandler> handler)
{
    Ref<ScriptLogger> logger = calvex::New<ScriptLogger>();
    logger->set_logHandler(std::move(handler));
    logger->set_logEnabled(true);
    logger->set_filterLogType(LogType::Log);
    return logger;
}

Ref<IScriptLogHandler> ScriptLogger::get_logHandler()
{
    return m_LogHandler;
}
// Null is stored without complaint and raises only when a message passes. The handler must not be
// this logger or lead back to it, because LogFormat would then call itself without end.
void ScriptLogger::set_logHandler(Ref<IScriptLogHandler> handler)
{
    m_LogHandler = std::move(handler);
}
bool ScriptLogger::get_logEnabled()
{
    return m_LogEnabled;
}
void ScriptLogger::set_logEnabled(bool enabled)
{
    m_LogEnabled = enabled;
}
LogType ScriptLogger::get_filterLogType()
{
    return m_FilterLogType;
}
void ScriptLogger::set_filterLogType(LogType type)
{
    m_FilterLogType = type;
}

// The switch is tested first, so a disabled logger rejects exceptions as well. Other types compare
// by enum number: with the filter at Error, Error itself passes because the numbers are equal, and
// a type with a higher number is dropped.
bool ScriptLogger::IsLogTypeAllowed(LogType type)
{
    if (!get_logEnabled())
        return false;
    return type == LogType::Exception ||
           static_cast<int32_t>(get_filterLogType()) >= static_cast<int32_t>(type);
}

// Null is tested before the object's text is asked for, so a null message still shows up in the
// log as a word.
Ref<String> ScriptLogger::GetString(Ref<MObject> message)
{
    if (message.IsNull())
        return calvex::NewString(std::string_view("Null"));
    return String::FromUtf16(calvex::ObjectText(message.Get()));
}

// Does not test the filter itself; a call made without that test would log even while the logger
// is disabled.
void ScriptLogger::LogWithFormat(LogType type, const Ref<Object>& context, const char* format,
                                 std::initializer_list<Ref<MObject>> arguments)
{
    HandlerOrThrow(get_logHandler())
        .LogFormat(type, context, calvex::NewString(std::string_view(format)), ArgumentsOf(arguments));
}

// Leaves the filter test to the context overload, so it runs once.
void ScriptLogger::Log(LogType type, Ref<MObject> message)
{
    Log(type, std::move(message), nullptr);
}

// The text is built only after the filter passes, so a dropped message costs no conversion. It
// travels as argument {0} and not as the format, so braces inside a message are not read as
// placeholders.
void ScriptLogger::Log(LogType type, Ref<MObject> message, Ref<Object> context)
{
    if (IsLogTypeAllowed(type))
        LogWithFormat(type, context, kMessageFormat, {Ref<MObject>(GetString(message).Get())});
}

void ScriptLogger::Log(Ref<MObject> message)
{
    Log(LogType::Log, std::move(message), nullptr);
}

// Only the message goes through GetString. A null tag reaches the handler as a null argument,
// whereas a null message becomes "Null".
void ScriptLogger::Log(Ref<String> tag, Ref<MObject> message)
{
    if (IsLogTypeAllowed(LogType::Log))
        LogWithFormat(LogType::Log, nullptr, kTaggedFormat,
                      {Ref<MObject>(tag.Get()), Ref<MObject>(GetString(message).Get())});
}

// Same layout as the tagged Log, but tested and sent as Error, so it still passes when the filter
// is narrowed to Error.
void ScriptLogger::LogError(Ref<String> tag, Ref<MObject> message)
{
    if (IsLogTypeAllowed(LogType::Error))
        LogWithFormat(LogType::Error, nullptr, kTaggedFormat,
                      {Ref<MObject>(tag.Get()), Ref<MObject>(GetString(message).Get())});
}

void ScriptLogger::LogFormat(LogType type, Ref<String> format, Ref<Array<Ref<MObject>>> arguments)
{
    LogFormat(type, nullptr, std::move(format), std::move(arguments));
}

// Format and arguments go on unchanged: a null argument stays null here, and literal braces in the
// format must be doubled by the caller.
void ScriptLogger::LogFormat(LogType type, Ref<Object> context, Ref<String> format,
                             Ref<Array<Ref<MObject>>> arguments)
{
    if (IsLogTypeAllowed(type))
        HandlerOrThrow(get_logHandler())
            .LogFormat(type, std::move(context), std::move(format), std::move(arguments));
}

// Gives the same answer as IsLogTypeAllowed for an exception, without the filter. The exception
// object itself is passed on, so turning it into text is the handler's work.
void ScriptLogger::LogException(Ref<calvex::Exception> exception, Ref<Object> context)
{
    if (get_logEnabled())
        HandlerOrThrow(get_logHandler()).LogException(std::move(exception), std::move(context));
}
} // namespace OrvelEngine
