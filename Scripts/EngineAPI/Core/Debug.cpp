/*
 * Routes script log calls to one shared ScriptLogger and exposes them to reflection. Plain
 * messages meet in LogMessage, while exceptions go straight to the logger. Both paths get it
 * through Logger(), which first makes sure the static constructor has run. DrawLine and
 * get_isDebugBuild bypass the logger and go to engine internal calls.
 */
#include "Scripts/EngineAPI/Core/Debug.h"

#include "Scripts/EngineAPI/Core/DebugLogHandler.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ScriptLogger.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
Ref<ScriptLogger> Debug::s_Logger;

namespace
{
// The three pointers stand for the by-reference parameters, marked with & in the signature; the
// float and the bool go by value.
InternalCall<void(Vector3*, Vector3*, Color*, float, bool)> s_DrawLine{
    "OrvelEngine.Debug::INTERNAL_CALL_DrawLine(OrvelEngine.Vector3&,OrvelEngine.Vector3&,OrvelEngine.Color&,"
    "System.Single,System.Boolean)"};
InternalCall<bool()> s_IsDebugBuild{"OrvelEngine.Debug::get_isDebugBuild()"};

ScriptLogger& Logger()
{
    // This has to come before the null test, because s_Logger is null until StaticInit has filled
    // it.
    calvex::EnsureInitialized<Debug>();
    if (Debug::s_Logger.IsNull())
        calvex::RaiseNullReference();
    return *Debug::s_Logger.Get();
}

void LogMessage(LogType type, Ref<MObject> message, Ref<Object> context)
{
    // Calling through the interface limits overload choice to IScriptLogger's own Log functions,
    // so any that ScriptLogger declares itself are not considered.
    static_cast<IScriptLogger&>(Logger()).Log(type, std::move(message), std::move(context));
}
} // namespace

void Debug::Reflect(calvex::ClassBuilder<Debug>& r)
{
    using WithoutContext = void (*)(Ref<MObject>);
    using WithContext = void (*)(Ref<MObject>, Ref<Object>);
    using Exception = void (*)(Ref<calvex::Exception>);
    using ExceptionWithContext = void (*)(Ref<calvex::Exception>, Ref<Object>);
    r.StaticField("s_Logger", &Debug::s_Logger, calvex::FA::Private);
    r.StaticCtor(&Debug::StaticInit);
    r.Method("get_logger", &Debug::get_logger, Public | Static);
    r.Method("Log", &Debug::Log, Public | Static);
    // The casts are needed because the address of an overloaded function is ambiguous without a
    // target type. Both overloads are registered under the same name.
    r.Method("LogWarning", static_cast<WithoutContext>(&Debug::LogWarning), Public | Static);
    r.Method("LogWarning", static_cast<WithContext>(&Debug::LogWarning), Public | Static);
    r.Method("LogError", static_cast<WithoutContext>(&Debug::LogError), Public | Static);
    r.Method("LogError", static_cast<WithContext>(&Debug::LogError), Public | Static);
    r.Method("LogException", static_cast<Exception>(&Debug::LogException), Public | Static);
    r.Method("LogException", static_cast<ExceptionWithContext>(&Debug::LogException), Public | Static);
    r.Method("DrawLine", &Debug::DrawLine, Public | Static);
    r.Method("get_isDebugBuild", &Debug::get_isDebugBuild, Public | Static);
}

void Debug::StaticInit()
{
    s_Logger = ScriptLogger::New(Ref<IScriptLogHandler>(calvex::New<DebugLogHandler>().Get()));
}

// Unlike Logger(), this hands back a null field as it is and does not raise.
Ref<ScriptLogger> Debug::get_logger()
{
    calvex::EnsureInitialized<Debug>();
    return s_Logger;
}

void Debug::Log(Ref<MObject> message)
{
    LogMessage(LogType::Log, std::move(message), nullptr);
}

void Debug::LogWarning(Ref<MObject> message)
{
    LogMessage(LogType::Warning, std::move(message), nullptr);
}

void Debug::LogWarning(Ref<MObject> message, Ref<Object> context)
{
    LogMessage(LogType::Warning, std::move(message), std::move(context));
}

void Debug::LogError(Ref<MObject> message)
{
    LogMessage(LogType::Error, std::move(message), nullptr);
}

void Debug::LogError(Ref<MObject> message, Ref<Object> context)
{
    LogMessage(LogType::Error, std::move(message), std::move(context));
}

void Debug::LogException(Ref<calvex::Exception> exception)
{
    Logger().LogException(std::move(exception), nullptr);
}

void Debug::LogException(Ref<calvex::Exception> exception, Ref<Object> context)
{
    Logger().LogException(std::move(exception), std::move(context));
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color)
{
    // The addresses are those of this function's own copies of the arguments, so they must not be
    // kept after the call.
    s_DrawLine(&start, &end, &color, 0.0f, true);
}

bool Debug::get_isDebugBuild()
{
    return s_IsDebugBuild();
}
} // namespace OrvelEngine
