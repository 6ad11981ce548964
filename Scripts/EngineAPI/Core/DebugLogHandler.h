#pragma once

#include "Scripts/EngineAPI/Core/ScriptLogger.h"

// The log handler behind Debug's logger: formats a message with the runtime's
// composite formatting and writes it into the engine's log, or logs an
// exception with its chain and stack text.
namespace OrvelEngine
{
class DebugLogHandler : public calvex::MObject, public IScriptLogHandler
{
    CALVEX_CLASS(DebugLogHandler, calvex::MObject);
    // A bad format raises FormatException before anything is logged.
    void LogFormat(LogType type, calvex::Ref<Object> context, calvex::Ref<calvex::String> format,
                   calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> arguments) override;
    void LogException(calvex::Ref<calvex::Exception> exception, calvex::Ref<Object> context) override;
    // Types outside the enumeration log as asserts.
    static void Internal_Log(LogType type, calvex::Ref<calvex::String> message, calvex::Ref<Object> context);
    static void Internal_LogException(calvex::Ref<calvex::Exception> exception, calvex::Ref<Object> context);
};
} // namespace OrvelEngine
