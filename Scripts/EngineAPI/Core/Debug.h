#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Script logging: Debug hands every message to one logger (ScriptLogger),
// made with the class, which filters and formats and passes what it keeps to
// DebugLogHandler; that writes it into the engine's log as an entry marked as
// coming from a script, with the context object's instance ID, or logs an
// exception with its stack text.
namespace OrvelEngine
{
class ScriptLogger;

enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

class Debug : public calvex::MObject
{
    CALVEX_CLASS(Debug, calvex::MObject);
    // The logger, made by the static constructor; every logging member
    // raises NullReferenceException while it is null.
    static calvex::Ref<ScriptLogger> get_logger();
    // Any message object is logged by its own text form, null as "Null".
    static void Log(calvex::Ref<calvex::MObject> message);
    static void LogWarning(calvex::Ref<calvex::MObject> message);
    static void LogWarning(calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context);
    static void LogError(calvex::Ref<calvex::MObject> message);
    static void LogError(calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context);
    // Exceptions pass the logger's type filter.
    static void LogException(calvex::Ref<calvex::Exception> exception);
    static void LogException(calvex::Ref<calvex::Exception> exception, calvex::Ref<Object> context);
    // Draws nothing: the player has no debug lines.
    static void DrawLine(Vector3 start, Vector3 end, Color color);
    // Whether the bundle was built as a development build.
    static bool get_isDebugBuild();

    static calvex::Ref<ScriptLogger> s_Logger;
    static void StaticInit();
};
} // namespace OrvelEngine
