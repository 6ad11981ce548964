/*
 * Sends script log messages to the engine's log. The Debug methods differ only in log type and
 * context object; they meet in LogMessage, which turns the message into text with TextOf and
 * passes it to DebugLogHandler::Internal_Log, the one place that calls the engine.
 */
#include "Scripts/EngineAPI/Debug.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(int32_t, String*, MObject*)> s_InternalLog{
    "OrvelEngine.DebugLogHandler::Internal_Log(OrvelEngine.LogType,System.String,OrvelEngine.Object)"};

// Null is tested first because the later checks read the object's class. A string is passed on as
// the same object, without a copy. Any other object is logged by its full class name, not its
// content, so a Transform gives "OrvelEngine.Transform".
Ref<String> TextOf(const Ref<MObject>& message)
{
    if (message.IsNull())
        return calvex::NewString(std::string_view("Null"));
    if (calvex::IsInstanceOf(message.Get(), calvex::ClassOf<String>()))
        return Ref<String>(static_cast<String*>(message.Get()));
    return calvex::NewString(std::string_view(calvex::FullNameOf(message->GetClass())));
}

void LogMessage(LogType type, const Ref<MObject>& message, const Ref<Object>& context)
{
    DebugLogHandler::Internal_Log(type, TextOf(message), context);
}
} // namespace

void DebugLogHandler::Reflect(calvex::ClassBuilder<DebugLogHandler>& r)
{
    r.Method("Internal_Log", &DebugLogHandler::Internal_Log, Public | Static);
}

void DebugLogHandler::Internal_Log(LogType type, Ref<String> message, Ref<Object> context)
{
    // The log type crosses as its number, so the LogType values must agree with the engine's. A
    // null context is passed as a null pointer.
    s_InternalLog(static_cast<int32_t>(type), message.Get(), context.Get());
}

void Debug::Reflect(calvex::ClassBuilder<Debug>& r)
{
    using WithoutContext = void (*)(Ref<MObject>);
    using WithContext = void (*)(Ref<MObject>, Ref<Object>);
    r.Method("Log", &Debug::Log, Public | Static);
    // The casts pick one overload each; Log has a single form and needs none.
    r.Method("LogWarning", static_cast<WithoutContext>(&Debug::LogWarning), Public | Static);
    r.Method("LogWarning", static_cast<WithContext>(&Debug::LogWarning), Public | Static);
    r.Method("LogError", static_cast<WithoutContext>(&Debug::LogError), Public | Static);
    r.Method("LogError", static_cast<WithContext>(&Debug::LogError), Public | Static);
}

void Debug::Log(Ref<MObject> message)
{
    LogMessage(LogType::Log, message, nullptr);
}

void Debug::LogWarning(Ref<MObject> message)
{
    LogMessage(LogType::Warning, message, nullptr);
}

void Debug::LogWarning(Ref<MObject> message, Ref<Object> context)
{
    LogMessage(LogType::Warning, message, context);
}

void Debug::LogError(Ref<MObject> message)
{
    LogMessage(LogType::Error, message, nullptr);
}

void Debug::LogError(Ref<MObject> message, Ref<Object> context)
{
    LogMessage(LogType::Error, message, context);
}
} // namespace OrvelEngine
