/*
 * Carries script log output over to the engine through two internal calls. The virtual methods
 * serve IScriptLogHandler; each forwards to a static method that unwraps the references into raw
 * pointers. Messages are formatted on the way, while exceptions pass through as objects.
 */
#include "Scripts/EngineAPI/Core/DebugLogHandler.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Array;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
InternalCall<void(int32_t, String*, MObject*)> s_InternalLog{
    "OrvelEngine.DebugLogHandler::Internal_Log(OrvelEngine.LogType,System.String,OrvelEngine.Object)"};
InternalCall<void(MObject*, MObject*)> s_InternalLogException{
    "OrvelEngine.DebugLogHandler::Internal_LogException(System.Exception,OrvelEngine.Object)"};
} // namespace

void DebugLogHandler::Reflect(calvex::ClassBuilder<DebugLogHandler>& r)
{
    r.Implements<IScriptLogHandler>();
    r.Method("LogFormat", &DebugLogHandler::LogFormat, Public | Virtual);
    r.Method("LogException", &DebugLogHandler::LogException, Public | Virtual);
    r.Method("Internal_Log", &DebugLogHandler::Internal_Log, Public | Static);
    r.Method("Internal_LogException", &DebugLogHandler::Internal_LogException, Public | Static);
}

void DebugLogHandler::LogFormat(LogType type, Ref<Object> context, Ref<String> format,
                                Ref<Array<Ref<MObject>>> arguments)
{
    // The context changes place here: it is second in LogFormat but last in Internal_Log.
    Internal_Log(type, calvex::FormatComposite(format.Get(), arguments.Get()), std::move(context));
}

void DebugLogHandler::LogException(Ref<calvex::Exception> exception, Ref<Object> context)
{
    Internal_LogException(std::move(exception), std::move(context));
}

void DebugLogHandler::Internal_Log(LogType type, Ref<String> message, Ref<Object> context)
{
    // The type crosses as a plain integer, for example LogType::Warning as 2. The Ref parameters
    // live until the call returns, so the raw pointers are backed by them throughout.
    s_InternalLog(static_cast<int32_t>(type), message.Get(), context.Get());
}

void DebugLogHandler::Internal_LogException(Ref<calvex::Exception> exception, Ref<Object> context)
{
    s_InternalLogException(exception.Get(), context.Get());
}
} // namespace OrvelEngine
